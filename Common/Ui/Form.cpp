/*
 * Funnels CloseForm, done(), window closing and queued modal results through TryClose, which runs
 * the close query, then the close hook, and only then hides, minimizes or finishes the dialog.
 * ShowModal spins the loop and reads m_modalResult afterwards, so that member carries the answer
 * between handlers and caller. Only the fallback after a test hook skips TryClose.
 */
#include "Common/Ui/Form.h"

#include "Common/Ui/MessageBox.h"

#include <QAbstractButton>
#include <QCloseEvent>
#include <QMetaObject>
#include <QPointer>
#include <QTimer>

#include <utility>

namespace Vaskel::Ui {
namespace {
TForm::ShowModalHook& ModalHook()
{
    static TForm::ShowModalHook hook;
    return hook;
}
} // namespace

void ReleaseControls(QObject* owner)
{
    // findChildren is recursive, so nested controls are cut too, including lambdas connected with
    // the owner as context; connections to other receivers stay.
    for (QObject* child : owner->findChildren<QObject*>())
        QObject::disconnect(child, nullptr, owner, nullptr);
}

TForm::TForm(QWidget* owner) : QDialog(owner) {}

TForm::~TForm() = default;

TForm::ShowModalHook TForm::SetShowModalHook(ShowModalHook hook)
{
    return std::exchange(ModalHook(), std::move(hook));
}

int TForm::ShowModal()
{
    m_modalResult = mrNone;
    m_modal = true;
    if (ShowModalHook hook = ModalHook()) {
        QPointer<TForm> self(this);
        // The zero timer fires only once exec() below runs its loop, so the hook sees a shown
        // form. QPointer covers a hook that deletes the form.
        QTimer::singleShot(0, this, [self, hook] {
            hook(*self);
            if (!self)
                return;
            if (self->isVisible() && self->m_modalResult != mrNone)
                self->CheckModalResult();
            if (self->isVisible()) {
                self->m_modalResult = mrCancel;
                // Calling the base version bypasses the TForm override, so a close query that
                // refuses cannot keep the loop running.
                self->QDialog::done(mrCancel);
            }
        });
    }
    exec();
    m_modal = false;
    return m_modalResult == mrNone ? int(mrCancel) : m_modalResult;
}

void TForm::SetModalResult(int result)
{
    m_modalResult = result;
    if (result != mrNone && m_modal && !m_checkQueued) {
        m_checkQueued = true;
        // Queued, so the handler that set the result can still reset it; the flag folds several
        // settings in one event into one check.
        QMetaObject::invokeMethod(this, &TForm::CheckModalResult, Qt::QueuedConnection);
    }
}

void TForm::SetButtonModalResult(QAbstractButton* button, int result)
{
    connect(button, &QAbstractButton::clicked, this, [this, result] { SetModalResult(result); });
}

void TForm::CheckModalResult()
{
    // Cleared before closing, so a result set by a close hook can queue a new check.
    m_checkQueued = false;
    if (m_modal && m_modalResult != mrNone && isVisible())
        TryClose(m_modalResult);
}

bool TForm::CloseForm()
{
    return TryClose(m_modalResult != mrNone ? m_modalResult : int(mrCancel));
}

bool TForm::TryClose(int result)
{
    bool canClose = true;
    FormCloseQuery(canClose);
    if (!canClose) {
        // A refused close drops the result, otherwise a later CloseForm would reuse it.
        m_modalResult = mrNone;
        return false;
    }
    TCloseAction action = caHide;
    FormClose(action);
    if (action == caNone) {
        m_modalResult = mrNone;
        return false;
    }
    m_modalResult = result;
    if (action == caMinimize) {
        showMinimized();
        return true;
    }
    QDialog::done(result);
    if (action == caFree)
        deleteLater();
    return true;
}

void TForm::done(int result)
{
    // accept(), reject() and Escape: a result of QDialog's own is a VCL one
    // (Accepted is mrOk, Rejected mrNone, which closes as mrCancel).
    TryClose(result == QDialog::Rejected ? int(mrCancel) : result);
}

void TForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Spontaneous events come from the window system, such as restoring a minimized window, and
    // must not run FormShow again.
    if (!event->spontaneous())
        ShowErrors("", [this] { FormShow(); });   // forms report their own errors; this is the last net
}

void TForm::hideEvent(QHideEvent* event)
{
    QDialog::hideEvent(event);
    if (!event->spontaneous())
        FormHide();
}

void TForm::closeEvent(QCloseEvent* event)
{
    if (TryClose(m_modalResult != mrNone ? m_modalResult : int(mrCancel)))
        event->accept();
    else
        event->ignore();
}

} // namespace Vaskel::Ui
