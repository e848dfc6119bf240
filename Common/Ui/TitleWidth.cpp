#include "Common/Ui/TitleWidth.h"

#include <QEvent>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QWidget>

#include <algorithm>

namespace Vaskel::Ui {
namespace {

// Room for the window icon and the minimise, maximise and close buttons.
constexpr int kTitleBarButtons = 140;

class TitleWidthKeeper : public QObject {
public:
    explicit TitleWidthKeeper(QWidget* window) : QObject(window), m_window(window) { Apply(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == m_window && (event->type() == QEvent::WindowTitleChange ||
                                    event->type() == QEvent::FontChange || event->type() == QEvent::Show))
            Apply();
        return false;
    }

private:
    void Apply()
    {
        // A window reused under a shorter title (a shared question) may
        // become narrower again, but never narrower than its own minimum.
        const int current = m_window->minimumWidth();
        if (current != m_set)
            m_base = current;
        const int wanted = std::max(m_base, TitleBarWidth(*m_window));
        if (current != wanted) {
            m_window->setMinimumWidth(wanted);
            m_set = wanted;
        }
        if (m_window->width() < wanted)
            m_window->resize(wanted, m_window->height());
    }

    QWidget* m_window;
    int m_base = 0;    // the minimum width the window has of its own
    int m_set = -1;    // the minimum width this keeper set last
};

} // namespace

int TitleBarWidth(const QWidget& window)
{
    QString title = window.windowTitle();
    // The desktop shows "title — program" unless the title ends in the
    // program's name already.
    const QString program = QGuiApplication::applicationDisplayName();
    if (!program.isEmpty() && !title.endsWith(program))
        title += (title.isEmpty() ? QString() : QStringLiteral(" \u2014 ")) + program;
    QFont font = QFontDatabase::systemFont(QFontDatabase::TitleFont);
    font.setBold(true);
    return QFontMetrics(font).horizontalAdvance(title) + kTitleBarButtons;
}

void KeepTitleWhole(QWidget* window)
{
    window->installEventFilter(new TitleWidthKeeper(window));
}

} // namespace Vaskel::Ui
