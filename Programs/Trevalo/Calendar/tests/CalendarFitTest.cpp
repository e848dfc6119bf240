// The calendar and the plan forms in the room the main window gives them, at
// the normal font and one and a half times larger (as at 144 dpi): every text
// whole, nothing over anything else, the plan dialog inside its screen.
#include "Common/Ui/Form.h"
#include "Programs/Trevalo/Calendar/CalendarContexts.h"
#include "Programs/Trevalo/Calendar/CalendarTree.h"
#include "Programs/Trevalo/Calendar/Model/PlanHolder.h"
#include "Programs/Trevalo/Calendar/PlanDetailsBody.h"
#include "Programs/Trevalo/Calendar/TfraCalendarStrategy.h"
#include "Programs/Trevalo/Calendar/CalendarTitle.h"
#include "Programs/Trevalo/Calendar/TfraCalendarMonth.h"
#include "Programs/Trevalo/Calendar/TfraCalendarPanel.h"
#include "Programs/Trevalo/Calendar/TfraDay.h"
#include "Programs/Trevalo/Calendar/TfraEventDetails.h"
#include "Programs/Trevalo/Calendar/TfraTrainingCalendar.h"
#include "Programs/Trevalo/Calendar/TfraWeek.h"
#include "Programs/Trevalo/Calendar/TfraZones.h"
#include "Programs/Trevalo/Calendar/TfrmEditEventDetails.h"
#include "Programs/Trevalo/Calendar/tests/CalendarViewFixture.h"
#include "testing/FormCheck/FormCheck.h"

#include <QApplication>
#include <QDate>
#include <QFontMetrics>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QToolButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTreeWidgetItemIterator>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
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

// The calendar in the pane, in the view mode, anchored on the day, filled.
TfraTrainingCalendar* ShowCalendar(QWidget& pane, int mode, double day)
{
    auto* frame = new TfraTrainingCalendar(&pane, Shell::CalendarImageHolder::Instance().images);
    pane.layout()->addWidget(frame);
    pane.show();
    frame->SetViewMode(mode);
    frame->Strategy()->SetDate(day);
    frame->Reload(false);
    return frame;
}

// What a user of a narrow calendar would miss: a scroll bar inside a cell,
// a column reaching past its cell, or a text cut without "…" and without
// its whole self in the tool tip. One line per fault.
std::vector<std::string> CellFaults(QWidget& root)
{
    std::vector<std::string> faults;
    for (CalendarTree* tree : root.findChildren<CalendarTree*>()) {
        if (!tree->isVisibleTo(&root))
            continue;
        const std::string where = tree->parentWidget()->objectName().toStdString() + "/" +
                                  tree->objectName().toStdString();
        for (QScrollBar* bar : {tree->horizontalScrollBar(), tree->verticalScrollBar()})
            if (bar->isVisibleTo(tree))
                faults.push_back(where + " scrolls");
        int right = 0;
        std::string widths;
        for (int column = 0; column < tree->columnCount(); ++column)
            if (!tree->isColumnHidden(column)) {
                right += tree->columnWidth(column);
                widths += " " + std::to_string(tree->columnWidth(column));
            }
        if (right > tree->viewport()->width())
            faults.push_back(where + ": columns" + widths + " wide in " + std::to_string(tree->viewport()->width()));
        if (tree->textElideMode() != Qt::ElideRight)
            faults.push_back(where + " cuts texts without an ellipsis");
        for (QTreeWidgetItemIterator it(tree); *it != nullptr; ++it) {
            for (int column = 0; column < tree->columnCount(); ++column) {
                const QString text = (*it)->text(column);
                if (text.isEmpty())
                    continue;
                const QModelIndex cell = tree->indexFromItem(*it, column);
                const bool whole = !tree->isColumnHidden(column) &&
                                   tree->visualRect(cell).width() >= tree->sizeHintForIndex(cell).width();
                if (!whole && !(*it)->toolTip(column).contains(text))
                    faults.push_back(where + ": \"" + text.toStdString() + "\" cut, its tool tip reads \"" +
                                     (*it)->toolTip(column).toStdString() + "\"");
            }
        }
    }
    return faults;
}

// FormFaults less the cells of the calendar's trees: those may end in "…"
// where CellFaults finds their tool tips.
std::vector<std::string> FormFaultsBesideCells(QWidget& window)
{
    std::vector<std::string> faults = Testing::FormFaults(window);
    std::erase_if(faults, [](const std::string& fault) {
        return fault.starts_with("m_dayTree: cell") || fault.starts_with("dxItems: cell");
    });
    return faults;
}

// The narrow and the short names a day may go by in its header.
bool NamesItsDay(const QString& caption, const QDate& day)
{
    const QString shown = caption.trimmed();
    for (const QLocale::FormatType format : {QLocale::LongFormat, QLocale::ShortFormat, QLocale::NarrowFormat})
        if (shown.startsWith(QLocale().dayName(day.dayOfWeek(), format) + QStringLiteral(" ")))
            return true;
    return shown.startsWith(QLocale().toString(day, QStringLiteral("ddd")) + QStringLiteral(" "));
}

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
            TfraTrainingCalendar* frame = ShowCalendar(*pane, mode, Day1Date);
            EXPECT_THAT(FormFaultsBesideCells(*pane), IsEmpty());
            // The day, the bars and the views stay inside the pane.
            for (QWidget* part : {frame->commandPanel, static_cast<QWidget*>(frame->scrViews)})
                EXPECT_TRUE(pane->rect().contains(part->geometry())) << part->objectName().toStdString();
            if (mode != 2) {
                // Monday's items by their short dates, suffixes kept (shown
                // with "…" where the day is narrow, whole in their tool tips).
                QWidget* view = frame->Strategy()->View(0);
                auto* week = qobject_cast<TfraWeek*>(view);
                auto* monday = week != nullptr ? week->DayCell(0) : qobject_cast<TfraDay*>(view);
                ASSERT_NE(monday, nullptr);
                std::vector<std::string> names;
                for (int i = 0; i < monday->m_dayTree->topLevelItemCount(); ++i)
                    names.push_back(monday->m_dayTree->topLevelItem(i)->text(DayNameColumn).toStdString());
                EXPECT_THAT(names, ::testing::UnorderedElementsAre("02.03.26 07:05:00", "02.03.26 18:30:00_merged",
                                                                   "Intervals"));
                EXPECT_TRUE(NamesItsDay(monday->pnlDate->text(), QDate(2026, 3, 2)))
                    << monday->pnlDate->text().toStdString();
            }
        }
    }
}

// The calendar's part of the left column as the main window gives it at its
// first start on a 1920 x 1080 screen (207 units wide, 400 high), somewhat
// wider (265), and as low as a first start at one and a half times on a
// 1600 x 1000 screen gives it (283), or lower where the user drags the
// splitter (240); each at the normal size and one and a half times larger:
// by the program's scale factor (the scaled run of these tests), or by the
// font with the pane as much larger in pixels, as the scale factor makes it.
TEST_F(CalendarFitTest, EveryPeriodViewReadsWholeInTheDefaultColumn)
{
    // 2 March 2026 was a Monday: two downloads, the second merged, and two
    // plans of the same day, one with a long name; a log on Wednesday and
    // one on the Sunday.
    Log(3, "Mon Mar  2 07:05:00 2026", Day1Date + 7 / 24.0);
    Log(6, "Mon Mar  2 18:30:00 2026_merged", Day1Date + 18.5 / 24.0);
    PlanAt("Intervals", Day1Date + 9 / 24.0);
    PlanAt("Long intervals on the hill by the lake", Day1Date + 12 / 24.0);
    Log(3, "Wed Mar  4 09:05:00 2026", Day1Date + 2 + 9 / 24.0 + 5 / 1440.0);
    Log(4, "Sun Mar  8 10:00:00 2026", Day1Date + 6 + 10 / 24.0);
    const char* const modes[] {"day", "week", "month", "year"};
    const int dragged = 240;
    for (const double scale : FontScales()) {
        Testing::ScopedFontScale font(scale);
        for (const QSize column : {QSize(207, 400), QSize(265, 400), QSize(207, 283), QSize(207, dragged)}) {
            for (const int mode : {0, 1, 2, 3}) {
                SCOPED_TRACE(std::string(modes[mode]) + " view, " + std::to_string(column.width()) + " x " +
                             std::to_string(column.height()) + " at " + std::to_string(scale));
                std::unique_ptr<QWidget> pane = Pane((QSizeF(column) * scale).toSize());
                TfraTrainingCalendar* frame = ShowCalendar(*pane, mode, Day1Date);
                EXPECT_THAT(FormFaultsBesideCells(*pane), IsEmpty());
                // No list in a cell scrolls: a month whose week rows
                // together need more than the view's height scrolls as a
                // whole, and so does a week whose busiest day (Monday's
                // four items) needs more than its share of a low column.
                EXPECT_THAT(CellFaults(*pane), IsEmpty());
                if (auto* month = qobject_cast<TfraCalendarMonth*>(frame->Strategy()->View(0))) {
                    int needs = TitleHeight(month->lblMonth);
                    for (int i = 0; i < month->VisibleRows(); ++i)
                        needs += month->Row(i)->NeededHeight() + 1;
                    EXPECT_EQ(frame->scrViews->verticalScrollBar()->isVisible(), needs > frame->scrViews->height());
                } else if (mode != 1) {
                    EXPECT_FALSE(frame->scrViews->verticalScrollBar()->isVisible());
                }
                // Never sideways, not even beside the upright scroll bar.
                EXPECT_FALSE(frame->scrViews->horizontalScrollBar()->isVisible());
                QWidget* view = frame->Strategy()->View(0);
                if (auto* week = qobject_cast<TfraWeek*>(view)) {
                    for (int i = 0; i < 7; ++i) {
                        const TfraDay* day = week->DayCell(i);
                        EXPECT_TRUE(NamesItsDay(day->pnlDate->text(), QDate(2026, 3, 2).addDays(i)))
                            << "day " << i << " reads \"" << day->pnlDate->text().toStdString() << "\"";
                    }
                    // Monday's four items, each in a row of its own above the cell's end.
                    EXPECT_EQ(week->DayCell(0)->m_dayTree->topLevelItemCount(), 4);
                } else if (auto* month = qobject_cast<TfraCalendarMonth*>(view)) {
                    EXPECT_EQ(month->lblMonth->toolTip().toStdString(), "März 2026");
                    EXPECT_TRUE(month->lblMonth->text().startsWith(QStringLiteral("M")));
                }
            }
        }
    }
}

// A week of one or two items a day in the calendar's part of the left column
// at a first start at one and a half times on a 1600 x 1000 screen (207 x 283
// units): the week and the day read without a scroll bar anywhere.
TEST_F(CalendarFitTest, AQuietWeekReadsWithoutScrollingInTheScaledFirstStartColumn)
{
    Log(3, "Mon Mar  2 07:05:00 2026", Day1Date + 7 / 24.0);
    PlanAt("Intervals", Day1Date + 9 / 24.0);
    Log(3, "Wed Mar  4 09:05:00 2026", Day1Date + 2 + 9 / 24.0);
    PlanAt("Long intervals on the hill by the lake", Day1Date + 3 + 12 / 24.0);
    Log(4, "Sun Mar  8 10:00:00 2026", Day1Date + 6 + 10 / 24.0);
    for (const double scale : FontScales()) {
        Testing::ScopedFontScale font(scale);
        for (const int mode : {0, 1}) {
            SCOPED_TRACE((mode == 0 ? "day view at " : "week view at ") + std::to_string(scale));
            std::unique_ptr<QWidget> pane = Pane((QSizeF(207, 283) * scale).toSize());
            TfraTrainingCalendar* frame = ShowCalendar(*pane, mode, Day1Date);
            EXPECT_THAT(FormFaultsBesideCells(*pane), IsEmpty());
            EXPECT_THAT(CellFaults(*pane), IsEmpty());
            EXPECT_FALSE(frame->scrViews->verticalScrollBar()->isVisible());
            EXPECT_FALSE(frame->scrViews->horizontalScrollBar()->isVisible());
        }
    }
}

// The largest difference in lightness between the middle of the picture (the
// label) and its face at the left edge.
int LabelContrast(const QImage& image)
{
    const int face = QColor(image.pixel(1, image.height() / 2)).lightness();
    int most = 0;
    for (int y = image.height() / 4; y < image.height() * 3 / 4; ++y)
        for (int x = image.width() / 4; x < image.width() * 3 / 4; ++x)
            most = std::max(most, std::abs(QColor(image.pixel(x, y)).lightness() - face));
    return most;
}

TEST_F(CalendarFitTest, TheStepButtonsKeepTheirLabelsUnderThePointer)
{
    std::unique_ptr<QWidget> pane = Pane(QSize(265, 560));
    auto* frame = new TfraTrainingCalendar(pane.get(), Shell::CalendarImageHolder::Instance().images);
    pane->layout()->addWidget(frame);
    pane->show();
    QApplication::processEvents();
    for (QToolButton* step : {frame->btnPrev, frame->btnNext}) {
        for (const bool pointed : {false, true}) {
            SCOPED_TRACE(step->text().toStdString() + (pointed ? " under the pointer" : " on the bar"));
            step->setAttribute(Qt::WA_UnderMouse, pointed);
            // The white label stands out from the face it is drawn on.
            EXPECT_GE(LabelContrast(step->grab().toImage()), 80);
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
