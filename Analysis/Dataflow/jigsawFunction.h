#pragma once
// The behaviour of one node of an analysis network. Piece classes derive
// from it, declare once per class what inputs and outputs they accept
// (inputLimits, outputSettings) and compute output frames from the current
// input windows. The base gives access to the windows and outputs, decides
// from the windows whether the piece can run and reacts to the run cycle's
// signals (1 end of data, 2 gap).
//
// Owned by its jigsawPiece; bound to it by jigsawHost::addPiece. Used only
// by the thread that runs the network.
//
// The declaration types share their names with the operations that answer
// them; name the types with an elaborated specifier where both are in scope:
//     const struct jigsawFunction::inputLimits& inputLimits() const override;
#include "Analysis/Dataflow/fractional.h"
#include "Analysis/Dataflow/qScalar.h"

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class jigsawPiece;
class jigsawInput;
class jigsawOutput;

class jigsawFunction {
public:
    // Marker values of the declarations (-1 is also "unset" of a setting).
    static constexpr int any = -1;
    static constexpr int equal = -2;
    static constexpr int cyclic = -3;
    static constexpr int dependant = -4;
    static constexpr int centred = -5;

    // What a piece class accepts on its inputs.
    struct inputLimits {
        struct input {
            int width = any;                // values per frame of the stream read
            int windowLength = any;         // frames
            int windowDelay = any;          // frames after the current one
            int minimumPartialWindow = any; // fewest frames of a usable window
            int windowShape = any;          // 0 none allowed, 1 needed
            fractional step = fractional(-1, 1); // input step / piece step
            bool required = false;          // the builder may not make it optional
        };

        int count = any; // n exact, any, or cyclic
        input defaultEntry;
        std::vector<std::pair<int, input>> specific;

        // The first list entry for the number and its place, or the default
        // entry and the list's length.
        std::pair<const input*, int> entry(int number) const;
    };

    // What a piece class gives on its outputs.
    struct outputSettings {
        struct output {
            std::string name;
            int width = any;                    // n exact; any; equal to input of the same number
            fractional step = fractional(1, 1); // output step / piece step; integer part -2: input 0's step
        };

        int count = any; // n exact; any: as built; -2: one per input
        output defaultEntry;
        std::vector<std::pair<int, output>> specific;

        std::pair<const output*, int> entry(int number) const;
    };

    jigsawFunction() = default;
    jigsawFunction(const jigsawFunction&) = delete;
    jigsawFunction& operator=(const jigsawFunction&) = delete;
    virtual ~jigsawFunction() = default;

    virtual void compute() = 0;
    // 0 ready, 1 waiting for input, 2 ended (a window can never come).
    virtual int inputsState();
    // 1 end of data: finish the outputs; 2 gap: zero-fill them; else 239.
    virtual void reaction(int signal);
    // A complaint about the function's own settings; empty when fine.
    virtual std::string checkConfiguration();
    virtual const struct inputLimits& inputLimits() const = 0;
    virtual const struct outputSettings& outputSettings() const = 0;

    // Called by jigsawHost::addPiece.
    void bind(jigsawPiece& piece);
    bool ended() const { return m_ended; }
    jigsawPiece& piece() const { return *m_piece; }

protected:
    int position() const;
    qScalar tickDuration() const;
    int inputCount() const;
    const quantity& inputData(int n) const;
    int inputStep(int n) const;
    int inputWidth(int n) const;
    int inputValidStart(int n) const;
    int inputWindowLength(int n) const;
    int inputDelay(int n) const;
    int inputMinimumPartialWindow(int n) const;
    std::string inputShapeName(int n) const;
    int outputWidth(int n) const;
    // Appends a whole number of frames to output n.
    void writeOutput(int n, const quantity& data);
    void finishOutputs();
    void flushOutputs();

private:
    jigsawInput& input(int n) const;
    jigsawOutput& output(int n) const;

    jigsawPiece* m_piece = nullptr;
    bool m_ended = false;
};
