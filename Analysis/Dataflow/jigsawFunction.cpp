/*
 * Connects a node's computation to the piece it is bound to. inputsState() judges the input
 * windows at the piece's position, and reaction() ends or zero-fills the outputs according to the
 * signal it gets. The protected helpers pass input and output numbers on to the piece, and
 * tickDuration() goes through it to the host. bind() has to come first, because m_piece is used
 * without a null check.
 */
#include "Analysis/Dataflow/jigsawFunction.h"

#include "Analysis/Dataflow/frmException.h"
#include "Analysis/Dataflow/jigsawHost.h"
#include "Analysis/Dataflow/qStatic.h"

#include <algorithm>

namespace {

// Linear search in which the first entry with the number wins. A place equal to the list's length
// tells the caller that the fallback was used. The pointer refers into the list or to the
// fallback, so it lasts only as long as they do.
template <class Entry>
std::pair<const Entry*, int> lookUp(const std::vector<std::pair<int, Entry>>& list, const Entry& fallback,
                                    int number)
{
    for (std::size_t place = 0; place < list.size(); ++place)
        if (list[place].first == number)
            return {&list[place].second, static_cast<int>(place)};
    return {&fallback, static_cast<int>(list.size())};
}

} // namespace

std::pair<const jigsawFunction::inputLimits::input*, int> jigsawFunction::inputLimits::entry(int number) const
{
    return lookUp(specific, defaultEntry, number);
}

std::pair<const jigsawFunction::outputSettings::output*, int>
jigsawFunction::outputSettings::entry(int number) const
{
    return lookUp(specific, defaultEntry, number);
}

void jigsawFunction::bind(jigsawPiece& piece)
{
    m_piece = &piece;
}

int jigsawFunction::inputsState()
{
    const int at = m_piece->position();
    // The scheduler asks this of every piece it visits: walk the inputs in
    // number order without looking each one up.
    for (const auto& [n, input] : m_piece->inputs()) {
        const jigsawInput& in = *input;
        const int state = in.windowState(at);
        const bool sourceEnded = in.stream() && in.stream()->output().ended();
        // The first input that blocks decides: one that still waits gives 1 even if a later one
        // has ended. State 3 holds the piece up only while the source has not ended, so 2 can only
        // come from a required input in state 0.
        if ((in.required() && state == 0) || (state == 3 && !sourceEnded))
            return sourceEnded ? 2 : 1;
    }
    return 0;
}

void jigsawFunction::reaction(int signal)
{
    switch (signal) {
    case 1:
        finishOutputs();
        break;
    case 2:
        flushOutputs();
        break;
    default:
        throw frmException(errorNames::unknownSignal, intToText(signal, 10));
    }
}

std::string jigsawFunction::checkConfiguration()
{
    return {};
}

int jigsawFunction::position() const
{
    return m_piece->position();
}

qScalar jigsawFunction::tickDuration() const
{
    return m_piece->host().tickDuration();
}

int jigsawFunction::inputCount() const
{
    return m_piece->inputCount();
}

jigsawInput& jigsawFunction::input(int n) const
{
    return m_piece->input(n);
}

jigsawOutput& jigsawFunction::output(int n) const
{
    return m_piece->output(n);
}

const quantity& jigsawFunction::inputData(int n) const
{
    return input(n).windowData();
}

int jigsawFunction::inputStep(int n) const
{
    return input(n).step();
}

int jigsawFunction::inputWidth(int n) const
{
    return input(n).sourceWidth();
}

int jigsawFunction::inputValidStart(int n) const
{
    return input(n).validStart();
}

int jigsawFunction::inputWindowLength(int n) const
{
    return input(n).windowLength();
}

int jigsawFunction::inputDelay(int n) const
{
    return input(n).delay();
}

int jigsawFunction::inputMinimumPartialWindow(int n) const
{
    return input(n).minimumPartialWindow();
}

std::string jigsawFunction::inputShapeName(int n) const
{
    const windowShape* shape = input(n).shape();
    return shape ? shape->name() : std::string();
}

int jigsawFunction::outputWidth(int n) const
{
    return output(n).width();
}

void jigsawFunction::writeOutput(int n, const quantity& data)
{
    output(n).write(data);
}

void jigsawFunction::finishOutputs()
{
    m_ended = true;
    for (int j = 0; j < m_piece->outputCount(); ++j)
        m_piece->output(j).end();
}

// Moves the piece at least one step past the furthest output, then fills the outputs with whole
// zero frames towards one step before that position. With piece step 10, output steps 5, outputs
// at 20 and 10 and the piece at 20, the piece moves to 30; the first output needs (30 - 20 - 10) /
// 5 = 0 frames, the second (30 - 10 - 10) / 5 = 2.
void jigsawFunction::flushOutputs()
{
    int latest = 0;
    for (int j = 0; j < m_piece->outputCount(); ++j)
        latest = std::max(latest, m_piece->output(j).position());
    const int step = m_piece->step();
    if (m_piece->position() < latest + step)
        m_piece->setPosition(latest + step);
    const int at = m_piece->position();
    for (int j = 0; j < m_piece->outputCount(); ++j) {
        jigsawOutput& out = m_piece->output(j);
        const int frames = (at - out.position() - step) / out.step();
        if (frames <= 0)
            continue;
        // An output without a buffer counts as type number. illegalType is tested before the
        // lookup so that it never serves as an index into baseUnits.
        const qNames::physicalType t = out.buffer() ? out.buffer()->type() : qNames::number;
        const qNames::unitName unit = t == qNames::illegalType ? qNames::plain : qStatic().baseUnits[t];
        writeOutput(j, qVector(frames * out.width(), 0.0, unit));
    }
}
