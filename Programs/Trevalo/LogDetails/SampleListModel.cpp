/*
 * Serves the samples table from pointers into the details model's series. Fill binds the view and
 * takes the row count, data makes a cell's text on request from that view, and Clear drops both.
 * Binding and count change together between beginResetModel and endResetModel, so that the list
 * does not pair old rows with new series.
 */
#include "Programs/Trevalo/LogDetails/SampleListModel.h"

#include "Programs/Trevalo/LogDetails/LapEditAdapter.h"

#include "Common/Ui/QtText.h"
#include "Programs/Trevalo/LogDetails/Model/LogDetailsFacade.h"
#include "Programs/Trevalo/LogDetails/Model/TrainingLogDetailsModel.h"

#include <QDateTime>
#include <QLocale>

namespace Vaskel::Training {

namespace {

// Indexed by SampleColumn's value, so the order here must be that of the enum and each column
// needs its entry.
const char* const Headers[] = {"Calendar time", "Log time",           "Heart rate", "Epoc",  "Altitude",
                               "Ventilation",   "Respiration rate",   "Oxygen consumption",
                               "Energy consumption", "Speed", "Cadence", "Distance", "Temperature"};

// The user's short date and long time.
std::string CalendarText(double dateTime)
{
    return DateTimeText(dateTime);
}

} // namespace

SampleListModel::SampleListModel(QObject* parent) : QAbstractTableModel(parent) {}

void SampleListModel::Fill(const LogDetailsFacade& facade)
{
    beginResetModel();
    const TrainingLogDetailsModel& details = *facade.m_details;
    // Filled by position in the order of SampleSeriesView's members, which is not the column
    // order: altitude is the seventh series here but the fifth column.
    m_view = SampleSeriesView{&details.m_heartRateSamples.Samples(),  &details.m_effortSamples.Samples(),
                              &details.m_ventilationSamples.Samples(), &details.m_vo2Samples.Samples(),
                              &details.m_respirationSamples.Samples(), &details.m_energySamples.Samples(),
                              &details.m_altitudeSamples.Samples(),    &details.m_distanceSamples.Samples(),
                              &details.m_speedSamples.Samples(),       MeasuredSeries(details.m_cadenceSamples.Samples()),
                              &details.m_temperatureSamples.Samples(), details.m_storeInterval.GetValue(),
                              details.m_logStartTime};
    m_rows = static_cast<int>(m_view.Rows());
    endResetModel();
}

void SampleListModel::Clear()
{
    beginResetModel();
    m_view = SampleSeriesView{};
    m_rows = 0;
    endResetModel();
}

int SampleListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_rows;
}

int SampleListModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(SampleColumn::Count);
}

QVariant SampleListModel::data(const QModelIndex& index, int role) const
{
    // The other roles stay empty, which leaves the default alignment and no icon, as the quick
    // path of SampleCellDelegate requires.
    if (role != Qt::DisplayRole || !index.isValid() || index.row() >= m_rows)
        return {};
    return Ui::ToQString(SampleCellText(m_view, static_cast<std::size_t>(index.row()),
                                        static_cast<SampleColumn>(index.column()), &CalendarText));
}

QVariant SampleListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole || orientation != Qt::Horizontal || section < 0 ||
        section >= static_cast<int>(SampleColumn::Count))
        return {};
    return QString(Headers[section]);
}

// Computed from the row alone: row 90 at an interval of 10 gives 900 seconds. The row is not
// checked against the count.
double SampleListModel::LogTime(int row) const
{
    return static_cast<double>(row) * m_view.storeInterval;
}

} // namespace Vaskel::Training
