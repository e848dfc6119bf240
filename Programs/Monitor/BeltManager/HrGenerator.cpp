/*
 * Passes one belt's reading on at every tick, storing it through the base class because the
 * class's own SetValue discards what it is given.
 */
#include "Programs/Monitor/BeltManager/HrGenerator.h"

#include "Programs/Monitor/BeltManager/HrMonTick.h"

namespace Vaskel::Monitor {

HrGenerator::HrGenerator(ModelToolkit::IValue<int>* source) : m_source(source)
{
    HrMonTick::Instance().Model().Subscribe(this);
    ModelToolkit::TValueModelAbs<int>::SetValue(-1);
}

HrGenerator::~HrGenerator()
{
    HrMonTick::Instance().Model().Unsubscribe(this);
}

void HrGenerator::OnTick()
{
    ModelToolkit::TValueModelAbs<int>::SetValue(m_source->GetValue());
}

} // namespace Vaskel::Monitor
