#pragma once
// LogSampleEditAdapter: binds the sample dialog TfrmEditSample to the
// selected sample's altitude and speed texts of the details facade (commit
// group 55 of the log views' CommitData), enables the speed only for a log
// with speed samples, shows the unit texts, and hands the edits' change
// events to its text adapters. Made by the dialog over itself; lives as long
// as the dialog. Main thread only; not copyable.
#include "Common/Ui/PropertyAdapters.h"
#include "Common/Ui/ViewAdapters.h"

#include <QLabel>
#include <QLineEdit>

#include <memory>

namespace Vaskel::Training {

class TfrmEditSample;

class LogSampleEditAdapter {
public:
    static constexpr int Group = 55;

    explicit LogSampleEditAdapter(TfrmEditSample* dialog);
    ~LogSampleEditAdapter();
    LogSampleEditAdapter(const LogSampleEditAdapter&) = delete;
    LogSampleEditAdapter& operator=(const LogSampleEditAdapter&) = delete;

    Adapters::EventHandlerMap& Handlers() { return m_handlers; }
    // Writes the committed sample into the log and saves it; false when the
    // sample lies beyond the log's series or the file could not be written.
    static bool StoreSample();

private:
    using TextEdit = Adapters::TTextEditAdapter<QLineEdit, Adapters::EditProperty>;
    std::unique_ptr<TextEdit> m_altitude;
    std::unique_ptr<TextEdit> m_speed;
    std::unique_ptr<Adapters::TBooleanModelAdapter<QLineEdit, Adapters::EnabledProperty>> m_speedEnabled;
    std::unique_ptr<BuilderToolkit::TTextAdapter<QLabel>> m_altitudeUnit;
    std::unique_ptr<BuilderToolkit::TTextAdapter<QLabel>> m_speedUnit;
    Adapters::EventHandlerMap m_handlers;
};

} // namespace Vaskel::Training
