// The calendar and the plan forms in the room the main window gives them, at
// the normal font and one and a half times larger (as at 144 dpi): every text
// whole, nothing over anything else, the plan dialog inside its screen.
#include "Common/Ui/Form.h"
#include "Programs/Trevalo/Calendar/CalendarContexts.h"
#include "Programs/Trevalo/Calendar/CalendarTree.h"
#include "Programs/Trevalo/Calendar/Model/PlanHolder.h"
#include "Programs/Trevalo/Calendar/PlanDetailsBody.h"
#include "Programs/Trevalo/Calendar/TfraCalendarStrategy.h"
#include "Programs/Trevalo/Calendar/TfraDay.h"
#include "Programs/Trevalo/Calendar/TfraEventDetails.h"
#include "Programs/Trevalo/Calendar/TfraTrainingCalendar.h"
#include "Programs/Trevalo/Calendar/TfraWeek.h"
#include "Programs/Trevalo/Calendar/TfraZones.h"
#include "Programs/Trevalo/Calendar/TfrmEditEventDetails.h"
#include "Programs/Trevalo/Calendar/tests/CalendarViewFixture.h"
#include "testing/FormCheck/FormCheck.h"

#include <QApplication>
#include <QFontMetrics>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace Vaskel::Calendar {
namespace {

using ::testing::IsEmpty;

// The main window at its first start on a 1600 x 1000 screen (80 % of it):
// the calendar in the left column of 207 pixels, the plan frame in the
// bottom third of the right-hand side. In the screen's pixels: a scaled
// program (QT_SCALE_FACTOR) gets them in fewer of its units.
// One and a half times as the font (144 dpi) or as the program's scale
// factor, never both.
std::vector<double> FontScales()
{
    return QGuiApplication::primaryScreen()->devicePixelRatio() > 1.0 ? std::vector<double> {1.0}
                                                                       : std::vector<double> {1.0, 1.5};
}

QSize InUnits(QSize pixels)
{
    return (QSizeF(pixels) / QGuiApplication::primaryScreen()->devicePixelRatio()).toSize();
}
const QSize CalendarPane(207, 420);
const QSize PlanPane(1060, 250);

// Each shown edit as wide as its text needs (the label and button checks
// of FormFaults do not look at edits).
std::vector<std::string> CutEdits(QWidget& window)
{
    std::vector<std::string> cut;
    for (const QLineEdit* edit : window.findChildren<QLineEdit*>()) {
        if (!edit->isVisibleTo(&window) || edit->text().isEmpty())
            continue;
        const QRect room = edit->contentsRect().marginsRemoved(edit->textMargins());
        if (QFontMetrics(edit->font()).horizontalAdvance(edit->text()) + 4 > room.width())
            cut.push_back(edit->objectName().toStdString() + " \"" + edit->text().toStdString() + "\"");
    }
    return cut;
}

std::unique_ptr<QWidget> Pane(QSize size)
{
    auto pane = std::make_unique<QWidget>();
    auto* layout = new QVBoxLayout(pane.get());
    layout->setContentsMargins(0, 0, 0, 0);
    pane->resize(size);
    return pane;
}

class CalendarFitTest : public Testing::CalendarViewFixture {
protected:
    void SetUp() override
    {
        CalendarViewFixture::SetUp();
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        // The frame makes its own controller.
        m_calendar.reset();
    }
    void TearDown() override
    {
        QLocale::setDefault(m_locale);
        CalendarViewFixture::TearDown();
    }

    QLocale m_locale;
};

TEST_F(CalendarFitTest, DayWeekAndMonthReadWholeInTheDefaultColumn)
{
    // 2 March 2026 was a Monday: two downloads, the second a merged log,
    // and a plan of the same day; a further log two days later.
    Log(3, "Mon Mar  2 07:05:00 2026", Day1Date + 7 / 24.0);
    Log(6, "Mon Mar  2 18:30:00 2026_merged", Day1Date + 18.5 / 24.0);
    PlanAt("Intervals", Day1Date + 9 / 24.0);
    Log(3, "Wed Mar  4 06:00:00 2026_2", Day1Date + 2 + 6 / 24.0);
    for (const double scale : FontScales()) {
        Testing::ScopedFontScale font(scale);
        for (const int mode : {0, 1, 2}) {
            SCOPED_TRACE("view " + std::to_string(mode) + " at " + std::to_string(scale));
            std::unique_ptr<QWidget> pane = Pane(InUnits(CalendarPane));
            auto* frame = new TfraTrainingCalendar(pane.get(), Shell::CalendarImageHolder::Instance().images);
            pane->layout()->addWidget(frame);
            pane->show();
            frame->SetViewMode(mode);
            frame->Strategy()->SetDate(Day1Date);
            frame->Reload(false);
            EXPECT_THAT(Testing::FormFaults(*pane), IsEmpty());
            // The day, the bars and the views stay inside the pane.
            for (QWidget* part : {frame->commandPanel, static_cast<QWidget*>(frame->scrViews)})
                EXPECT_TRUE(pane->rect().contains(part->geometry())) << part->objectName().toStdString();
            if (mode != 2) {
                // Monday's items by their short dates, suffixes kept.
                QWidget* view = frame->Strategy()->View(0);
                auto* week = qobject_cast<TfraWeek*>(view);
                auto* monday = week != nullptr ? week->DayCell(0) : qobject_cast<TfraDay*>(view);
                ASSERT_NE(monday, nullptr);
                std::vector<std::string> names;
                for (int i = 0; i < monday->m_dayTree->topLevelItemCount(); ++i)
                    names.push_back(monday->m_dayTree->topLevelItem(i)->text(DayNameColumn).toStdString());
                EXPECT_THAT(names, ::testing::UnorderedElementsAre("02.03.26 07:05:00", "02.03.26 18:30:00_merged",
                                                                   "Intervals"));
                EXPECT_TRUE(monday->pnlDate->text().contains("02.03.26")) << monday->pnlDate->text().toStdString();
            }
        }
    }
}

TEST_F(CalendarFitTest, ThePlanFrameReadsWholeInTheBottomPane)
{
    for (const double scale : FontScales()) {
        Testing::ScopedFontScale font(scale);
        for (const int mode : {1, 4}) {
            SCOPED_TRACE("mode " + std::to_string(mode) + " at " + std::to_string(scale));
            std::unique_ptr<QWidget> pane = Pane(InUnits(PlanPane));
            auto* frame = new TfraEventDetails(0, pane.get());
            pane->layout()->addWidget(frame);
            frame->SetViewMode(mode, 0);
            pane->show();
            frame->fraZones->editDurationSum->setText(QStringLiteral("00:52:00,0"));
            frame->fraZones->editHRZoneDur[0]->setText(QStringLiteral("120"));
            EXPECT_THAT(Testing::FormFaults(*pane), IsEmpty());
            EXPECT_THAT(CutEdits(*pane), IsEmpty());
        }
    }
}

TEST_F(CalendarFitTest, TheEditPlanDialogStaysInsideTheScreen)
{
    for (const double scale : FontScales()) {
        Testing::ScopedFontScale font(scale);
        SCOPED_TRACE(scale);
        TfrmEditEventDetails dialog;
        dialog.show();
        QApplication::processEvents();
        const QRect free = dialog.screen()->availableGeometry();
        EXPECT_TRUE(free.contains(dialog.frameGeometry()))
            << dialog.frameGeometry().width() << "x" << dialog.frameGeometry().height() << " on " << free.width()
            << "x" << free.height();
        dialog.fraEditEventDetailsNew1->body->fraZones->editDurationSum->setText(QStringLiteral("00:52:00,0"));
        EXPECT_THAT(Testing::FormFaults(dialog), IsEmpty());
        EXPECT_THAT(CutEdits(dialog), IsEmpty());
        // OK and Cancel are on the screen, not scrolled away with the body.
        for (QWidget* button : {static_cast<QWidget*>(dialog.btnOk), static_cast<QWidget*>(dialog.btnCancel)})
            EXPECT_TRUE(free.contains(QRect(button->mapToGlobal(QPoint(0, 0)), button->size())));
    }
}

} // namespace
} // namespace Vaskel::Calendar
