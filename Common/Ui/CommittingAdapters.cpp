/*
 * Converts between seconds and mask-edit text, and ties a date picker and a time picker to one
 * day-number value. Show puts the model's value into both pickers; PickedValue joins the day of
 * one with the time of the other, for Commit and for Show's test whether anything differs.
 */
#include "Common/Ui/CommittingAdapters.h"

#include "Common/SWToolkit/K2sdatetime.h"

#include <QSignalBlocker>

#include <algorithm>
#include <cmath>

namespace Vaskel::Ui {

std::string DurationMaskText(double seconds)
{
    return SwToolkit::SecToTimeText(seconds, true, true);
}

double MaskTextSeconds(std::string text)
{
    // Unfilled mask positions arrive as blanks: " 1:30:00,0" becomes "01:30:00,0" before parsing.
    std::replace(text.begin(), text.end(), ' ', '0');
    return SwToolkit::TimeToSec(SwToolkit::StrFiToTime(text));
}

} // namespace Vaskel::Ui

namespace Vaskel::BuilderToolkit {

TCommittingDateTimePickerAdapter::TCommittingDateTimePickerAdapter(QDateTimeEdit* datePicker,
                                                                   QDateTimeEdit* timePicker,
                                                                   IValueModel<double>* model)
    : TModelObserver(model), m_datePicker(datePicker), m_timePicker(timePicker)
{
    Show();
    SubscribeModel();
}

double TCommittingDateTimePickerAdapter::PickedValue() const
{
    const double date = Ui::FromQDateTime(m_datePicker->dateTime());
    const double time = Ui::FromQDateTime(m_timePicker->dateTime());
    // With 45000.25 in the date picker and 12.75 in the time picker this gives 45000 + 0.75 =
    // 45000.75.
    return std::trunc(date) + (time - std::trunc(time));
}

void TCommittingDateTimePickerAdapter::Commit()
{
    const double value = PickedValue();
    if (value != m_model->GetValue())
        m_model->SetValue(value);
}

void TCommittingDateTimePickerAdapter::Show()
{
    const double value = m_model->GetValue();
    if (PickedValue() == value)
        return;
    // Showing the current time for a 0 does not write it to the model; that takes a Commit.
    const QDateTime shown = value == 0 ? QDateTime::currentDateTime() : Ui::ToQDateTime(value);
    // As with the VCL's pickers, only the user's changes fire the change signal.
    const QSignalBlocker blockDate(m_datePicker);
    const QSignalBlocker blockTime(m_timePicker);
    m_datePicker->setDateTime(shown);
    m_timePicker->setDateTime(shown);
}

} // namespace Vaskel::BuilderToolkit
