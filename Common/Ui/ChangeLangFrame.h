#pragma once
// TfraChangeLang: a small frame with a combo box of the user-interface
// languages the program has; choosing one switches the program's language.
//
// Two hosts embed it. One lets a choice take effect at once: the forms
// reload their texts and the choice becomes the default for the next
// start. The other sets the ask-on-change flag and replaces the combo's
// change handler by its own, which only marks the change pending; when the
// host is confirmed it calls cmbLangChange itself, which stores the default
// and asks whether the program may shut down now (AskShutDown: a Yes/No
// message box unless the host puts its own question dialog there).
//
// Each combo item carries its locale as data (none for the fallback
// "English" of a program without other languages). Errors are shown in the
// plain message box; the frame stays usable. Main thread; owned by its Qt
// parent.
#include <QWidget>

#include <functional>
#include <string>

class QComboBox;
class QLabel;

namespace Vaskel::Ui {

class TfraChangeLang : public QWidget {
    Q_OBJECT

public:
    explicit TfraChangeLang(QWidget* owner = nullptr);
    ~TfraChangeLang() override;

    // Lists the languages and preselects the registry's default, else the
    // user's language, its primary language, then English.
    void FillLangCombo();
    // The combo's change handler (connected to its activated signal with
    // this frame as context, so a host may disconnect it).
    void cmbLangChange();
    void SetAskOnChange(bool ask) { m_askOnChange = ask; }
    bool AskOnChange() const { return m_askOnChange; }

    // Set by a host that defers the choice; cleared by it once applied.
    bool PendingChange = false;

    // Asks whether the program may shut down; answers mrYes or another
    // modal result.
    using AskYesNo = std::function<int(const std::string& caption, const std::string& question)>;
    AskYesNo AskShutDown;

    QLabel* lblLangTitle;
    QComboBox* cmbLang;

private:
    bool m_askOnChange = false;
};

} // namespace Vaskel::Ui
