/*
 * Settles a piece's settings against what its function declares, then places and runs the piece.
 * negotiateInputs fixes steps and window lengths, negotiateOutputs the output steps and widths,
 * and negotiateWindows delays, minimum windows and shapes; the later passes read what
 * negotiateInputs stored. Inputs must be resolved before negotiateWindows, because widths come
 * from their streams. A setting left at -1 takes the declared value, while a conflicting one
 * throws. validate checks the outcome, place finds a start position once the pieces upstream have
 * theirs, and execute fetches the windows, computes and moves on by one step.
 */
#include "Analysis/Dataflow/jigsawPiece.h"

#include "Analysis/Dataflow/frmException.h"
#include "Analysis/Dataflow/jigsawHost.h"

#include <cmath>
#include <set>

namespace {

using F = jigsawFunction;
using inputEntry = jigsawFunction::inputLimits::input;

std::string num(long long value)
{
    return intToText(value, 10);
}

const fractional anyStep(-1, 1);
const fractional equalStep(-2, 1);

// ceil(piece step * ratio) as a whole number of ticks.
int ticksFor(int pieceStep, const fractional& ratio)
{
    return static_cast<int>(std::ceil((fractional(pieceStep, 1) * ratio).toDouble()));
}

// An unset value takes the required one; a set one must equal it.
bool setOrCompare(int current, int required, int& result)
{
    // On a conflict the result keeps the current value, and the false answer makes the caller
    // fail.
    result = current == -1 ? required : current;
    return current == -1 || current == required;
}

} // namespace

jigsawPiece::jigsawPiece(const std::string& name, std::unique_ptr<jigsawFunction> function, jigsawHost& host,
                         int step)
    : m_name(name), m_step(step), m_function(std::move(function)), m_host(&host)
{
}

jigsawPiece::~jigsawPiece()
{
    // Left to themselves the members would go in reverse order of declaration, which takes the
    // outputs before the inputs. The explicit resets put the inputs first.
    m_function.reset();
    for (auto& [number, input] : m_inputs)
        input.reset();
    for (auto& output : m_outputs)
        output.reset();
}

int jigsawPiece::addInput(std::unique_ptr<jigsawInput> input)
{
    // Numbers run from 0 without gaps, since inputs are only ever added; the loops that count up
    // to inputCount() rely on this.
    const int number = inputCount();
    m_inputs[number] = std::move(input);
    return number;
}

int jigsawPiece::addOutput(std::unique_ptr<jigsawOutput> output)
{
    m_outputs.push_back(std::move(output));
    // The output is stored before the dump is set up, so the index passed to the host is already
    // valid for output().
    const int index = outputCount() - 1;
    if (!m_host->dumpPrefix().empty())
        m_host->setUpDump(*this, index);
    return index;
}

jigsawInput& jigsawPiece::input(int n) const
{
    const auto found = m_inputs.find(n);
    if (found == m_inputs.end())
        throw frmException(errorNames::badParameters, "jigsawPiece::input");
    return *found->second;
}

jigsawOutput& jigsawPiece::output(int n) const
{
    // The negative test has to come before the cast below, which would turn -1 into a huge index.
    if (n < 0 || n >= outputCount())
        throw frmException(errorNames::badParameters, "jigsawPiece::output");
    return *m_outputs[static_cast<std::size_t>(n)];
}

void jigsawPiece::fail(int code, const std::string& text) const
{
    throw frmException(static_cast<errorNames::errorCodes>(code), joinArguments(m_name, text));
}

void requireCondition(bool condition, const std::string& pieceName, const std::string& text)
{
    if (!condition)
        throw frmException(errorNames::illegalConfiguration, joinArguments(pieceName, text));
}

// The input an "equal" requirement refers to: the previous list item's
// input for a list entry, input 0 for the default entry; -1 for the first
// list item, where "equal" has nothing to refer to.
int jigsawPiece::referenceInput(int place, const struct jigsawFunction::inputLimits& limits) const
{
    // A place at or past the end of the list stands for the default entry. With a list for inputs
    // 0, 2 and 3, place 2 refers to input 2 and place 3 to input 0.
    const int listed = static_cast<int>(limits.specific.size());
    if (place >= listed)
        return 0;
    if (place == 0)
        return -1;
    return limits.specific[static_cast<std::size_t>(place - 1)].first;
}

void jigsawPiece::negotiateInputs()
{
    const struct jigsawFunction::inputLimits& limits = m_function->inputLimits();
    const int n = inputCount();
    // 0 means not cyclic, and -1 means cyclic with a length that is known only after the list has
    // been read.
    int cycle = 0;
    if (limits.count == F::cyclic)
        cycle = -1;
    else if (limits.count < 0 && limits.count != F::any)
        fail(244, "Count is " + num(limits.count));
    else if (limits.count >= 0 && limits.count != n)
        fail(245, "Wrong number of inputs. Ought to be " + num(limits.count) + ". There are " + num(n));

    std::set<int> named;
    int highest = -1;
    for (const auto& [number, entry] : limits.specific) {
        if (number < 0 || number >= n)
            fail(244, "Input number " + num(number) + " does not exist.");
        if (!named.insert(number).second)
            fail(244, "Requirements for input " + num(number) + " were given twice.");
        highest = std::max(highest, number);
    }
    if (cycle == -1) {
        if (limits.specific.empty())
            fail(244, "Input requirements set to cyclic without any specific requirements.");
        // The cycle reaches up to the highest listed input. A list for inputs 0 and 1 gives 2, so
        // four inputs pass and five fail.
        cycle = highest + 1;
    }
    // A cycle of 0 must be kept away from the modulo, which would divide by zero.
    if (cycle != 0 && n % cycle != 0)
        fail(245, "Wrong number of inputs. Ought to be multiple of " + num(cycle));

    // Inputs are settled in number order, so input 0 is finished before later default entries
    // refer to it. The step goes before the length because a dependant length is divided by it.
    for (int i = 0; i < n; ++i) {
        const auto [e, place] = limits.entry(i);
        const int reference = referenceInput(place, limits);
        negotiateStep(i, *e, place, reference);
        negotiateWindowLength(i, *e, place, reference);
    }
}

void jigsawPiece::negotiateStep(int i, const inputEntry& e, int, int reference)
{
    jigsawInput& in = input(i);
    int s;
    if (e.step == anyStep) {
        // Only a default for an unset step: the comparison below is skipped for anyStep, so the
        // builder's own step stands.
        s = m_step;
    } else if (e.step == equalStep) {
        if (reference < 0)
            fail(244, "The requirement equal appears for step in the first item of the specific requirements list!");
        s = input(reference).step();
    } else {
        // With a piece step of 10 and a ratio of 1/2 this is 5; a builder step of 4 then fails
        // below.
        s = ticksFor(m_step, e.step);
    }
    if (in.step() == -1)
        in.setStep(s);
    if (e.step != anyStep && in.step() != s)
        fail(245, "Wrong step size " + num(in.step()) + " for input " + num(i) + ": " + in.source() +
                      ". Ought to be " + num(s));
    // Still unset when input 0 uses the default entry with an equal step: it refers to itself and
    // copies its own -1. It then runs at the piece's step.
    if (in.step() == -1)
        in.setStep(m_step);
}

void jigsawPiece::negotiateWindowLength(int i, const inputEntry& e, int place, int reference)
{
    jigsawInput& in = input(i);
    const int w = e.windowLength;
    // Only chooses the wording of the message: a listed entry names its reference input, the
    // default entry speaks of other inputs.
    const bool listed = place < static_cast<int>(m_function->inputLimits().specific.size());
    int length = in.windowLength();
    if (w == F::any) {
    } else if (w >= 1) {
        if (!setOrCompare(in.windowLength(), w, length))
            fail(245, "Wrong window length " + num(in.windowLength()) + " for input " + num(i) + ": " +
                          in.source() + ". Ought to be " + num(w));
    } else if (w == F::equal) {
        if (reference < 0)
            fail(244, "The requirement equal appears for window size in the first item of the specific "
                      "requirements list!");
        if (!setOrCompare(in.windowLength(), input(reference).windowLength(), length))
            fail(245, listed ? "Length of input " + num(i) + " ought to be same as length of input " + num(reference)
                             : "Window length of input" + num(i) +
                                   " ought to be same as the window length of other inputs");
    } else if (w == F::dependant) {
        // Keeps zero out of the division below.
        if (in.step() < 1)
            fail(245, "Non-positive step " + num(in.step()) + " for input " + num(i) + ": " + in.source());
        // The window spans one piece step: a piece step of 10 and an input step of 5 give 2
        // frames. An input step of 20 gives 0, which the last check of this method refuses.
        if (!setOrCompare(in.windowLength(), m_step / in.step(), length))
            fail(244, "Window length has been set to dependant on execution step but builder defined length "
                      "conflicts.");
    } else {
        fail(244, "Window length requirement is " + num(w));
    }
    // Skipped when nothing changed, since setWindowLength also resets the window data.
    if (length != in.windowLength())
        in.setWindowLength(length);
    // Neither the builder nor the declaration gave a length, so the window is the current frame
    // alone.
    if (in.windowLength() == -1)
        in.setWindowLength(1);
    if (in.windowLength() < 1)
        fail(245, "Window size must be positive");
}

void jigsawPiece::negotiateOutputs()
{
    const struct jigsawFunction::outputSettings& settings = m_function->outputSettings();
    const int m = outputCount();
    int c = settings.count;
    // -1 accepts the number of outputs the builder made, and -2 asks for one output per input.
    // Other negative counts are refused.
    if (c == -1)
        c = m;
    if (c == -2)
        c = inputCount();
    if (c < 0)
        fail(244, "Illegal outputs count");
    // Too many outputs is an error, but too few is not: the loop below creates the missing ones.
    if (m > c)
        fail(245, "Wrong number of outputs. There are " + num(m) + ". And there should be " + num(c));
    // The default entry can serve several outputs, and validate refuses a name that occurs twice.
    if (!settings.defaultEntry.name.empty())
        fail(245, "The name \"" + settings.defaultEntry.name + "\" was specified for all outputs");

    for (int j = 0; j < c; ++j) {
        const jigsawFunction::outputSettings::output& d = *settings.entry(j).first;
        int s;
        if (d.step.toInt() == -2) {
            if (inputCount() == 0)
                fail(244, "The step of output " + num(j) + " is to equal that of input 0, which does not exist.");
            // Final by now only because negotiateInputs has run before this pass.
            s = input(0).step();
        } else {
            s = ticksFor(m_step, d.step);
        }
        // A declared ratio of zero or below also ends here, because ticksFor then gives no
        // positive number of ticks.
        if (s < 1)
            fail(244, "Step size for an output stream must be at least one.");
        const int v = d.width >= 1 ? d.width : 1;
        // j grows by one each round, so an output added here lands at index j. It is built from
        // the declared values and needs no comparison.
        if (j >= outputCount()) {
            addOutput(std::make_unique<jigsawOutput>(d.name, *m_host, *this, s, v));
            continue;
        }
        jigsawOutput& out = output(j);
        // An unset width becomes 1 when the declaration names no number. A set width is compared
        // only with a declared number; equal has to wait for validate, when the input widths are
        // known.
        if (out.width() == -1)
            out.setWidth(v);
        else if (d.width != F::any && d.width != F::equal && out.width() != v)
            fail(245, "The width of output " + num(j) + " was set to " + num(out.width()) + ". It should be " + num(v));
        // An unset step takes s and so passes the comparison that follows.
        if (out.step() < 1)
            out.setStep(s);
        if (out.step() != s)
            fail(245, "The step of output " + num(j) + " was set to " + num(out.step()) + ". It should be " + num(s));
    }
}

void jigsawPiece::negotiateWindows()
{
    const struct jigsawFunction::inputLimits& limits = m_function->inputLimits();
    for (int i = 0; i < inputCount(); ++i) {
        const auto [e, place] = limits.entry(i);
        const int reference = referenceInput(place, limits);
        // The order matters: the minimum partial window may be derived from the delay, so the
        // delay must be stored first.
        negotiateWidth(i, *e, place, reference);
        negotiateDelay(i, *e, place, reference);
        negotiateMinimumPartialWindow(i, *e, place, reference);

        jigsawInput& in = input(i);
        // A declared length of 1 rules out a shape whatever the entry says. 0 forbids a shape, and
        // 1 fills in a flat one when the builder set none.
        const int shape = e->windowLength == 1 ? 0 : e->windowShape;
        if (shape == 0 && in.shape())
            fail(245, "Input " + num(i) + " must not have a window shape");
        if (shape == 1 && !in.shape())
            in.setShape(std::make_unique<flatWindow>());
        // The builder may make an optional input required, but not the other way round.
        if (e->required && !in.required())
            fail(245, "Input " + num(i) + " cannot be declared not required");
    }
}

void jigsawPiece::negotiateWidth(int i, const inputEntry& e, int place, int reference)
{
    const jigsawInput& in = input(i);
    // The width belongs to the stream and cannot be set here, so it is only compared. It is 0
    // while the input is unresolved, which fails against a declared number.
    const int W = in.sourceWidth();
    const int w = e.width;
    const bool listed = place < static_cast<int>(m_function->inputLimits().specific.size());
    if (w == F::any)
        return;
    if (w >= 1) {
        if (W != w)
            fail(245, "Wrong width " + num(W) + " for input " + num(i) + ": " + in.source() + ". Ought to be " + num(w));
    } else if (w == F::equal) {
        if (reference < 0)
            fail(244, "The requirement equal appears for width in the first item of the specific requirements list!");
        if (W != input(reference).sourceWidth())
            fail(245, listed ? "Width of input " + num(i) + " ought to be same as width of input " + num(reference)
                             : "Width of input " + num(i) + " ought to be same as width of other inputs");
    } else {
        fail(244, "Width requirement is " + num(w));
    }
}

void jigsawPiece::negotiateDelay(int i, const inputEntry& e, int place, int reference)
{
    jigsawInput& in = input(i);
    const int d = e.windowDelay;
    const int L = in.windowLength();
    const bool listed = place < static_cast<int>(m_function->inputLimits().specific.size());
    int delay = in.delay();
    const std::string wrong = "Wrong window delay " + num(in.delay()) + " for input " + num(i) + ": " + in.source() +
                              ". Ought to be ";
    if (d == F::any) {
    } else if (d >= 0) {
        if (!setOrCompare(in.delay(), d, delay))
            fail(245, wrong + num(d));
    } else if (d == F::equal) {
        if (reference < 0)
            fail(244, "The requirement equal is not allowed in the first item of the specific requirements list!");
        if (!setOrCompare(in.delay(), input(reference).delay(), delay))
            fail(245, listed ? "Delay of input " + num(i) + " ought to be same as delay of input " + num(reference)
                             : "Window delay of input" + num(i) +
                                   " ought to be same as the window delay of other inputs");
    } else if (d == F::dependant || d == F::centred) {
        // With L 5 a dependant delay is 4, which puts the current frame first in the window, and a
        // centred delay is 2, with two frames on either side.
        const int v = d == F::dependant ? L - 1 : L / 2;
        if (!setOrCompare(in.delay(), v, delay))
            fail(245, wrong + num(v));
    } else {
        fail(244, "Window delay requirement is " + num(d));
    }
    // Without a delay from either side the window ends with the current frame.
    in.setDelay(delay == -1 ? 0 : delay);
}

void jigsawPiece::negotiateMinimumPartialWindow(int i, const inputEntry& e, int place, int reference)
{
    jigsawInput& in = input(i);
    const int q = e.minimumPartialWindow;
    const int L = in.windowLength();
    const int D = in.delay();
    const bool listed = place < static_cast<int>(m_function->inputLimits().specific.size());
    int minimum = in.minimumPartialWindow();
    if (q == F::any) {
    } else if (q >= 1) {
        // The declared number is a lower bound, unlike the other settings: with q 2 a builder's 3
        // is kept and a 1 fails.
        if (minimum == -1)
            minimum = q;
        else if (minimum < q)
            fail(245, "Too small minimum partial window " + num(minimum) + " for input " + num(i) + ": " +
                          in.source() + ". Ought to be at least " + num(q));
    } else if (q == F::equal) {
        if (reference < 0)
            fail(244, "The requirement equal is not allowed in the first item of the specific requirements list!");
        if (!setOrCompare(in.minimumPartialWindow(), input(reference).minimumPartialWindow(), minimum))
            fail(245, listed ? "Minimum partial window of input " + num(i) + " ought to be same as for input " +
                                   num(reference)
                             : "Minimum partial window of input" + num(i) + " ought to be same as for other inputs");
    } else if (q == F::dependant || q == F::centred) {
        // Centred takes the smaller part of the window, counting the current frame in both: L 5
        // and D 2 give min(3, 3) = 3, L 4 and D 2 give min(2, 3) = 2.
        const int v = q == F::dependant ? L : std::min(L - D, D + 1);
        if (!setOrCompare(in.minimumPartialWindow(), v, minimum))
            fail(245, "Wrong minimum partial window " + num(in.minimumPartialWindow()) + " for input " + num(i) +
                          ": " + in.source() + ". Ought to be " + num(v));
    } else {
        fail(244, "Minimum partial window requirement is " + num(q));
    }
    // With no value from either side, the stream must hold at least a whole window's frames.
    if (minimum == -1)
        minimum = L;
    in.setMinimumPartialWindow(minimum);
    // Also catches a declared minimum larger than the window, such as 4 with L 3.
    if (minimum < 1 || minimum > L)
        fail(245, "Input " + num(i) + " has minimum window size outside limits");
}

void jigsawPiece::validate()
{
    requireCondition(m_step > 0, m_name, "Non-positive piece step");
    for (const auto& [i, in] : m_inputs) {
        const int L = in->windowLength();
        const int D = in->delay();
        const int M = in->minimumPartialWindow();
        requireCondition(L > 0, m_name, "Non-positive input window length for input " + num(i));
        // D below L keeps the current frame inside the window, so the count of frames before it, L
        // - D - 1, cannot become negative in fetchWindow.
        requireCondition(D >= 0 && D < L, m_name, "Delay outside its bounds for input " + num(i));
        requireCondition(M >= 1 && M <= L, m_name, "Minimum partial window size outside its bounds for input " + num(i));
    }
    std::set<std::string> names;
    for (const auto& out : m_outputs) {
        // Unnamed outputs are left out, so there may be several of them.
        if (!out->name().empty() && !names.insert(out->name()).second)
            fail(245, "Two different output streams have the name \"" + out->name() + "\"");
    }
    const struct jigsawFunction::outputSettings& settings = m_function->outputSettings();
    for (int k = 0; k < outputCount(); ++k) {
        const jigsawOutput& out = output(k);
        requireCondition(out.step() > 0, m_name, "Non-positive step size for output " + num(k));
        requireCondition(out.width() > 0, m_name, "Non-positive stream width for output " + num(k));
        // The check negotiateOutputs left open: output k must be as wide as input k, so that input
        // has to exist.
        if (settings.entry(k).first->width == F::equal) {
            if (k >= inputCount())
                fail(244, "The width of output " + num(k) + " is to equal that of input " + num(k) +
                              ", which does not exist.");
            requireCondition(input(k).sourceWidth() == out.width(), m_name,
                             "Width of input and output streams at index " + num(k) + " are not equal.");
        }
        for (const auto& [step, stream] : out.derivedStreams())
            requireCondition(step > 0, m_name,
                             "Non-positive step size for output " + num(k) + " variant for step size " + num(step));
    }
    // The function's own check comes last, so it sees settings that have passed the bounds above.
    // An empty answer means it accepts them.
    const std::string complaint = m_function->checkConfiguration();
    if (!complaint.empty())
        fail(245, complaint);
}

jigsawPiece& jigsawPiece::inputPiece(int n)
{
    const jigsawStream* stream = input(n).stream();
    if (!stream)
        throw frmException(errorNames::disabledFunction, "jigsawPiece::inputPiece");
    return stream->output().piece();
}

// Places the pieces upstream first, then starts this one where its inputs have enough data. A
// second call does nothing until clearPlaced.
void jigsawPiece::place()
{
    if (m_placed)
        return;
    // Set first, so that a feedback loop ends here instead of recursing forever.
    m_placed = true;
    int best = 0;
    int fallback = 0;
    for (const auto& [i, in] : m_inputs) {
        inputPiece(i).place();
        const int a = in->earliestPosition();
        // Starting from 0 means that earlier positions are ignored. Required inputs at 20 and 50
        // with an optional one at 70 give 50.
        if (a > best) {
            if (in->required())
                best = a;
            fallback = a;
        }
    }
    // Optional inputs have a say only when no required input asks for a start above 0.
    if (best == 0)
        best = fallback;
    setPosition(best);
    for (auto& out : m_outputs)
        out->setPosition(0);
}

void jigsawPiece::setPosition(int position)
{
    // The position is stored before the inputs are advanced, so it is already the new one when the
    // exception is thrown.
    m_position = position;
    for (const auto& [i, in] : m_inputs)
        if (!in->advance(position, *m_host))
            throw frmException(errorNames::historyLost, joinArguments(num(i), m_name));
}

void jigsawPiece::execute()
{
    for (const auto& [i, in] : m_inputs) {
        // An optional input without a window is emptied, so compute does not see the frames of an
        // earlier execution. A required input is fetched without asking, which relies on the
        // caller having checked inputsState.
        if (!in->required() && in->windowState(m_position) == 0)
            in->resetWindowData();
        else
            in->fetchWindow(m_position);
    }
    m_function->compute();
    // The step comes after compute, which still sees the old position, and before the advance,
    // which gives up history according to the new one.
    m_position += m_step;
    for (const auto& [i, in] : m_inputs) {
        if (!in->advance(m_position, *m_host)) {
            // Only a required input gets here. The piece jumps to the earliest position this input
            // can serve, the function is told through reaction, and the inputs that follow advance
            // to the new position.
            m_position = in->earliestPosition();
            m_function->reaction(2);
        }
    }
}
