#include "testing/FormCheck/FormCheck.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QSizeGrip>
#include <QWidget>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using Vaskel::Testing::FormFaults;
using Vaskel::Testing::ScopedFontScale;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

// Placed by hand, as a form without layouts is: fine at one font size,
// cut at a larger one.
struct HandPlacedForm {
    QWidget window;
    QLabel* label = new QLabel("Measurement units", &window);
    QCheckBox* box = new QCheckBox("Smoker", &window);

    HandPlacedForm()
    {
        label->setObjectName("lblUnits");
        box->setObjectName("cbxSmoker");
        window.resize(300, 100);
        label->setGeometry(8, 8, label->sizeHint().width(), label->sizeHint().height());
        box->setGeometry(8, 40, box->sizeHint().width(), box->sizeHint().height());
        window.show();
    }
};

TEST(FormFaults, NamesWhatIsCutOrCovered)
{
    HandPlacedForm form;
    EXPECT_THAT(FormFaults(form.window), IsEmpty());

    form.label->resize(form.label->width() - 10, form.label->height());
    form.box->move(8, 12);   // over the label
    const std::vector<std::string> faults = FormFaults(form.window);
    ASSERT_EQ(faults.size(), 2u) << ::testing::PrintToString(faults);
    EXPECT_THAT(faults[0] + faults[1], ::testing::HasSubstr("lblUnits: "));
    EXPECT_THAT(faults[0] + faults[1], ::testing::HasSubstr("is smaller than its size hint"));
    EXPECT_THAT(faults[0] + faults[1], ::testing::HasSubstr("overlaps"));

    form.box->move(250, 40);   // half past the window's edge
    form.label->resize(form.label->sizeHint());
    EXPECT_THAT(FormFaults(form.window), ElementsAre("cbxSmoker reaches past the edge of QWidget"));
}

TEST(FormFaults, ALargerFontShowsWhatHandPlacementCuts)
{
    std::vector<std::string> handPlaced;
    std::vector<std::string> laidOut;
    {
        HandPlacedForm form;   // sized at the usual font
        ScopedFontScale larger(1.5);
        handPlaced = FormFaults(form.window);

        QWidget window;
        auto* grid = new QGridLayout(&window);
        grid->addWidget(new QLabel("Measurement units"), 0, 0);
        grid->addWidget(new QCheckBox("Smoker"), 1, 0);
        grid->addWidget(new QPushButton("Reset history"), 2, 0);
        window.show();
        laidOut = FormFaults(window);
    }
    EXPECT_THAT(handPlaced, ::testing::Not(IsEmpty()));
    EXPECT_THAT(laidOut, IsEmpty());
}

TEST(FormFaults, ASizeGripMayLieOverAPanelButNotOverItsText)
{
    QWidget window;
    window.resize(200, 80);
    auto* panel = new QWidget(&window);
    panel->setObjectName("Panel1");
    panel->setGeometry(0, 40, 200, 40);
    auto* button = new QPushButton("Cancel", panel);
    button->setObjectName("btnCancel");
    auto* grip = new QSizeGrip(&window);
    grip->setGeometry(184, 64, 16, 16);
    button->setGeometry(20, 4, button->sizeHint().width(), button->sizeHint().height());
    window.show();
    EXPECT_THAT(FormFaults(window), IsEmpty());

    button->setGeometry(200 - button->sizeHint().width(), 40 - button->sizeHint().height(),
                        button->sizeHint().width(), button->sizeHint().height());
    EXPECT_THAT(FormFaults(window), ElementsAre("the size grip covers btnCancel"));
}

} // namespace
