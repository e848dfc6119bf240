// Wait windows and the messages their work raises, with real widgets on the
// offscreen platform: the message is in front and active, the wait window
// steps aside while it is open and comes back after, as its owner last
// wanted it.
#include "Common/Ui/MessageBox.h"
#include "Common/Ui/WaitWindow.h"

#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>

namespace Vaskel::Ui {
namespace {

// A frameless wait window in front of everything, as the programs' are.
class Wait : public TWaitWindow<QWidget> {
public:
    Wait() : TWaitWindow(nullptr, Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
    {
        resize(480, 70);
    }
};

QMessageBox* OpenBox()
{
    for (QWidget* window : QApplication::topLevelWidgets())
        if (auto* box = qobject_cast<QMessageBox*>(window); box && box->isVisible())
            return box;
    return nullptr;
}

// What the user meets while the box is open.
struct Seen {
    bool boxShown = false;
    bool boxActive = false;
    bool waitShown = false;
    bool covered = false;     // the wait window is shown over the box's place
    QWidget* boxOwner = nullptr;
};

// Opens a box through MessageDlg; `whileOpen` runs with the box on the screen,
// then the user presses OK with the mouse.
Seen ShowBox(QWidget& wait, const std::function<void()>& whileOpen = {})
{
    Seen seen;
    bool answered = false;
    QTimer::singleShot(0, [&] {
        QMessageBox* box = OpenBox();
        if (box == nullptr)
            return;
        QApplication::processEvents();
        seen.boxShown = true;
        seen.boxActive = QApplication::activeWindow() == box;
        seen.waitShown = wait.isVisible();
        seen.covered = wait.isVisible() && wait.frameGeometry().intersects(box->frameGeometry());
        seen.boxOwner = box->parentWidget();
        if (whileOpen)
            whileOpen();
        QTest::mouseClick(box->button(QMessageBox::Ok), Qt::LeftButton);
        answered = true;
    });
    EXPECT_EQ(MessageDlg("The service could not be reached.", mtError, mbOK), mrOk);
    EXPECT_TRUE(answered);
    return seen;
}

TEST(WaitWindowTest, AMessageIsInFrontAndTheWaitWindowStepsAsideUntilItCloses)
{
    QWidget main;
    main.resize(600, 400);
    main.show();
    Wait wait;
    wait.show();
    // The wait window is the active one when its work raises the message.
    QApplication::setActiveWindow(&wait);
    const QPoint place = wait.pos();

    const Seen seen = ShowBox(wait);
    EXPECT_TRUE(seen.boxShown);
    EXPECT_TRUE(seen.boxActive);
    EXPECT_FALSE(seen.waitShown);
    EXPECT_FALSE(seen.covered);
    // The box stands over what the wait window stood over, not over the wait window.
    EXPECT_EQ(seen.boxOwner, nullptr);

    // Back where it was, for the work that goes on.
    EXPECT_TRUE(wait.isVisible());
    EXPECT_EQ(wait.pos(), place);
    EXPECT_FALSE(wait.SteppedAside());
}

TEST(WaitWindowTest, AWaitWindowOverAWindowLeavesTheMessageOverThatWindow)
{
    QWidget main;
    main.show();
    TWaitWindow<QWidget> wait(&main, Qt::Dialog | Qt::FramelessWindowHint);
    wait.show();
    QApplication::setActiveWindow(&wait);
    EXPECT_EQ(MessageOwner(), &main);
    const Seen seen = ShowBox(wait);
    EXPECT_EQ(seen.boxOwner, &main);
    EXPECT_FALSE(seen.waitShown);
    EXPECT_TRUE(wait.isVisible());
}

// A modal dialog that has just opened over the main window, before the
// window manager made it the active one: the message opens over the dialog,
// not behind it.
TEST(WaitWindowTest, AMessageOpensOverTheTopmostModalDialog)
{
    QWidget main;
    main.show();
    QApplication::setActiveWindow(&main);
    EXPECT_EQ(MessageOwner(), &main);
    QDialog dialog(&main);
    dialog.setModal(true);
    dialog.show();
    QDialog inner(&dialog);
    inner.setModal(true);
    inner.show();
    QApplication::setActiveWindow(&main);
    EXPECT_EQ(MessageOwner(), &inner);
    inner.hide();
    EXPECT_EQ(MessageOwner(), &dialog);
    dialog.hide();
    EXPECT_EQ(MessageOwner(), &main);
}

// What the wait window's owner does while the box is open is kept for after.
TEST(WaitWindowTest, TheOwnersShowsAndHidesWhileTheMessageIsOpenWaitForIt)
{
    struct Case {
        const char* name;
        bool shownBefore;
        std::function<void(QWidget&)> owner;   // what the owner does meanwhile
        bool shownAfter;
    };
    const Case cases[] = {
        {"a timer raises it", true, [](QWidget& w) { w.show(); w.raise(); }, true},
        {"its work ends", true, [](QWidget& w) { w.close(); }, false},
        {"hidden, then shown again", true, [](QWidget& w) { w.hide(); w.show(); }, true},
        {"its work begins", false, [](QWidget& w) { w.show(); }, true},
        {"not shown at all", false, [](QWidget&) {}, false},
    };
    for (const Case& c : cases) {
        Wait wait;
        wait.setVisible(c.shownBefore);
        bool shownWhileOpen = true;
        const Seen seen = ShowBox(wait, [&] {
            c.owner(wait);
            QApplication::processEvents();
            shownWhileOpen = wait.isVisible();
        });
        EXPECT_TRUE(seen.boxShown) << c.name;
        EXPECT_TRUE(seen.boxActive) << c.name;
        EXPECT_FALSE(shownWhileOpen) << c.name;
        EXPECT_EQ(wait.isVisible(), c.shownAfter) << c.name;
    }
}

// Work that makes a new wait window while the message is open (a retry):
// that one waits aside too, and comes in front after.
TEST(WaitWindowTest, AWaitWindowMadeWhileAMessageIsOpenWaitsForItToClose)
{
    Wait before;
    std::unique_ptr<Wait> made;
    std::optional<bool> shownWhileOpen;
    ShowBox(before, [&] {
        made = std::make_unique<Wait>();
        made->show();
        QApplication::processEvents();
        shownWhileOpen = made->isVisible();
    });
    ASSERT_TRUE(shownWhileOpen.has_value());
    EXPECT_FALSE(*shownWhileOpen);
    EXPECT_TRUE(made->isVisible());
    EXPECT_FALSE(made->SteppedAside());
}

TEST(WaitWindowTest, NestedMessagesKeepTheWaitWindowAsideUntilTheLastCloses)
{
    Wait wait;
    wait.show();
    std::optional<bool> shownBetween;
    const Seen seen = ShowBox(wait, [&] {
        {
            QDialog question;
            const TMessageInFront inner(&question);
            EXPECT_TRUE(IsOpenMessage(&question));
        }
        shownBetween = wait.isVisible();
    });
    EXPECT_FALSE(seen.waitShown);
    ASSERT_TRUE(shownBetween.has_value());
    EXPECT_FALSE(*shownBetween);
    EXPECT_TRUE(wait.isVisible());
}

TEST(WaitWindowTest, OnlyOpenMessagesAndWaitWindowsAreKnownAsSuch)
{
    Wait wait;
    QWidget plain;
    EXPECT_TRUE(IsWaitWindow(&wait));
    EXPECT_FALSE(IsWaitWindow(&plain));
    EXPECT_FALSE(IsOpenMessage(&plain));
    {
        const TMessageInFront open(&plain);
        EXPECT_TRUE(IsOpenMessage(&plain));
    }
    EXPECT_FALSE(IsOpenMessage(&plain));
    EXPECT_FALSE(IsOpenMessage(nullptr));
}

} // namespace
} // namespace Vaskel::Ui
