/*
 * Holds a network of pieces, prepares it for running and tracks how much stream data is still
 * needed. Builder calls fill the piece map; initialize() then takes all pieces through
 * negotiation, input resolution, buffer allocation, checking and placing, and sets the flag that
 * makes guarded builder calls throw. Stream names are resolved against the piece map, with
 * problems queued as warnings. The registry keeps one linked list per stream: a head with the
 * history length, followed by the requests in ascending tick order.
 */
#include "Analysis/Dataflow/jigsawHost.h"

#include "Analysis/Dataflow/frmException.h"

#include <algorithm>

jigsawHost::jigsawHost(const std::string& name, const qScalar& tickDuration)
    : m_name(name), m_tickDuration(tickDuration)
{
}

jigsawHost::~jigsawHost()
{
    jigsawHost::clear();
}

int jigsawHost::extraBufferFrames() const
{
    return 0;
}

// The pieces are destroyed before the registry, so slot numbers stay valid while pieces exist.
// Later registrations count from slot 0 again.
void jigsawHost::clear()
{
    // Pieces go in name order; each takes its function, inputs and outputs.
    for (auto& [name, piece] : m_pieces)
        piece.reset();
    m_pieces.clear();
    m_heads.clear();
    m_requests.clear();
    m_defaultStep = 1;
    m_dumpPrefix.clear();
}

// Undoes nothing. Builder calls use it as a guard at their start, before they have changed
// anything.
void jigsawHost::deinitialize()
{
    if (m_initialised)
        throw frmException(errorNames::disabledFunction, "jigsawHost::deinitialize");
}

jigsawPiece& jigsawHost::piece(const std::string& name) const
{
    jigsawPiece* found = findPiece(name);
    if (!found)
        throw frmException(errorNames::pieceNotFound, name);
    return *found;
}

void jigsawHost::addPiece(const std::string& name, std::unique_ptr<jigsawFunction> function)
{
    deinitialize();
    if (m_pieces.count(name))
        throw frmException(errorNames::illegalConfiguration,
                           joinArguments(name, "A piece of this name is already in the network"));
    // The piece takes the default step in force now; a later setDefaultStep() does not reach it
    // from here. bind() can keep the piece's address because moving the unique_ptr into the map
    // does not move the piece.
    auto created = std::make_unique<jigsawPiece>(name, std::move(function), *this, m_defaultStep);
    created->function().bind(*created);
    m_pieces.emplace(name, std::move(created));
}

int jigsawHost::addInput(const std::string& pieceName, const std::string& source, int windowLength, int windowDelay,
                         int minimumPartialWindow)
{
    deinitialize();
    jigsawPiece& target = piece(pieceName);
    auto in = std::make_unique<jigsawInput>(target, source);
    in->setWindowLength(windowLength);
    in->setDelay(windowDelay);
    in->setMinimumPartialWindow(minimumPartialWindow);
    return target.addInput(std::move(in));
}

int jigsawHost::addOutput(const std::string& pieceName, const std::string& outputName, int stepDivisor, int width)
{
    deinitialize();
    jigsawPiece& target = piece(pieceName);
    // A positive divisor splits the piece's step as it is now: 12 with divisor 4 gives 3, and a
    // remainder is dropped. Zero and negative values are passed on unchanged.
    const int step = stepDivisor > 0 ? target.step() / stepDivisor : stepDivisor;
    return target.addOutput(std::make_unique<jigsawOutput>(outputName, *this, target, step, width));
}

void jigsawHost::setInputShape(const std::string& pieceName, int input, std::unique_ptr<windowShape> shape)
{
    deinitialize();
    inputOf(pieceName, input).setShape(std::move(shape));
}

void jigsawHost::setInputStep(const std::string& pieceName, int input, int step)
{
    if (m_initialised)
        throw frmException(errorNames::disabledFunction, "jigsawHost::setInputStep");
    inputOf(pieceName, input).setStep(step);
}

void jigsawHost::setPieceStep(const std::string& pieceName, int step)
{
    piece(pieceName).setStep(step);
}

jigsawPiece* jigsawHost::findPiece(const std::string& name) const
{
    const auto found = m_pieces.find(name);
    return found == m_pieces.end() ? nullptr : found->second.get();
}

jigsawInput& jigsawHost::inputOf(const std::string& pieceName, int number) const
{
    return piece(pieceName).input(number);
}

// Only the first colon separates, so a:b:c means output b:c of piece a. Failure returns null with
// the name as given and, except for an empty output part, queues a warning.
std::pair<jigsawOutput*, std::string> jigsawHost::resolveStreamName(const std::string& name)
{
    const auto colon = name.find(':');
    std::string piecePart = colon == std::string::npos ? std::string() : name.substr(0, colon);
    const std::string outputPart = colon == std::string::npos ? name : name.substr(colon + 1);
    if (outputPart.empty())
        return {nullptr, name};

    auto firstNamed = [&outputPart](const jigsawPiece& p) -> jigsawOutput* {
        for (int k = 0; k < p.outputCount(); ++k)
            if (p.output(k).name() == outputPart)
                return &p.output(k);
        return nullptr;
    };

    // Without a piece part, outputs are matched by name alone, not by index. The first piece in
    // name order wins; further matches only cause a warning.
    if (piecePart.empty()) {
        const jigsawPiece* first = nullptr;
        int found = 0;
        for (const auto& [pieceName, p] : m_pieces) {
            if (firstNamed(*p)) {
                if (!first)
                    first = p.get();
                ++found;
            }
        }
        if (!first) {
            addWarning("Could not find stream " + outputPart);
            return {nullptr, name};
        }
        if (found > 1)
            addWarning("Reference to stream by non-unique name: " + outputPart);
        piecePart = first->name();
    }

    const jigsawPiece* p = findPiece(piecePart);
    if (!p) {
        addWarning("Could not find piece " + piecePart);
        return {nullptr, name};
    }
    jigsawOutput* output = nullptr;
    const bool digits = std::all_of(outputPart.begin(), outputPart.end(), [](char c) { return c >= '0' && c <= '9'; });
    // A number is tried as an index first, and as a name only when that finds no output.
    if (digits) {
        const long long index = textToInt(outputPart, 10);
        if (index < p->outputCount())
            output = &p->output(static_cast<int>(index));
    }
    if (!output)
        output = firstNamed(*p);
    if (!output) {
        addWarning("Piece " + piecePart + " does not have an output called " + outputPart);
        return {nullptr, name};
    }
    return {output, piecePart + ":" + outputPart};
}

int jigsawHost::streamPosition(const std::string& name)
{
    jigsawOutput* output = resolveStreamName(name).first;
    if (!output)
        throw frmException(errorNames::pieceNotFound, name);
    return output->position();
}

void jigsawHost::addWarning(const std::string& text)
{
    // Empty texts are dropped because takeWarning() returns the empty text to say that the queue
    // is empty.
    if (!text.empty())
        m_warnings.push_back(text);
}

std::string jigsawHost::takeWarning()
{
    if (m_warnings.empty())
        return {};
    std::string oldest = std::move(m_warnings.front());
    m_warnings.pop_front();
    return oldest;
}

bool jigsawHost::initialize()
{
    if (m_pieces.empty())
        return false;
    // Each pass covers the whole network before the next begins, because an input may read from a
    // piece that comes later in name order. Merging the loops would let a piece meet a source that
    // has not been through the earlier pass.
    for (auto& [name, p] : m_pieces)
        p->negotiateInputs();
    for (auto& [name, p] : m_pieces)
        p->negotiateOutputs();
    for (auto& [name, p] : m_pieces)
        for (int i = 0; i < p->inputCount(); ++i)
            if (!p->input(i).resolve())
                return false;
    for (auto& [name, p] : m_pieces)
        for (int k = 0; k < p->outputCount(); ++k)
            p->output(k).allocateBuffers();
    for (auto& [name, p] : m_pieces)
        p->negotiateWindows();
    for (auto& [name, p] : m_pieces)
        p->validate();
    for (auto& [name, p] : m_pieces)
        p->clearPlaced();
    for (auto& [name, p] : m_pieces)
        p->place();
    // Set last, so that a failed resolve() or an exception above leaves the network open to
    // builder calls.
    m_initialised = true;
    return true;
}

void jigsawHost::setVerbose(const std::string& prefix)
{
    // The prefix names a folder; on this platform folders end with "/".
    m_dumpPrefix = prefix;
    if (!m_dumpPrefix.empty() && m_dumpPrefix.back() != '/')
        m_dumpPrefix += '/';
    for (auto& [name, p] : m_pieces)
        for (int k = 0; k < p->outputCount(); ++k)
            setUpDump(*p, k);
}

void jigsawHost::setUpDump(jigsawPiece& p, int index)
{
    jigsawOutput& output = p.output(index);
    const std::string number = intToText(index, 10);
    // Prefix out/, piece P and output 0 give out/P_0.txt, or out/P_level.txt when the output is
    // named level.
    const std::string fileName =
        m_dumpPrefix.empty() ? std::string()
                             : m_dumpPrefix + p.name() + "_" + (output.name().empty() ? number : output.name()) + ".txt";
    std::string header = "Stream ";
    if (!output.name().empty())
        header += m_name + ":" + p.name() + ":" + output.name() + ", also known as ";
    header += m_name + ":" + p.name() + ":" + number;
    output.setDump(fileName, header);
}

int jigsawHost::registerStream()
{
    auto head = std::make_unique<dataReqItem>();
    // The history starts at one frame and cannot fall below that, since raiseHistory() never
    // lowers it.
    head->value = 1;
    m_heads.push_back(std::move(head));
    return static_cast<int>(m_heads.size()) - 1;
}

int jigsawHost::raiseHistory(int slot, int frames)
{
    dataReqItem& head = *m_heads[static_cast<std::size_t>(slot)];
    head.value = std::max(head.value, frames);
    return head.value;
}

int jigsawHost::history(int slot) const
{
    return m_heads[static_cast<std::size_t>(slot)]->value;
}

int jigsawHost::oldestRequest(int slot) const
{
    // The list is ascending, so the first link after the head holds the lowest tick.
    const dataReqItem* first = m_heads[static_cast<std::size_t>(slot)]->next;
    return first ? first->value : -1;
}

int jigsawHost::addDataRequest(const jigsawStream& stream, int windowLength)
{
    raiseHistory(stream.requestSlot(), windowLength);
    dataReqItem& head = *m_heads[static_cast<std::size_t>(stream.requestSlot())];
    // The new link goes in right behind the head with tick 0. Links are held by unique_ptr, so the
    // pointers between them survive growth of the vectors. The slot returned is an index into
    // m_requests, not the stream's slot in m_heads.
    auto request = std::make_unique<dataReqItem>();
    request->previous = &head;
    request->next = head.next;
    if (head.next)
        head.next->previous = request.get();
    head.next = request.get();
    m_requests.push_back(std::move(request));
    const int slot = static_cast<int>(m_requests.size()) - 1;
    moveRequest(slot, 0);
    return slot;
}

void jigsawHost::moveRequest(int slot, int tick)
{
    dataReqItem* request = m_requests[static_cast<std::size_t>(slot)].get();
    request->value = tick;
    // Requests only move forward in time: swap with the following ones
    // while they need older ticks, keeping the list ascending.
    while (request->next && request->next->value < tick) {
        // Moving the first of 5, 8, 12 to tick 10 swaps it once and gives 8, 10, 12. before is
        // never null: the head is not in m_requests, so it is never moved and stays in front.
        dataReqItem* following = request->next;
        dataReqItem* before = request->previous;
        before->next = following;
        following->previous = before;
        request->next = following->next;
        if (following->next)
            following->next->previous = request;
        following->next = request;
        request->previous = following;
    }
}
