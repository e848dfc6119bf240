#include "Analysis/Engine/artifactCorrection.h"

#include <algorithm>
#include <cmath>

#include "Analysis/Dataflow/prefault.h"
#include "Analysis/Engine/correctionStrategies.h"

artifactCorrection::artifactCorrection()
{
    const double lower[][2] = {{minInterval, minInterval}, {300, 290},   {400, 380},   {600, 550},  {1100, 850},
                               {1400, 1080},               {1600, 1375}, {1750, 1550}, {1850, 1775}};
    const double upper[][2] = {{minInterval, minInterval + 1}, {300, 310},   {400, 420},   {500, 570},
                               {850, 1150},                    {1050, 1400}, {1200, 1500}, {1600, 1750},
                               {1750, 1780},                   {1800, 1800}, {maxInterval, maxInterval}};
    for (const auto& point : lower)
        lowerBound.addPoint(point[0], point[1]);
    for (const auto& point : upper)
        upperBound.addPoint(point[0], point[1]);
    strategies.push_back(std::make_unique<dummyCorrection>());
    strategies.push_back(std::make_unique<linearCorrection>());
}

artifactCorrection::~artifactCorrection() = default;

bool artifactCorrection::fitsAfter(double previous, double next, double gap)
{
    // Walk the bound tables as if virtual beats filled the gap.
    double v = previous;
    double sum = 0;
    if (!(previous < next)) {
        do {
            v = lowerBound.value(v);
            sum += v;
        } while (!(sum >= gap || v <= minInterval || next >= v));
        return next >= v;
    }
    bool stopped = false;
    for (int step = 0; step < 20 && !stopped; ++step) {
        v = upperBound.value(v);
        sum += v;
        stopped = sum >= gap || v >= maxInterval || v >= next;
    }
    if (!stopped)
        v = maxInterval;
    return next <= v;
}

void artifactCorrection::correct(const double* input, std::int32_t count)
{
    if (count < 1 || input == nullptr)
        return;
    beatCount = count;
    const std::size_t n = static_cast<std::size_t>(count);
    std::byte* area = work.take(2 * n * sizeof(double) + (2 * (n + 2) + 3 * n) * sizeof(std::int32_t));
    intervals = reinterpret_cast<double*>(area);
    elapsed = intervals + n;
    previousNormal = reinterpret_cast<std::int32_t*>(elapsed + n);
    nextNormal = previousNormal + (n + 2);
    candidates = nextNormal + (n + 2);
    marked = candidates + 2 * n;
    correctedIntervals.clear();
    resultKinds.clear();
    correctedFlags.clear();
    beatKinds.assign(n, normalBeat);

    // Not-a-number fails the test and becomes 0; so does an infinite
    // interval, which would otherwise poison every gap after it.
    for (std::size_t i = 0; i < n; ++i)
        intervals[i] = input[i] > 0 && std::isfinite(input[i]) ? input[i] : 0;
    elapsed[0] = intervals[0];
    for (std::size_t i = 1; i < n; ++i)
        elapsed[i] = elapsed[i - 1] + intervals[i];

    markOutOfRange();
    markInconsistent();
    restoreConsistent();
    markIsolated();
    markInconsistentRuns();
    assembleOutput();

    work.release();
    intervals = elapsed = nullptr;
    previousNormal = nextNormal = candidates = marked = nullptr;

    correctedFlags.reserve(resultKinds.size());
    for (resultKind kind : resultKinds)
        correctedFlags.push_back(kind != unchanged);
}

bool artifactCorrection::anyNormal() const
{
    return std::find(beatKinds.begin(), beatKinds.end(), normalBeat) != beatKinds.end();
}

void artifactCorrection::markOutOfRange()
{
    for (std::int32_t i = 0; i < beatCount; ++i) {
        if (intervals[i] < shortLimit)
            beatKinds[i] = tooShort;
        else if (intervals[i] > longLimit)
            beatKinds[i] = tooLong;
    }
}

// Sweeps until one marks nothing; each sweep judges against the kinds as
// they were at its start. A beat's verdict depends only on its nearest normal
// neighbours (and whether they are adjacent), so after the first sweep only
// the normal beats next to a newly marked one are judged again: the result
// equals full sweeps, without their quadratic cost on a cascade.
void artifactCorrection::markInconsistent()
{
    const std::int32_t n = beatCount;
    // Doubly linked list of the normal beats; node i + 1 is beat i, nodes 0
    // and n + 1 are the ends.
    std::int32_t* prev = previousNormal;
    std::int32_t* next = nextNormal;
    std::int32_t last = 0;
    for (std::int32_t i = 0; i < n; ++i) {
        if (beatKinds[i] != normalBeat)
            continue;
        prev[i + 1] = last;
        next[last] = i + 1;
        last = i + 1;
    }
    next[last] = n + 1;
    prev[n + 1] = last;

    std::int32_t candidateCount = 0;
    for (std::int32_t i = 0; i < n; ++i)
        if (beatKinds[i] == normalBeat)
            candidates[candidateCount++] = i;

    while (candidateCount > 0) {
        std::int32_t markedCount = 0;
        for (std::int32_t c = 0; c < candidateCount; ++c) {
            const std::int32_t i = candidates[c];
            const bool normalBefore = i > 0 && beatKinds[i - 1] == normalBeat;
            const bool normalAfter = i + 1 < n && beatKinds[i + 1] == normalBeat;
            bool bad = !normalBefore && !normalAfter;
            if (!bad) {
                const std::int32_t j = prev[i + 1] - 1;  // -1: none
                const std::int32_t k = next[i + 1] - 1;  // n: none
                bad = (j >= 0 && !fitsAfter(intervals[j], intervals[i], gap(j, i))) ||
                      (k < n && !fitsAfter(intervals[i], intervals[k], gap(i, k)));
            }
            if (bad)
                marked[markedCount++] = i;
        }
        // Candidates are in ascending order, so are the marks: unlinking in
        // that order leaves each marked node's prev on a beat still normal.
        for (std::int32_t m = 0; m < markedCount; ++m) {
            const std::int32_t i = marked[m];
            beatKinds[i] = inconsistent;
            next[prev[i + 1]] = next[i + 1];
            prev[next[i + 1]] = prev[i + 1];
        }
        // At most two candidates a marked beat, and a beat is marked once.
        candidateCount = 0;
        for (std::int32_t m = 0; m < markedCount; ++m) {
            const std::int32_t before = prev[marked[m] + 1];
            const std::int32_t after = next[before];
            if (before != 0)
                candidates[candidateCount++] = before - 1;
            if (after != n + 1)
                candidates[candidateCount++] = after - 1;
        }
        std::sort(candidates, candidates + candidateCount);
        candidateCount = static_cast<std::int32_t>(std::unique(candidates, candidates + candidateCount) - candidates);
    }
}

// Gives back beats that pass 2 marked only because a neighbour was the real
// artifact: a beat fits when it lies within the bounds of the straight line
// between the normal beats around it.
void artifactCorrection::restoreConsistent()
{
    if (!anyNormal())
        return;
    const std::int32_t n = beatCount;
    std::int32_t lastNormal = -1;  // b
    std::int32_t nextNormal = -1;  // j
    for (std::int32_t k = 0; k < n; ++k) {
        const double value = intervals[k];
        if (beatKinds[k] != normalBeat && value > minInterval && value < maxInterval) {
            if (k > nextNormal) {
                nextNormal = k;
                while (nextNormal < n && beatKinds[nextNormal] != normalBeat)
                    ++nextNormal;
            }
            double previous, following;
            if (lastNormal < 0) {
                previous = value;
                following = intervals[nextNormal];  // a normal beat exists, and none lies before k
            } else if (nextNormal == n) {
                previous = intervals[lastNormal];
                following = value;
            } else {
                const double slope = (intervals[nextNormal] - intervals[lastNormal]) / (nextNormal - lastNormal);
                previous = intervals[lastNormal] + slope * (k - 1 - lastNormal);
                following = intervals[lastNormal] + slope * (k + 1 - lastNormal);
            }
            if (fitsAfter(previous, value, 0) && fitsAfter(value, following, 0))
                beatKinds[k] = normalBeat;  // restored beats do not become b
        } else if (beatKinds[k] == normalBeat) {
            lastNormal = k;
        }
    }
}

void artifactCorrection::markIsolated()
{
    for (std::int32_t i = 1; i + 1 < beatCount; ++i)
        if (beatKinds[i] == normalBeat && beatKinds[i - 1] != normalBeat && beatKinds[i + 1] != normalBeat)
            beatKinds[i] = isolated;
}

void artifactCorrection::markInconsistentRuns()
{
    struct run {
        std::int32_t first, end;
        double min, max;
    };
    std::vector<run> runs;
    for (std::int32_t i = 0; i < beatCount;) {
        if (beatKinds[i] != normalBeat) {
            ++i;
            continue;
        }
        run r{i, i, intervals[i], intervals[i]};
        for (; r.end < beatCount && beatKinds[r.end] == normalBeat; ++r.end) {
            r.min = std::min(r.min, intervals[r.end]);
            r.max = std::max(r.max, intervals[r.end]);
        }
        runs.push_back(r);
        i = r.end;
    }

    auto compatible = [this](const run& earlier, const run& later) {
        if (earlier.min > later.max)
            return fitsAfter(earlier.min, later.max, 0);
        if (earlier.max >= later.min)
            return true;
        return fitsAfter(earlier.max, later.min, 0);
    };
    // Judged against the runs as found; a run marked here still serves as
    // the neighbour of the next.
    for (std::size_t h = 1; h + 1 < runs.size(); ++h) {
        if (compatible(runs[h - 1], runs[h]) || compatible(runs[h], runs[h + 1]))
            continue;
        std::fill(beatKinds.begin() + runs[h].first, beatKinds.begin() + runs[h].end, inconsistentRun);
    }
}

void artifactCorrection::assembleOutput()
{
    const std::int32_t n = beatCount;
    if (!anyNormal()) {
        // Nothing to anchor a correction to.
        correctedIntervals.assign(intervals, intervals + n);
        resultKinds.assign(static_cast<std::size_t>(n), keptArtifact);
        return;
    }
    correctedIntervals.reserve(static_cast<std::size_t>(n) + static_cast<std::size_t>(n) / 8);
    resultKinds.reserve(correctedIntervals.capacity());
    // About one value per beat: their pages are mapped in one call.
    prefaultPages(correctedIntervals.data(), static_cast<std::size_t>(n) * sizeof(double));

    std::vector<double> candidate, best;
    std::vector<resultKind> candidateKinds, bestKinds;
    for (std::int32_t j = 0; j < n;) {
        if (beatKinds[j] == normalBeat) {
            correctedIntervals.push_back(intervals[j]);
            resultKinds.push_back(unchanged);
            ++j;
            continue;
        }
        std::int32_t k = j + 1;
        while (k < n && beatKinds[k] != normalBeat)
            ++k;
        const double duration = elapsed[k - 1] - (j > 0 ? elapsed[j - 1] : 0);
        runPosition position;
        double before, after;
        if (j == 0) {
            position = leadingRun;
            before = after = intervals[k];
        } else if (k == n) {
            position = trailingRun;
            before = after = correctedIntervals.back();
        } else {
            position = interiorRun;
            before = correctedIntervals.back();
            after = intervals[k];
        }

        // The cheapest candidate; on a tie the earlier strategy. When no
        // strategy gets below the starting cost (a run of absurd length),
        // the first strategy's candidate is kept rather than none.
        double bestCost = 1e20;
        for (std::size_t s = 0; s < strategies.size(); ++s) {
            candidate.clear();
            candidateKinds.clear();
            const double cost = strategies[s]->correctRun(j, k, beatKinds, intervals, before, after, candidate,
                                                          candidateKinds, duration, position);
            if (cost < bestCost || s == 0) {  // the first is also the fall-back
                if (cost < bestCost)
                    bestCost = cost;
                candidate.swap(best);
                candidateKinds.swap(bestKinds);
            }
        }

        auto from = best.begin();
        auto fromKinds = bestKinds.begin();
        auto to = best.end();
        auto toKinds = bestKinds.end();
        if (position != leadingRun) {  // the anchor before is already in the output
            correctedIntervals.pop_back();
            resultKinds.pop_back();
        } else {
            ++from;
            ++fromKinds;
        }
        if (position == trailingRun) {
            --to;
            --toKinds;
        }
        correctedIntervals.insert(correctedIntervals.end(), from, to);
        resultKinds.insert(resultKinds.end(), fromKinds, toKinds);
        j = k + 1;  // beat k entered as the candidate's last value
    }
}
