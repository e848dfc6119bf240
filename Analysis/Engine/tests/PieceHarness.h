#pragma once
// Runs one piece behaviour of the engine in a small network: fixed series
// feed its inputs, collectors keep what its outputs deliver. Ticks last
// 1 ms (the toy host's), so a step of 1000 ticks is one sample per second.
#include "Analysis/Dataflow/tests/JigsawTestSupport.h"
#include "Analysis/Dataflow/tests/ToyNetwork.h"
#include "Analysis/Dataflow/qVector.h"

#include <deque>
#include <memory>
#include <string>
#include <vector>

// Writes a fixed series, `chunk` frames of `width` values per execution,
// then ends. While pauseAt equals the frames written, it waits.
class fixedFeed : public jigsawFunction {
public:
    fixedFeed(qVector series, int width, int chunk) : m_series(std::move(series)), m_width(width), m_chunk(chunk) {}

    void compute() override
    {
        const int frames = m_series.length() / m_width;
        const int n = std::min(m_chunk, frames - m_next);
        if (n > 0) {
            writeOutput(0, m_series.range(n * m_width, m_next * m_width));
            m_next += n;
        }
        if (m_next >= frames)
            finishOutputs();
    }

    int inputsState() override { return m_next == pauseAt ? 1 : 0; }

    const struct inputLimits& inputLimits() const override
    {
        static const struct inputLimits limits = {0, {}, {}};
        return limits;
    }

    const struct outputSettings& outputSettings() const override
    {
        static const struct outputSettings settings = {1, {"", any, fractional(1, 1)}, {}};
        return settings;
    }

    int pauseAt = -1;

private:
    qVector m_series;
    int m_width;
    int m_chunk;
    int m_next = 0;
};

class pieceHarness {
public:
    // A feed named `name` writing `series` in frames of `width` values, one
    // frame every `step` ticks.
    fixedFeed& feed(const std::string& name, const qVector& series, int step = 1000, int width = 1, int chunk = 7)
    {
        auto f = std::make_unique<fixedFeed>(series, width, chunk);
        fixedFeed& made = *f;
        host.addPiece(name, std::move(f));
        host.setPieceStep(name, step);
        host.addOutput(name, "", 1, width);
        return made;
    }

    // The piece under test, named "piece", with its inputs (stream names,
    // each read at `inputStep` ticks; windows as the piece declares unless
    // given) and `outputs` outputs of the given widths (1 when not given).
    // Window settings of an input: length, delay, minimum partial window.
    struct window {
        int length = -1;
        int delay = -1;
        int minimum = -1;
    };

    void piece(std::unique_ptr<jigsawFunction> function, int step, const std::vector<std::string>& inputs,
               int inputStep, int outputs, const std::vector<int>& widths = {}, const std::vector<window>& windows = {})
    {
        host.addPiece("piece", std::move(function));
        host.setPieceStep("piece", step);
        for (std::size_t i = 0; i < inputs.size(); ++i) {
            const window w = i < windows.size() ? windows[i] : window{};
            const int n = host.addInput("piece", inputs[i], w.length, w.delay, w.minimum);
            host.setInputStep("piece", n, inputStep);
        }
        for (int j = 0; j < outputs; ++j)
            host.addOutput("piece", "", -1, j < static_cast<int>(widths.size()) ? widths[static_cast<std::size_t>(j)] : 1);
    }

    // Collects output j of the piece, whose frames come every `step` ticks.
    qVector& collect(int j, int step)
    {
        collected.emplace_back();
        const std::string name = "sink" + std::to_string(j);
        qVector& target = collected.back();
        // Any one input, windows of one frame; every frame is appended.
        host.addPiece(name, std::make_unique<declaredFunction>(
                                inputDeclaration{1, {jigsawFunction::any, 1, 0, 1, 0, fractional(-1, 1), true}, {}},
                                outputDeclaration{0, {}, {}},
                                [&target](declaredFunction& f) { target.push(f.inputData(0)); }));
        host.setPieceStep(name, step);
        host.addInput(name, "piece:" + std::to_string(j), -1, -1, -1);
        return collected.back();
    }

    // Initialises (failing with the host's first warning) and runs to the end.
    void run()
    {
        if (!host.initialize())
            throw frmException("initialisation failed: " + host.takeWarning());
        host.runToEnd();
    }

    burstHost host{"piece test"};
    std::deque<qVector> collected;
};

// The values of a quantity in a unit.
inline std::vector<double> valuesIn(const quantity& q, qNames::unitName unit)
{
    std::vector<double> v(static_cast<std::size_t>(q.length()));
    q.copyTo(v.data(), q.length(), 0, unit);
    return v;
}

inline qVector series(const std::vector<double>& values, qNames::unitName unit)
{
    return qVector(values.data(), static_cast<int>(values.size()), unit);
}
