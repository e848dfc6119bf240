// The main window started at one scale factor with a layout left at another:
// the calendar's column reads as at a first start. The graph area keeps its
// buttons whole however far the left column is dragged. The test runs at the
// scale of its process (QT_SCALE_FACTOR); CTest runs it at one and at one
// and a half times on a 1600 x 1000 screen, where a layout left at the other
// scale meets it, as the program wrote it then or as an earlier version did.
#include "Programs/Trevalo/Calendar/TfraCalendarStrategy.h"
#include "Programs/Trevalo/Calendar/TfraDay.h"
#include "Programs/Trevalo/Calendar/TfraTrainingCalendar.h"
#include "Programs/Trevalo/Calendar/TfraWeek.h"
#include "Programs/Trevalo/Shell/MainFormCalendar.h"
#include "Programs/Trevalo/Graphs/GraphHolderFrame.h"
#include "Programs/Trevalo/Shell/VaskelSplitter.h"
#include "Programs/Trevalo/Shell/tests/MainFormFixture.h"

#include <QAbstractButton>
#include <QAction>
#include <QMouseEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QSplitter>

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

using namespace Vaskel;
using namespace Vaskel::Shell;

namespace {

// What the user sees of the calendar's week view: the left column's width
// in units and whether the week scrolls sideways.
struct WeekSeen {
    int column = 0;
    bool scrollsSideways = true;
    int daysAcross = 0;   // Monday to Wednesday, those whole in the view
};

class MainFormScaleTest : public Shell::Testing::MainFormFixture {
protected:
    WeekSeen ShowWeek()
    {
        form->VwCalendarView->trigger();
        form->mnuWeekView->trigger();
        QCoreApplication::processEvents();
        Calendar::TfraTrainingCalendar& calendar = *form->CalendarHost()->Frame();
        WeekSeen seen;
        seen.column = form->panLeft->width();
        seen.scrollsSideways = calendar.scrViews->horizontalScrollBar()->isVisible();
        auto* week = qobject_cast<Calendar::TfraWeek*>(calendar.Strategy()->View(0));
        if (week != nullptr)
            for (int day = 0; day < 3; ++day) {
                QWidget* cell = week->DayCell(day);
                const QRect inView(cell->mapTo(calendar.scrViews->viewport(), QPoint(0, 0)), cell->size());
                seen.daysAcross += calendar.scrViews->viewport()->rect().contains(inView) ? 1 : 0;
            }
        return seen;
    }

    void WriteLayout(int user, const std::string& keys)
    {
        Ini().EraseSection(TMainFormLayout::Section(user));
        std::ofstream(Ini().FileName(), std::ios::app) << "\n[" << TMainFormLayout::Section(user) << "]\n" << keys;
    }
};

// Drags the bar with the mouse, as the user does, so that its left edge goes to the window's x.
void DragBar(QWidget& bar, int windowX)
{
    // A user's press comes through the event loop, after the layouts that a
    // view switch asked for: the bar then meets the columns' settled
    // minimum widths, not the passing ones of a layout half done (on a slow
    // machine a press sent at once met the graph area at the width of two
    // views and pushed the left column shut).
    for (int round = 0; round < 4; ++round) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
    // Screen points fixed before the bar moves under the mouse.
    const QPoint from = bar.mapToGlobal(bar.rect().center());
    const QPoint to(bar.window()->mapToGlobal(QPoint(windowX + bar.rect().center().x(), 0)).x(), from.y());
    const auto send = [&bar](QEvent::Type type, QPoint global, Qt::MouseButtons buttons) {
        const QPoint at = bar.mapFromGlobal(global);
        QMouseEvent event(type, at, bar.mapTo(bar.window(), at), global, Qt::LeftButton, buttons, Qt::NoModifier);
        QCoreApplication::sendEvent(&bar, &event);
    };
    send(QEvent::MouseButtonPress, from, Qt::LeftButton);
    send(QEvent::MouseMove, (from + to) / 2, Qt::LeftButton);
    send(QEvent::MouseMove, to, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, to, Qt::NoButton);
    QCoreApplication::processEvents();
}

// The graph area's buttons (not its title's) smaller than their captions need.
std::string CutButtons(Training::TfraGraphHolder& holder)
{
    std::ostringstream cut;
    for (QAbstractButton* button : holder.findChildren<QAbstractButton*>()) {
        if (!button->isVisibleTo(holder.window()) || holder.lblTitle->isAncestorOf(button))
            continue;
        const QSize hint = button->sizeHint();
        if (button->width() < hint.width() || button->height() < hint.height())
            cut << button->objectName().toStdString() << " \"" << button->text().toStdString() << "\" "
                << button->width() << "x" << button->height() << " < " << hint.width() << "x" << hint.height()
                << "; ";
    }
    return cut.str();
}

TEST_F(MainFormScaleTest, TheGraphAreaKeepsItsButtonsWholeAfterTheLeftColumnWentAsFarAsItGoes)
{
    AnswerLogin(NewUser());
    ShowForm();
    ASSERT_TRUE(ProcessEventsUntil([&] { return form->isVisible() && form->fraGraphHolder != nullptr; }));
    Training::TfraGraphHolder& holder = *form->fraGraphHolder;
    QWidget& bar = *form->LeftVerticalSplitter;
    const int start = bar.mapTo(form.get(), QPoint(0, 0)).x();
    struct Step {
        const char* name;
        QAbstractButton* view;
        int barAt;   // where the bar is dragged to in the window; -1: not dragged
    };
    const Step steps[] = {
        {"the log book, the column across the window", holder.btnLogBook, form->width() + 100},
        {"the log book, the column back", holder.btnLogBook, start},
        {"the graph after that trip", holder.btnGraph, -1},
        {"the analysis grid", holder.bntGrid, -1},
        {"the graph, the column across the window", holder.btnGraph, form->width() + 100},
        {"the training effect there", holder.btnTrainingEffect, -1},
        {"the analysis grid there", holder.bntGrid, -1},
        {"the graph, the column back", holder.btnGraph, start},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        step.view->click();
        QCoreApplication::processEvents();
        if (step.barAt >= 0)
            DragBar(bar, step.barAt);
        ASSERT_TRUE(ProcessEventsUntil([&] { return CutButtons(holder).empty(); })) << CutButtons(holder);
        // The area's content starts below its command rows.
        for (QAbstractButton* button : {holder.btnLogBook, holder.btnLeft}) {
            if (button->isVisibleTo(form.get())) {
                EXPECT_LE(button->mapTo(&holder, QPoint(0, button->height())).y(),
                          holder.commandPanel->geometry().bottom() + 1);
            }
        }
        EXPECT_TRUE(holder.btnLogBook->geometry().bottom() < holder.btnLeft->parentWidget()->geometry().top() ||
                    !holder.btnLeft->isVisibleTo(form.get()));
    }
    // The column goes back where it stood, unless the graph area needs the
    // room: its width then is its minimum (which its tool rows set as the
    // view's layout settles), and the left column keeps the rest.
    QWidget& right = *qobject_cast<QSplitter*>(bar.parentWidget())->widget(1);
    const int left = bar.mapTo(form.get(), QPoint(0, 0)).x();
    if (left < start - 1) {
        EXPECT_EQ(right.width(), right.minimumSizeHint().width()) << "the column stopped short at " << left;
        EXPECT_GT(left, start / 2) << "the left column was pushed shut";
    }
    EXPECT_LE(left, start + 1);
    ASSERT_TRUE(form->CloseForm());
}

TEST_F(MainFormScaleTest, ALayoutLeftAtAnotherScaleShowsTheCalendarAsAFirstStartDoes)
{
    const int user = NewUser();
    Remember(true, user);
    ShowForm();
    const WeekSeen first = ShowWeek();
    EXPECT_FALSE(first.scrollsSideways);
    EXPECT_EQ(first.daysAcross, 3);
    ASSERT_TRUE(form->CloseForm());
    form.reset();

    // The first start's window on a 1600 x 1000 screen (1280 x 800 at
    // 160,100) with its left column shared 3 : 1 : 1, as each run wrote it
    // in the screen's pixels: 207 units are 207 pixels at one, 311 at one
    // and a half (310.5 rounded).
    const std::string window = "Top=100\nLeft=160\nHeight=800\nWidth=1280\n";
    const std::string atOne = window +
                              "panLeftWidth=207\npanUpperLeftProportion=456\npanMiddleLeftProportion=152\n"
                              "panLowerLeftProportion=152\npanUpperRightProportion=528\npanLowerRightProportion=264\n";
    const std::string atOneAndAHalf =
        window + "panLeftWidth=311\npanUpperLeftProportion=456\npanMiddleLeftProportion=152\n"
                 "panLowerLeftProportion=152\npanUpperRightProportion=528\npanLowerRightProportion=264\n";
    struct Case {
        const char* name;
        std::string keys;
    };
    const Case cases[] = {
        {"left at one", atOne + "ScalePercent=100\n"},
        {"left at one by an earlier version", atOne},
        {"left at one and a half", atOneAndAHalf + "ScalePercent=150\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteLayout(user, c.keys);
        ShowForm();
        const WeekSeen seen = ShowWeek();
        EXPECT_NEAR(seen.column, first.column, 1);
        EXPECT_FALSE(seen.scrollsSideways);
        EXPECT_EQ(seen.daysAcross, 3);
        ASSERT_TRUE(form->CloseForm());
        form.reset();
    }
}

} // namespace
