#include "testing/FormCheck/FormCheck.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLayout>
#include <QMenuBar>
#include <QSizeGrip>
#include <QStackedWidget>
#include <QTabBar>
#include <QToolBar>

namespace Vaskel::Testing {
namespace {

std::string NameOf(const QWidget* widget)
{
    const QString name = widget->objectName();
    if (!name.isEmpty())
        return name.toStdString();
    std::string text;
    if (const auto* label = qobject_cast<const QLabel*>(widget))
        text = label->text().toStdString();
    else if (const auto* button = qobject_cast<const QAbstractButton*>(widget))
        text = button->text().toStdString();
    return std::string(widget->metaObject()->className()) + (text.empty() ? "" : " \"" + text + "\"");
}

std::string SizeText(const QSize& size)
{
    return std::to_string(size.width()) + "x" + std::to_string(size.height());
}

// Parts of composite controls, which lay out their own insides.
bool InsideComposite(const QWidget* widget, const QWidget* window)
{
    for (const QWidget* up = widget->parentWidget(); up != nullptr && up != window; up = up->parentWidget()) {
        if (qobject_cast<const QAbstractItemView*>(up) || qobject_cast<const QComboBox*>(up) ||
            qobject_cast<const QAbstractSpinBox*>(up) || qobject_cast<const QTabBar*>(up) ||
            qobject_cast<const QToolBar*>(up) || qobject_cast<const QMenuBar*>(up))
            return true;
    }
    return false;
}

bool IsTextControl(const QWidget* widget)
{
    return qobject_cast<const QLabel*>(widget) != nullptr || qobject_cast<const QAbstractButton*>(widget) != nullptr;
}

void CheckSize(const QWidget* widget, std::vector<std::string>& faults)
{
    const auto* label = qobject_cast<const QLabel*>(widget);
    if (label != nullptr && label->text().isEmpty())
        return;   // an image or an empty place holder
    if (label != nullptr && label->wordWrap()) {
        const int needed = label->heightForWidth(label->width());
        if (label->height() < needed)
            faults.push_back(NameOf(widget) + ": " + SizeText(widget->size()) + " is lower than its text needs (" +
                             std::to_string(needed) + ")");
        return;
    }
    const QSize hint = widget->sizeHint();
    if (widget->width() < hint.width() || widget->height() < hint.height())
        faults.push_back(NameOf(widget) + ": " + SizeText(widget->size()) + " is smaller than its size hint " +
                         SizeText(hint));
}

// A control that reaches past its parent's edge is cut there.
void CheckInsideParent(const QWidget* widget, std::vector<std::string>& faults)
{
    const QWidget* parent = widget->parentWidget();
    if (parent != nullptr && !parent->rect().contains(widget->geometry()))
        faults.push_back(NameOf(widget) + " reaches past the edge of " + NameOf(parent));
}

void CheckOverlaps(const QWidget* parent, const QWidget* window, std::vector<std::string>& faults)
{
    if (qobject_cast<const QStackedWidget*>(parent) != nullptr)
        return;   // one page shows at a time
    std::vector<const QWidget*> shown;
    for (const QObject* child : parent->children()) {
        const auto* widget = qobject_cast<const QWidget*>(child);
        if (widget != nullptr && !widget->isWindow() && widget->isVisibleTo(window) && !widget->size().isEmpty() &&
            !qobject_cast<const QAbstractSlider*>(widget) && !qobject_cast<const QSizeGrip*>(widget))
            shown.push_back(widget);
    }
    // Panels docked over one another, each filling the parent, show the one in front.
    const auto docked = [parent](const QWidget* widget) { return widget->geometry() == parent->rect(); };
    for (std::size_t i = 0; i < shown.size(); ++i)
        for (std::size_t j = i + 1; j < shown.size(); ++j)
            if (shown[i]->geometry().intersects(shown[j]->geometry()) && !(docked(shown[i]) && docked(shown[j])))
                faults.push_back(NameOf(shown[i]) + " overlaps " + NameOf(shown[j]));
}

// A size grip lies over its window's corner: it must cover no text.
void CheckSizeGrip(const QWidget* grip, const QWidget* window, const QList<QWidget*>& widgets,
                   std::vector<std::string>& faults)
{
    const QRect covered(grip->mapTo(window, QPoint(0, 0)), grip->size());
    for (const QWidget* widget : widgets)
        if (widget != grip && IsTextControl(widget) && widget->isVisibleTo(window) &&
            QRect(widget->mapTo(window, QPoint(0, 0)), widget->size()).intersects(covered))
            faults.push_back("the size grip covers " + NameOf(widget));
}

} // namespace

std::vector<std::string> FormFaults(QWidget& window)
{
    if (window.layout() != nullptr)
        window.layout()->activate();
    for (QLayout* layout : window.findChildren<QLayout*>())
        layout->activate();
    QApplication::processEvents();

    std::vector<std::string> faults;
    const QList<QWidget*> widgets = window.findChildren<QWidget*>();
    for (const QWidget* widget : widgets) {
        if (!widget->isVisibleTo(&window) || widget->isWindow() || InsideComposite(widget, &window))
            continue;
        if (qobject_cast<const QSizeGrip*>(widget) != nullptr)
            CheckSizeGrip(widget, &window, widgets, faults);
        if (IsTextControl(widget)) {
            CheckSize(widget, faults);
            CheckInsideParent(widget, faults);
        }
        CheckOverlaps(widget, &window, faults);
    }
    CheckOverlaps(&window, &window, faults);
    return faults;
}

ScopedFontScale::ScopedFontScale(double factor) : m_previous(QApplication::font())
{
    QFont font = m_previous;
    if (font.pointSizeF() > 0)
        font.setPointSizeF(font.pointSizeF() * factor);
    else
        font.setPixelSize(static_cast<int>(font.pixelSize() * factor + 0.5));
    QApplication::setFont(font);
}

ScopedFontScale::~ScopedFontScale()
{
    QApplication::setFont(m_previous);
}

} // namespace Vaskel::Testing
