#pragma once
// IbiCorrector: merges the beat intervals of a wrist computer (the base
// series) with those a belt recorded during the same exercise (the source
// series). A wrist computer may miss beats, so one of its intervals can span
// two or more of the belt's; the belt starts and stops at other moments.
//
// The constructor does all the work: it finds the stretches in which both
// series hold the same beats (runs of at least 10 base beats, each equal to
// one or more consecutive source beats, to the millisecond; a filler of a
// silence is no beat and matches nothing), builds a series
// on the base's time line that takes the belt's beats wherever the two agree,
// and trims or extends it to the target duration. The result never sums to
// more than the target, which is raised to the base's sum when smaller.
//
// The two series are held by reference and read only inside the constructor;
// the caller keeps them alive as long as the corrector. The search is linear
// in the source for every base beat that starts no run (quadratic at worst),
// with no index built. One-shot, not copyable; any thread, no shared state.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace Vaskel::Training {

template <class T>
class IbiCorrector {
public:
    // Base beats [start, end) cover the same time as source beats [start2, end2).
    struct CommonSequence {
        int start;
        int end;
        int start2;
        int end2;
        friend bool operator==(const CommonSequence&, const CommonSequence&) = default;
    };

    // base and target (ms) describe the wrist computer's log; source is the belt's.
    IbiCorrector(const std::vector<T>& base, unsigned target, const std::vector<T>& source);
    IbiCorrector(const IbiCorrector&) = delete;
    IbiCorrector& operator=(const IbiCorrector&) = delete;

    // The corrected series; equals the base when no run was found.
    const std::vector<T>& GetResult() const { return result; }
    // Whether the corrected series differs from the base.
    bool GetChanged() const { return changed; }
    // The runs found, in order; base and source ranges increase and never overlap.
    const std::vector<CommonSequence>& GetSequences() const { return sequences; }
    // A stretch of the corrected series taken whole from one of the two:
    // its beats [first, last).
    struct Piece {
        bool fromSource;
        std::size_t first;
        std::size_t last;
        friend bool operator==(const Piece&, const Piece&) = default;
    };
    // Where the corrected series' beats come from, in its order; together
    // they are the result beat for beat.
    const std::vector<Piece>& GetPieces() const { return pieces; }
    // The target after raising it to the base's sum.
    unsigned GetTarget() const { return target; }

    // Runs shorter than this many base beats are taken for chance agreement.
    static constexpr std::size_t MinimumRun = 10;
    // An interval this long is a filler over a silence, not a beat: every
    // filler equals every other, so two silences at different moments would
    // otherwise tie the two time lines together where they do not meet.
    static constexpr std::uint32_t Pause = 5000;

private:
    using Sum = std::uint32_t;   // the series are summed as the belt counts: unsigned 32-bit ms

    void FindCommonSequences();
    // How many source beats from j on add up to x exactly; 0 when none do.
    // j < source size.
    std::size_t MatchBeat(Sum x, std::size_t j) const;
    void Correct();
    void MergeHead();
    void MergeSequences();
    void FitToDuration();
    static Sum SumOf(const std::vector<T>& series, std::size_t first, std::size_t last);
    // Appends beats [first, last) of the source series or of the base.
    void Append(bool fromSource, std::size_t first, std::size_t last);

    const std::vector<T>& base;     // the wrist computer's intervals, not owned
    Sum target;                     // duration of the corrected series, ms
    const std::vector<T>& source;   // the belt's intervals, not owned
    std::vector<T> result;
    std::vector<CommonSequence> sequences;
    std::vector<Piece> pieces;
    bool changed = false;
};

template <class T>
IbiCorrector<T>::IbiCorrector(const std::vector<T>& base, unsigned target, const std::vector<T>& source)
    : base(base), target(target), source(source)
{
    const Sum baseSum = SumOf(base, 0, base.size());
    if (baseSum > this->target)
        this->target = baseSum;
    FindCommonSequences();
    Correct();
}

template <class T>
typename IbiCorrector<T>::Sum IbiCorrector<T>::SumOf(const std::vector<T>& series, std::size_t first,
                                                     std::size_t last)
{
    Sum sum = 0;
    for (std::size_t i = first; i < last; ++i)
        sum += static_cast<Sum>(series[i]);
    return sum;
}

template <class T>
void IbiCorrector<T>::Append(bool fromSource, std::size_t first, std::size_t last)
{
    const std::vector<T>& series = fromSource ? source : base;
    if (first < last) {
        result.insert(result.end(), series.begin() + first, series.begin() + last);
        pieces.push_back({fromSource, first, last});
    }
}

template <class T>
std::size_t IbiCorrector<T>::MatchBeat(Sum x, std::size_t j) const
{
    const std::size_t count = source.size();
    Sum sum = static_cast<Sum>(source[j]);
    std::size_t next = j + 1;
    while (sum < x && next < count)
        sum += static_cast<Sum>(source[next++]);
    return sum == x ? next - j : 0;
}

template <class T>
void IbiCorrector<T>::FindCommonSequences()
{
    const std::size_t baseCount = base.size();
    const std::size_t sourceCount = source.size();
    std::size_t searchFrom = 0;
    for (std::size_t i = 0; i < baseCount; ++i) {
        const Sum x = static_cast<Sum>(base[i]);
        if (x >= Pause)
            continue;
        std::size_t j = searchFrom;
        std::size_t k = 0;
        for (; j < sourceCount; ++j) {
            // A first beat longer than x can start no match; skipping it here
            // saves the call on the long scans of series that never agree.
            if (static_cast<Sum>(source[j]) > x)
                continue;
            k = MatchBeat(x, j);
            if (k > 0)
                break;
        }
        if (k == 0)
            continue;
        std::size_t e = i + 1;
        std::size_t e2 = j + k;
        while (e < baseCount && e2 < sourceCount && static_cast<Sum>(base[e]) < Pause &&
               (k = MatchBeat(static_cast<Sum>(base[e]), e2)) > 0) {
            ++e;
            e2 += k;
        }
        if (e - i >= MinimumRun) {
            sequences.push_back({static_cast<int>(i), static_cast<int>(e), static_cast<int>(j), static_cast<int>(e2)});
            i = e - 1;
            searchFrom = e2;
        }
    }
}

template <class T>
void IbiCorrector<T>::Correct()
{
    if (sequences.empty()) {
        result = base;
        if (!base.empty())
            pieces.push_back({false, 0, base.size()});
        return;
    }
    MergeHead();
    MergeSequences();
    FitToDuration();
    changed = result != base;
}

template <class T>
void IbiCorrector<T>::MergeHead()
{
    const CommonSequence& first = sequences.front();
    const std::size_t baseHead = static_cast<std::size_t>(first.start);
    const std::size_t sourceHead = static_cast<std::size_t>(first.start2);
    const Sum h1 = SumOf(base, 0, baseHead);
    const Sum h2 = SumOf(source, 0, sourceHead);
    if (h1 == 0)
        return;   // the run starts the base: the belt's earlier beats go
    if (h2 == 0) {
        Append(false, 0, baseHead);
    } else if (h2 < h1) {
        // The belt started later: keep the base beats that fit before its head.
        Sum excess = h1 - h2;
        std::size_t i = 0;
        for (; i < baseHead && static_cast<Sum>(base[i]) <= excess; ++i)
            excess -= static_cast<Sum>(base[i]);
        Append(false, 0, i);
        Append(true, 0, sourceHead);
    } else {
        // The belt started earlier: drop its beats from before the base began.
        Sum excess = h2 - h1;
        std::size_t i = 0;
        for (; i < sourceHead && static_cast<Sum>(source[i]) <= excess; ++i)
            excess -= static_cast<Sum>(source[i]);
        Append(true, i, sourceHead);
    }
}

template <class T>
void IbiCorrector<T>::MergeSequences()
{
    for (std::size_t n = 0; n < sequences.size(); ++n) {
        const CommonSequence& run = sequences[n];
        Append(true, static_cast<std::size_t>(run.start2), static_cast<std::size_t>(run.end2));
        if (n + 1 == sequences.size())
            break;
        const CommonSequence& next = sequences[n + 1];
        const Sum h = SumOf(base, static_cast<std::size_t>(run.end), static_cast<std::size_t>(next.start));
        if (h == 0)
            continue;   // adjacent in the base: the belt's extra beats go
        const Sum l = SumOf(source, static_cast<std::size_t>(run.end2), static_cast<std::size_t>(next.start2));
        // 64 bits for the percentage, so that a gap of half a day cannot wrap it.
        if (l == 0 || std::uint64_t(h) * 100 / l < 90)
            Append(false, static_cast<std::size_t>(run.end), static_cast<std::size_t>(next.start));
        else
            Append(true, static_cast<std::size_t>(run.end2), static_cast<std::size_t>(next.start2));
    }
}

template <class T>
void IbiCorrector<T>::FitToDuration()
{
    Sum s = SumOf(result, 0, result.size());
    if (s > target) {
        while (!result.empty() && s > target) {
            s -= static_cast<Sum>(result.back());
            result.pop_back();
            Piece& last = pieces.back();
            if (--last.last == last.first)
                pieces.pop_back();
        }
    } else if (s < target) {
        const std::size_t count = source.size();
        const std::size_t first = static_cast<std::size_t>(sequences.back().end2);
        std::size_t p = first;
        for (; p < count && s + static_cast<Sum>(source[p]) < target; ++p)
            s += static_cast<Sum>(source[p]);
        Append(true, first, p);
    }
}

extern template class IbiCorrector<int>;

} // namespace Vaskel::Training
