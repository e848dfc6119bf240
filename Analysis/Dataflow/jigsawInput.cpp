/*
 * Binds an input to the stream it reads and cuts the window around the piece's position out of
 * that stream's buffer. The setters store the settings, resolve finds the stream and registers a
 * data request with the host, and windowState and fetchWindow then work for a given position.
 * advance moves the request on as the piece moves. The kind of window holder depends on width,
 * length and shape, so a change to one of these goes through resetWindowData.
 */
#include "Analysis/Dataflow/jigsawInput.h"

#include "Analysis/Dataflow/frmException.h"
#include "Analysis/Dataflow/jigsawHost.h"

#include <algorithm>

jigsawInput::jigsawInput(jigsawPiece& piece, const std::string& source) : m_source(source), m_piece(&piece)
{
    resetWindowData();
}

jigsawInput::~jigsawInput() = default;

void jigsawInput::setWindowLength(int frames)
{
    m_windowLength = frames;
    resetWindowData();
}

void jigsawInput::setShape(std::unique_ptr<windowShape> shape)
{
    m_shape = std::move(shape);
    // The weights belong to the old shape, so the pointer must go with it; the next fetch asks the
    // new shape.
    m_weights = nullptr;
    resetWindowData();
}

int jigsawInput::sourceWidth() const
{
    return m_stream ? m_stream->output().width() : 0;
}

bool jigsawInput::resolve()
{
    jigsawHost& host = m_piece->host();
    const auto [output, fullName] = host.resolveStreamName(m_source);
    if (!output)
        return false;
    m_source = fullName;
    // The step picks the stream and the length goes into the request, so negotiateInputs must have
    // settled both before this runs.
    m_stream = output->streamForStep(m_step);
    if (!m_stream)
        return false;
    m_requestSlot = host.addDataRequest(*m_stream, m_windowLength);
    resetWindowData();
    return true;
}

int jigsawInput::windowState(int a) const
{
    if (!m_stream)
        return 0;
    const int F = m_stream->frames();
    const int S = m_stream->position();
    const int e = m_stream->step();
    const int L = m_windowLength;
    const int D = m_delay;
    if (F < m_minimumPartialWindow)
        return 0;
    if (S >= a + D * e) {
        // S - F * e is where the held data starts. With e 10, F 5, S 100, L 3, D 1 and a 90, the
        // data starts at 50 and the window at 70, so it is full.
        if (S - F * e <= a + (D - L) * e)
            return 1;
        if (S - F * e < a)
            return 2;
        return 0;
    }
    if (a <= S && F >= L - D)
        return 3;
    return 0;
}

void jigsawInput::fetchWindow(int a)
{
    const qwrArray& ring = *m_stream->buffer();
    const int w = sourceWidth();
    const int n = ring.length();
    const int S = m_stream->position();
    const int e = m_stream->step();
    // Index of the current frame's first value. With w 2, n 20, S 100, e 10 and a 90 it is 20 +
    // (-1 - 1) * 2 = 16; L 4 and D 1 then give the range 12 to 20.
    const int c = n + ((a - S) / e - 1) * w;
    const int before = (m_windowLength - m_delay - 1) * w;
    const int end = std::min(c + (m_delay + 1) * w, n);
    const int start = std::max(c - before, 0);
    m_validStart = std::min(c, before);
    if (m_scalar) {
        *m_scalar = qScalar::inBase(ring.getRaw(start), ring.type());
    } else if (!m_shape) {
        m_view->bind(const_cast<qwrArray&>(ring), end - start, start);
    } else {
        if (w != 1)
            throw frmException(errorNames::disabledFunction, "wide window shapes");
        m_vector->overwrite(ring, end - start, start);
        if (!m_weights || m_weightsLength != end - start || m_weightsParameter != m_validStart) {
            m_weights = &(*m_shape)(end - start, m_validStart);
            m_weightsLength = end - start;
            m_weightsParameter = m_validStart;
        }
        *m_vector *= *m_weights;
    }
}

bool jigsawInput::advance(int a, jigsawHost& host)
{
    const int e = m_stream->step();
    const int need = a - (m_windowLength + m_delay + 1) * e;
    const int oldest = host.oldestRequest(m_stream->requestSlot());
    if (need >= oldest) {
        host.moveRequest(m_requestSlot, need);
        return true;
    }
    // An optional input gets true here; its request stays where it is.
    return !(m_required && a - m_minimumPartialWindow + 1 < oldest);
}

int jigsawInput::earliestPosition() const
{
    const int F = m_stream->frames();
    const int S = m_stream->position();
    const int e = m_stream->step();
    const int m = std::min(m_minimumPartialWindow, m_windowLength - m_delay);
    // With F 5, S 100, e 10 and m 2 this is 70, where two held frames have ended.
    return (m - F) * e + S;
}

namespace {

// The holder of the wanted kind: the current one, or a new one that
// replaces the window data.
template <class Holder>
Holder* holderOf(std::unique_ptr<quantity>& windowData, Holder* current)
{
    if (current)
        return current;
    auto holder = std::make_unique<Holder>();
    Holder* created = holder.get();
    windowData = std::move(holder);
    return created;
}

} // namespace

void jigsawInput::resetWindowData()
{
    // The holder is reused when it already has the right kind, so that
    // clearing an optional input's window allocates nothing.
    const bool scalar = m_stream && sourceWidth() * m_windowLength == 1;
    // The members change only after all three choices, because creating a holder destroys the one
    // they still point to.
    qScalar* wantScalar = scalar ? holderOf(m_windowData, m_scalar) : nullptr;
    qVector* wantVector = !scalar && m_shape ? holderOf(m_windowData, m_vector) : nullptr;
    qRefVector* wantView = !scalar && !m_shape ? holderOf(m_windowData, m_view) : nullptr;
    m_scalar = wantScalar;
    m_vector = wantVector;
    m_view = wantView;
    if (m_scalar)
        m_scalar->truncate(0);
    if (m_vector)
        m_vector->truncate(0);
    if (m_view)
        m_view->bind(nullptr, 0, 0);
}
