#include "Common/BoundModels/EpocLevels.h"

#include "Common/SWToolkit/ValueTextModel.h"

namespace Vaskel::Models::Athlete {

void SEpocLevels::Bind(int level, std::unique_ptr<ModelToolkit::IValueModel<int>> source)
{
    ModelToolkit::TPluggableValueModel<int>& value = Value(level);
    ModelToolkit::TPluggableTextModel& text = Text(level);
    value.SetModel(std::move(source));
    // Over the level's own value model, not over the source, so that the
    // text follows every later rebinding of the value too.
    text.SetModel(std::make_unique<ModelToolkit::TValueTextModel<int>>(&value, SwToolkit::NoPrecision));
}

} // namespace Vaskel::Models::Athlete
