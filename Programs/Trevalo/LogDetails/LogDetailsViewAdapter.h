#pragma once
// LogDetailsViewAdapter: binds TfraLogDetails to the shown log's models of
// the application logic root's details facade. Live labels follow their
// models; the name, activity, date, zone limits, notes and personal values
// are re-read on ValueEvents::LogChanged. The marks and samples lists are
// filled on request (the Marks and Data commands); the focused sample row
// is the details model's selected sample. Marks and Data are disabled while
// the shown log was entered by hand (and before any log was shown).
//
// Made by the frame over itself; lives exactly as long as the frame. Main
// thread only; not copyable.
#include "Common/SWToolkit/Functor.h"
#include "Common/SWToolkit/ValueEventObserverProxy.h"
#include "Common/Ui/PropertyAdapters.h"
#include "Common/Ui/RefreshAdapters.h"
#include "Common/Ui/ViewAdapters.h"
#include "Programs/Trevalo/LogDetails/Model/LogViewEvents.h"
#include "Programs/Trevalo/LogDetails/SummaryLabelBindings.h"

#include <QTableView>

#include <memory>
#include <utility>
#include <vector>

class QLabel;
class QPlainTextEdit;
class QToolButton;

namespace Vaskel::Training {

class LogDetailsFacade;
class SampleListModel;
class TfraLogDetails;

// The focused row of a table view (-1: none).
struct TableRowProperty {
    static int Get(const QTableView* control)
    {
        const QModelIndex index = control->currentIndex();
        return index.isValid() ? index.row() : -1;
    }
    static void Set(QTableView* control, int row);
};

class LogDetailsViewAdapter {
public:
    explicit LogDetailsViewAdapter(TfraLogDetails* frame);
    virtual ~LogDetailsViewAdapter();
    LogDetailsViewAdapter(const LogDetailsViewAdapter&) = delete;
    LogDetailsViewAdapter& operator=(const LogDetailsViewAdapter&) = delete;

    void FillMarks();
    void FillData();
    void RebindLog();
    void OnLogChanged(const ValueEvents::LogChangedEvent& event);

    LogDetailsFacade& Facade() const;
    SampleListModel& Samples() const { return *m_samples; }
    Adapters::EventHandlerMap& Handlers() { return m_handlers; }

    std::pair<QToolButton*, SwToolkit::FunctorAbs*> MarksCommand() { return {m_marksButton, &m_marksCommand}; }
    std::pair<QToolButton*, SwToolkit::FunctorAbs*> DataCommand() { return {m_dataButton, &m_dataCommand}; }

private:
    TfraLogDetails* m_frame;   // not owned
    BuilderToolkit::RefreshContainer m_refresh;
    SwToolkit::TMemberFunctor0<LogDetailsViewAdapter, void> m_marksCommand{this, &LogDetailsViewAdapter::FillMarks};
    SwToolkit::TMemberFunctor0<LogDetailsViewAdapter, void> m_dataCommand{this, &LogDetailsViewAdapter::FillData};
    SampleListModel* m_samples;   // owned by lstData
    SummaryLabelBindings m_bindings;
    std::unique_ptr<SwToolkit::TValueEventObserverProxy<LogDetailsViewAdapter, ValueEvents::LogChangedEvent>> m_logChanged;
    std::unique_ptr<Adapters::TBooleanModelAdapter<QToolButton, Adapters::DisabledProperty>> m_marksEnabled;
    std::unique_ptr<Adapters::TBooleanModelAdapter<QToolButton, Adapters::DisabledProperty>> m_dataEnabled;
    std::unique_ptr<Adapters::TModelValueAdapter<QTableView, int, TableRowProperty>> m_dataRow;
    QToolButton* m_marksButton;
    QToolButton* m_dataButton;
    Adapters::EventHandlerMap m_handlers;
};

} // namespace Vaskel::Training
