/*
 * Holds the text name of each numbered series, so that a slot number can be turned into its name.
 */
#include "Analysis/Engine/nuxData.h"

// The order must follow the slot enumeration: index 0 is HROutput, index 42 artifactAnalysis. An
// entry dropped at the end would leave a null pointer there.
const std::array<const char*, nuxData::count> nuxData::names = {
    "HROutput", "RRoutput", "ventilationOutput", "VO2output", "intensityOutput", "kcalOutput", "fatOutput",
    "workloadOutput", "fatigueOutput", "recoveryOutput", "confidenceOutput", "tidalVolumeOutput", "weirOutput",
    "trueO2output", "O2outOutput", "RERoutput", "LFoutput", "HFoutput", "VLFoutput", "powerOnLFoutput",
    "powerOnHFoutput", "powerOnHF2output", "powerOnLFHFoutput", "powerOnLFHF2output", "powerOnVLFoutput",
    "ICFonLFoutput", "ICFonHFoutput", "ICFonHF2output", "ICFonLFHFoutput", "ICFonLFHF2output", "ICFonVLFoutput",
    "modeFrqOnLFoutput", "modeFrqOnHFoutput", "modeFrqOnHF2output", "modeFrqOnLFHFoutput", "modeFrqOnLFHF2output",
    "modeFrqOnVLFoutput", "RSAoutput", "resampledArtifacts", "artifacts", "IBI", "rawIBI", "artifactAnalysis",
};
