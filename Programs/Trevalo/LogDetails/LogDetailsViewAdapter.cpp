/*
 * Connects the frame's controls to the details facade and fills the two lists when asked. Setup
 * happens once in the constructor: the samples model, the label bindings, the log change
 * subscription, the disabled state of two buttons and the current sample row. Afterwards live
 * bindings follow their models, and OnLogChanged refreshes the rest through m_refresh. FillMarks
 * and FillData run only through their commands and finish by showing their page.
 */
#include "Programs/Trevalo/LogDetails/LogDetailsViewAdapter.h"

#include "Programs/Trevalo/LogDetails/LapEditAdapter.h"
#include "Programs/Trevalo/LogDetails/Model/Formatters.h"

#include "Common/Ui/QtText.h"
#include "Programs/Trevalo/LogDetails/LogDetailsFrame.h"
#include "Programs/Trevalo/LogDetails/Model/ApplicationLogic.h"
#include "Programs/Trevalo/LogDetails/Model/DetailsLists.h"
#include "Programs/Trevalo/LogDetails/SampleListModel.h"

#include <QLabel>
#include <QTableView>
#include <QPlainTextEdit>
#include <QStackedWidget>
#include <QToolButton>
#include <QTreeWidget>

namespace Vaskel::Training {

// Rows outside the list are ignored, so -1 leaves the current row alone: with 5 rows, only 0 to 4
// have an effect. Setting the row that is already current is skipped, because setCurrentIndex
// would reduce a selection of several rows to that one.
void TableRowProperty::Set(QTableView* control, int row)
{
    if (row < 0 || control->model() == nullptr || row >= control->model()->rowCount())
        return;
    if (control->currentIndex().row() != row)
        control->setCurrentIndex(control->model()->index(row, 0));
}

LogDetailsViewAdapter::LogDetailsViewAdapter(TfraLogDetails* frame)
    : m_frame(frame), m_samples(new SampleListModel(frame->lstData)), m_marksButton(frame->btnMarks),
      m_dataButton(frame->btnData)
{
    frame->lstData->setModel(m_samples);
    // Every column as wide as its caption and the values it shows, for each
    // log shown (the first thousand rows are measured, as the view does).
    QObject::connect(m_samples, &QAbstractItemModel::modelReset, frame->lstData, &QTableView::resizeColumnsToContents);
    frame->lstData->resizeColumnsToContents();
    // The details write dates and times as the samples list and the grids do.
    Formatters::UseDateTimeTexts([](double value) { return DateText(value); }, &TimeText);
    LogDetailsFacade& facade = Facade();
    m_bindings.Bind(*frame, facade, m_refresh);
    QLabel* const shares[] = {frame->hrZone1Percent, frame->hrZone2Percent, frame->hrZone3Percent,
                              frame->hrZone4Percent, frame->hrZone5Percent, frame->hrZone6Percent};
    // Runs from 5 down to 0. The test looks at the unsigned index before lowering it, so the body
    // never sees a wrapped value.
    for (std::size_t i = 6; i-- > 0;)
        m_bindings.Live(shares[i], facade.m_zoneShareText[i]);

    m_logChanged = std::make_unique<SwToolkit::TValueEventObserverProxy<LogDetailsViewAdapter, ValueEvents::LogChangedEvent>>(
        this, &LogDetailsViewAdapter::OnLogChanged);
    m_bindings.BindUnits(*frame, facade);
    // The manual log model drives the disabled property directly, so true turns the button off.
    m_marksEnabled = std::make_unique<Adapters::TBooleanModelAdapter<QToolButton, Adapters::DisabledProperty>>(
        frame->btnMarks, &facade.GetManualLogModel());
    m_dataEnabled = std::make_unique<Adapters::TBooleanModelAdapter<QToolButton, Adapters::DisabledProperty>>(
        frame->btnData, &facade.GetManualLogModel());
    m_dataRow = std::make_unique<Adapters::TModelValueAdapter<QTableView, int, TableRowProperty>>(
        frame->lstData, &facade.GetSampleIndexModel());
    // The map gets a plain pointer while m_dataRow keeps ownership, so nothing may be dispatched
    // for lstData once m_dataRow is reset.
    m_handlers.Register(frame->lstData, m_dataRow.get(), 0);
}

// Releases the bindings in the reverse of the order in which the constructor made them.
LogDetailsViewAdapter::~LogDetailsViewAdapter()
{
    m_dataRow.reset();
    m_dataEnabled.reset();
    m_marksEnabled.reset();
    m_logChanged.reset();
}

LogDetailsFacade& LogDetailsViewAdapter::Facade() const
{
    return ApplicationLogic::Instance().GetLogDetailsFacade();
}

void LogDetailsViewAdapter::OnLogChanged(const ValueEvents::LogChangedEvent&)
{
    m_refresh.Refresh();
}

void LogDetailsViewAdapter::RebindLog()
{
    Facade().Rebind();
}

// Clearing deletes the old items, so an item pointer taken before this call must not be used after
// it. A log without laps gives an empty list, and the Marks page is still shown.
void LogDetailsViewAdapter::FillMarks()
{
    QTreeWidget* list = m_frame->listMarks;
    list->clear();
    const std::vector<k7LapData> laps = Facade().m_lapsValue.GetValue();
    for (std::size_t i = 0; i < laps.size(); ++i) {
        auto* node = new QTreeWidgetItem(list);
        for (int column = 0; column < static_cast<int>(MarkColumn::Count); ++column)
            node->setText(column, Ui::ToQString(LapCellText(laps[i], i, static_cast<MarkColumn>(column))));
    }
    // A handful of laps: every heading and value reads whole.
    for (int column = 0; column < list->columnCount(); ++column)
        list->resizeColumnToContents(column);
    m_frame->pcLogDetails->setCurrentWidget(m_frame->tsMarks);
}

void LogDetailsViewAdapter::FillData()
{
    m_samples->Fill(Facade());
    m_frame->pcLogDetails->setCurrentWidget(m_frame->tsData);
}

} // namespace Vaskel::Training
