/*
 * Paints a panel in the colour its model holds and, with a commit group other than 0, lets the
 * user try another colour before it is stored. A click changes only m_color and the panel. A
 * commit event of the same group then writes m_color to the model, and a cancel event paints the
 * model's colour again.
 */
#include "Programs/Monitor/Adapters/ZoneColorAdapter.h"

#include "Common/Ui/QtText.h"

#include <QColorDialog>
#include <QEvent>
#include <QWidget>

namespace Vaskel::Monitor {

THrZoneColorAdapter::THrZoneColorAdapter(QWidget* panel, ModelToolkit::IValueModel<int>* model, int group,
                                         Picker picker)
    : TModelObserver(model), m_panel(panel), m_group(group), m_picker(picker ? std::move(picker) : Picker(&PickColor))
{
    // The panel fills itself with its palette's Window colour only while this is on.
    m_panel->setAutoFillBackground(true);
    Show(m_model->GetValue());
    SubscribeModel();
    // With group 0 there is no event filter, so mouse clicks never reach Click.
    if (m_group != 0) {
        SubscribeCommitData();
        m_panel->setCursor(Qt::PointingHandCursor);
        m_panel->installEventFilter(this);
    }
}

void THrZoneColorAdapter::Show(int color)
{
    m_color = color;
    QPalette palette = m_panel->palette();
    palette.setColor(QPalette::Window, Ui::ToQColor(color));
    m_panel->setPalette(palette);
    // A style sheet of a parent would otherwise paint over the palette.
    m_panel->setStyleSheet(QStringLiteral("background-color: %1;").arg(Ui::ToQColor(color).name()));
}

void THrZoneColorAdapter::Notify(const ModelToolkit::IValueModel<int>::Event&) { Show(m_model->GetValue()); }

void THrZoneColorAdapter::Notify(const Ui::TCommitDataObserver<BuilderToolkit::CommitData>::Event& event)
{
    const BuilderToolkit::CommitData& data = event.Value();
    if (data.group != m_group || m_group == 0)
        return;
    if (data.commit)
        m_model->SetValue(m_color);
    else
        Show(m_model->GetValue());
}

void THrZoneColorAdapter::Click()
{
    if (m_group == 0)
        return;
    if (const std::optional<int> color = m_picker(m_color, m_panel))
        Show(*color);
}

// The base class returns false, so the panel still handles the release itself after the dialog has
// closed.
bool THrZoneColorAdapter::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_panel && event->type() == QEvent::MouseButtonRelease && m_panel->isEnabled())
        Click();
    return QObject::eventFilter(watched, event);
}

std::optional<int> THrZoneColorAdapter::PickColor(int current, QWidget* parent)
{
    // QColorDialog keeps its custom colours for the life of the program.
    const QColor color = QColorDialog::getColor(Ui::ToQColor(current), parent);
    // An invalid colour is how the dialog reports Cancel.
    if (!color.isValid())
        return std::nullopt;
    return Ui::FromQColor(color);
}

} // namespace Vaskel::Monitor
