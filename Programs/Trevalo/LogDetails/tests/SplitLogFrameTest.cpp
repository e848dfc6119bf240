// The split confirmation dialog: its curves and its answers.
#include "Common/Ui/MessageBox.h"
#include "Programs/Trevalo/LogDetails/SplitLogFrame.h"
#include "Programs/Trevalo/LogDetails/tests/FrameFixture.h"
#include "testing/FormCheck/FormCheck.h"

#include <QPushButton>
#include <QTabWidget>

#include <gmock/gmock.h>

#include <cmath>

#include <qcustomplot.h>

namespace {

using namespace Vaskel;
using Training::TfrmSplitLog;

// The frame binds the application logic's details, as in the program.
using SplitLogFrame = Testing::FrameFixture;

TEST_F(SplitLogFrame, CurvesRunOverTheSamplesTimes)
{
    TfrmSplitLog form(nullptr);
    form.fraSplitLog1->ShowCurves(std::vector<int>(1800, 140), {}, 2);
    const QCPGraph* heartRate = form.fraSplitLog1->Series1;
    ASSERT_EQ(heartRate->data()->size(), 1800);
    EXPECT_EQ(heartRate->data()->at(1799)->key, 3598.0);
    EXPECT_EQ(heartRate->pen().color(), QColor(Qt::red));
    EXPECT_TRUE(form.fraSplitLog1->Series2->data()->isEmpty());   // no effort samples
    // The curves lie one above the other.
    EXPECT_NE(heartRate->valueAxis()->axisRect(), form.fraSplitLog1->Series2->valueAxis()->axisRect());
    // The time axis reads as the log's time, a label every ten minutes; the dialog has a title.
    form.fraSplitLog1->ExerciseDataChart->replot();
    const QVector<QString> labels = heartRate->keyAxis()->tickVectorLabels();
    ASSERT_GE(labels.size(), 2);
    EXPECT_EQ(labels[0], "00:00:00");
    EXPECT_EQ(labels[1], "00:10:00");
    EXPECT_EQ(form.windowTitle(), "Split log");
}

TEST_F(SplitLogFrame, CurvesBreakWhereNothingWasHeard)
{
    // 60 samples 2 s apart; the part heard nothing from 40 s to 60 s:
    // samples 20 to 29.
    TfrmSplitLog form(nullptr);
    form.fraSplitLog1->ShowCurves(std::vector<int>(60, 140), std::vector<double>(60, 12.5), 2, {{40, 60}});
    for (const QCPGraph* curve : {form.fraSplitLog1->Series1, form.fraSplitLog1->Series2}) {
        ASSERT_EQ(curve->data()->size(), 60);
        for (int i = 0; i < 60; ++i)
            EXPECT_EQ(std::isnan(curve->data()->at(i)->value), i >= 20 && i < 30) << i;
    }
}

TEST_F(SplitLogFrame, OnlyOkKeepsTheSplit)
{
    struct Case {
        const char* press;
        int result;
    };
    for (const Case& c : {Case{"btnOk", Ui::mrOk}, Case{"LMDButton1", Ui::mrCancel}, Case{nullptr, Ui::mrCancel}}) {
        TfrmSplitLog form(nullptr);
        const auto previous = Ui::TForm::SetShowModalHook([&](Ui::TForm& shown) {
            if (c.press != nullptr)
                shown.findChild<QPushButton*>(c.press)->click();
            else
                shown.CloseForm();
        });
        EXPECT_EQ(form.ShowModal(), c.result) << (c.press ? c.press : "window closed");
        Ui::TForm::SetShowModalHook(previous);
    }
}

TEST_F(SplitLogFrame, EveryTextIsWholeOnBothPagesAtTwoFontSizes)
{
    for (const double scale : {1.0, 1.5}) {
        Testing::ScopedFontScale font(scale);
        TfrmSplitLog form(nullptr);
        form.show();
        for (QWidget* page : {form.fraSplitLog1->tsLogDetails, form.fraSplitLog1->tsLogDetails2}) {
            form.fraSplitLog1->pcLogDetails->setCurrentWidget(page);
            EXPECT_THAT(Testing::FormFaults(form), ::testing::IsEmpty())
                << page->objectName().toStdString() << " at " << scale;
        }
    }
}

} // namespace
