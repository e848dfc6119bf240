#pragma once
// The host that runs a complete network over a finished recording. Pieces
// are visited round robin in name order (byte-wise) from a cursor that
// persists between run calls; a ready piece executes all its ready windows
// before the scheduler moves on, so a step touches only the pieces up to the
// next ready one.
//
// Owns its pieces (jigsawHost). Built, initialised and run on one thread.
#include "Analysis/Dataflow/jigsawHost.h"

#include <cstddef>
#include <string>
#include <vector>

class offlineJigsaw : public jigsawHost {
public:
    offlineJigsaw(const std::string& name, const qScalar& tickDuration);

    // Puts the cursor on the first piece, then negotiates the network.
    bool initialize() override;
    // At most `steps` scheduler steps. 0: the budget was used up; 1: every
    // piece waits or has ended, not all have ended; 2: every piece has
    // ended. Initialises first when needed (code 240 when that fails); code
    // 6 when a piece's position would pass the largest 32-bit tick.
    int run(int steps) override;

    // Piece executions and end signals sent so far: unchanged over a run
    // call that did not answer 2, the network can no longer move.
    long long activity() const { return m_activity; }
    // Names of the pieces that have not ended, comma separated.
    std::string unfinishedPieces() const;

private:
    std::vector<jigsawPiece*> m_order; // the pieces in name order, fixed at initialisation
    std::size_t m_cursor = 0;
    long long m_activity = 0;
};
