#include "Analysis/Dataflow/jigsawStream.h"

#include "Analysis/Dataflow/frmException.h"
#include "Analysis/Dataflow/jigsawHost.h"
#include "Analysis/Dataflow/qStatic.h"

#include <algorithm>
#include <type_traits>

jigsawStream::jigsawStream(int step, jigsawOutput* output, jigsawHost& host, int position)
    : m_output(output), m_requestSlot(host.registerStream()), m_step(step), m_position(position)
{
}

jigsawStream::~jigsawStream() = default;

int jigsawStream::frames() const
{
    const int width = m_output->width();
    if (!m_buffer || width <= 0)
        return 0;
    // Asked for every window state: no virtual call, no division for one value a frame.
    const int values = m_buffer->qwrArray::length();
    return width == 1 ? values : values / width;
}

int jigsawStream::capacityFrames() const
{
    const int width = m_output->width();
    return m_buffer && width > 0 ? m_buffer->capacity() / width : 0;
}

void jigsawStream::reserveFrames(int frames)
{
    const int values = frames * m_output->width();
    if (!m_buffer || m_buffer->capacity() >= values)
        return;
    auto larger = std::make_unique<qwrArray>(values, m_buffer->type());
    larger->push(*m_buffer);
    m_buffer = std::move(larger);
}

void jigsawStream::append(const quantity& data, jigsawHost& host, bool keepNewData)
{
    if (!m_buffer)
        return;
    makeRoom(data.length(), host, keepNewData);
    m_buffer->push(data);
}

void jigsawStream::appendRaw(const double* values, int count, qNames::physicalType t, jigsawHost& host)
{
    if (!m_buffer)
        return;
    makeRoom(count, host, false);
    m_buffer->pushRaw(values, count, t);
}

void jigsawStream::makeRoom(int values, jigsawHost& host, bool keepNewData)
{
    const int width = m_output->width();
    m_position += values / width * m_step;
    int need = host.history(m_requestSlot);
    const int oldest = host.oldestRequest(m_requestSlot);
    if (oldest >= 0)
        need = std::max(need, (m_position - oldest) / m_step + 1);
    if (keepNewData && need < values + 2)
        need = values + 2;
    if (m_buffer->capacity() < width * need) {
        auto larger = std::make_unique<qwrArray>(2 * width * need, m_buffer->type());
        larger->push(*m_buffer);
        m_buffer = std::move(larger);
    }
}

void jigsawStream::allocateBuffer(jigsawHost& host)
{
    int need = host.history(m_requestSlot);
    const int oldest = host.oldestRequest(m_requestSlot);
    if (oldest > 0)
        need = std::max(need, (m_position - oldest) / m_step + 1);
    if (need < 1) {
        m_buffer.reset();
        return;
    }
    auto buffer = std::make_unique<qwrArray>((need + host.extraBufferFrames()) * m_output->width(), qNames::number);
    if (m_buffer)
        buffer->push(*m_buffer);
    m_buffer = std::move(buffer);
}

jigsawOutput::jigsawOutput(const std::string& name, jigsawHost& host, jigsawPiece& piece, int step, int width)
    : jigsawStream(step, this, host, 0), m_name(name), m_piece(&piece), m_host(&host), m_width(width)
{
}

jigsawOutput::~jigsawOutput() = default;

void jigsawOutput::setPosition(int tick)
{
    jigsawStream::setPosition(tick);
    for (auto& [step, stream] : m_derived)
        stream->setPosition(tick);
}

jigsawStream* jigsawOutput::streamForStep(int s)
{
    if (s == step())
        return this;
    if (s < 1)
        return nullptr;
    auto& derived = m_derived[s];
    if (!derived) {
        derived = std::make_unique<jigsawStream>(s, this, *m_host, 0);
        m_host->raiseHistory(requestSlot(), (s - 1) / step() + 3);
    }
    return derived.get();
}

jigsawStream* jigsawOutput::findStream(int s) const
{
    if (s == step())
        return const_cast<jigsawOutput*>(this);
    const auto found = m_derived.find(s);
    return found == m_derived.end() ? nullptr : found->second.get();
}

bool jigsawOutput::allocateBuffers()
{
    allocateBuffer(*m_host);
    for (auto& [step, stream] : m_derived)
        stream->allocateBuffer(*m_host);
    return true;
}

void jigsawOutput::dumpValues(const quantity& data)
{
    const auto& tables = qStatic();
    if (!m_dumpStarted) {
        *m_dump << "Unit is " << tables.unitNames[tables.baseUnits[data.type()]] << std::endl;
        *m_dump << "--- Data starts here ---" << std::endl;
        m_dumpStarted = true;
    }
    const int n = data.length();
    for (int k = 0; k < n; ++k) {
        *m_dump << data.getRaw(k);
        if ((k + 1) % m_width == 0)
            *m_dump << std::endl;
        else
            *m_dump << ' ';
    }
}

void jigsawOutput::write(const quantity& data)
{
    if (m_dump)
        dumpValues(data);
    if (!buffer())
        return;
    append(data, *m_host, !m_derived.empty());
    for (auto& [step, stream] : m_derived)
        feedDerived(*stream);
}

namespace {
constexpr std::size_t derivedBatchValues = 4096;
} // namespace

// Each derived frame is the mean of the output's frames over its interval,
// the two frames at the interval's edges weighted by how far they reach in.
// The frames that are due go into the derived stream in appends of up to
// a few thousand values: room is made once for each append, for the
// position its last frame reaches.
//
// A derived frame is written for every step of every collected stream, so
// the edge frames A and B are followed from frame to frame (quotient and
// remainder moved on by the step) instead of being divided out afresh;
// the values are those of the formula below to the bit.
void jigsawOutput::feedDerived(jigsawStream& derived)
{
    const qwrArray& ring = *buffer();
    const int w = m_width;
    const int r = step();
    const int h = r / 2;
    const int f = derived.step();
    const int E = position();
    const int N = frames();
    const qNames::physicalType type = ring.type();
    // Frame j starts at value index base + j * w of the ring.
    const int base = ring.length() - N * w;
    auto frameValue = [&](int j, int k) { return ring.getRaw(base + j * w + k); };
    int c = derived.position();
    if (c + f > E - h)
        return;
    if (derived.buffer() == nullptr) {
        c += (E - h - c - f) / f * f + f;
        derived.setPosition(c);
        return;
    }
    // A = N - 2 - a and B = N - 1 - b with a = (E - c - h - 1) / r and
    // b = (E - c - f - h) / r; both numerators stay at least 0 while a frame
    // is due (c + f <= E - h) and fall by f from one frame to the next.
    int a = (E - c - h - 1) / r;
    int aRest = (E - c - h - 1) % r;
    int b = (E - c - f - h) / r;
    int bRest = (E - c - f - h) % r;
    const int fWhole = f / r;
    const int fRest = f % r;
    std::size_t filled = 0;
    // Most outputs are one value wide: for them the loop over a frame's
    // values is compiled away.
    auto derive = [&](auto fixedWidth) {
        const int width = fixedWidth.value > 0 ? fixedWidth.value : w;
        for (; c + f <= E - h; c += f) {
            const int A = N - 2 - a;
            const int B = N - 1 - b;
            if (m_frame.size() < filled + static_cast<std::size_t>(width))
                m_frame.resize(std::max(2 * m_frame.size(), filled + static_cast<std::size_t>(width)));
            double* frame = m_frame.data() + filled;
            for (int k = 0; k < width; ++k) {
                double value;
                if (A < 0) {
                    double sum = 0;
                    for (int j = 0; j <= B; ++j)
                        sum += frameValue(j, k);
                    value = sum / (B + 1);
                } else {
                    const double wA = (E - c) - (N - 2 - A) * r - h;
                    const double wB = (N - B) * r - (E - c - f) + h;
                    double inner = 0;
                    for (int j = A + 1; j < B; ++j)
                        inner += frameValue(j, k);
                    value = (wA * frameValue(A, k) + 2.0 * r * inner + wB * frameValue(B, k)) /
                            (wA + wB + 2.0 * r * (B - A - 1));
                }
                frame[k] = value;
            }
            filled += static_cast<std::size_t>(width);
            if (filled >= derivedBatchValues) {
                derived.appendRaw(m_frame.data(), static_cast<int>(filled), type, *m_host);
                filled = 0;
            }
            a -= fWhole;
            aRest -= fRest;
            if (aRest < 0) {
                aRest += r;
                --a;
            }
            b -= fWhole;
            bRest -= fRest;
            if (bRest < 0) {
                bRest += r;
                --b;
            }
        }
    };
    if (w == 1)
        derive(std::integral_constant<int, 1>());
    else
        derive(std::integral_constant<int, 0>());
    if (filled > 0)
        derived.appendRaw(m_frame.data(), static_cast<int>(filled), type, *m_host);
}

void jigsawOutput::end()
{
    const qwrArray* ring = buffer();
    if (ring) {
        const int E = position();
        const int r = step();
        const int N = frames();
        const int w = m_width;
        const int base = ring->length() - N * w;
        for (auto& [f, derived] : m_derived) {
            const int c = derived->position();
            if (c >= E)
                continue;
            const int K = (E - c - 1) / f + 1;
            const int count = std::min((E - c - 1) / r + 1, N);
            if (count < 1)
                continue;
            qVector mean(w, 0.0, ring->unit());
            for (int k = 0; k < w; ++k) {
                double sum = 0;
                for (int j = N - count; j < N; ++j)
                    sum += ring->getRaw(base + j * w + k);
                mean.setRaw(k, sum / count);
            }
            for (int frame = 0; frame < K; ++frame)
                derived->append(mean, *m_host, false);
        }
    }
    m_ended = true;
}

void jigsawOutput::setDump(const std::string& fileName, const std::string& header)
{
    m_dump.reset();
    m_dumpStarted = false;
    if (fileName.empty())
        return;
    auto file = std::make_unique<std::ofstream>(fileName, std::ios::out | std::ios::trunc);
    if (!*file)
        throw frmException(errorNames::cannotWriteFile, fileName);
    m_dump = std::move(file);
    const qScalar frameDuration = m_host->tickDuration() * qScalar(step());
    *m_dump << header << std::endl;
    *m_dump << "Stream width is " << m_width << " and step is " << step() << " ticks or "
            << frameDuration.text(0, -1, true) << std::endl;
    *m_dump << "Data begins at index " << position() + 1 << std::endl;
}
