/*
 * Keeps the model subscribed to its generator from construction until destruction.
 */
#include "Programs/Monitor/BeltManager/HrValueModel.h"

namespace Vaskel::Monitor {

HrValueModel::HrValueModel(ModelToolkit::IValueModel<int>& source) : ModelToolkit::TValueModel<int>(0), m_source(&source)
{
    m_source->Subscribe(this);
}

HrValueModel::~HrValueModel()
{
    m_source->Unsubscribe(this);
}

} // namespace Vaskel::Monitor
