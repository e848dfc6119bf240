/*
 * Ties the edits of the sample dialog to the facade's texts for the selected sample and saves that
 * sample on request. Change events find their text adapter through m_handlers, which Handlers()
 * gives out.
 */
#include "Programs/Trevalo/LogDetails/LogSampleEditAdapter.h"

#include "Programs/Trevalo/LogDetails/Model/ApplicationLogic.h"
#include "Programs/Trevalo/LogDetails/SampleDialogs.h"

namespace Vaskel::Training {

LogSampleEditAdapter::LogSampleEditAdapter(TfrmEditSample* dialog)
{
    LogDetailsFacade& facade = ApplicationLogic::Instance().GetLogDetailsFacade();
    m_altitude = std::make_unique<TextEdit>(dialog->txtAltitude, &facade.m_sampleAltitudeText, Group);
    m_speed = std::make_unique<TextEdit>(dialog->textSpeed, &facade.m_sampleSpeedText, Group);
    // A second adapter on the same edit: it drives only whether textSpeed is enabled, while
    // m_speed carries the text.
    m_speedEnabled = std::make_unique<Adapters::TBooleanModelAdapter<QLineEdit, Adapters::EnabledProperty>>(
        dialog->textSpeed, &facade.GetHasSpeedModel());
    m_altitudeUnit = std::make_unique<BuilderToolkit::TTextAdapter<QLabel>>(dialog->lblAltitudeUnit,
                                                                          &facade.m_altitudeUnitText);
    m_speedUnit = std::make_unique<BuilderToolkit::TTextAdapter<QLabel>>(dialog->lblSpeedUnit, &facade.m_speedUnitText);
    m_handlers.Register(dialog->txtAltitude, m_altitude.get(), 1);
    m_handlers.Register(dialog->textSpeed, m_speed.get(), 1);
}

LogSampleEditAdapter::~LogSampleEditAdapter()
{
    // Emptied first, because the map was given plain pointers to the text adapters that are freed
    // below.
    m_handlers = Adapters::EventHandlerMap();
    m_speedUnit.reset();
    m_altitudeUnit.reset();
    m_speedEnabled.reset();
    m_speed.reset();
    m_altitude.reset();
}

bool LogSampleEditAdapter::StoreSample()
{
    return ApplicationLogic::Instance().GetLogDetailsFacade().SaveSample();
}

} // namespace Vaskel::Training
