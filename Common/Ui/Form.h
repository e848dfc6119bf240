#pragma once
// TForm: the VCL form's life cycle over a QDialog, for the program's forms
// and dialogs. A derived form overrides the hooks it needs:
//   FormShow       the form is being shown
//   FormHide       the form was hidden
//   FormCloseQuery the form is asked whether it may close (canClose)
//   FormClose      the form closes; the action says what then happens to it
// and reads or sets ModalResult as a VCL form does:
// - ShowModal shows the form modally and returns its modal result;
// - a button bound with SetButtonModalResult sets that result when clicked,
//   before the form's own click handler runs (so bind it before connecting
//   the handler); the handler may set it back to mrNone to keep the form open;
// - a nonzero modal result set while the form is modal closes it once the
//   running event is handled (close query and close hooks first).
// Closing the window, Escape and QDialog's accept/reject take the same road.
//
// Tests answer modal forms with SetShowModalHook instead of a user.
//
// A form's controls die after the derived form's members (they are Qt
// children of the base), and a dying control may still signal (a focus
// change ends an edit). So a derived form whose handlers reach its members
// calls ReleaseControls(this) first thing in its destructor.
//
// Main thread. Owned by its Qt parent, or by the caller.
#include <QDialog>

#include <functional>

class QAbstractButton;

namespace Vaskel::Ui {

enum TCloseAction { caNone, caHide, caFree, caMinimize };

// Cuts every connection from the owner's child controls to the owner, so
// that no handler of a half-destroyed form or frame runs.
void ReleaseControls(QObject* owner);

class TForm : public QDialog {
    Q_OBJECT

public:
    explicit TForm(QWidget* owner = nullptr);
    ~TForm() override;

    // Shows the form modally; returns its modal result (mrCancel when it was
    // closed without one).
    int ShowModal();

    int ModalResult() const { return m_modalResult; }
    void SetModalResult(int result);

    // Clicking the button sets the form's modal result to `result`.
    void SetButtonModalResult(QAbstractButton* button, int result);

    // Closes the form as the user would (close query and close hooks first).
    // False when a hook kept it open.
    bool CloseForm();

    // While a hook is set, ShowModal shows the form, calls the hook from
    // inside its modal loop (type, click, read) and, when the hook leaves the
    // form open, closes it with mrCancel without asking the hooks, so that a
    // test never waits for a user. Returns the hook it replaces.
    using ShowModalHook = std::function<void(TForm& form)>;
    static ShowModalHook SetShowModalHook(ShowModalHook hook);

    void done(int result) override;

protected:
    virtual void FormShow() {}
    virtual void FormHide() {}
    virtual void FormCloseQuery(bool& canClose) { (void)canClose; }
    virtual void FormClose(TCloseAction& action) { (void)action; }

    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    // Ends a modal loop whose modal result is still set after the event that set it.
    void CheckModalResult();
    // The close road: close query, close hook, then the action; false when kept open.
    bool TryClose(int result);

    int m_modalResult = 0;
    bool m_modal = false;          // inside ShowModal
    bool m_checkQueued = false;
};

} // namespace Vaskel::Ui
