#pragma once
// Value models derived from a series of samples and positions on its time
// axis, kept up to date while the positions change (the lap editor reads
// values at a lap's end, averages over a lap and the growth of a cumulative
// series over a lap this way):
//   VectorRangeValueModel      the sample at one position,
//   VectorRangeAvgValueModel   the average of the samples between two,
//   VectorRangeTotalValueModel the growth of a cumulative series between two.
// An element covers `step` position units, so position p falls on element
// trunc(p) / step. The range models take the elements from the first index
// up to, but not including, the last index, with first = round(lo) / step and
// last = (round(hi) - 1) / step.
//
// The value is recomputed only when a position model notifies; a change of
// the series alone is seen at the next one. When a recomputation finds
// nothing to take, the model keeps its previous value (initially 0).
// Series and position models are not owned and must outlive the model; it
// subscribes to the position models for its whole life. Main thread only.
#include "Common/SWToolkit/ValueModel.h"

#include <cmath>
#include <type_traits>
#include <vector>

namespace Vaskel::BuilderToolkit {

using ModelToolkit::IValueModel;
using ModelToolkit::TValueModel;
using SwToolkit::NullType;

namespace Detail {

// Truncates toward zero; false for a position that is not a number or lies
// beyond the int range, which then takes no element.
inline bool TruncatePosition(double position, int& result)
{
    if (!(position > -2147483649.0 && position < 2147483648.0))
        return false;
    result = static_cast<int>(position);
    return true;
}

// Rounds half up (0.5 added, then truncated toward zero).
inline bool RoundPosition(double position, int& result)
{
    return TruncatePosition(position + 0.5, result);
}

// Element index of a position; -1 (no element) when it has no int index.
inline int ElementIndex(long long position, int step)
{
    const long long index = position / step;
    return index >= -2147483647LL && index <= 2147483647LL ? static_cast<int>(index) : -1;
}

template <class T>
bool IsEmptySample(T value)
{
    if constexpr (std::is_floating_point_v<T>)
        return value == T(0) || std::isnan(value);
    else
        return value == T(0);
}

} // namespace Detail

using PositionObserver = IValueModel<double>::Observer;

template <class T, class N = NullType>
class VectorRangeValueModel : public TValueModel<T, N>, private PositionObserver {
public:
    VectorRangeValueModel(const std::vector<T>* series, IValueModel<double>* position, int step)
        : m_series(series), m_position(position), m_step(step)
    {
        m_position->Subscribe(this);
        OnValueChanged();
    }

    ~VectorRangeValueModel() override { m_position->Unsubscribe(this); }

protected:
    // Takes the sample at the position; an index outside the series or an
    // empty sample (0, or not a number) keeps the previous value.
    virtual void OnValueChanged()
    {
        int position = 0;
        if (m_step == 0 || !Detail::TruncatePosition(m_position->GetValue(), position))
            return;
        const int index = Detail::ElementIndex(position, m_step);
        if (index < 0 || static_cast<std::size_t>(index) >= m_series->size())
            return;
        const T sample = (*m_series)[static_cast<std::size_t>(index)];
        if (!Detail::IsEmptySample(sample))
            this->SetValue(sample);
    }

private:
    void Notify(const IValueModel<double>::Event&) override { OnValueChanged(); }

    const std::vector<T>* m_series;      // not owned
    IValueModel<double>* m_position;     // not owned
    int m_step;                          // position units per element
};

// Shared by the average and the total model: the subscriptions and the
// range's first and last index.
template <class T, class U, class N = NullType>
class VectorRangeModelAbs : public TValueModel<T, N>, private PositionObserver {
public:
    using SeriesModel = IValueModel<std::vector<T>>;

    ~VectorRangeModelAbs() override
    {
        m_start->Unsubscribe(this);
        m_end->Unsubscribe(this);
    }

protected:
    // The two positions may be given in either order. `further` is kept but
    // has no part in the computation.
    VectorRangeModelAbs(SeriesModel* series, IValueModel<double>* start, IValueModel<double>* end,
                        IValueModel<U>* further, int step)
        : m_series(series), m_start(start), m_end(end), m_further(further), m_step(step)
    {
        m_start->Subscribe(this);
        m_end->Subscribe(this);
    }

    // The recomputation; derived constructors run it once.
    virtual void OnValueChanged() = 0;

    // A copy of the series and the range's indices; false when the positions
    // are equal (or cannot be compared) or the step is 0. The indices may lie
    // outside the series.
    bool Range(std::vector<T>& series, int& first, int& last) const
    {
        const double end = m_end->GetValue();
        const double start = m_start->GetValue();
        if (!(start < end) && !(end < start))
            return false;
        if (m_step == 0)
            return false;
        int lo = 0, hi = 0;
        if (!Detail::RoundPosition(start < end ? start : end, lo) || !Detail::RoundPosition(start < end ? end : start, hi))
            return false;
        series = m_series->GetValue();
        first = Detail::ElementIndex(lo, m_step);
        last = Detail::ElementIndex(static_cast<long long>(hi) - 1, m_step);
        return true;
    }

    static bool Valid(const std::vector<T>& series, int index)
    {
        return index >= 0 && static_cast<std::size_t>(index) < series.size();
    }

private:
    void Notify(const IValueModel<double>::Event&) override { OnValueChanged(); }

    SeriesModel* m_series;             // not owned
    IValueModel<double>* m_start;      // not owned
    IValueModel<double>* m_end;        // not owned
    IValueModel<U>* m_further;         // not owned, not used
    int m_step;                        // position units per element
};

// The average of the samples of the range; for int samples an integer
// average (truncated toward zero). A one-element series gives that element
// whatever the positions.
template <class T, class U, class N = NullType>
class VectorRangeAvgValueModel : public VectorRangeModelAbs<T, U, N> {
    using Base = VectorRangeModelAbs<T, U, N>;

public:
    VectorRangeAvgValueModel(typename Base::SeriesModel* series, IValueModel<double>* start,
                             IValueModel<double>* end, IValueModel<U>* further, int step)
        : Base(series, start, end, further, step)
    {
        OnValueChanged();
    }

protected:
    void OnValueChanged() override
    {
        std::vector<T> series;
        int first = 0, last = 0;
        if (!this->Range(series, first, last))
            return;
        if (series.size() == 1) {
            this->SetValue(series.front());
            return;
        }
        if (!Base::Valid(series, first) || !Base::Valid(series, last) || !(first < last))
            return;
        // A wider sum for int samples: the same result where int would not
        // overflow, and no overflow on long series.
        using Sum = std::conditional_t<std::is_integral_v<T>, long long, T>;
        Sum sum{};
        for (int index = first; index < last; ++index)
            sum += series[static_cast<std::size_t>(index)];
        this->SetValue(static_cast<T>(sum / static_cast<Sum>(last - first)));
    }
};

// The growth of a cumulative series (distance from the start, for example)
// over the range: element[last] - element[first].
template <class T, class U, class N = NullType>
class VectorRangeTotalValueModel : public VectorRangeModelAbs<T, U, N> {
    using Base = VectorRangeModelAbs<T, U, N>;

public:
    VectorRangeTotalValueModel(typename Base::SeriesModel* series, IValueModel<double>* start,
                               IValueModel<double>* end, IValueModel<U>* further, int step)
        : Base(series, start, end, further, step)
    {
        OnValueChanged();
    }

protected:
    void OnValueChanged() override
    {
        std::vector<T> series;
        int first = 0, last = 0;
        if (!this->Range(series, first, last))
            return;
        if (Base::Valid(series, first) && Base::Valid(series, last))
            this->SetValue(series[static_cast<std::size_t>(last)] - series[static_cast<std::size_t>(first)]);
    }
};

} // namespace Vaskel::BuilderToolkit
