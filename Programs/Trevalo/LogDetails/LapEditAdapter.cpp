/*
 * Carries a lap edit from the dialog's controls to the stored log. The constructor copies the laps
 * out of the facade and fills the controls; CommitLapName changes that copy, by renaming a lap or
 * through AddMark, then hands the whole list back and has the facade save it. Until then the
 * facade's laps stay untouched. The free functions at the end collect the series for a mark and
 * format dates and times.
 */
#include "Programs/Trevalo/LogDetails/LapEditAdapter.h"

#include "Common/SWToolkit/FormatResString.h"
#include "Common/SWToolkit/K2sdatetime.h"
#include "Common/Ui/CommittingAdapters.h"
#include "Common/Ui/QtText.h"
#include "Common/Ui/WallClockTexts.h"
#include "Data/HeartRateGaps.h"
#include "Data/TrainingLog.h"
#include "LogTools/Laps/LapMarks.h"
#include "Programs/Trevalo/Common/AskForm.h"
#include "Programs/Trevalo/LogDetails/Model/ApplicationLogic.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

namespace Vaskel::Training {

namespace {

LogDetailsFacade& Facade()
{
    return ApplicationLogic::Instance().GetLogDetailsFacade();
}

} // namespace

TLapEditAdapter::TLapEditAdapter(QPushButton* addButton, QPlainTextEdit* notesMemo, QLineEdit* timeEdit, int lapIndex)
    : addButton(addButton), notesMemo(notesMemo), timeEdit(timeEdit), lapIndex(lapIndex)
{
    LogDetailsFacade& facade = Facade();
    facade.Rebind();
    // Interval and duration are kept as they are now; AddMark uses these values even if the
    // facade's models have changed by then.
    sampleInterval = facade.m_storeInterval->GetValue();
    logDuration = facade.GetMarkTimeModel().GetValue();
    committed = false;
    laps.SetValue(facade.m_lapsValue.GetValue());
    const std::vector<k7LapData> list = laps.GetValue();
    if (lapIndex >= 0 && static_cast<std::size_t>(lapIndex) < list.size()) {
        const k7LapData& lap = list[static_cast<std::size_t>(lapIndex)];
        // A name may fill its array with no closing zero, so strnlen stops at the array's size.
        notesMemo->setPlainText(Ui::ToQString(std::string(lap.Name, strnlen(lap.Name, sizeof lap.Name))));
        timeEdit->setText(Ui::ToQString(SwToolkit::SecToTimeText(lap.SplitTime, true, true)));
    }
    // Any index but -1 counts as an existing lap here, even one outside the list, for which both
    // edits keep the text they had.
    if (lapIndex == -1) {
        timeEdit->setEnabled(true);
    } else {
        // An existing lap keeps its time.
        timeEdit->setEnabled(false);
        addButton->setText("Save");
    }
}

TLapEditAdapter::~TLapEditAdapter() = default;

// With an input mask set, QLineEdit::text() drops the blanks, which would move later digits into
// the wrong places.
double TLapEditAdapter::GetEditTime() const
{
    // The shown text keeps a blank in every unfilled place.
    return Ui::MaskTextSeconds(Ui::FromQString(timeEdit->displayText()));
}

void TLapEditAdapter::CommitLapName()
{
    // Cleared first, so that the early returns below report no change even after an earlier commit
    // succeeded.
    committed = false;
    if (lapIndex != -1) {
        std::vector<k7LapData> list = laps.GetValue();
        if (lapIndex < 0 || static_cast<std::size_t>(lapIndex) >= list.size())
            return;
        SetLapText(list[static_cast<std::size_t>(lapIndex)], Ui::FromQString(notesMemo->toPlainText()));
        // The list is a copy, so the new text reaches the model only by setting it back.
        laps.SetValue(list);
    } else if (AddMark() != 0) {
        return;
    }
    // Set before the save: when SaveLaps fails, the message is shown and this stays true.
    committed = true;
    LogDetailsFacade& facade = Facade();
    facade.m_lapsValue.SetValue(laps.GetValue());
    if (!facade.SaveLaps())
        Shell::AskShowMessage(addButton->window(), SwToolkit::FormatResString(9401));
}

int TLapEditAdapter::AddMark()
{
    const double time = GetEditTime();
    // The end itself is refused too: with a duration of 600 s, 599 passes and 600 does not.
    if (time >= logDuration) {
        Shell::AskShowMessage(addButton->window(), SwToolkit::FormatResString(1535));
        return -1;
    }
    MarkSamples samples = ShownLogMarkSamples();
    // Replaces the values just read, so that the mark is computed with the same duration its time
    // was checked against.
    samples.interval = sampleInterval;
    samples.duration = logDuration;
    std::vector<k7LapData> list = laps.GetValue();
    // The qualified name is needed, as plain AddMark would find the member. On false the changed
    // list is dropped, and no message is shown.
    if (!Training::AddMark(list, time, Ui::FromQString(notesMemo->toPlainText()), samples))
        return -1;
    laps.SetValue(list);
    return 0;
}

MarkSamples ShownLogMarkSamples()
{
    LogDetailsFacade& facade = Facade();
    MarkSamples samples;
    samples.heartRate = facade.m_hrVector->GetValue();
    samples.altitude = facade.m_altitudeVector->GetValue();
    samples.speed = facade.m_speedVector->GetValue();
    samples.distance = facade.m_distanceVector->GetValue();
    samples.interval = facade.m_storeInterval->GetValue();
    samples.duration = facade.GetMarkTimeModel().GetValue();
    samples.gaps = facade.ShownLogGaps();
    return samples;
}

std::string DateText(const double& dateTime)
{
    return Ui::FromQString(Ui::ShortDateText(dateTime));
}

std::string TimeText(double dateTime)
{
    return Ui::FromQString(Ui::WallClockTimeText(dateTime));
}

std::string DateTimeText(const double& dateTime)
{
    return Ui::FromQString(Ui::WallClockDateTimeText(dateTime));
}

std::string DateTimeText(const SwToolkit::time_type& t)
{
    // Converting first lets both overloads share one format.
    return DateTimeText(SwToolkit::MakeDateTime(t));
}

} // namespace Vaskel::Training
