#pragma once
// One analysis network: its pieces by name, the streams between them and
// the data-request registry that keeps stream memory bounded. A builder adds
// pieces, connects outputs to inputs by stream names ("piece:output", where
// output is a name or an index, or an output name alone) and sets steps and
// shapes; initialize() then negotiates, checks and places the whole network
// once, and a derived host runs it (run). Once initialised, the network
// cannot be changed (code 246).
//
// Owns its pieces and registry links. Built, initialised and run on one
// thread; nothing is locked.
#include "Analysis/Dataflow/jigsawPiece.h"
#include "Analysis/Dataflow/qScalar.h"

#include <deque>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class jigsawHost {
public:
    // A link of the data-request registry. A head's value is its stream's
    // history in frames; a request's value the oldest tick its input needs.
    struct dataReqItem {
        dataReqItem* previous = nullptr;
        dataReqItem* next = nullptr;
        int value = 0;
    };

    jigsawHost(const std::string& name, const qScalar& tickDuration);
    jigsawHost(const jigsawHost&) = delete;
    jigsawHost& operator=(const jigsawHost&) = delete;
    virtual ~jigsawHost();

    // Frames every stream buffer reserves beyond its readers' needs.
    virtual int extraBufferFrames() const;
    // Deletes every piece and registry link; default step 1, no dumps.
    virtual void clear();
    virtual bool initialize();
    // Up to `steps` bursts: 0 all ran, 1 every piece waits or has ended,
    // 2 every piece has ended.
    virtual int run(int steps) = 0;

    // Builder operations. Unknown piece names raise code 243; a duplicate
    // piece name raises code 245.
    void addPiece(const std::string& name, std::unique_ptr<jigsawFunction> function);
    int addInput(const std::string& pieceName, const std::string& source, int windowLength, int windowDelay,
                 int minimumPartialWindow);
    int addOutput(const std::string& pieceName, const std::string& outputName, int stepDivisor, int width);
    void setInputShape(const std::string& pieceName, int input, std::unique_ptr<windowShape> shape);
    void setInputStep(const std::string& pieceName, int input, int step);
    void setPieceStep(const std::string& pieceName, int step);
    void setDefaultStep(int step) { m_defaultStep = step; }
    int defaultStep() const { return m_defaultStep; }
    // A folder for stream dump files ("/" is appended when missing); empty:
    // none (closes every dump file).
    void setVerbose(const std::string& prefix);
    void setUpDump(jigsawPiece& piece, int output);
    const std::string& dumpPrefix() const { return m_dumpPrefix; }

    jigsawPiece* findPiece(const std::string& name) const;
    jigsawInput& inputOf(const std::string& pieceName, int number) const;
    // The output a stream name designates (null when none) and the full name.
    std::pair<jigsawOutput*, std::string> resolveStreamName(const std::string& name);
    // Position of the output the name designates; code 243 when none.
    int streamPosition(const std::string& name);

    void addWarning(const std::string& text);
    // The oldest warning, removed; empty when there is none.
    std::string takeWarning();

    // Data-request registry.
    int registerStream();
    int raiseHistory(int slot, int frames);
    int history(int slot) const;
    int oldestRequest(int slot) const;
    int addDataRequest(const jigsawStream& stream, int windowLength);
    void moveRequest(int request, int tick);

    const std::string& name() const { return m_name; }
    const qScalar& tickDuration() const { return m_tickDuration; }
    bool initialised() const { return m_initialised; }
    // Pieces by name, in byte-wise name order.
    const std::map<std::string, std::unique_ptr<jigsawPiece>>& pieces() const { return m_pieces; }

protected:
    // Code 246 when the network is initialised.
    void deinitialize();

private:
    jigsawPiece& piece(const std::string& name) const;

    std::string m_name;
    qScalar m_tickDuration;
    bool m_initialised = false;
    std::map<std::string, std::unique_ptr<jigsawPiece>> m_pieces;
    int m_defaultStep = 1;
    std::string m_dumpPrefix;
    std::vector<std::unique_ptr<dataReqItem>> m_heads;
    std::vector<std::unique_ptr<dataReqItem>> m_requests;
    std::deque<std::string> m_warnings;
};
