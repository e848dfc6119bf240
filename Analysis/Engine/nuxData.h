#pragma once
// The engine's table of 43 numbered series of one analysis state: the input
// beats, the resampled series, per-beat artifact flags and every result
// series of the network. Slots are addressed by number; a slot is read or
// replaced as a whole qVector.
//
// Holds references to the value table and the stop-request word of the same
// analysis state, which must outlive it. One thread at a time. Not copyable.
#include <array>
#include <cstdint>

#include "Analysis/Dataflow/qVector.h"
#include "Analysis/Engine/nuxValues.h"

class nuxData {
public:
    static constexpr int count = 43;

    // Slot numbers, named as the series name table names them.
    enum slot : int {
        HROutput, RRoutput, ventilationOutput, VO2output, intensityOutput, kcalOutput, fatOutput, workloadOutput,
        fatigueOutput, recoveryOutput, confidenceOutput, tidalVolumeOutput, weirOutput, trueO2output, O2outOutput,
        RERoutput, LFoutput, HFoutput, VLFoutput, powerOnLFoutput, powerOnHFoutput, powerOnHF2output,
        powerOnLFHFoutput, powerOnLFHF2output, powerOnVLFoutput, ICFonLFoutput, ICFonHFoutput, ICFonHF2output,
        ICFonLFHFoutput, ICFonLFHF2output, ICFonVLFoutput, modeFrqOnLFoutput, modeFrqOnHFoutput,
        modeFrqOnHF2output, modeFrqOnLFHFoutput, modeFrqOnLFHF2output, modeFrqOnVLFoutput, RSAoutput,
        resampledArtifacts,  // per-beat artifact flags given by the caller (not resampled)
        artifacts,           // per-beat flags of the engine's own correction
        IBI,                 // the evenly resampled beat intervals
        rawIBI,              // the beat intervals as given
        artifactAnalysis,
    };

    // The 43 series names in slot order.
    static const std::array<const char*, count> names;

    nuxData(nuxValues& valueTable, std::uint32_t* stopRequest) : values(valueTable), stopFlag(stopRequest) {}
    nuxData(const nuxData&) = delete;
    nuxData& operator=(const nuxData&) = delete;

    nuxValues& values;
    std::array<qVector, count> series;  // all empty at creation
    std::uint32_t* stopFlag;            // bit 0 set requests a stop
};
