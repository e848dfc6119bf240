/*
 * Drives TfrmAsk without a user: each test that opens the dialog first installs a show-modal hook
 * through AnswerWith, then calls Message, YesNo or ShowMessage, and the hook presses keys or
 * buttons in place of the event loop. What is true only while the dialog is open is copied into
 * locals by the hook and checked after the call returns. Widths, heights and button positions
 * depend on fonts, so they are mostly compared with measured or related values, not with fixed
 * numbers.
 */
#include "Programs/Trevalo/Common/AskForm.h"

#include "Common/Ui/Application.h"
#include "Common/Ui/MessageBox.h"
#include "testing/FormCheck/FormCheck.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using namespace Vaskel::Shell;
using Vaskel::Ui::TForm;

namespace {

// The program's name, as the desktop adds it to every title, for the life of the object.
class ScopedProgramName {
public:
    // The old name is read in the initialiser list, before the body replaces it; the destructor
    // needs it to put the title back.
    explicit ScopedProgramName(const QString& name) : m_previous(QGuiApplication::applicationDisplayName())
    {
        QGuiApplication::setApplicationDisplayName(name);
    }
    ~ScopedProgramName() { QGuiApplication::setApplicationDisplayName(m_previous); }

private:
    QString m_previous;
};

// Answers the dialog through `answer` instead of a user, for one call.
class AskFormTest : public ::testing::Test {
protected:
    // The cast is unchecked, so only a TfrmAsk may be shown modally while the hook is in place.
    // The answer is copied into the hook, but what it captures by reference must outlive the call
    // that shows the dialog.
    template <class Answer>
    void AnswerWith(Answer answer)
    {
        m_previous = TForm::SetShowModalHook([answer](TForm& form) { answer(static_cast<TfrmAsk&>(form)); });
    }
    ~AskFormTest() override { TForm::SetShowModalHook(m_previous); }

    // The key goes to the focused control, as from a keyboard, and so passes through the form's
    // key preview; the form itself is the target when nothing has the focus. Pending events are
    // processed before returning, so the caller sees the finished effect.
    static void Key(TfrmAsk& form, Qt::Key key)
    {
        QWidget* target = form.focusWidget() != nullptr ? form.focusWidget() : &form;
        QTest::keyClick(target, key);
        QCoreApplication::processEvents();
    }

    TfrmAsk ask;
    TForm::ShowModalHook m_previous;
};

TEST_F(AskFormTest, ShortMessageGetsTheLeastSizeAndAnOkButton)
{
    // A one-letter program name keeps the window title short, so that the title does not push the
    // width above the least 300.
    const ScopedProgramName program("T");
    bool shownAsExpected = false;
    AnswerWith([&](TfrmAsk& form) {
        // isHidden() tells what was asked of each button itself, whatever the state of its
        // parents, so it shows which buttons the dialog chose.
        shownAsExpected = !form.btnOk->isHidden() && form.btnCancel->isHidden() && form.btnYes->isHidden() &&
                          form.btnNo->isHidden() && form.btnOk->text() == "OK" && form.focusWidget() == form.btnOk &&
                          form.PagesAsk->currentWidget() == form.tabMessage && form.windowTitle() == "Title";
        QTest::mouseClick(form.btnOk, Qt::LeftButton);
    });
    EXPECT_EQ(ask.Message("Title", "Saved."), 1);
    EXPECT_TRUE(shownAsExpected);
    EXPECT_EQ(ask.width(), 300);
    EXPECT_EQ(ask.height(), 150);
    // The label stands in the middle of the pages.
    EXPECT_EQ(ask.lblMessage->x(), ask.PagesAsk->width() / 2 - ask.lblMessage->width() / 2);
    // Each half is rounded down by itself, which may differ by a pixel from halving the
    // difference: sizes 300 and 41 give 150 - 20 = 130, while (300 - 41) / 2 is 129.
    EXPECT_EQ(ask.lblMessage->y(), ask.PagesAsk->height() / 2 - ask.lblMessage->height() / 2);
}

// The desktop shows "caption — program" in the title bar, with the window's
// icon and three buttons (some 100 pixels): a short question under a long
// caption is as wide as that, at both font sizes; the shared dialog is
// narrow again under a short caption.
TEST_F(AskFormTest, TheTitleIsWholeAboveAShortQuestion)
{
    const ScopedProgramName program("Vaskel Corvane");
    const std::string caption = "Delete selected and all items in it?";
    for (const double scale : {1.0, 1.5}) {
        Vaskel::Testing::ScopedFontScale font(scale);
        // Made after the font scale is set, so the dialog is built with the scaled font; the
        // fixture's own dialog already exists by then.
        TfrmAsk asked;
        int shownWidth = 0;
        AnswerWith([&](TfrmAsk& form) {
            shownWidth = form.width();
            QTest::mouseClick(form.btnYes, Qt::LeftButton);
        });
        EXPECT_EQ(asked.YesNo(caption, "Delete?"), 6);
        // Putting the hook back before the next AnswerWith lets m_previous again receive the hook
        // found before the test, not this lambda.
        TForm::SetShowModalHook(m_previous);
        // The title is measured in the bold title font of the desktop, not in the dialog's own
        // font; a title 420 pixels long asks for a dialog at least 520 wide.
        QFont titleFont = QFontDatabase::systemFont(QFontDatabase::TitleFont);
        titleFont.setBold(true);
        const int title = QFontMetrics(titleFont).horizontalAdvance(QString::fromStdString(caption) +
                                                                    QStringLiteral(" \u2014 Vaskel Corvane"));
        EXPECT_GE(shownWidth, title + 100) << scale;
        // The buttons stand inside the wider dialog.
        EXPECT_LE(asked.btnNo->geometry().right(), asked.panBottom->width()) << scale;

        AnswerWith([](TfrmAsk& form) { QTest::mouseClick(form.btnOk, Qt::LeftButton); });
        asked.Message("Saved", "Saved.");
        // The same dialog is used a second time: its width must be worked out afresh for each
        // caption, not only grow.
        EXPECT_LT(asked.width(), shownWidth) << scale;
        TForm::SetShowModalHook(m_previous);
    }
}

TEST_F(AskFormTest, LongMessageWidensTheDialog)
{
    // One unbroken run of wide letters, so the label has no space at which to wrap.
    const std::string text(120, 'W');
    AnswerWith([](TfrmAsk& form) { QTest::mouseClick(form.btnOk, Qt::LeftButton); });
    ask.Message("Title", text + "\n" + text + "\n" + text);
    // 260 is where the label starts to decide the width, as 260 + 40 is the least width of 300.
    // Likewise a label up to 30 high leaves the height at 150, since 30 + 40 + 80 = 150.
    EXPECT_GT(ask.lblMessage->width(), 260);
    EXPECT_EQ(ask.width(), ask.lblMessage->width() + 40);
    EXPECT_EQ(ask.height(), std::max(150, ask.lblMessage->height() + TfrmAsk::BottomHeight + 80));
}

TEST_F(AskFormTest, KeysAnswerByTheShownButtons)
{
    // Return and the keypad's Enter are different key codes in Qt, and both appear in the table.
    // Escape on the message form is left to a test of its own, because it gives no answer there.
    struct Case {
        const char* name;
        int form;   // 0 message, 1 Yes/No, 2 text
        Qt::Key key;
        int result;
    };
    const Case cases[] = {
        {"Enter on Yes/No", 1, Qt::Key_Return, 6},
        {"Escape on Yes/No", 1, Qt::Key_Escape, 7},
        {"Enter on text", 2, Qt::Key_Return, 1},
        {"Escape on text", 2, Qt::Key_Escape, 2},
        {"Enter on message", 0, Qt::Key_Enter, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AnswerWith([&c](TfrmAsk& form) { Key(form, c.key); });
        // Two strings choose the message overload, three the text form. All cases share one
        // dialog, so a result left over from the case before would show up here.
        const int result = c.form == 0 ? ask.Message("M", "Message")
                           : c.form == 1 ? ask.YesNo("Q", "Delete?")
                                         : ask.Message("T", "Name:", "x");
        EXPECT_EQ(result, c.result);
    }
}

TEST_F(AskFormTest, EscapeOnTheMessageFormDoesNothing)
{
    bool stayedOpen = false;
    AnswerWith([&](TfrmAsk& form) {
        Key(form, Qt::Key_Escape);
        // A modal result of 0 means not answered yet. The click on OK then ends the dialog, and
        // the 1 returned below comes from that click.
        stayedOpen = form.isVisible() && form.ModalResult() == 0;
        QTest::mouseClick(form.btnOk, Qt::LeftButton);
    });
    EXPECT_EQ(ask.Message("M", "Message"), 1);
    EXPECT_TRUE(stayedOpen);
}

TEST_F(AskFormTest, LastButtonOfTheListStandsRightmost)
{
    int noLeft = 0;
    int yesLeft = 0;
    int margin = 0;
    AnswerWith([&](TfrmAsk& form) {
        noLeft = form.btnNo->x();
        yesLeft = form.btnYes->x();
        margin = form.panRight->x();
        Key(form, Qt::Key_Escape);
    });
    ask.YesNo("Q", "Delete?");
    // At least the usual 73 pixels wide, 8 apart.
    EXPECT_LE(noLeft, margin - 73);
    // Buttons are laid out from the right margin leftwards. With the margin at 290 and both
    // buttons 73 wide, No stands at 290 - 73 = 217 and Yes at 217 - 8 - 73 = 136.
    EXPECT_EQ(noLeft, margin - ask.btnNo->width());
    EXPECT_EQ(yesLeft, noLeft - 8 - ask.btnYes->width());

    int cancelLeft = 0;
    int okLeft = 0;
    AnswerWith([&](TfrmAsk& form) {
        cancelLeft = form.btnCancel->x();
        okLeft = form.btnOk->x();
        Key(form, Qt::Key_Escape);
    });
    ask.Message("T", "Name:", "x");
    // On the text form Cancel is the rightmost: with OK at 136 and 73 wide, Cancel starts at 136 +
    // 73 + 8 = 217.
    EXPECT_EQ(cancelLeft, okLeft + ask.btnOk->width() + 8);
}

TEST_F(AskFormTest, TextFormGivesTheEditedTextAlsoOnCancel)
{
    const ScopedProgramName program("T");   // a title that fits the previous size
    QSize sizeBefore;
    AnswerWith([&](TfrmAsk& form) {
        // The default text must come up selected and focused, so that typing replaces it;
        // otherwise the result would hold "Team 1" as well as "Blue team".
        EXPECT_EQ(form.edtText->selectedText(), "Team 1");
        EXPECT_EQ(form.focusWidget(), form.edtText);
        QTest::keyClicks(form.edtText, "Blue team");
        Key(form, Qt::Key_Escape);
    });
    // A size other than the message form's least 300 by 150, so that a reset to that size would be
    // noticed.
    ask.resize(400, 200);
    sizeBefore = ask.size();
    EXPECT_EQ(ask.Message("New team", "Name:", "Team 1"), 2);
    EXPECT_EQ(ask.ResultText(), "Blue team");
    EXPECT_EQ(ask.size(), sizeBefore);   // the text form keeps the size of the previous use
    EXPECT_EQ(ask.AskType(), TfrmAsk::atText);
}

TEST_F(AskFormTest, ShowMessageIsCaptionedWithTheProgramName)
{
    QString caption;
    AnswerWith([&](TfrmAsk& form) {
        caption = form.windowTitle();
        QTest::mouseClick(form.btnOk, Qt::LeftButton);
    });
    EXPECT_EQ(ask.ShowMessage("Hello"), 1);
    // stem() drops the folder and the last extension, so a program file app.exe gives the caption
    // "app".
    EXPECT_EQ(caption.toStdString(), Vaskel::Ui::TApplication::ExeName().stem().string());
}

TEST_F(AskFormTest, AskTypesChooseTheirPage)
{
    // The order matters: atText stands between the message types, so atMessage2 has to switch back
    // to the message page, and atMemo comes last because the check after the loop expects its page
    // to be kept.
    const std::pair<unsigned char, QWidget*> cases[] = {
        {TfrmAsk::atMessage, ask.tabMessage}, {TfrmAsk::atYesNo, ask.tabMessage}, {TfrmAsk::atText, ask.tabText},
        {TfrmAsk::atMessage2, ask.tabMessage}, {TfrmAsk::atMemo, ask.tabMemo},
    };
    for (const auto& [type, page] : cases) {
        ask.FSetAskType(type);
        EXPECT_EQ(ask.PagesAsk->currentWidget(), page) << int(type);
    }
    ask.FSetAskType(9);   // another value keeps the page
    EXPECT_EQ(ask.PagesAsk->currentWidget(), ask.tabMemo);
}

// Each kind of question as it shows, at the usual font and one half larger:
// every text whole, nothing covered.
TEST_F(AskFormTest, EveryKindShowsItsTextsWholeAtTwoFontSizes)
{
    const std::string longLine = "The activity classes of this log differ from those of the user's profile; "
                                 "update the log's classes now?";
    for (const double scale : {1.0, 1.5}) {
        Vaskel::Testing::ScopedFontScale font(scale);
        TfrmAsk asked;
        std::vector<std::string> faults;
        std::string kind;
        // The hook captures kind by reference, so the value set before each call below labels the
        // faults found during that call.
        AnswerWith([&](TfrmAsk& form) {
            form.show();
            for (const std::string& fault : Vaskel::Testing::FormFaults(form))
                faults.push_back(kind + ": " + fault);
            // Closes without choosing an answer; the results of the four calls are not looked at.
            form.close();
        });
        kind = "message";
        asked.Message("Analysis", "Done.");
        kind = "long message";
        asked.Message("Analysis", longLine + "\n" + longLine);
        kind = "question";
        asked.YesNo("Activity classes", longLine);
        kind = "text";
        asked.Message("Rename", "New name of the program", "Intervals");
        // Checked once after all kinds, so a failure lists the faults of each kind together.
        EXPECT_THAT(faults, ::testing::IsEmpty()) << scale;
        TForm::SetShowModalHook(m_previous);
    }
}

} // namespace
