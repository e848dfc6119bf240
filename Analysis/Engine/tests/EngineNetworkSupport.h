#pragma once
// A small analysis network for the run's tests: "input" (the resampled
// intervals) -> "averHR" (Hanning-weighted mean interval, inverted) ->
// "HRoutput" (into HROutput) and "HRsum" (sums into the record), plus
// "lateHR", a second average that needs a full, longer window and whose
// output pieces fill the other result series, so that the series start at
// different frames.
#include "Analysis/Dataflow/frmException.h"
#include "Analysis/Dataflow/tests/JigsawTestSupport.h"
#include "Analysis/Dataflow/windowShape.h"
#include "Analysis/Engine/elementaryFunctions.h"
#include "Analysis/Engine/offlineInputFunction.h"
#include "Analysis/Engine/offlineOutputFunction.h"
#include "Analysis/Engine/runOfflineAnalysis.h"

#include <memory>
#include <string>

// Adds every value of its one input to the heart-rate sum of the record and
// counts it. Counts its live instances.
class hrSumFunction : public jigsawFunction {
public:
    explicit hrSumFunction(nuxTemporaries& record) : m_record(record) { ++live; }
    ~hrSumFunction() override { --live; }

    void compute() override
    {
        const quantity& window = inputData(0);
        for (int i = 0; i < window.length(); ++i) {
            m_record.hrSum += qScalar::inBase(window.getRaw(i), window.type());
            ++m_record.hrCount;
        }
    }

    const struct inputLimits& inputLimits() const override
    {
        static const struct inputLimits limits = {1, {any, 1, 0, 1, 0, fractional(-1, 1), true}, {}};
        return limits;
    }

    const struct outputSettings& outputSettings() const override
    {
        static const struct outputSettings settings = {0, {}, {}};
        return settings;
    }

    static inline int live = 0;

private:
    nuxTemporaries& m_record;
};

// A host that counts its live instances.
class countedHost : public offlineJigsaw {
public:
    countedHost() : offlineJigsaw("NUX", qScalar(0.001, qNames::second)) { ++live; }
    ~countedHost() override { --live; }

    static inline int live = 0;
};

struct testNetworkSettings {
    int samplingTicks = 200;  // 5 Hz
    int outputTicks = 1000;   // 1 s
    int averageLength = 25;   // samples of "averHR"
    int lateLength = 75;      // samples of "lateHR"
    bool allSeries = true;    // output pieces for every result series
};

// A centred window; `partial`: the fewest samples of a usable window.
inline void addAverage(offlineJigsaw& host, const std::string& name, int length, int partial,
                       const testNetworkSettings& s)
{
    host.addPiece(name, std::make_unique<divisionOfOneFunction>());
    host.setPieceStep(name, s.outputTicks);
    host.addInput(name, "input:0", length, length / 2, partial);
    host.setInputStep(name, 0, s.samplingTicks);
    host.setInputShape(name, 0, std::make_unique<cutOffHanningWindow>());
    host.addOutput(name, "", 1, 1);
}

inline void addCollector(offlineJigsaw& host, nuxData& data, nuxTemporaries& record, int slot,
                         const std::string& source, int outputTicks)
{
    const std::string name = std::string("out_") + nuxData::names[static_cast<std::size_t>(slot)];
    host.addPiece(name, std::make_unique<offlineOutputFunction>(data.series[static_cast<std::size_t>(slot)],
                                                                record.outputBegin[static_cast<std::size_t>(slot)]));
    host.setPieceStep(name, outputTicks);
    host.addInput(name, source, 1, 0, 1);
}

inline std::unique_ptr<offlineJigsaw> buildTestNetwork(nuxData& data, nuxTemporaries& record,
                                                       const testNetworkSettings& s = {})
{
    auto host = std::make_unique<countedHost>();
    host->addPiece("input", std::make_unique<offlineInputFunction>(data.series[nuxData::IBI]));
    host->setPieceStep("input", s.samplingTicks);
    host->addOutput("input", "", 1, 1);
    addAverage(*host, "averHR", s.averageLength, s.averageLength / 2 + 1, s);
    addAverage(*host, "lateHR", s.lateLength, s.lateLength, s);
    host->addPiece("HRsum", std::make_unique<hrSumFunction>(record));
    host->setPieceStep("HRsum", s.outputTicks);
    host->addInput("HRsum", "averHR:0", 1, 0, 1);
    addCollector(*host, data, record, nuxData::HROutput, "averHR:0", s.outputTicks);
    if (s.allSeries)
        for (int slot = nuxData::RRoutput; slot <= nuxData::RSAoutput; ++slot)
            addCollector(*host, data, record, slot, "lateHR:0", s.outputTicks);
    return host;
}
