#pragma once
// How the adapters read and write the text, visibility and colour of the Qt
// controls that stand in for the VCL's: labels and panel captions (QLabel),
// edit boxes and mask edits (QLineEdit), memos (QPlainTextEdit), buttons,
// and menu items (QAction). Writing a text never fires a change signal by
// itself when the text is the same: callers compare first.
#include "Common/Ui/QtText.h"

#include <QAbstractButton>
#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <QWidget>

namespace Vaskel::Ui {

template <class Control>
struct ControlText;

template <>
struct ControlText<QLabel> {
    static QString Get(const QLabel* control) { return control->text(); }
    static void Set(QLabel* control, const QString& text) { control->setText(text); }
    static void CaretToEnd(QLabel*) {}
};

template <>
struct ControlText<QLineEdit> {
    static QString Get(const QLineEdit* control) { return control->text(); }
    static void Set(QLineEdit* control, const QString& text) { control->setText(text); }
    static void CaretToEnd(QLineEdit* control) { control->setCursorPosition(int(control->text().size())); }
    static void SelectAll(QLineEdit* control) { control->selectAll(); }
};

template <>
struct ControlText<QPlainTextEdit> {
    static QString Get(const QPlainTextEdit* control) { return control->toPlainText(); }
    static void Set(QPlainTextEdit* control, const QString& text) { control->setPlainText(text); }
    static void CaretToEnd(QPlainTextEdit* control) { control->moveCursor(QTextCursor::End); }
    static void SelectAll(QPlainTextEdit* control) { control->selectAll(); }
};

template <>
struct ControlText<QAbstractButton> {
    static QString Get(const QAbstractButton* control) { return control->text(); }
    static void Set(QAbstractButton* control, const QString& text) { control->setText(text); }
    static void CaretToEnd(QAbstractButton*) {}
};

// Writes the text when the control shows another one; true when it wrote.
template <class Control>
bool ShowText(Control* control, const QString& text)
{
    if (ControlText<Control>::Get(control) == text)
        return false;
    ControlText<Control>::Set(control, text);
    return true;
}

// Visibility of a control (its own hidden flag, not its parent's) or of a menu item.
inline bool IsShown(const QWidget* control) { return !control->isHidden(); }
inline void SetShown(QWidget* control, bool visible) { control->setVisible(visible); }
inline bool IsShown(const QAction* item) { return item->isVisible(); }
inline void SetShown(QAction* item, bool visible) { item->setVisible(visible); }

// The background colour of a panel.
inline TColor PanelColor(const QWidget* panel)
{
    return FromQColor(panel->palette().color(QPalette::Window));
}

inline void SetPanelColor(QWidget* panel, TColor color)
{
    QPalette palette = panel->palette();
    palette.setColor(QPalette::Window, ToQColor(color));
    panel->setPalette(palette);
    panel->setAutoFillBackground(true);
}

// Whether the control can take the focus now (enabled, shown, focusable).
inline bool CanFocus(const QWidget* control)
{
    return control->isEnabled() && control->isVisible() && control->focusPolicy() != Qt::NoFocus;
}

} // namespace Vaskel::Ui
