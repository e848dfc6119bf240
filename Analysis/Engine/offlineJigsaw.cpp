#include "Analysis/Engine/offlineJigsaw.h"

#include "Analysis/Dataflow/frmException.h"

#include <limits>

offlineJigsaw::offlineJigsaw(const std::string& name, const qScalar& tickDuration) : jigsawHost(name, tickDuration)
{
}

bool offlineJigsaw::initialize()
{
    // An initialised host accepts no new pieces, so the order is fixed here.
    m_order.clear();
    for (const auto& [pieceName, p] : pieces())
        m_order.push_back(p.get());
    m_cursor = 0;
    return jigsawHost::initialize();
}

int offlineJigsaw::run(int steps)
{
    if (!initialised() && !initialize())
        throw frmException(errorNames::systemInitFailed, name());
    const std::size_t n = m_order.size();
    for (int step = 0; step < steps; ++step) {
        std::size_t ended = 0;
        std::size_t waiting = 0;
        for (;;) {
            jigsawPiece& p = *m_order[m_cursor];
            jigsawFunction& f = p.function();
            if (f.ended()) {
                ++ended;
            } else {
                const int state = f.inputsState();
                if (state == 2) {
                    f.reaction(1);
                    ++m_activity;
                    ++ended;
                } else if (state == 1) {
                    ++waiting;
                } else {
                    do {
                        // Positions count ticks in 32 bits; a piece that would
                        // pass the end (or never stops producing) ends the run.
                        if (p.position() > std::numeric_limits<int>::max() - p.step())
                            throw frmException(errorNames::dataTooLong, "");
                        p.execute();
                        ++m_activity;
                    } while (!f.ended() && f.inputsState() == 0);
                    break;
                }
            }
            m_cursor = m_cursor + 1 == n ? 0 : m_cursor + 1;
            if (ended >= n)
                return 2;
            if (ended + waiting >= n)
                return 1;
        }
    }
    return 0;
}

std::string offlineJigsaw::unfinishedPieces() const
{
    std::string names;
    for (const auto& [pieceName, p] : pieces()) {
        if (p->function().ended())
            continue;
        if (!names.empty())
            names += ", ";
        names += pieceName;
    }
    return names;
}
