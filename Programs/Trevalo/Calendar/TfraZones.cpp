/*
 * Lays out the six zone rows with their limits and minutes above a total, and ties them to the
 * plan holder's models through adapters. Key releases in the seven edits pass through the event
 * filter to one handler, which commits the sender's adapter. For a zone edit it then writes the
 * sum of the six texts into the total and publishes the duration check. The handler finds an
 * adapter by the position of its edit, so edits, models and adapters must stay in the same zone
 * order.
 */
#include "Programs/Trevalo/Calendar/TfraZones.h"

#include "Common/SWToolkit/K2sdatetime.h"
#include "Common/SWToolkit/K2smath.h"
#include "Common/Ui/QtText.h"
#include "Programs/Trevalo/Calendar/Model/PlanHolder.h"

#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QVBoxLayout>

namespace Vaskel::Calendar {
namespace {

using BuilderToolkit::CommitDataEvent;

QLabel* NewZoneLabel(QWidget* parent, const QString& name, const QString& text)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    return label;
}

// font() gives a const reference, so bold is set on a copy that has to be handed back to the
// label.
QLabel* Header(QWidget* parent, const QString& name, const QString& text)
{
    QLabel* header = NewZoneLabel(parent, name, text);
    header->setAlignment(Qt::AlignCenter);
    QFont font = header->font();
    font.setBold(true);
    header->setFont(font);
    return header;
}

// The width an edit needs to show `text` whole, with its frame and margins.
int EditWidthFor(const QLineEdit* edit, const QString& text)
{
    // The style adds the frame to the text size, so a frameless edit must have had setFrame(false)
    // before it is measured here; the width is not measured again if the font changes later.
    QStyleOptionFrame option;
    option.initFrom(edit);
    option.rect = edit->rect();
    option.lineWidth = edit->hasFrame() ? edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, edit) : 0;
    const QMargins margins = edit->textMargins();
    const QSize inside(edit->fontMetrics().horizontalAdvance(text) + margins.left() + margins.right() + 4,
                       edit->fontMetrics().height());
    return edit->style()->sizeFromContents(QStyle::CT_LineEdit, &option, inside, edit).width();
}

// Constructor and destructor both go through here, so the frame unsubscribes from the publisher it
// subscribed to.
SwToolkit::TPublisher<const CommitDataEvent&>& CommitPublisher()
{
    CommitDataEvent::Instance();
    return CommitDataEvent::Publisher();
}

} // namespace

TfraZones::TfraZones(QWidget* owner, int commitGroup) : QWidget(owner)
{
    setObjectName(QStringLiteral("fraZones"));
    // As narrow as its texts allow, never wider.
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Preferred);

    pnlMain = new QWidget(this);
    pnlMain->setObjectName(QStringLiteral("pnlMain"));
    pnlEditors = new QWidget(pnlMain);
    pnlEditors->setObjectName(QStringLiteral("pnlEditors"));
    pnlLeft = new QWidget(pnlMain);
    pnlLeft->setObjectName(QStringLiteral("pnlLeft"));
    pnlRight = new QWidget(pnlMain);
    pnlRight->setObjectName(QStringLiteral("pnlRight"));
    // Hidden explicitly, so it stays hidden when the frame is shown, and the second minutes header
    // placed on it with it.
    pnlRight->hide();
    pnlBottom = new QWidget(this);
    pnlBottom->setObjectName(QStringLiteral("pnlBottom"));

    // The zone limits: "under" limit 1, limit 1 - limit 2, ..., limit 5 "over".
    auto* limits = new QGridLayout(pnlEditors);
    limits->setContentsMargins(0, 0, 0, 0);
    limits->setVerticalSpacing(2);
    pnlEditHeader = Header(pnlEditors, QStringLiteral("pnlEditHeader"), QStringLiteral("Zones"));
    // The header fills row 0 across the three columns, which leaves row n for zone n.
    limits->addWidget(pnlEditHeader, 0, 0, 1, 3);
    labelHRZone1 = NewZoneLabel(pnlEditors, QStringLiteral("labelHRZone1"), QStringLiteral("under"));
    labelOver = NewZoneLabel(pnlEditors, QStringLiteral("labelOver"), QStringLiteral("over"));
    for (int i = 0; i < 5; ++i) {
        labelHRZone[i] = NewZoneLabel(pnlEditors, QStringLiteral("labelHRZone%1").arg(i + 2), {});
        labelHRZone_2[i] = NewZoneLabel(pnlEditors, QStringLiteral("labelHRZone%1_2").arg(i + 2), {});
    }
    // The number in a right label's name is one above its row: row 1 is "under" - labelHRZone_2[0]
    // (limit 1), row 2 is labelHRZone[0] (limit 1) - labelHRZone_2[1] (limit 2), and row 6 is
    // labelHRZone[4] (limit 5) - "over".
    for (int zone = 1; zone <= 6; ++zone) {
        QLabel* left = zone == 1 ? labelHRZone1 : labelHRZone[zone - 2];
        QLabel* right = zone == 6 ? labelOver : labelHRZone_2[zone - 1];
        limits->addWidget(left, zone, 0, Qt::AlignRight);
        limits->addWidget(NewZoneLabel(pnlEditors, QStringLiteral("lblDash%1").arg(zone), QStringLiteral("-")), zone, 1);
        limits->addWidget(right, zone, 2);
    }

    // A separate layout from the limits' grid: the header first, no margins and the same spacing
    // of 2 keep the minutes in the same row order beside their limits.
    auto* minutes = new QVBoxLayout(pnlLeft);
    minutes->setContentsMargins(0, 0, 0, 0);
    minutes->setSpacing(2);
    pnlZonesHeader = Header(pnlLeft, QStringLiteral("pnlZonesHeader"), QStringLiteral("Minutes"));
    minutes->addWidget(pnlZonesHeader);
    for (int i = 0; i < 6; ++i) {
        editHRZoneDur[i] = new QLineEdit(pnlLeft);
        editHRZoneDur[i]->setObjectName(QStringLiteral("editHRZone%1Dur").arg(i + 1));
        editHRZoneDur[i]->setFrame(false);
        minutes->addWidget(editHRZoneDur[i]);
    }
    pnlMinutesHeader = Header(pnlRight, QStringLiteral("pnlMinutesHeader"), QStringLiteral("Minutes"));

    auto* table = new QHBoxLayout(pnlMain);
    table->setContentsMargins(0, 0, 0, 0);
    table->addWidget(pnlEditors);
    table->addWidget(pnlLeft);
    table->addWidget(pnlRight);

    auto* bottom = new QHBoxLayout(pnlBottom);
    bottom->setContentsMargins(0, 0, 0, 0);
    lblDuration = NewZoneLabel(pnlBottom, QStringLiteral("lblDuration"), QStringLiteral("Duration"));
    editDurationSum = new QLineEdit(pnlBottom);
    editDurationSum->setObjectName(QStringLiteral("editDurationSum"));
    // Hours, minutes, seconds and tenths, as the total is written; a blank reads as 0.
    editDurationSum->setInputMask(QStringLiteral("99:99:99,9; "));
    // Every edit holds its longest text whole in the font in use: a total
    // as it is written, minutes of a zone up to three digits.
    editDurationSum->setMinimumWidth(EditWidthFor(editDurationSum, QStringLiteral("00:00:00,0")));
    for (QLineEdit* edit : editHRZoneDur)
        edit->setMinimumWidth(EditWidthFor(edit, QStringLiteral("000")));
    bottom->addWidget(lblDuration);
    bottom->addWidget(editDurationSum, 1);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(pnlMain);
    layout->addWidget(pnlBottom);
    // Takes the spare height, so the table and the total stay together at the top.
    layout->addStretch();

    Models::Plan::Holder& plan = Models::Plan::Holder::Instance();
    ModelToolkit::ITextModel* const limitModels[5] {plan.GetHRZone1TextModel(), plan.GetHRZone2TextModel(),
                                                    plan.GetHRZone3TextModel(), plan.GetHRZone4TextModel(),
                                                    plan.GetHRZone5TextModel()};
    ModelToolkit::ITextModel* const durationModels[6] {
        plan.GetHRZone1DurationTextModel(), plan.GetHRZone2DurationTextModel(), plan.GetHRZone3DurationTextModel(),
        plan.GetHRZone4DurationTextModel(), plan.GetHRZone5DurationTextModel(), plan.GetHRZone6DurationTextModel()};
    // The limits are shown, never edited: group 0 as wherever they appear.
    for (auto* labels : {&labelHRZone, &labelHRZone_2})
        for (int i = 0; i < 5; ++i)
            m_labelAdapters.push_back(
                std::make_unique<BuilderToolkit::TCommittingLabelAdapter<QLabel>>((*labels)[i], limitModels[i], 0));
    // Pushed in zone order, because the key handler uses the index of an edit as the index of its
    // adapter.
    for (int i = 0; i < 6; ++i)
        m_zoneAdapters.push_back(std::make_unique<BuilderToolkit::TCommittingEditAdapter<QLineEdit>>(
            editHRZoneDur[i], durationModels[i], commitGroup, true));
    m_totalAdapter = std::make_unique<BuilderToolkit::TCommittingMaskEditAdapter<QLineEdit, double>>(
        editDurationSum, plan.GetTotalDurationModel(), commitGroup);

    pnlLeft->show();
    pnlEditors->show();
    for (QLineEdit* edit : editHRZoneDur)
        edit->installEventFilter(this);
    editDurationSum->installEventFilter(this);
    CommitPublisher().Subscribe(this);
}

// The filters go before the adapters, so no key release can reach the handler once the adapters it
// indexes are gone. The edits are children that QWidget's destructor deletes later, so they still
// exist while the adapters are released.
TfraZones::~TfraZones()
{
    CommitPublisher().Unsubscribe(this);
    for (QLineEdit* edit : editHRZoneDur)
        edit->removeEventFilter(this);
    editDurationSum->removeEventFilter(this);
    m_totalAdapter.reset();
    m_zoneAdapters.clear();
    m_labelAdapters.clear();
}

bool TfraZones::eventFilter(QObject* watched, QEvent* event)
{
    // On release the edit has already handled the press, so its text is the new one. Any key
    // counts, arrows included. The base class returns false, so the edit still gets the event.
    if (event->type() == QEvent::KeyRelease)
        editHRZone3DurKeyUp(watched);
    return QWidget::eventFilter(watched, event);
}

// Reads the texts of the edits, not the models, so minutes not yet published count too. For
// example 10, 20, 30, 0, 0 and 0 add up to 60 minutes, which gives 3600.0.
double TfraZones::ZoneSeconds() const
{
    double minutes = 0.0;
    for (const QLineEdit* edit : editHRZoneDur)
        minutes += SwToolkit::MakeDouble(Ui::FromQString(edit->text()), false);
    return minutes * 60.0;
}

void TfraZones::editHRZone3DurKeyUp(QObject* sender)
{
    int zone = -1;
    for (int i = 0; i < 6; ++i)
        if (sender == editHRZoneDur[i])
            zone = i;
    if (zone >= 0)
        m_zoneAdapters[static_cast<std::size_t>(zone)]->Commit();
    // Returns before the sum is written, since that would overwrite the total the user is typing.
    if (sender == editDurationSum) {
        m_totalAdapter->Commit();
        return;
    }
    // Only the text changes here; the total's adapter is not committed on this path. A sender that
    // is none of the seven edits also gets this far, but publishes no check.
    editDurationSum->setText(Ui::ToQString(SwToolkit::SecToTimeText(ZoneSeconds(), true, true)));
    if (zone >= 0) {
        // Published last, when the zone's adapter has committed and the total shows the new sum.
        ValueEvents::CheckDurationSumEvent::Instance();
        ValueEvents::CheckDurationSumEvent::Publisher().Notify(
            ValueEvents::CheckDurationSumEvent(ValueEvents::CheckDurationSum {}));
    }
}

} // namespace Vaskel::Calendar
