/*
 * Exercises adapters that stand between an input control and a model and hold back what the user
 * entered until its group is published. An entry first reaches its adapter, by Commit() or by the
 * control's own change, and PublishCommitData(true, group) then writes it to the model and returns
 * the control whose entry was refused, or null. PublishCommitData(false, group) drops the entries
 * and shows the models again. The fixture drives this path through a small form, with keys and
 * clicks sent by QTest. The last two tests run the same form inside ShowModal, where a hook plays
 * the user.
 */
#include "Common/Ui/CommittingAdapters.h"

#include "Common/SWToolkit/Acceptors.h"
#include "Common/SWToolkit/LocaleSettings.h"
#include "Common/Ui/Form.h"
#include "Common/Ui/MessageBox.h"
#include "TextModels.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace Vaskel::Ui {
namespace {

using BuilderToolkit::PublishCommitData;
using BuilderToolkit::TCommittingBooleanAdapter;
using BuilderToolkit::TCommittingEditAdapter;
using BuilderToolkit::TCommittingGroupAdapter;
using BuilderToolkit::TCommittingSelectionAdapter;
using ModelToolkit::TSelectionModel;
using ModelToolkit::TTextModel;
using ModelToolkit::TValueModel;
using Testing::RewritingTextModel;

// The group number decides which adapters a publish reaches. An adapter that a test builds itself
// with mainGroup is published together with those of the form.
constexpr int mainGroup = 1;
constexpr int otherGroup = 2;

// The models behind the test form.
struct FormModels {
    // Uses the locale's separator so that the expected texts hold in any locale: Decimal("70",
    // "5") gives "70.5" or "70,5". It reads no member, so the initializer of weight may call it
    // while the object is still being built.
    std::string Decimal(const char* whole, const char* fraction) const
    {
        return std::string(whole) + SwToolkit::LocaleSettings::Instance().DecimalSeparator() + fraction;
    }

    TTextModel name{"Anna"};
    // The validator is what makes a typed letter unacceptable here; name has none and takes any
    // text.
    TTextModel count{"5", &SwToolkit::LocaleSettings::Instance().IntegerValidator()};
    // Keeps one decimal of what is written; refuses (keeps the old text) above 100.
    RewritingTextModel weight{Decimal("70", "5"), [](const std::string& written, const std::string& old) {
        const char separator = SwToolkit::LocaleSettings::Instance().DecimalSeparator();
        const std::size_t at = written.find(separator);
        // stoi stops at the separator, so "72.50" is judged as 72, and "100.5" passes because 100
        // is not above 100. The text must begin with a number, since stoi throws otherwise.
        if (std::stoi(written) > 100)
            return old;
        // The two extra characters are the separator and one digit: in "72.50" the separator is at
        // 2, and substr(0, 4) leaves "72.5". A text without a separator is kept whole.
        return at == std::string::npos ? written : written.substr(0, at + 2);
    }};
    TValueModel<bool> active{true};
    TSelectionModel kind{{"run", "ride", "swim"}, 0};
    TSelectionModel sex{{"female", "male"}, 0};
    TTextModel other{"other"};
};

// A dialog of two groups: everything but edtOther commits with OK.
class TfrmTest : public TForm {
public:
    // The models are held by reference and the adapters get their addresses, so they must outlive
    // the form.
    TfrmTest(FormModels& models) : m_models(models)
    {
        setObjectName(QStringLiteral("frmTest"));
        auto* layout = new QVBoxLayout(this);
        for (QWidget* control : std::initializer_list<QWidget*>{edtName, edtCount, edtWeight, chkActive, cmbKind,
                                                                 rgrSex, edtOther, btnOk, btnCancel})
            layout->addWidget(control);
        edtName->setObjectName(QStringLiteral("edtName"));
        edtCount->setObjectName(QStringLiteral("edtCount"));
        edtWeight->setObjectName(QStringLiteral("edtWeight"));
        btnOk->setObjectName(QStringLiteral("btnOk"));

        // The result is already set when the clicked handler runs, which is why btnOkClick can
        // still take mrOk back.
        SetButtonModalResult(btnOk, mrOk);
        SetButtonModalResult(btnCancel, mrCancel);
        connect(btnOk, &QPushButton::clicked, this, &TfrmTest::btnOkClick);
        connect(btnCancel, &QPushButton::clicked, this, &TfrmTest::btnCancelClick);
        connect(edtName, &QLineEdit::editingFinished, this, &TfrmTest::edtNameExit);
        connect(edtWeight, &QLineEdit::editingFinished, this, &TfrmTest::edtWeightExit);
        connect(edtOther, &QLineEdit::editingFinished, this, &TfrmTest::edtOtherExit);
    }

    // A destructor body runs before the members are destroyed, so the adapters still exist when
    // ReleaseControls is called.
    ~TfrmTest() override { ReleaseControls(this); }

    void btnOkClick()
    {
        // A non-null result is the control whose entry the model refused. Resetting the result to
        // mrNone then keeps a modal dialog open for the correction.
        rejected = PublishCommitData(true, mainGroup);
        if (rejected)
            SetModalResult(mrNone);
    }
    // Nothing can be refused when the models are merely shown again, so mrCancel stays in place
    // and the dialog closes.
    void btnCancelClick() { PublishCommitData(false, mainGroup); }
    void edtNameExit() { nameAdapter.Commit(); }
    void edtWeightExit() { weightAdapter.Commit(); }
    void edtOtherExit() { otherAdapter.Commit(); }

    // The order of the members matters: default initializers run from top to bottom, and the
    // adapters further down need both m_models and the controls.
    FormModels& m_models;
    QLineEdit* edtName = new QLineEdit(this);
    QLineEdit* edtCount = new QLineEdit(this);
    QLineEdit* edtWeight = new QLineEdit(this);
    QCheckBox* chkActive = new QCheckBox(this);
    QComboBox* cmbKind = new QComboBox(this);
    TRadioGroup* rgrSex = new TRadioGroup(this);
    QLineEdit* edtOther = new QLineEdit(this);
    QPushButton* btnOk = new QPushButton(QStringLiteral("OK"), this);
    QPushButton* btnCancel = new QPushButton(QStringLiteral("Cancel"), this);
    // Keeps the outcome of the last OK click for the tests; null means that the whole group was
    // accepted.
    QWidget* rejected = nullptr;

    TCommittingEditAdapter<QLineEdit> nameAdapter{edtName, &m_models.name, mainGroup};
    // With true the adapter takes over the text at each change. That is why edtCount needs no
    // editingFinished handler, unlike the other edits.
    TCommittingEditAdapter<QLineEdit> countAdapter{edtCount, &m_models.count, mainGroup, true};
    TCommittingEditAdapter<QLineEdit> weightAdapter{edtWeight, &m_models.weight, mainGroup};
    TCommittingBooleanAdapter<QCheckBox> activeAdapter{chkActive, &m_models.active, mainGroup};
    TCommittingSelectionAdapter<QComboBox> kindAdapter{cmbKind, &m_models.kind, mainGroup};
    // The 2 is the number of columns the adapter gives the radio group.
    TCommittingGroupAdapter<TRadioGroup> sexAdapter{rgrSex, &m_models.sex, mainGroup, 2};
    // Being in the other group, this entry is touched neither by OK nor by Cancel.
    TCommittingEditAdapter<QLineEdit> otherAdapter{edtOther, &m_models.other, otherGroup};
};

class CommittingAdaptersTest : public testing::Test {
protected:
    void SetUp() override
    {
        form.show();
        // Qt gives the keyboard focus to widgets of the active window. Without this, leaving an
        // edit would not raise editingFinished, and its text would not reach the adapter.
        QApplication::setActiveWindow(&form);
    }

    // Types into an edit as the user does and leaves it with Tab.
    void Enter(QLineEdit* edit, const QString& text)
    {
        edit->setFocus();
        edit->selectAll();
        QTest::keyClicks(edit, text);
        // Tab takes the focus away, QLineEdit emits editingFinished, and the form's handler calls
        // Commit() on the adapter. The model is still unchanged after that.
        QTest::keyClick(edit, Qt::Key_Tab);
    }

    static std::string Text(const ModelToolkit::ITextModel& model) { return ModelToolkit::ReadText(model); }

    // Turns an unexpected message box into a test failure and answers it, so that the run does not
    // wait for a user. As the first member it is in force before the form is built and until after
    // the form is gone.
    ScopedMessageAnswer noBoxes{[](const MessageRequest& request) {
        ADD_FAILURE() << "unexpected message: " << request.text;
        return int(mrOk);
    }};
    // Declared before the form, so the models are built first and destroyed last.
    FormModels models;
    TfrmTest form{models};
};

TEST_F(CommittingAdaptersTest, ControlsShowTheirModelsAtTheStart)
{
    // Nothing but the construction of the adapters has filled the controls; the items of the combo
    // box and the radio group come from the models as well.
    EXPECT_EQ(form.edtName->text(), QStringLiteral("Anna"));
    EXPECT_EQ(form.edtCount->text(), QStringLiteral("5"));
    EXPECT_TRUE(form.chkActive->isChecked());
    EXPECT_EQ(form.cmbKind->count(), 3);
    EXPECT_EQ(form.cmbKind->currentText(), QStringLiteral("run"));
    EXPECT_EQ(form.rgrSex->Items(), (QStringList{"female", "male"}));
    EXPECT_EQ(form.rgrSex->Columns(), 2);
    EXPECT_EQ(form.rgrSex->ItemIndex(), 0);
}

TEST_F(CommittingAdaptersTest, EntriesWaitForTheCommit)
{
    Enter(form.edtName, QStringLiteral("Berit"));
    // The check box and the combo box have no handler in the form; their adapters notice the
    // change themselves.
    form.chkActive->click();
    form.cmbKind->setCurrentIndex(2);
    EXPECT_EQ(Text(models.name), "Anna");
    EXPECT_TRUE(models.active.GetValue());
    EXPECT_EQ(models.kind.GetSelection(), 0);

    QTest::mouseClick(form.btnOk, Qt::LeftButton);
    EXPECT_EQ(form.rejected, nullptr);
    EXPECT_EQ(Text(models.name), "Berit");
    EXPECT_FALSE(models.active.GetValue());
    EXPECT_EQ(models.kind.GetSelection(), 2);
}

TEST_F(CommittingAdaptersTest, ATypedCharacterTheModelRejectsIsUndoneAtOnce)
{
    form.edtCount->setFocus();
    // Puts the cursor behind the "5" without selecting it, so the keys append: "51", "512", and
    // then "512x", which the integer validator refuses and the edit takes back.
    form.edtCount->end(false);
    QTest::keyClicks(form.edtCount, QStringLiteral("12x"));
    EXPECT_EQ(form.edtCount->text(), QStringLiteral("512"));
    EXPECT_EQ(Text(models.count), "5");   // nothing reaches the model before the commit

    QTest::mouseClick(form.btnOk, Qt::LeftButton);
    EXPECT_EQ(Text(models.count), "512");
}

TEST_F(CommittingAdaptersTest, ACommitOfOneGroupLeavesTheOtherAlone)
{
    Enter(form.edtName, QStringLiteral("Berit"));
    // Leaving edtOther hands its text to the adapter, yet the OK click publishes mainGroup, so the
    // entry stays pending and visible.
    Enter(form.edtOther, QStringLiteral("typed"));
    QTest::mouseClick(form.btnOk, Qt::LeftButton);
    EXPECT_EQ(Text(models.name), "Berit");
    EXPECT_EQ(Text(models.other), "other");
    EXPECT_EQ(form.edtOther->text(), QStringLiteral("typed"));

    PublishCommitData(false, mainGroup);   // nothing pending in the main group any more
    EXPECT_EQ(form.edtOther->text(), QStringLiteral("typed"));
    // The entry has outlasted a commit and a reset of the main group and is written by the publish
    // of its own group.
    PublishCommitData(true, otherGroup);
    EXPECT_EQ(Text(models.other), "typed");
}

TEST_F(CommittingAdaptersTest, CancelShowsEveryModelAgain)
{
    Enter(form.edtName, QStringLiteral("Berit"));
    form.chkActive->click();
    form.cmbKind->clear();   // even the items come back
    // Chooses "male"; the group must return to index 0, the model's selection.
    form.rgrSex->Button(1)->click();

    QTest::mouseClick(form.btnCancel, Qt::LeftButton);
    EXPECT_EQ(form.edtName->text(), QStringLiteral("Anna"));
    EXPECT_TRUE(form.chkActive->isChecked());
    EXPECT_EQ(form.cmbKind->count(), 3);
    EXPECT_EQ(form.cmbKind->currentIndex(), 0);
    EXPECT_EQ(form.rgrSex->ItemIndex(), 0);
    EXPECT_EQ(Text(models.name), "Anna");
    EXPECT_TRUE(models.active.GetValue());
}

TEST_F(CommittingAdaptersTest, TheSameNumberInAnotherFormIsNoRejection)
{
    // The model cuts "72.50" down to "72.5". The text differs from the entry but the number is the
    // same, so this counts as accepted, and the edit then shows the model's form of it.
    Enter(form.edtWeight, QString::fromStdString(models.Decimal("72", "50")));
    QTest::mouseClick(form.btnOk, Qt::LeftButton);
    EXPECT_EQ(form.rejected, nullptr);
    EXPECT_EQ(Text(models.weight), models.Decimal("72", "5"));
    EXPECT_EQ(form.edtWeight->text(), QString::fromStdString(models.Decimal("72", "5")));
}

TEST_F(CommittingAdaptersTest, AModelThatKeepsItsTextRejectsAndTheControlTakesTheFocus)
{
    Enter(form.edtName, QStringLiteral("Berit"));
    // 150 is above 100, so the model keeps "70.5". That is another number than the one entered,
    // hence a rejection.
    Enter(form.edtWeight, QStringLiteral("150"));
    // Moves the focus away from the edit first, so the check below proves that the rejection
    // brought it back.
    form.btnOk->setFocus();
    QTest::mouseClick(form.btnOk, Qt::LeftButton);

    EXPECT_EQ(form.rejected, form.edtWeight);
    EXPECT_EQ(form.ModalResult(), mrNone);
    EXPECT_EQ(form.focusWidget(), form.edtWeight);
    EXPECT_EQ(form.edtWeight->text(), QString::fromStdString(models.Decimal("70", "5")));
    EXPECT_EQ(Text(models.name), "Berit");   // the others of the group are written all the same
}

TEST_F(CommittingAdaptersTest, OnlyTheFirstNotifiedRejectionIsRecorded)
{
    // Answers every write with its old text, so the "2" entered below must be refused.
    RewritingTextModel stubborn{"1", [](const std::string&, const std::string& old) { return old; }};
    QLineEdit later;
    // Declared after the edit and the model it points to, so it is destroyed before them.
    TCommittingEditAdapter<QLineEdit> laterAdapter(&later, &stubborn, mainGroup);
    Enter(form.edtWeight, QStringLiteral("150"));
    // setText does not raise editingFinished, and no handler is connected here, so Commit() has to
    // be called by hand.
    later.setText(QStringLiteral("2"));
    laterAdapter.Commit();

    EXPECT_EQ(PublishCommitData(true, mainGroup), &later);   // subscribed last, notified first
    EXPECT_EQ(later.text(), QStringLiteral("1"));
    // Although one control alone is returned, the other refused edit shows its model again too.
    EXPECT_EQ(form.edtWeight->text(), QString::fromStdString(models.Decimal("70", "5")));
}

TEST_F(CommittingAdaptersTest, AModelThatRefusesQuietlyIsStillARejection)
{
    RewritingTextModel quiet{"1", [](const std::string&, const std::string& old) { return old; }};
    // Even with this flag set, the publish must name the edit as refused and put the "1" back.
    quiet.quiet = true;
    QLineEdit edit;
    TCommittingEditAdapter<QLineEdit> adapter(&edit, &quiet, otherGroup);
    edit.setText(QStringLiteral("2"));
    adapter.Commit();
    EXPECT_EQ(PublishCommitData(true, otherGroup), &edit);
    EXPECT_EQ(edit.text(), QStringLiteral("1"));
}

TEST_F(CommittingAdaptersTest, TheSameTextCausesNoRewriteAndNoChangeSignal)
{
    QSignalSpy changes(form.edtName, &QLineEdit::textChanged);
    // QLineEdit::setText moves the cursor to the end, so a cursor still at 1 shows that the edit
    // was not rewritten.
    form.edtName->setCursorPosition(1);
    models.name.SetText("Anna");
    EXPECT_EQ(changes.count(), 0);
    EXPECT_EQ(form.edtName->cursorPosition(), 1);

    // A new text does rewrite the edit: one signal, and the cursor stands behind the five letters
    // of "Berit".
    models.name.SetText("Berit");
    EXPECT_EQ(changes.count(), 1);
    EXPECT_EQ(form.edtName->cursorPosition(), 5);
}

TEST_F(CommittingAdaptersTest, ACommitWithoutChangesWritesNothing)
{
    // Accepts whatever it is given, so a count of 0 means that no write was tried, not that one
    // was refused.
    RewritingTextModel counted{"1", [](const std::string& written, const std::string&) { return written; }};
    QLineEdit edit;
    TCommittingEditAdapter<QLineEdit> adapter(&edit, &counted, otherGroup);
    PublishCommitData(true, otherGroup);
    EXPECT_EQ(counted.writes, 0);
}

TEST_F(CommittingAdaptersTest, LeavingAnEditHandsItsTextOver)
{
    form.edtName->setFocus();
    form.edtName->selectAll();
    QTest::keyClicks(form.edtName, QStringLiteral("Cora"));
    // The click raises editingFinished on edtName and so its Commit(). It is also a click on the
    // check box itself, whose own entry belongs to the same group.
    QTest::mouseClick(form.chkActive, Qt::LeftButton);   // the focus moves on
    PublishCommitData(true, mainGroup);
    EXPECT_EQ(Text(models.name), "Cora");
}

TEST_F(CommittingAdaptersTest, TheRadioGroupIsRejectedWhenTheModelAnswersAnotherChoice)
{
    // The range 0 to 0 lets index 0 through and nothing else, so choosing "c", index 2, leaves the
    // model at 0 and the group must go back to it.
    ModelToolkit::TRangeAcceptor<int> onlyFirst(0, 0);
    TSelectionModel picky{{"a", "b", "c"}, 0, &onlyFirst};
    TRadioGroup group;
    TCommittingGroupAdapter<TRadioGroup> adapter(&group, &picky, otherGroup, 1);
    group.show();
    group.Button(2)->click();
    EXPECT_EQ(PublishCommitData(true, otherGroup), &group);
    EXPECT_EQ(group.ItemIndex(), 0);
    EXPECT_EQ(picky.GetSelection(), 0);
}

TEST_F(CommittingAdaptersTest, AMemoCommitsOnEveryChange)
{
    TTextModel notes("easy", nullptr);
    QPlainTextEdit memo;
    // QPlainTextEdit has no editingFinished signal, so the adapter is told to follow each change;
    // setPlainText below is enough without a Commit().
    TCommittingEditAdapter<QPlainTextEdit> adapter(&memo, &notes, otherGroup, true);
    EXPECT_EQ(memo.toPlainText(), QStringLiteral("easy"));
    memo.setPlainText(QStringLiteral("easy\nwindy"));
    PublishCommitData(true, otherGroup);
    EXPECT_EQ(Text(notes), "easy\nwindy");
}

TEST_F(CommittingAdaptersTest, ALabelHandsOverTheCaptionItsOwnerChose)
{
    TTextModel coach("Carl");
    QLabel label;
    // A label takes no input from the user. Its owner sets the caption and then has to call
    // Commit() to make it a pending entry.
    BuilderToolkit::TCommittingLabelAdapter<QLabel> adapter(&label, &coach, otherGroup);
    label.setText(QStringLiteral("Dora"));   // after a choice in a dialog
    adapter.Commit();
    // Drops the pending "Dora" and shows the model again; the second round makes the same choice
    // and publishes it.
    PublishCommitData(false, otherGroup);
    EXPECT_EQ(label.text(), QStringLiteral("Carl"));

    label.setText(QStringLiteral("Dora"));
    adapter.Commit();
    EXPECT_EQ(PublishCommitData(true, otherGroup), nullptr);
    EXPECT_EQ(Text(coach), "Dora");
}

// The dialog as the program runs it: modal, answered by the test.
class ModalCommitTest : public CommittingAdaptersTest {
protected:
    // Replaces the base version, which shows the form, because ShowModal is to show it here.
    void SetUp() override { form.hide(); }
    // The hook is static and would outlive the test, while its lambda refers to locals and members
    // of that test.
    ~ModalCommitTest() override { TForm::SetShowModalHook(nullptr); }
};

TEST_F(ModalCommitTest, ARejectedValueKeepsTheDialogOpenUntilItIsCorrected)
{
    bool stayedOpen = false;
    // ShowModal runs this while the dialog is open, so the lambda acts as the user and must bring
    // about the closing itself.
    TForm::SetShowModalHook([&](TForm& shown) {
        QApplication::setActiveWindow(&shown);
        Enter(form.edtWeight, QStringLiteral("150"));
        form.btnOk->click();
        QCoreApplication::processEvents();   // the modal result is looked at after the click
        // Measured before the correction; after ShowModal returns, the form is hidden and this
        // could no longer be seen.
        stayedOpen = form.isVisible() && form.ModalResult() == mrNone;

        // 80 is within the limit and has no separator, so the model takes it unchanged and mrOk
        // stands this time.
        Enter(form.edtWeight, QStringLiteral("80"));
        form.btnOk->click();
    });
    EXPECT_EQ(form.ShowModal(), mrOk);
    EXPECT_TRUE(stayedOpen);
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(Text(models.weight), "80");
}

TEST_F(ModalCommitTest, CancelClosesWithCancelAndRestoresTheControls)
{
    TForm::SetShowModalHook([&](TForm& shown) {
        QApplication::setActiveWindow(&shown);
        Enter(form.edtName, QStringLiteral("Berit"));
        form.btnCancel->click();
    });
    EXPECT_EQ(form.ShowModal(), mrCancel);
    EXPECT_EQ(form.edtName->text(), QStringLiteral("Anna"));
    EXPECT_EQ(Text(models.name), "Anna");
}

} // namespace
} // namespace Vaskel::Ui
