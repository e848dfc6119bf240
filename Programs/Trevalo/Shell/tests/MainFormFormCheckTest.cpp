// The frames docked in the main window at two font sizes: every text
// whole, nothing covered; a collapsed bottom area shows its front frame's
// whole title.
#include "Common/Ui/BaseFrame.h"
#include "Programs/Trevalo/DeviceSettings/DeviceSettingsFrame.h"
#include "Programs/Trevalo/Graphs/GraphHolderFrame.h"
#include "Programs/Trevalo/LogDetails/LogDetailsFrame.h"
#include "Programs/Trevalo/LogDetails/Model/ApplicationLogic.h"
#include "Programs/Trevalo/Shell/tests/MainFormFixture.h"
#include "testing/FormCheck/FormCheck.h"

#include <QLabel>
#include <QToolButton>

#include <gmock/gmock.h>

using namespace Vaskel;
using namespace Vaskel::Shell;

namespace {

using MainFormCheck = Shell::Testing::MainFormFixture;

TEST_F(MainFormCheck, TheDockedFramesShowEveryTextWholeAtTwoFontSizes)
{
    const int user = NewUser();
    for (const double scale : {1.0, 1.5}) {
        Vaskel::Testing::ScopedFontScale font(scale);
        AnswerLogin(user);
        ShowForm();
        ASSERT_FALSE(form->FirstShowPending());
        // The graph area is in front once a log is chosen (an earlier window
        // of this process may have left the empty frame in front).
        Training::ApplicationLogic::Instance().ShowEmptyFrame.SetValue(false);
        ASSERT_TRUE(ProcessEventsUntil([&] { return form->fraGraphHolder->isVisible(); }));
        form->resize(1000, 700);
        QCoreApplication::processEvents();
        const std::pair<const char*, QWidget*> frames[] = {{"log details", form->fraLogDetails},
                                                           {"graphs", form->fraGraphHolder},
                                                           {"device settings", form->fraDeviceSettings},
                                                           {"items", form->itemsFrame}};
        for (const auto& [name, frame] : frames) {
            ASSERT_NE(frame, nullptr) << name;
            // A frame shown late (the graph area) is laid out by the events it posts.
            QWidget* const shown = frame;
            ProcessEventsUntil([shown] { return Vaskel::Testing::FormFaults(*shown).empty(); });
            EXPECT_THAT(Vaskel::Testing::FormFaults(*frame), ::testing::IsEmpty()) << name << " at " << scale;
        }
        form.reset();
    }
}

TEST_F(MainFormCheck, ACollapsedBottomAreaShowsTheFrontFramesWholeTitle)
{
    AnswerLogin(NewUser());
    ShowForm();
    form->resize(1000, 700);
    QCoreApplication::processEvents();
    Ui::TfraBaseFrame* front = nullptr;
    for (QObject* child : form->panBottom->children())
        if (auto* frame = qobject_cast<Ui::TfraBaseFrame*>(child); frame != nullptr && frame->isVisible())
            front = frame;   // the last child is in front
    ASSERT_NE(front, nullptr);
    front->imgRedRight->click();
    QCoreApplication::processEvents();
    EXPECT_EQ(form->panBottom->height(), 20);
    EXPECT_EQ(front->geometry(), form->panBottom->rect());
    EXPECT_GE(front->lblTitle->height(), 20);
    EXPECT_FALSE(front->imgRedRightMinimized->isHidden());
    EXPECT_GE(front->lblTitle->width(), front->lblTitle->sizeHint().width());
    EXPECT_GE(front->lblTitle->height(), front->lblTitle->sizeHint().height());
}

} // namespace
