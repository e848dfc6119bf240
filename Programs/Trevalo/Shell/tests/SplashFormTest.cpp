/*
 * Checks the size, idle timer and label position of a new splash, then that a click makes it
 * delete itself.
 */
#include "Programs/Trevalo/Shell/SplashForm.h"

#include <QLabel>
#include <QPointer>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

using namespace Vaskel::Shell;

namespace {

TEST(SplashFormTest, ClickClosesAndFreesTheSplash)
{
    QPointer<TfrmZkSplash> splash = new TfrmZkSplash();
    EXPECT_EQ(splash->size(), QSize(639, 375));
    EXPECT_FALSE(splash->Timer1->isActive());
    splash->show();
    // The version stands on the picture where the product's splash has it.
    EXPECT_EQ(splash->lblVersion->mapTo(splash.data(), QPoint()), QPoint(256, 100));
    QTest::mouseClick(splash, Qt::LeftButton);
    // No event loop runs here, so the deletion the click posted is delivered by hand; the QPointer
    // turns null with it.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(splash.isNull());
}

} // namespace
