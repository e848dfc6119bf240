#pragma once
// A small network kit for the tests and the benchmark: a host that runs its
// pieces in bursts (round robin over the pieces in name order, one ready
// piece executed for as long as it stays ready), a source that writes a
// series in chunks, a windowed mean and a sink that keeps what it reads.
#include "Analysis/Dataflow/frmException.h"
#include "Analysis/Dataflow/jigsawHost.h"

#include <functional>
#include <vector>

class burstHost : public jigsawHost {
public:
    explicit burstHost(const std::string& name = "toy") : jigsawHost(name, qScalar(0.001, qNames::second)) {}

    int run(int bursts) override
    {
        if (!initialised() && !initialize())
            throw frmException(errorNames::systemInitFailed, name());
        if (m_order.size() != pieces().size()) {
            m_order.clear();
            for (const auto& [pieceName, p] : pieces())
                m_order.push_back(p.get());
        }
        const int n = static_cast<int>(m_order.size());
        for (int burst = 0; burst < bursts; ++burst) {
            int ended = 0;
            int waiting = 0;
            jigsawPiece* found = nullptr;
            for (int examined = 0; examined < n && !found; ++examined) {
                jigsawPiece& p = *m_order[static_cast<std::size_t>(m_cursor)];
                if (p.function().ended()) {
                    ++ended;
                } else {
                    const int state = p.function().inputsState();
                    if (state == 2) {
                        p.function().reaction(1);
                        ++ended;
                    } else if (state == 1) {
                        ++waiting;
                    } else {
                        found = &p;
                        break;
                    }
                }
                m_cursor = (m_cursor + 1) % n;
            }
            if (!found)
                return ended == n ? 2 : 1;
            while (!found->function().ended() && found->function().inputsState() == 0)
                found->execute();
        }
        return 0;
    }

    // Runs until every piece has ended (or nothing can move); answers the last result.
    int runToEnd()
    {
        int result = 0;
        while ((result = run(1000)) == 0) {
        }
        return result;
    }

private:
    std::vector<jigsawPiece*> m_order;
    int m_cursor = 0;
};

// Writes `total` values of a series, `chunk` frames per execution, then
// ends. It waits while its readers lag further behind than a chunk and their
// windows reach, so that a whole series is never buffered at once.
class seriesSource : public jigsawFunction {
public:
    seriesSource(long long total, int chunk, std::function<double(long long)> value)
        : m_total(total), m_chunk(chunk), m_value(std::move(value)), m_values(static_cast<std::size_t>(chunk))
    {
    }

    int inputsState() override
    {
        const jigsawOutput& out = piece().output(0);
        const int oldest = piece().host().oldestRequest(out.requestSlot());
        const int reach = 3 * piece().host().history(out.requestSlot()) * out.step();
        return oldest >= 0 && out.position() - oldest > m_chunk + reach ? 1 : 0;
    }

    void compute() override
    {
        const int n = static_cast<int>(std::min<long long>(m_chunk, m_total - m_next));
        for (int k = 0; k < n; ++k)
            m_values[static_cast<std::size_t>(k)] = m_value(m_next + k);
        if (n > 0) {
            m_out.overwrite(qVector(m_values.data(), n, qNames::plain), n, 0);
            writeOutput(0, m_out);
            m_next += n;
        }
        if (m_next >= m_total)
            finishOutputs();
    }

    const struct inputLimits& inputLimits() const override
    {
        static const struct inputLimits limits = {0, {}, {}};
        return limits;
    }

    const struct outputSettings& outputSettings() const override
    {
        static const struct outputSettings settings = {1, {}, {}};
        return settings;
    }

private:
    long long m_total;
    int m_chunk;
    std::function<double(long long)> m_value;
    long long m_next = 0;
    std::vector<double> m_values;
    qVector m_out;
};

// The (weighted) window summed: with a flat shape, the mean of the window.
class windowMean : public jigsawFunction {
public:
    void compute() override
    {
        m_out = inputData(0).sum();
        writeOutput(0, m_out);
    }

    const struct inputLimits& inputLimits() const override
    {
        static const struct inputLimits limits = {
            1, {1, any, any, any, 1, fractional(-1, 1), true}, {}};
        return limits;
    }

    const struct outputSettings& outputSettings() const override
    {
        static const struct outputSettings settings = {1, {"", 1, fractional(1, 1)}, {}};
        return settings;
    }

private:
    qScalar m_out;
};

// Hands the current value of its one input, in the base unit, to `take`.
class collectingSink : public jigsawFunction {
public:
    explicit collectingSink(std::function<void(double)> take) : m_take(std::move(take)) {}

    void compute() override { m_take(inputData(0).getRaw(inputValidStart(0))); }

    const struct inputLimits& inputLimits() const override
    {
        static const struct inputLimits limits = {1, {}, {}};
        return limits;
    }

    const struct outputSettings& outputSettings() const override
    {
        static const struct outputSettings settings = {0, {}, {}};
        return settings;
    }

private:
    std::function<void(double)> m_take;
};

// Source "series" -> "mean" (window 2k + 1 centred, flat shape) -> "sink".
inline void buildMovingAverage(jigsawHost& host, long long total, std::function<double(long long)> value, int k,
                               int chunk, std::function<void(double)> take)
{
    host.addPiece("series", std::make_unique<seriesSource>(total, chunk, std::move(value)));
    host.addOutput("series", "x", 1, 1);
    host.addPiece("mean", std::make_unique<windowMean>());
    host.addInput("mean", "series:x", 2 * k + 1, k, 1);
    host.setInputShape("mean", 0, std::make_unique<flatWindow>());
    host.addOutput("mean", "mean", 1, 1);
    host.addPiece("sink", std::make_unique<collectingSink>(std::move(take)));
    host.addInput("sink", "mean", 1, 0, 1);
}
