#pragma once
// MeasuredValueText: the text of a value that is 0 where nothing was
// measured: the average cadence of a watch without the sensor, the heart
// rate of a stretch in which no beat was heard. 0 is shown as no value, the
// empty text the lists show for a value a log does not have, not as a
// measured "0".
#include "Common/SWToolkit/ValueTextModel.h"

namespace Vaskel::Training {

template <class T>
class MeasuredValueText : public ModelToolkit::TValueTextModel<T> {
public:
    using ModelToolkit::TValueTextModel<T>::TValueTextModel;

    std::size_t GetText(char* buffer, std::size_t size) const override
    {
        if (this->GetModel()->GetValue() == T{})
            return ModelToolkit::CopyText(nullptr, 0, buffer, size);
        return ModelToolkit::TValueTextModel<T>::GetText(buffer, size);
    }
};

} // namespace Vaskel::Training
