/*
 * Fails the running test and closes its modal dialog when that dialog has stood for the whole
 * bound without input or change. A timer drives Check, which compares the active modal dialog and
 * a hash of what it shows with those of the last look; a difference restarts the wait through
 * Watch. An event filter on the application restarts it on input, by moving the same m_since.
 * Closing can take two ticks: reject() first, then, if the dialog is still up at the next tick,
 * QDialog's own done().
 */
#include "testing/QtTestMain/UnansweredDialogWatch.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTextDocument>
#include <QTextEdit>

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace Vaskel::Testing {

namespace {

constexpr auto DefaultBound = std::chrono::seconds(10);
// The bound is tested only at these ticks, so a dialog is closed somewhat after the bound has
// passed, not at the exact moment.
constexpr int LookEveryMs = 250;

// The modal loop of exec() makes a dialog modal without setWindowModality;
// a window given its modality that way was shown to stay while work runs,
// and its program closes it.
bool WaitsForAnswer(const QDialog& dialog)
{
    return dialog.isVisible() && !dialog.testAttribute(Qt::WA_SetWindowModality);
}

// Paint, timer and focus events fall to the default, so a dialog's own activity does not pass for
// an answer.
bool IsInput(QEvent::Type type)
{
    switch (type) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::Shortcut:
    case QEvent::InputMethod:
    case QEvent::ContextMenu:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::Drop:
        return true;
    default:
        return false;
    }
}

// Each value is mixed with the seed so far, so order counts: two labels that swap their texts give
// another hash.
class StateHash {
public:
    void Add(std::size_t value) { m_seed ^= value + 0x9e3779b97f4a7c15u + (m_seed << 6) + (m_seed >> 2); }
    void Add(const QString& text) { Add(static_cast<std::size_t>(qHash(text))); }
    std::size_t Value() const { return m_seed; }

private:
    std::size_t m_seed = 0;
};

// What the dialog shows: its title and, of each control shown, that it is
// shown and enabled and what it reads.
std::size_t ShownState(const QDialog& dialog)
{
    StateHash state;
    state.Add(dialog.windowTitle());
    // The search covers children at every depth. Scroll bars are QAbstractSliders, so scrolling a
    // visible one counts as a change too.
    for (const QWidget* widget : dialog.findChildren<QWidget*>()) {
        if (!widget->isVisible())
            continue;
        // The address makes a control replaced by another with the same text count as a change. It
        // has meaning only within this process, where the hashes are compared.
        state.Add(reinterpret_cast<std::uintptr_t>(widget));
        state.Add(widget->isEnabled() ? 1u : 2u);
        if (const auto* label = qobject_cast<const QLabel*>(widget)) {
            state.Add(label->text());
        } else if (const auto* button = qobject_cast<const QAbstractButton*>(widget)) {
            state.Add(button->text());
            state.Add(button->isChecked() ? 1u : 2u);
        } else if (const auto* line = qobject_cast<const QLineEdit*>(widget)) {
            state.Add(line->text());
        } else if (const auto* spin = qobject_cast<const QAbstractSpinBox*>(widget)) {
            state.Add(spin->text());
        } else if (const auto* choice = qobject_cast<const QComboBox*>(widget)) {
            state.Add(static_cast<std::size_t>(choice->count()));
            state.Add(choice->currentText());
        } else if (const auto* bar = qobject_cast<const QProgressBar*>(widget)) {
            state.Add(static_cast<std::size_t>(bar->value()));
        } else if (const auto* slider = qobject_cast<const QAbstractSlider*>(widget)) {
            state.Add(static_cast<std::size_t>(slider->value()));
        } else if (const auto* plain = qobject_cast<const QPlainTextEdit*>(widget)) {
            // The revision stands in for the text, which spares hashing a long document at every
            // look.
            state.Add(static_cast<std::size_t>(plain->document()->revision()));
        } else if (const auto* rich = qobject_cast<const QTextEdit*>(widget)) {
            state.Add(static_cast<std::size_t>(rich->document()->revision()));
        } else if (const auto* view = qobject_cast<const QAbstractItemView*>(widget); view && view->model()) {
            // Only the rows directly under the root index are counted. With no current index the
            // row is -1, which the cast turns into a large value distinct from real rows.
            state.Add(static_cast<std::size_t>(view->model()->rowCount(view->rootIndex())));
            state.Add(static_cast<std::size_t>(view->currentIndex().row()));
        } else if (const auto* pages = qobject_cast<const QStackedWidget*>(widget)) {
            state.Add(static_cast<std::size_t>(pages->currentIndex()));
        } else if (const auto* tabs = qobject_cast<const QTabWidget*>(widget)) {
            state.Add(static_cast<std::size_t>(tabs->currentIndex()));
        }
    }
    return state.Value();
}

// The dialog as a reader of the failure finds it: its class, its title and
// what its labels read.
std::string Described(const QDialog& dialog)
{
    std::string text = std::string(dialog.metaObject()->className()) + " \"" + dialog.windowTitle().toStdString() + "\"";
    QStringList texts;
    // A message box is asked for its texts directly, which leaves out its other labels.
    if (const auto* box = qobject_cast<const QMessageBox*>(&dialog)) {
        texts << box->text() << box->informativeText();
    } else {
        for (const QLabel* label : dialog.findChildren<QLabel*>())
            if (label->isVisible())
                texts << label->text();
    }
    // Empty texts go first, so that they do not use up the places counted below.
    texts.removeAll(QString());
    constexpr qsizetype MostTexts = 6;
    constexpr qsizetype LongestText = 200;
    for (qsizetype i = 0; i < texts.size() && i < MostTexts; ++i)
        text += (i == 0 ? ": " : " | ") + texts[i].left(LongestText).toStdString();
    return text;
}

} // namespace

// The application object must exist already. A filter installed on it sees the events of the main
// thread's objects, and the timer keeps ticking inside a dialog's exec(), whose event loop serves
// timers as well.
UnansweredDialogWatch::UnansweredDialogWatch(std::chrono::milliseconds bound) : m_bound(bound)
{
    QApplication::instance()->installEventFilter(this);
    m_timer.callOnTimeout([this] { Check(); });
    m_timer.start(LookEveryMs);
}

std::chrono::milliseconds UnansweredDialogWatch::BoundFromEnvironment()
{
    bool number = false;
    const int ms = qEnvironmentVariableIntValue("TREVALIX_UNANSWERED_DIALOG_MS", &number);
    // Unset, unreadable, zero and negative values all fall back to the default: "300" gives 300
    // ms, "abc" gives 10 s.
    return number && ms > 0 ? std::chrono::milliseconds(ms) : DefaultBound;
}

bool UnansweredDialogWatch::eventFilter(QObject* watched, QEvent* event)
{
    // Events also reach objects that are not widgets, so the type is checked before the cast.
    // Input to a child control counts, since its window() is the dialog.
    if (m_dialog && IsInput(event->type()) && watched->isWidgetType()
        && static_cast<QWidget*>(watched)->window() == m_dialog.data())
        m_since = Clock::now();
    // The event is only observed; false lets it go on to its receiver.
    return false;
}

// Takes a new baseline and restarts the clock. Null ends the watch, and the event filter then
// ignores input.
void UnansweredDialogWatch::Watch(QDialog* dialog)
{
    m_dialog = dialog;
    m_state = dialog ? ShownState(*dialog) : 0;
    m_since = Clock::now();
}

void UnansweredDialogWatch::Check()
{
    auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    // This comes before the watching below, or a dialog that refused to close would be given the
    // whole bound again.
    if (dialog != nullptr && dialog == m_closing.data() && dialog->isVisible()) {
        // Its close hooks kept it open: it is given up without them.
        m_closing = nullptr;
        // The qualified name bypasses virtual dispatch, so an override of done() is not run.
        dialog->QDialog::done(QDialog::Rejected);
        return;
    }
    if (dialog == nullptr || !WaitsForAnswer(*dialog)) {
        Watch(nullptr);
        return;
    }
    // A question opened over a watched dialog lands here, and so does the outer dialog once the
    // question is gone; each starts with a full wait.
    if (dialog != m_dialog.data()) {
        Watch(dialog);
        return;
    }
    const std::size_t state = ShownState(*dialog);
    if (state != m_state) {
        Watch(dialog);
        return;
    }
    // With a bound of 1000 ms, a look 750 ms after the last change returns here and one at 1000 ms
    // goes on to close.
    if (Clock::now() - m_since < m_bound)
        return;
    ADD_FAILURE() << "a dialog was left unanswered for "
                  << std::chrono::duration_cast<std::chrono::milliseconds>(m_bound).count()
                  << " ms and is closed: " << Described(*dialog);
    // Both are set before reject(), which may run the dialog's own code and even a nested event
    // loop that calls Check again. The dialog may be destroyed by then, so it is described
    // beforehand and not touched afterwards.
    Watch(nullptr);
    m_closing = dialog;
    dialog->reject();
}

} // namespace Vaskel::Testing
