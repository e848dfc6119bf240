/*
 * Checks how a form opens, answers and closes, both in a modal loop and shown plainly. A recording
 * subclass logs its hooks in the order in which they run and lets a test set the outcome of the
 * close query and the close action. Modal tests install a hook through Answer() before calling
 * ShowModal, and the hook then clicks, presses keys or sets the result while the form is open.
 */
#include "Common/Ui/Form.h"

#include "Common/Ui/MessageBox.h"

#include <QApplication>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Vaskel::Ui {
namespace {

// Records its hooks; its close query and close action are set by the test.
class TfrmHooks : public TForm {
public:
    TfrmHooks()
    {
        btnOk->setObjectName(QStringLiteral("btnOk"));
        SetButtonModalResult(btnOk, mrOk);
        connect(btnOk, &QPushButton::clicked, this, &TfrmHooks::btnOkClick);
    }

    void btnOkClick()
    {
        // Logs the modal result as the handler finds it, so "btnOkClick 1" proves that mrOk was
        // set before the handler ran.
        calls.push_back("btnOkClick " + std::to_string(ModalResult()));
        if (keepOpen)
            SetModalResult(mrNone);
    }

    QPushButton* btnOk = new QPushButton(QStringLiteral("OK"), this);
    std::vector<std::string> calls;
    bool keepOpen = false;
    // With this and caHide as defaults a close succeeds and hides the form; a test changes one of
    // them to block the close or alter it.
    bool canClose = true;
    TCloseAction action = caHide;

protected:
    void FormShow() override { calls.push_back("FormShow"); }
    void FormHide() override { calls.push_back("FormHide"); }
    void FormCloseQuery(bool& answer) override
    {
        calls.push_back("FormCloseQuery");
        answer = canClose;
    }
    void FormClose(TCloseAction& closeAction) override
    {
        calls.push_back("FormClose");
        closeAction = action;
    }
};

class FormTest : public testing::Test {
protected:
    // The hook is static and must not survive into the next test, because it holds references to
    // this test's locals.
    ~FormTest() override { TForm::SetShowModalHook(nullptr); }

    // Answers the next modal form by running `answer` inside its loop.
    template <class F>
    void Answer(F answer)
    {
        // The callable is copied into the hook, but what it captures by reference must still live
        // when ShowModal runs.
        TForm::SetShowModalHook([answer](TForm&) { answer(); });
    }

    TfrmHooks form;
};

TEST_F(FormTest, AButtonsModalResultIsSetBeforeItsHandlerAndClosesTheForm)
{
    Answer([&] { form.btnOk->click(); });
    EXPECT_EQ(form.ShowModal(), mrOk);
    // The full order of a modal close: the query comes before the close action, and the form is
    // hidden last.
    EXPECT_EQ(form.calls, (std::vector<std::string>{"FormShow", "btnOkClick 1", "FormCloseQuery", "FormClose",
                                                    "FormHide"}));
    EXPECT_FALSE(form.isVisible());
}

TEST_F(FormTest, AHandlerThatResetsTheResultKeepsTheFormOpen)
{
    form.keepOpen = true;
    bool open = false;
    Answer([&] {
        form.btnOk->click();
        // Gives a pending close the chance to happen; without this the form might be visible
        // merely because nothing had been processed yet.
        QCoreApplication::processEvents();
        open = form.isVisible();
    });
    EXPECT_EQ(form.ShowModal(), mrCancel);   // the answer left it open: closed for the test
    EXPECT_TRUE(open);
}

TEST_F(FormTest, TheCloseQueryCanRefuse)
{
    form.canClose = false;
    bool open = false;
    Answer([&] {
        form.btnOk->click();
        QCoreApplication::processEvents();
        // A refused close also takes the result back to mrNone, although the click had set mrOk.
        open = form.isVisible() && form.ModalResult() == mrNone;
    });
    form.ShowModal();
    EXPECT_TRUE(open);
}

TEST_F(FormTest, TheCloseActionNoneKeepsTheFormOpen)
{
    // Shown without a modal loop, so the return value of close() tells directly whether the close
    // action let the form go.
    form.action = caNone;
    form.show();
    EXPECT_FALSE(form.close());
    EXPECT_TRUE(form.isVisible());
    form.action = caHide;
    EXPECT_TRUE(form.close());
    EXPECT_FALSE(form.isVisible());
}

TEST_F(FormTest, EscapeAndTheWindowsCloseGiveCancel)
{
    Answer([&] { QTest::keyClick(&form, Qt::Key_Escape); });
    EXPECT_EQ(form.ShowModal(), mrCancel);
    Answer([&] { form.close(); });
    EXPECT_EQ(form.ShowModal(), mrCancel);
    EXPECT_EQ(form.calls.back(), "FormHide");
}

TEST_F(FormTest, SettingTheResultInCodeClosesAModalForm)
{
    Answer([&] { form.SetModalResult(mrYes); });
    EXPECT_EQ(form.ShowModal(), mrYes);
}

TEST_F(FormTest, ACloseActionFreeDeletesTheForm)
{
    // Must be on the heap, since caFree makes the form delete itself; the QPointer turns null when
    // that has happened.
    QPointer<TfrmHooks> freed = new TfrmHooks;
    freed->action = caFree;
    freed->show();
    freed->close();
    // The deletion is deferred to an event, and no event loop runs here, so the event is delivered
    // by hand.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(freed.isNull());
}

TEST_F(FormTest, ShowingWithoutAModalLoopIgnoresTheResult)
{
    form.show();
    form.btnOk->click();
    QCoreApplication::processEvents();
    EXPECT_TRUE(form.isVisible());
    // The click still stores mrOk; without ShowModal nobody acts on it and the form stays open.
    EXPECT_EQ(form.ModalResult(), mrOk);
}

} // namespace
} // namespace Vaskel::Ui
