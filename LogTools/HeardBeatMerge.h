#pragma once
// HeardBeatMerge: the beats of two recordings of one exercise (a wrist
// computer's log and a belt's, in either order) as one series that keeps
// every second either of them heard at the second it was heard.
//
// The runs of beats both recorded (IbiCorrector's matching) tie the second
// log's time line to the first's; the longest run decides. Then, second by
// second on the first log's time line: where the second log heard beats,
// its beats are kept (as the runs take them where both heard); where only
// the first heard, the first's; where neither heard, fillers of at most
// 10 s (5 s pieces above that), and the merged log notes a gap there. A
// beat is heard when its interval is shorter than a filler (5000 ms) and it
// lies outside its log's gap note. Every kept beat ends where it ended in
// its own log; where the merge changes logs, the one interval across the
// change spans from the last beat taken to the next (at most 1.5 beats), and
// a moment neither heard that is shorter than a filler joins the beat after it.
// The merged series spans both logs: when the second log began first, the
// merged start lies before the first log's by whole steps of `stepSeconds`
// (the first log's sample interval, so its samples move by whole samples).
// The time from there to the first beat is a silence: a pause or more is
// bridged with fillers; shorter, it joins the first beat's interval, as any
// short silence joins the beat after it. The merge ends where the later log
// ends (to the nearest second). A second is a gap when neither log heard
// any part of it; a log hears its heard beats and, after a heard last beat,
// on to its end.
//
// Stateless; any thread.
#include "Data/HeartRateGaps.h"

#include <vector>

namespace Vaskel::Training {

struct BeatLog {
    std::vector<int> intervals;   // ms
    int durationSeconds = 0;      // the log's duration
    HeartRateGaps gaps;           // its note, whole seconds from its start
};

struct MergedBeats {
    bool matched = false;   // the two share a run of beats; nothing is merged otherwise
    bool changed = false;   // the merged series differs from the first log's
    bool identical = false; // matched, and the two logs hold the same beats: merging adds nothing
    std::vector<int> intervals;   // ms from the merged start; the first log's when not matched
    HeartRateGaps gaps;           // whole seconds from the merged start
    int durationSeconds = 0;      // from the merged start to the later of the two ends
    long long offsetMs = 0;       // where the second log's start lies on the first's time line
    int leadSeconds = 0;          // how long before the first log's start the merge starts
};

MergedBeats MergeHeardBeats(const BeatLog& first, const BeatLog& second, int stepSeconds = 1);

} // namespace Vaskel::Training
