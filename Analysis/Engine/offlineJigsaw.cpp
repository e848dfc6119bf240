#include "Analysis/Engine/offlineJigsaw.h"

#include "Analysis/Dataflow/frmException.h"
#include "Analysis/Dataflow/jigsawInput.h"
#include "Analysis/Engine/offlineInputFunction.h"

#include <algorithm>
#include <limits>
#include <map>

offlineJigsaw::offlineJigsaw(const std::string& name, const qScalar& tickDuration) : jigsawHost(name, tickDuration)
{
}

bool offlineJigsaw::initialize()
{
    // An initialised host accepts no new pieces, so the order is fixed here.
    m_order.clear();
    for (const auto& [pieceName, p] : pieces())
        m_order.push_back({p.get(), {}});
    m_cursor = 0;
    if (!jigsawHost::initialize())
        return false;
    if (m_bounded)
        negotiateBounds();
    return true;
}

namespace {

int ceilDiv(int a, int b)
{
    return b > 0 ? (a + b - 1) / b : 1;
}

// Frames one execution of the piece can append to a stream of `step` ticks:
// a piece with inputs moves by its own step; a series entry writes its chunk.
int framesPerExecution(const jigsawPiece& piece, int step)
{
    if (piece.inputCount() == 0) {
        const auto* entry = dynamic_cast<const offlineInputFunction*>(&piece.function());
        if (entry && entry->chunk() > 0)
            return ceilDiv(entry->chunk() * piece.step(), step) + 1;
    }
    return ceilDiv(piece.step(), step) + 1;
}

} // namespace

// A reader at position a keeps its request at a - (L + D + 1) steps and needs
// the stream up to a + D steps for a full window: L + 2D + 1 frames ahead of
// its request. Below that its writer may go on; at it the reader can run.
void offlineJigsaw::negotiateBounds()
{
    std::map<const jigsawStream*, int> demand;
    std::map<const jigsawStream*, std::vector<const jigsawInput*>> readers;
    for (const auto& [pieceName, p] : pieces())
        for (const auto& [n, in] : p->inputs()) {
            if (!in->stream())
                continue;
            int& frames = demand[in->stream()];
            frames = std::max(frames, in->windowLength() + 2 * std::max(in->delay(), 0) + 1);
            readers[in->stream()].push_back(in.get());
        }
    for (scheduled& s : m_order) {
        jigsawPiece& p = *s.piece;
        for (int o = 0; o < p.outputCount(); ++o) {
            jigsawOutput& out = p.output(o);
            std::vector<jigsawStream*> streams{&out};
            for (const auto& [step, derived] : out.derivedStreams())
                streams.push_back(derived.get());
            for (jigsawStream* stream : streams) {
                const auto found = demand.find(stream);
                if (found == demand.end() || !stream->buffer())
                    continue;
                streamBound b{stream, found->second, framesPerExecution(p, stream->step()), 0, 0, readers[stream]};
                // A write into an output with derived streams keeps all it brings.
                b.keep = stream == &out && !out.derivedStreams().empty() ? b.burst * out.width() + 2 : 0;
                reserve(b);
                s.bounds.push_back(b);
            }
        }
    }
}

// Room for the bound and one more burst, so that appending never grows the buffer.
void offlineJigsaw::reserve(streamBound& b)
{
    const int frames = std::max({history(b.stream->requestSlot()), b.frames + b.burst, b.keep});
    b.stream->reserveFrames(frames);
    b.reserved = b.stream->capacityFrames();
}

int offlineJigsaw::negotiatedFrames(const jigsawStream& stream) const
{
    for (const scheduled& s : m_order)
        for (const streamBound& b : s.bounds)
            if (b.stream == &stream)
                return b.reserved;
    return 0;
}

int offlineJigsaw::backlog(const streamBound& b) const
{
    const int oldest = oldestRequest(b.stream->requestSlot());
    return oldest < 0 ? 0 : (b.stream->position() - oldest) / b.stream->step();
}

bool offlineJigsaw::heldBack(const scheduled& s) const
{
    for (const streamBound& b : s.bounds)
        if (backlog(b) >= b.frames)
            return true;
    return false;
}

void offlineJigsaw::executeOnce(scheduled& s)
{
    jigsawPiece& p = *s.piece;
    // Positions count ticks in 32 bits; a piece that would pass the end (or
    // never stops producing) ends the run.
    if (p.position() > std::numeric_limits<int>::max() - p.step())
        throw frmException(errorNames::dataTooLong, "");
    p.execute();
    ++m_activity;
    if (m_observer)
        for (int o = 0; o < p.outputCount(); ++o) {
            m_observer(p.output(o));
            for (const auto& [step, derived] : p.output(o).derivedStreams())
                m_observer(*derived);
        }
}

void offlineJigsaw::burst(scheduled& s)
{
    jigsawFunction& f = s.piece->function();
    do
        executeOnce(s);
    while (!f.ended() && f.inputsState() == 0 && !(m_bounded && heldBack(s)));
}

// Every ready piece is held back: paths of different delay meet again
// downstream, and a reader on the slower path needs more of a stream than
// its windows. Following the inputs that block a waiting piece upstream
// leads to the held-back piece whose data it lacks; the streams that hold
// that piece back get a quarter more room (a burst at least) for good. The
// sizes reached this way follow from the network's delays, not from the
// length of the recording.
void offlineJigsaw::widen(scheduled& fallback)
{
    ++m_widenings;
    scheduled* target = nullptr;
    for (scheduled& s : m_order) {
        jigsawFunction& f = s.piece->function();
        if (f.ended() || f.inputsState() == 0)
            continue;
        // A waiting piece: up its blocking inputs to a held-back writer...
        scheduled* current = &s;
        for (std::size_t hops = 0; current && !target && hops < m_order.size(); ++hops) {
            jigsawPiece* writer = blockingWriter(*current->piece);
            current = writer ? find(*writer) : nullptr;
            if (current && !current->piece->function().ended() && current->piece->function().inputsState() == 0 &&
                heldBack(*current))
                target = current;
        }
        // ...and down to the last one held back by a reader that is itself
        // held back: the reader that waits is the one to feed.
        for (std::size_t hops = 0; target && hops < m_order.size(); ++hops) {
            scheduled* reader = holder(*target);
            if (!reader || reader == target || reader->piece->function().ended() ||
                reader->piece->function().inputsState() != 0 || !heldBack(*reader))
                break;
            target = reader;
        }
        if (target)
            break;
    }
    if (!target)
        target = &fallback;
    for (streamBound& b : target->bounds) {
        const int held = backlog(b);
        if (held < b.frames)
            continue;
        b.frames = held + std::max(b.burst, b.frames / 8);
        reserve(b);
    }
}

// The piece whose request holds back the first stream of `s` at its bound:
// the reader furthest behind.
offlineJigsaw::scheduled* offlineJigsaw::holder(const scheduled& s)
{
    for (const streamBound& b : s.bounds) {
        if (backlog(b) < b.frames)
            continue;
        const jigsawInput* furthest = nullptr;
        long long oldest = 0;
        for (const jigsawInput* in : b.readers) {
            const long long need = static_cast<long long>(in->piece().position()) -
                                   static_cast<long long>(in->windowLength() + in->delay() + 1) * b.stream->step();
            if (!furthest || need < oldest) {
                furthest = in;
                oldest = need;
            }
        }
        return furthest ? find(furthest->piece()) : nullptr;
    }
    return nullptr;
}

// The piece that writes the first input keeping `piece` from running (the
// rule of jigsawFunction::inputsState), or null.
jigsawPiece* offlineJigsaw::blockingWriter(const jigsawPiece& piece) const
{
    for (const auto& [n, in] : piece.inputs()) {
        if (!in->stream())
            continue;
        const int state = in->windowState(piece.position());
        const bool sourceEnded = in->stream()->output().ended();
        if ((in->required() && state == 0) || (state == 3 && !sourceEnded))
            return &in->stream()->output().piece();
    }
    return nullptr;
}

offlineJigsaw::scheduled* offlineJigsaw::find(const jigsawPiece& piece)
{
    for (scheduled& s : m_order)
        if (s.piece == &piece)
            return &s;
    return nullptr;
}

int offlineJigsaw::run(int steps)
{
    if (!initialised() && !initialize())
        throw frmException(errorNames::systemInitFailed, name());
    const std::size_t n = m_order.size();
    for (int step = 0; step < steps; ++step) {
        std::size_t ended = 0;
        std::size_t waiting = 0;
        std::size_t held = 0;
        scheduled* firstHeld = nullptr;
        for (;;) {
            scheduled& s = m_order[m_cursor];
            jigsawFunction& f = s.piece->function();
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
                } else if (m_bounded && heldBack(s)) {
                    ++held;
                    if (!firstHeld)
                        firstHeld = &s;
                } else {
                    burst(s);
                    m_cursor = m_cursor + 1 == n ? 0 : m_cursor + 1;
                    break;
                }
            }
            m_cursor = m_cursor + 1 == n ? 0 : m_cursor + 1;
            if (ended >= n)
                return 2;
            if (ended + waiting >= n)
                return 1;
            if (ended + waiting + held >= n) {
                widen(*firstHeld);
                break;
            }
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
