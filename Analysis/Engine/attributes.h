#pragma once
// The state of one analysis: what the engine facade hands to the offline run.
// It owns the value table and the data table (whose references point back
// into this record, so it can be neither copied nor moved), the progress
// fields the run writes, and the stop-request word another thread may set.
//
// Everything except stopRequest belongs to the thread that runs the
// analysis; stopRequest is written by any thread and read at check points.
#include <cstdint>

#include "Analysis/Engine/nuxData.h"
#include "Analysis/Engine/nuxValues.h"

struct attributes {
    static constexpr int progressTextSize = 128;

    attributes() : data(values, &stopRequest) {}
    attributes(const attributes&) = delete;
    attributes& operator=(const attributes&) = delete;

    // Called after each progress update, on the analysing thread; may be null.
    void (*progressCallback)(attributes*) = nullptr;
    std::int32_t phaseCount = 0;  // raised when a new phase text begins
    double progress = 0;          // of the current phase, 0..1
    char progressText[progressTextSize] = {};
    nuxValues values;
    std::uint32_t stopRequest = 0;  // bit 0 set requests a stop
    nuxData data;
};

// Copies text into the progress text, cut to the field's size.
void setProgressText(attributes& state, const char* text);
