#pragma once
// The host that runs a complete network over a finished recording. Pieces
// are visited round robin in name order (byte-wise) from a cursor that
// persists between run calls; a ready piece executes all its ready windows
// before the scheduler moves on, so a step touches only the pieces up to the
// next ready one.
//
// With bounded streams a ready piece stops early: it does not execute while
// one of its streams already holds what its readers' windows need ahead of
// their oldest request, so each stream stays at a size fixed by the network
// instead of growing with the recording. The buffers get that size at
// initialisation. When every ready piece is held back that way (paths of
// different delay meeting again), the bounds that hold the first of them
// are widened for good; the sizes reached depend on the network, not on the
// length of the recording.
//
// Owns its pieces (jigsawHost). Built, initialised and run on one thread.
#include "Analysis/Dataflow/jigsawHost.h"

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

class offlineJigsaw : public jigsawHost {
public:
    offlineJigsaw(const std::string& name, const qScalar& tickDuration);

    // Puts the cursor on the first piece, then negotiates the network and,
    // with bounded streams, sizes every stream's buffer.
    bool initialize() override;
    // At most `steps` scheduler steps. 0: the budget was used up; 1: every
    // piece waits or has ended, not all have ended; 2: every piece has
    // ended. Initialises first when needed (code 240 when that fails); code
    // 6 when a piece's position would pass the largest 32-bit tick.
    int run(int steps) override;

    // Before initialisation: hold pieces back as described above. Off by
    // default.
    void setBoundedStreams(bool bounded) { m_bounded = bounded; }
    bool boundedStreams() const { return m_bounded; }
    // Frames the buffer of `stream` was given with bounded streams, at
    // initialisation or when its bound was widened (0 for a stream without
    // a buffer or without bounds).
    int negotiatedFrames(const jigsawStream& stream) const;
    // Test hook: called with every stream a piece writes, after each of its
    // executions.
    void setStreamObserver(std::function<void(const jigsawStream&)> observer) { m_observer = std::move(observer); }

    // Piece executions and end signals sent so far: unchanged over a run
    // call that did not answer 2, the network can no longer move.
    long long activity() const { return m_activity; }
    // Times every ready piece was held back and a bound was widened.
    long long widenings() const { return m_widenings; }
    // Names of the pieces that have not ended, comma separated.
    std::string unfinishedPieces() const;

private:
    // A stream a piece writes, the frames ahead of the oldest request at
    // which its writer is held back, and what the buffer needs beyond that.
    struct streamBound {
        jigsawStream* stream;
        int frames;       // held back at this many frames ahead of the oldest request
        int burst;        // frames one execution of the writer can append
        int keep;         // frames a write must be able to keep whole (outputs with derived streams)
        int reserved = 0; // frames of the buffer
        std::vector<const jigsawInput*> readers;
    };
    struct scheduled {
        jigsawPiece* piece;
        std::vector<streamBound> bounds; // empty without bounded streams
    };

    void negotiateBounds();
    void reserve(streamBound& b);
    int backlog(const streamBound& b) const;
    bool heldBack(const scheduled& s) const;
    void executeOnce(scheduled& s);
    // Executions while the piece is ready and, with bounded streams, not held back.
    void burst(scheduled& s);
    void widen(scheduled& fallback);
    jigsawPiece* blockingWriter(const jigsawPiece& piece) const;
    scheduled* find(const jigsawPiece& piece);
    scheduled* holder(const scheduled& s);

    std::vector<scheduled> m_order; // the pieces in name order, fixed at initialisation
    std::size_t m_cursor = 0;
    long long m_activity = 0;
    long long m_widenings = 0;
    bool m_bounded = false;
    std::function<void(const jigsawStream&)> m_observer;
};
