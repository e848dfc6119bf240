#pragma once
// MeasuredValueText: the text of a value that a watch without the sensor
// leaves at 0 (average cadence): 0 is shown as no value, the empty text the
// lists show for a series the log does not have, not as a measured "0".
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
