// While an exchange runs, user input reaches only the wait window, and a
// message that opens meanwhile: the user can answer it.
#include "Programs/Trevalo/Community/KvExchangeWait.h"

#include "Common/Ui/MessageBox.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <chrono>
#include <future>

namespace Vaskel::CommunityUi {
namespace {

TEST(KvExchangeWaitTest, AMessageOpenedWhileTheExchangeRunsIsAnsweredByTheUser)
{
    QWidget wait;
    wait.show();
    std::promise<void> answered;
    std::future<void> answeredSeen = answered.get_future();
    int result = -1;
    bool clicked = false;
    // Inside the exchange's loop: a message opens, and the user presses its OK button.
    QTimer::singleShot(0, [&] {
        QTimer press;
        QObject::connect(&press, &QTimer::timeout, [&] {
            for (QWidget* window : QApplication::topLevelWidgets()) {
                auto* box = qobject_cast<QMessageBox*>(window);
                if (box == nullptr || !box->isVisible())
                    continue;
                if (!clicked) {
                    clicked = true;
                    QTest::mouseClick(box->button(QMessageBox::Ok), Qt::LeftButton);
                } else {
                    box->done(QMessageBox::Cancel);   // the click was held back: fail, do not hang
                }
            }
        });
        press.start(50);
        result = Ui::MessageDlg("The connection was lost.", Ui::mtError, Ui::mbOK);
        answered.set_value();
    });
    // The exchange's work ends once the message has been answered, or after a generous bound.
    KvExchangeWait(&wait).Run([&] { answeredSeen.wait_for(std::chrono::seconds(20)); });
    EXPECT_TRUE(clicked);
    EXPECT_EQ(result, Ui::mrOk);
}

} // namespace
} // namespace Vaskel::CommunityUi
