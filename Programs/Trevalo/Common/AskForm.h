#pragma once
// TfrmAsk: the program's one dialog for telling the user something or
// asking: a message with OK, a Yes/No question, or a line of text with OK
// and Cancel. One shared instance (frmAsk) lives from start-up to the end;
// some dialogs keep a private one. Modal and on top, as wide as its title
// needs, and in front of any wait window (which steps aside while it is
// open); returns the modal results 1 OK, 2 Cancel, 6 Yes, 7 No. Enter
// answers Yes (or OK), Escape answers No (or Cancel), whichever button is
// shown.
//
// Each operation reports an error it meets in the plain message box with
// its own prefix and returns its failure result. Main thread only.
#include "Common/Ui/Form.h"

#include <string>
#include <vector>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QStackedWidget;
class QWidget;

namespace Vaskel::Shell {

class TfrmAsk : public Ui::TForm {
    Q_OBJECT

public:
    enum AskType : unsigned char { atMessage = 0, atYesNo = 1, atText = 2, atMessage2 = 3, atMemo = 4 };

    explicit TfrmAsk(QWidget* owner = nullptr);
    ~TfrmAsk() override;

    // The message form: 1 after OK; 2 when unusable or on an error.
    int Message(const std::string& caption, const std::string& message);
    // 6 Yes, 7 No (also when unusable or on an error).
    int YesNo(const std::string& caption, const std::string& question);
    // The text form: 1 OK, 2 Cancel; the entered text is ResultText() either way.
    int Message(const std::string& caption, const std::string& label, const std::string& defaultText);
    // The message form captioned with the program file's name.
    int ShowMessage(const std::string& message);

    void FSetAskType(unsigned char askType);
    unsigned char AskType() const { return m_askType; }
    const std::string& ResultText() const { return m_resultText; }

    void ResetResult();
    void SetSize(QLabel* label);
    void ButtonCaptions();
    void ShowButtons(QPushButton* b1, QPushButton* b2 = nullptr, QPushButton* b3 = nullptr, QPushButton* b4 = nullptr);
    bool VerifyInstance(const std::string& message);
    void Log(const std::string& text);

    // Controls, named as on the form.
    QWidget* panTop;
    QWidget* panLeft;
    QWidget* panRight;
    QWidget* panInner;
    QWidget* panBottom;
    QPushButton* btnOk;
    QPushButton* btnCancel;
    QPushButton* btnYes;
    QPushButton* btnNo;
    QStackedWidget* PagesAsk;
    QWidget* tabMessage;
    QWidget* tabText;
    QWidget* tabMemo;
    QLabel* lblMessage;
    QLabel* lblText;
    QLineEdit* edtText;
    QLabel* lblMemoTitle;
    QPlainTextEdit* ScrollMemo;
    QLabel* lblMemoBottom;

    static constexpr int BottomHeight = 40;
    static constexpr int Margin = 4;

protected:
    void FormShow() override;
    // The form sees every key of its controls first (key preview).
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private slots:
    void edtTextChange();

private:
    // Shows the form modally in front of any wait window; its modal result.
    int ShowInFront();
    // True when the key was Enter or Escape and answered the dialog.
    bool FormKeyPress(int key);
    void PlaceControls();

    unsigned char m_askType = atMessage;
    std::vector<QPushButton*> m_buttons;   // the shown buttons in layout order
    QWidget* m_focusControl = nullptr;
    std::string m_resultText;
    std::string m_resultText2;
    int m_resultNumbers[6] = {};
    bool m_destroying = false;
};

// The shared instance, made with the other forms at start-up.
extern TfrmAsk* frmAsk;

// Ask through the shared instance, or through one of the owner's own when
// there is none yet (a frame used before start-up ends, a test).
int AskYesNo(QWidget* owner, const std::string& caption, const std::string& question);
int AskShowMessage(QWidget* owner, const std::string& message);

} // namespace Vaskel::Shell
