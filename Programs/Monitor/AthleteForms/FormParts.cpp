#include "Programs/Monitor/AthleteForms/FormParts.h"

#include "Common/Ui/QtText.h"

#include <QBoxLayout>
#include <QEvent>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QFrame>
#include <QPushButton>

namespace Vaskel::Monitor {

QWidget* AddClientPanel(QWidget* form, const char* name, int vclColor)
{
    auto* panel = new QWidget(form);
    panel->setObjectName(name);
    panel->setAutoFillBackground(true);
    QPalette palette = panel->palette();
    palette.setColor(QPalette::Window, Ui::ToQColor(vclColor));
    panel->setPalette(palette);
    auto* outer = new QVBoxLayout(form);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(panel);
    KeepTitleWhole(form);
    return panel;
}

namespace {

// Room for the window icon and the minimise, maximise and close buttons.
constexpr int kTitleBarButtons = 140;

class TitleWidthKeeper : public QObject {
public:
    explicit TitleWidthKeeper(QWidget* form) : QObject(form), m_form(form) { Apply(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == m_form && (event->type() == QEvent::WindowTitleChange || event->type() == QEvent::FontChange ||
                                  event->type() == QEvent::Show))
            Apply();
        return false;
    }

private:
    void Apply()
    {
        const int needed = TitleBarWidth(*m_form);
        if (m_form->minimumWidth() < needed)
            m_form->setMinimumWidth(needed);
        if (m_form->width() < needed)
            m_form->resize(needed, m_form->height());
    }

    QWidget* m_form;
};

} // namespace

int TitleBarWidth(const QWidget& form)
{
    QString title = form.windowTitle();
    const QString program = QGuiApplication::applicationDisplayName();
    if (!program.isEmpty() && !title.endsWith(program))
        title += QStringLiteral(" \u2014 ") + program;
    QFont font = QFontDatabase::systemFont(QFontDatabase::TitleFont);
    font.setBold(true);
    return QFontMetrics(font).horizontalAdvance(title) + kTitleBarButtons;
}

void KeepTitleWhole(QWidget* form)
{
    form->installEventFilter(new TitleWidthKeeper(form));
}

QFrame* MakeSwatch(QWidget* parent, const QString& name)
{
    auto* swatch = new QFrame(parent);
    swatch->setObjectName(name);
    swatch->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    swatch->setFixedSize(20, 20);
    return swatch;
}

std::pair<QPushButton*, QPushButton*> AddSaveCancel(QWidget* panel, QBoxLayout* row)
{
    row->addStretch(1);
    auto* save = new QPushButton(QObject::tr("Save"), panel);
    save->setObjectName("btnSave");
    auto* cancel = new QPushButton(QObject::tr("Cancel"), panel);
    cancel->setObjectName("btnCancel");
    row->addWidget(save);
    row->addWidget(cancel);
    return {save, cancel};
}

} // namespace Vaskel::Monitor
