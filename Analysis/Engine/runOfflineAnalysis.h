#pragma once
// One analysis of a finished recording, from the prepared data table to the
// session values: beat statistics, resampling of the intervals and their
// artifact flags, the network built, initialised and run in chunks of 1000
// scheduler steps with progress reports and stop checks between chunks,
// then the session averages, the begin time of the output, the alignment
// of the result series and the marking of session extremes that received
// no data.
//
// Runs on the calling thread and calls the state's progress callback on
// it. Failures are exceptions: frmException (1 "User interrupt", 5 without
// beats, 11 when the network cannot be initialised, or code 0 when the
// network stops moving before every piece has ended), and whatever pieces,
// quantities and the value table raise. The network is destroyed however
// the run ends; series and values written before a failure stay.
#include "Analysis/Engine/attributes.h"
#include "Analysis/Engine/nuxTemporaries.h"
#include "Analysis/Engine/offlineJigsaw.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

// Creates the analysis network over the data table; its pieces may keep
// references to both arguments, which outlive the network.
using networkBuilder = std::function<std::unique_ptr<offlineJigsaw>(nuxData&, nuxTemporaries&)>;

// dumpPrefix: a folder for stream dump files, empty for none.
void runOfflineAnalysis(nuxData& data, attributes& state, const std::string& dumpPrefix, const networkBuilder& build);
// The same over the engine's analysis network (nuxBuilder).
void runOfflineAnalysis(nuxData& data, attributes& state, const std::string& dumpPrefix);

// Raises frmException code 1 when bit 0 of the word is set; a null word
// never stops. The word may be set by another thread.
void checkInterruptRequest(std::uint32_t* request);
