// The widgets under test need a QApplication, and the posted functors a live
// application object, before the first test runs. Runs on the offscreen
// platform unless the environment chooses another.
#include "Common/Ui/Application.h"

#include <QApplication>

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    testing::InitGoogleTest(&argc, argv);
    QApplication qtApplication(argc, argv);
    Vaskel::Ui::TApplication application;
    return RUN_ALL_TESTS();
}
