/*
 * Keeps three sliders consistent with an EPOC model: one is locked by its radio button, the user
 * moves a second, and the third is computed. A slider's change handler refreshes its label and
 * calls CalcChanges, which picks the value to compute from the moved slider and the checked
 * button. The result is written back through the slider, which fires that slider's handler in
 * turn; m_calculating stops the chain there. SetMaxHr must be called before the form is shown,
 * because FormShow takes the heart-rate limit from it, and it also turns a heart rate into the
 * fraction the model works with.
 */
#include "Programs/Trevalo/Calendar/TfrmEpocCalculator.h"

#include "Analysis/Engine/trainingEffect.h"
#include "Common/SWToolkit/K2sdatetime.h"
#include "Common/Ui/MessageBox.h"
#include "Common/Ui/QtText.h"
#include "Common/Ui/ResCaption.h"
#include "Programs/Trevalo/Calendar/CalendarTexts.h"
#include "Programs/Trevalo/Profile/TfraZkEpocLevels.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QVBoxLayout>

#include <stdexcept>

namespace Vaskel::Calendar {
namespace {

QSlider* Track(QWidget* parent, const char* name, int minimum, int maximum, int position)
{
    auto* track = new QSlider(Qt::Horizontal, parent);
    track->setObjectName(QString::fromLatin1(name));
    // The range comes before the position: a new slider spans 0 to 99, so a position of 250 set
    // first would be cut to 99.
    track->setRange(minimum, maximum);
    track->setValue(position);
    track->setSingleStep(1);
    track->setTickPosition(QSlider::NoTicks);
    return track;
}

QRadioButton* Radio(QWidget* parent, const char* name, const char* text)
{
    auto* radio = new QRadioButton(QString::fromLatin1(text), parent);
    radio->setObjectName(QString::fromLatin1(name));
    return radio;
}

QLabel* Value(QWidget* parent, const char* name, const char* text)
{
    auto* label = new QLabel(QString::fromLatin1(text), parent);
    label->setObjectName(QString::fromLatin1(name));
    // The width is reserved for a long sample text, so the sliders beside the labels do not shift
    // as values change between short and long.
    label->setMinimumWidth(label->fontMetrics().horizontalAdvance(QStringLiteral("--:--:--,- ml/kg")));
    return label;
}

QString DurationText(int minutes)
{
    // The slider counts minutes and the formatter takes seconds: 90 becomes 5400.
    return Ui::ToQString(SwToolkit::SecToTimeText(minutes * 60.0, true, true));
}

} // namespace

TfrmEpocCalculator::TfrmEpocCalculator(QWidget* owner) : TForm(owner)
{
    setObjectName(QStringLiteral("frmEpocCalculator"));
    setWindowTitle(QStringLiteral("Calculate Estimated Training Effect"));
    setWindowFlags(Qt::Tool | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    resize(714, height());
    setMinimumWidth(580);

    Label1 = new QLabel(QStringLiteral("EPOC values are estimations."), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Values = new QGroupBox(QStringLiteral("Select one value and adjust others"), this);
    Values->setObjectName(QStringLiteral("Values"));
    rdbMaxEpoc = Radio(Values, "rdbMaxEpoc", "Set EPOC peak");
    // Checking the button in code sends no clicked signal, so radioClick does not run; the
    // matching slider is disabled by hand at the end of the constructor.
    rdbMaxEpoc->setChecked(true);
    trackEpoc = Track(Values, "trackEpoc", 5, 800, 250);
    lblEpoc = Value(Values, "lblEpoc", "250 ml/kg");
    rdbDuration = Radio(Values, "rdbDuration", "Set duration");
    trackDuration = Track(Values, "trackDuration", 1, 720, 60);
    lblDuration = Value(Values, "lblDuration", "01:00,0");
    rdbAverageHR = Radio(Values, "rdbAverageHR", "Set average heart rate");
    // The upper end of 230 applies until FormShow replaces it with the person's maximum.
    trackHR = Track(Values, "trackHR", MinimumHr, 230, 140);
    lblHR = Value(Values, "lblHR", "140 bpm");
    auto* grid = new QGridLayout(Values);
    const std::tuple<QRadioButton*, QSlider*, QLabel*> rows[] {{rdbMaxEpoc, trackEpoc, lblEpoc},
                                                               {rdbDuration, trackDuration, lblDuration},
                                                               {rdbAverageHR, trackHR, lblHR}};
    int row = 0;
    for (const auto& [radio, track, label] : rows) {
        grid->addWidget(radio, row, 0);
        grid->addWidget(track, row, 1);
        grid->addWidget(label, row, 2);
        // The pointer is copied into the lambda under its own name, because the loop variable is
        // gone when the button is clicked. The clicked signal reports user actions, not setChecked
        // calls.
        connect(radio, &QRadioButton::clicked, this, [this, radio = radio] { radioClick(radio); });
        ++row;
    }
    grid->setColumnStretch(1, 1);
    fraZkEpocLevels1 = new Profile::TfraZkEpocLevels(this);
    fraZkEpocLevels1->setObjectName(QStringLiteral("fraZkEpocLevels1"));
    fraZkEpocLevels1->lblLevelDescription[1]->setText(QStringLiteral("Maintaining  training effect"));
    btnCancel = new QPushButton(QStringLiteral("Close"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    btnCancel->setDefault(true);
    SetButtonModalResult(btnCancel, Ui::mrCancel);

    auto* body = new QHBoxLayout;
    auto* left = new QVBoxLayout;
    left->addWidget(Label1);
    left->addWidget(Values);
    left->addStretch();
    body->addLayout(left, 3);
    body->addWidget(fraZkEpocLevels1, 2);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(body);
    layout->addLayout(buttons);

    // The sliders are connected after they have their starting positions, so setting those
    // computes nothing and the starting texts stay.
    connect(trackEpoc, &QSlider::valueChanged, this, &TfrmEpocCalculator::trackEpocChange);
    connect(trackDuration, &QSlider::valueChanged, this, &TfrmEpocCalculator::trackDurationChange);
    connect(trackHR, &QSlider::valueChanged, this, &TfrmEpocCalculator::trackHRChange);
    m_calculating = false;
    trackEpoc->setEnabled(false);
    // Larger fonts need more than the usual width.
    resize(size().expandedTo(sizeHint()));
}

TfrmEpocCalculator::~TfrmEpocCalculator()
{
    Ui::ReleaseControls(this);
}

// The form is reused, so it returns to the fixed EPOC peak, and radioClick is called by hand
// because setChecked sends no clicked signal. Lowering the slider's maximum can move its position:
// at 140 with a maximum of 120 it drops to 120, which runs trackHRChange and, with EPOC fixed,
// computes a new duration.
void TfrmEpocCalculator::FormShow()
{
    if (!rdbMaxEpoc->isChecked()) {
        rdbMaxEpoc->setChecked(true);
        radioClick(rdbMaxEpoc);
    }
    // A maximum below the track's minimum cannot bound it; the track keeps its range.
    if (m_maxHr >= trackHR->minimum())
        trackHR->setMaximum(m_maxHr);
}

void TfrmEpocCalculator::radioClick(QRadioButton* sender)
{
    // Enabling all three first releases the slider locked before, so the sender's slider ends up
    // as the one disabled. A disabled slider refuses the user but still accepts setValue.
    for (QSlider* track : {trackEpoc, trackDuration, trackHR})
        track->setEnabled(true);
    if (sender == rdbMaxEpoc)
        trackEpoc->setEnabled(false);
    else if (sender == rdbDuration)
        trackDuration->setEnabled(false);
    else if (sender == rdbAverageHR)
        trackHR->setEnabled(false);
}

void TfrmEpocCalculator::ShowValue(QSlider* track)
{
    if (track == trackEpoc)
        lblEpoc->setText(QStringLiteral("%1 ml/kg").arg(trackEpoc->value()));
    else if (track == trackDuration)
        lblDuration->setText(DurationText(trackDuration->value()));
    else if (track == trackHR)
        lblHR->setText(QStringLiteral("%1 bpm").arg(trackHR->value()));
}

// The label follows the slider in both cases, but the computation runs just for a move that does
// not come from CalcChanges itself. When CalcChanges sets this slider, the signal arrives during
// setValue with m_calculating still true. The other two handlers work the same way.
void TfrmEpocCalculator::trackEpocChange()
{
    ShowValue(trackEpoc);
    if (!m_calculating)
        CalcChanges(trackEpoc);
}

void TfrmEpocCalculator::trackDurationChange()
{
    ShowValue(trackDuration);
    if (!m_calculating)
        CalcChanges(trackDuration);
}

void TfrmEpocCalculator::trackHRChange()
{
    ShowValue(trackHR);
    if (!m_calculating)
        CalcChanges(trackHR);
}

// The moved slider keeps its label, since its position is a real value. Slider positions are left
// alone, so a later computation can still start from them.
void TfrmEpocCalculator::ShowPlaceholders(QSlider* moved)
{
    if (moved != trackEpoc)
        lblEpoc->setText(QStringLiteral("--- ml/kg"));
    if (moved != trackDuration)
        lblDuration->setText(QStringLiteral("--:--,-"));
    if (moved != trackHR)
        lblHR->setText(QStringLiteral("--- bpm"));
}

// The computed value is the one that is neither moved nor fixed. Moving the duration with EPOC
// fixed computes the heart rate; moving it with the heart rate fixed computes EPOC. If the moved
// slider is itself the fixed one, the choice stays None and placeholders are shown.
void TfrmEpocCalculator::CalcChanges(QSlider* moved)
{
    enum class Computed { None, Epoc, Duration, Hr };
    Computed computed = Computed::None;
    if (moved == trackEpoc)
        computed = rdbDuration->isChecked() ? Computed::Hr : rdbAverageHR->isChecked() ? Computed::Duration : Computed::None;
    else if (moved == trackDuration)
        computed = rdbAverageHR->isChecked() ? Computed::Epoc : rdbMaxEpoc->isChecked() ? Computed::Hr : Computed::None;
    else if (moved == trackHR)
        computed = rdbDuration->isChecked() ? Computed::Epoc : rdbMaxEpoc->isChecked() ? Computed::Duration : Computed::None;
    // Without a usable maximum heart rate there is no intensity to compute with.
    if (computed == Computed::None || m_maxHr < MinimumHr) {
        ShowPlaceholders(moved);
        return;
    }

    // The positions are taken as doubles so that hr / maxHr keeps its fraction: 140 of 200 gives
    // 0.7, where integers would give 0.
    const double duration = trackDuration->value();
    const double epoc = trackEpoc->value();
    const double hr = trackHR->value();
    const double maxHr = m_maxHr;
    // The flag goes up before the first setValue, whose change signal would otherwise start
    // another computation from inside this one.
    m_calculating = true;
    try {
        switch (computed) {
        case Computed::Epoc:
            // The cast drops the decimals, so 123.9 becomes 123, and the slider limits the result
            // to its range: 900 is shown as 800. The label is read back from the slider and
            // therefore shows the limited value.
            trackEpoc->setValue(static_cast<int>(epocForHrAndDuration(hr / maxHr, duration)));
            // A position that did not change still replaces a placeholder.
            ShowValue(trackEpoc);
            break;
        case Computed::Duration: {
            const double minutes = durationForEpocAndHr(epoc, hr / maxHr);
            // Every negative answer means the target cannot be reached at
            // this heart rate (the model gives -4 when it never raises EPOC
            // and -5 or -6 when not within the longest duration).
            if (minutes < 0)
                lblDuration->setText(Ui::ResCaption(StrHrTooLow));
            else {
                // A result below one minute is cut to 0 by the cast and raised to 1, the slider's
                // minimum.
                trackDuration->setValue(static_cast<int>(minutes));
                ShowValue(trackDuration);
            }
            break;
        }
        case Computed::Hr: {
            const double fraction = hrForEpocAndDuration(duration, epoc);
            // An answer of -3 is not a fraction; it is mapped to the maximum heart rate itself. An
            // ordinary answer is scaled by the maximum: 0.75 of 200 gives 150 bpm.
            const double rate = fraction == -3.0 ? maxHr : maxHr * fraction;
            trackHR->setValue(static_cast<int>(rate));
            ShowValue(trackHR);
            break;
        }
        case Computed::None:
            break;
        }
    } catch (const std::exception& error) {
        Ui::ShowMessage(std::string("TfrmEpocCalculator::CalcChanges :") + error.what());
    }
    // This follows the catch block, so the flag is also cleared after a reported error; left set,
    // it would keep later slider moves from computing.
    m_calculating = false;
}

} // namespace Vaskel::Calendar
