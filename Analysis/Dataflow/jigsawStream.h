#pragma once
// Streams of frames between the pieces of a network. A frame is `width`
// values written for one `step` of ticks. Every output is a stream; an input
// that reads at a coarser step gets a derived stream of the output, filled
// with weighted means of its frames. Each stream keeps its frames in a ring
// buffer sized from what its readers still need (the host's data-request
// registry), so memory stays bounded however long the recording.
//
// Streams and outputs are owned by their piece; used by one thread at a time.
#include "Analysis/Dataflow/qVector.h"
#include "Analysis/Dataflow/qwrArray.h"

#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

class jigsawHost;
class jigsawPiece;
class jigsawOutput;

class jigsawStream {
public:
    // Registers the stream with the host; no buffer until allocateBuffer.
    jigsawStream(int step, jigsawOutput* output, jigsawHost& host, int position);
    jigsawStream(const jigsawStream&) = delete;
    jigsawStream& operator=(const jigsawStream&) = delete;
    ~jigsawStream();

    // Appends a whole number of frames; grows the buffer when the readers'
    // needs outgrew it. Without a buffer nothing is kept.
    void append(const quantity& data, jigsawHost& host, bool keepNewData);
    // append for `count` raw values of type t (a whole number of frames).
    void appendRaw(const double* values, int count, qNames::physicalType t, jigsawHost& host);
    void allocateBuffer(jigsawHost& host);
    // Gives the buffer room for at least `frames` frames now, so that writes
    // up to that size never have to grow it. Nothing without a buffer.
    void reserveFrames(int frames);
    void setPosition(int tick) { m_position = tick; }
    void setStep(int ticks) { m_step = ticks; }

    int step() const { return m_step; }
    // The tick just after the newest frame.
    int position() const { return m_position; }
    int requestSlot() const { return m_requestSlot; }
    jigsawOutput& output() const { return *m_output; }
    const qwrArray* buffer() const { return m_buffer.get(); }
    // Frames in the buffer.
    int frames() const;
    // Frames the buffer can hold.
    int capacityFrames() const;

private:
    // Moves the position over `values` new values and grows the buffer
    // when the readers' needs outgrew it.
    void makeRoom(int values, jigsawHost& host, bool keepNewData);

    jigsawOutput* m_output;
    int m_requestSlot;
    std::unique_ptr<qwrArray> m_buffer;
    int m_step;
    int m_position;
};

class jigsawOutput : public jigsawStream {
public:
    jigsawOutput(const std::string& name, jigsawHost& host, jigsawPiece& piece, int step, int width);
    ~jigsawOutput();

    const std::string& name() const { return m_name; }
    jigsawPiece& piece() const { return *m_piece; }
    int width() const { return m_width; }
    void setWidth(int width) { m_width = width; }
    bool ended() const { return m_ended; }
    const std::map<int, std::unique_ptr<jigsawStream>>& derivedStreams() const { return m_derived; }

    // Sets the position of the output and of every derived stream.
    void setPosition(int tick);
    // The stream for a reader's step: the output itself or a derived stream
    // (created on first demand). Null for a step below 1.
    jigsawStream* streamForStep(int step);
    jigsawStream* findStream(int step) const;
    bool allocateBuffers();
    void write(const quantity& data);
    // Completes the derived streams and marks the output ended.
    void end();
    // An empty file name closes the dump; raises code 3 when the file cannot
    // be created.
    void setDump(const std::string& fileName, const std::string& header);

private:
    void feedDerived(jigsawStream& derived);
    void dumpValues(const quantity& data);

    std::string m_name;
    jigsawPiece* m_piece;
    jigsawHost* m_host;
    int m_width;
    std::map<int, std::unique_ptr<jigsawStream>> m_derived;
    bool m_ended = false;
    std::unique_ptr<std::ofstream> m_dump;
    bool m_dumpStarted = false;
    std::vector<double> m_frame; // one frame of a derived stream, reused
};
