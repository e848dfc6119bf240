/*
 * Ties the main form's widgets to value, text and selection models. Notify ignores the event's
 * content and reads the model afresh, so a control shows the model's present value however many
 * changes came before. Except for TMonitorTimeAdapter, the constructors also write the control
 * once themselves. The grid-size and selection adapters work in the other direction too: a click
 * goes to the model, then the control is rewritten from it, because Qt has by then toggled the
 * checkable control. The selection adapters find the clicked index in the control's tag, which
 * UpdateControls writes, so that must run before a click is handled.
 */
#include "Programs/Monitor/Adapters/MainFormAdapters.h"
#include "Programs/Monitor/Adapters/WindowPlacement.h"

#include "Programs/Monitor/ApplicationManager/StringManager.h"

#include "Common/SWToolkit/K2sdatetime.h"
#include "Common/Ui/QtText.h"

#include <QAbstractButton>
#include <QAction>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QVariant>
#include <QWidget>

#include <algorithm>

namespace Vaskel::Monitor {

// A control without the property gives an invalid QVariant, which reads as 0, the same as the tag
// of the first item.
int TagOf(const QObject* control) { return control->property("tag").toInt(); }
void SetTag(QObject* control, int tag) { control->setProperty("tag", tag); }

TMenuItemCheckedAdapter::TMenuItemCheckedAdapter(QAction* item, ValueModel<bool>* model)
    : TModelObserver(model), m_item(item)
{
    Notify({model});
    SubscribeModel();
}
void TMenuItemCheckedAdapter::Notify(const ValueModel<bool>::Event&) { m_item->setChecked(m_model->GetValue()); }

TMenuItemEnabledAdapter::TMenuItemEnabledAdapter(QAction* item, ValueModel<bool>* model)
    : TModelObserver(model), m_item(item)
{
    Notify({model});
    SubscribeModel();
}
void TMenuItemEnabledAdapter::Notify(const ValueModel<bool>::Event&) { m_item->setEnabled(m_model->GetValue()); }

TControlDownAdapter::TControlDownAdapter(QAbstractButton* button, ValueModel<bool>* model)
    : TModelObserver(model), m_button(button)
{
    Notify({model});
    SubscribeModel();
}
void TControlDownAdapter::Notify(const ValueModel<bool>::Event&) { m_button->setChecked(m_model->GetValue()); }

THrZonesSelectionAdapter::THrZonesSelectionAdapter(QAction* general, QAction* individual, ValueModel<bool>* model)
    : TModelObserver(model), m_general(general), m_individual(individual)
{
    Notify({model});
    SubscribeModel();
}
void THrZonesSelectionAdapter::Notify(const ValueModel<bool>::Event&)
{
    const bool general = m_model->GetValue();
    m_general->setChecked(general);
    m_individual->setChecked(!general);
}

TMonitorTimeAdapter::TMonitorTimeAdapter(QLabel* label, ValueModel<int>* model) : TModelObserver(model), m_label(label)
{
    SubscribeModel();
}
void TMonitorTimeAdapter::Notify(const ValueModel<int>::Event&)
{
    m_label->setText(Ui::ToQString(SwToolkit::SecToTimeText(m_model->GetValue(), true, true)));
}

TOrbStateTextAdapter::TOrbStateTextAdapter(QLabel* label, ValueModel<int>* model)
    : TModelObserver(model), m_label(label)
{
    Notify({model});
    SubscribeModel();
}
void TOrbStateTextAdapter::Notify(const ValueModel<int>::Event&)
{
    m_label->setText(Ui::ToQString(StringManager::Format(m_model->GetValue() == 1 ? 6011 : 6012)));
}

TOrbStateImgAdapter::TOrbStateImgAdapter(QLabel* image, std::array<QPixmap, 2> images, ValueModel<int>* model)
    : TModelObserver(model), m_image(image), m_images(std::move(images))
{
    Notify({model});
    SubscribeModel();
}
void TOrbStateImgAdapter::Notify(const ValueModel<int>::Event&)
{
    // States other than 1 fall to image 0, which also keeps the index inside the two-image array
    // whatever the model holds.
    m_shown = m_model->GetValue() == 1 ? 1 : 0;
    m_image->setPixmap(m_images[std::size_t(m_shown)]);
}

TControlHintAdapter::TControlHintAdapter(QAbstractButton* button, ModelToolkit::ITextModel* model)
    : TModelObserver(model), m_button(button)
{
    Notify({model});
    SubscribeModel();
}
QString WithoutTrailingComma(QString hint)
{
    // Spaces go first so that a comma before them is found: "Set Lap, " becomes "Set Lap," and
    // then "Set Lap". One comma at most is dropped, and text without one loses just its trailing
    // spaces.
    while (hint.endsWith(QLatin1Char(' ')))
        hint.chop(1);
    if (hint.endsWith(QLatin1Char(',')))
        hint.chop(1);
    return hint;
}

void TControlHintAdapter::Notify(const ModelToolkit::ITextModel::Event&)
{
    char text[1024];
    m_model->GetText(text, sizeof text);
    const QString hint = QStringLiteral("Set Lap, ") + Ui::ToQString(text);
    m_button->setToolTip(hint);
    // The status bar shows a sentence: no comma left hanging at its end.
    m_button->setStatusTip(WithoutTrailingComma(hint));
}

TFormSizeAdapter::TFormSizeAdapter(QWidget* form, ValueModel<MainFormSizeData>* model)
    : TModelObserver(model), m_form(form)
{
    Notify({model});
    SubscribeModel();
}

void TFormSizeAdapter::Notify(const ValueModel<MainFormSizeData>::Event&)
{
    const MainFormSizeData size = m_model->GetValue();
    // A maximized record changes the window state alone; its stored bounds are not applied to the
    // form.
    if (size.Maximized != 0) {
        m_form->setWindowState(m_form->windowState() | Qt::WindowMaximized);
        return;
    }
    // Both flags are cleared before the bounds are set, so the form is back in its normal state
    // when it is moved and resized; other state flags stay.
    m_form->setWindowState(m_form->windowState() & ~(Qt::WindowMaximized | Qt::WindowMinimized));
    QRect bounds(size.Left, size.Top, size.Width, size.Height);
    // Bounds stored on a screen that is gone, or larger than the screen (one
    // taken at a smaller scale), are brought back into the visible area, the
    // window's frame and title bar included.
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect visible = screen->availableGeometry();
        // The room is what the form's contents may fill once the frame is taken off; the
        // difference to the visible size is the width and height the frame needs.
        const QSize room = RoomOnScreen(*m_form);
        const QSize frame = visible.size() - room;
        // The lower limit is itself capped by the room, since std::clamp needs its low bound not
        // above its high one. With a room of 1910 by 1000, stored bounds of 2500 by 100 become
        // 1910 by 150.
        bounds.setWidth(std::clamp(bounds.width(), std::min(200, room.width()), room.width()));
        bounds.setHeight(std::clamp(bounds.height(), std::min(150, room.height()), room.height()));
        // The size must be settled first, as the furthest position depends on it. QRect's right()
        // is left plus width minus 1, hence the added 1. On a visible area from 0 to 1919 with a
        // frame of 10, a form 800 wide stored at left 3000 moves to 1920 - 800 - 10 = 1110.
        bounds.moveLeft(std::clamp(bounds.left(), visible.left(), visible.right() + 1 - bounds.width() - frame.width()));
        bounds.moveTop(std::clamp(bounds.top(), visible.top(), visible.bottom() + 1 - bounds.height() - frame.height()));
    }
    // For a window, move() places the frame's corner while resize() sets the size without the
    // frame, the same pair that Current reads with pos() and size().
    m_form->move(bounds.topLeft());
    m_form->resize(bounds.size());
}

MainFormSizeData TFormSizeAdapter::Current(const QWidget* form, MainFormSizeData record)
{
    const bool maximized = form->isMaximized();
    // A maximized form keeps the bounds it had before.
    const QRect bounds = maximized ? form->normalGeometry() : QRect(form->pos(), form->size());
    // A maximized form may have no valid normal geometry; the bounds already in the record are
    // then kept and just the flag is updated.
    if (!maximized || bounds.isValid()) {
        record.Left = bounds.left();
        record.Top = bounds.top();
        record.Width = bounds.width();
        record.Height = bounds.height();
    }
    record.Maximized = maximized ? 1 : 0;
    return record;
}

TGridSizeMenuAdapter::TGridSizeMenuAdapter(QAction* item, ValueModel<GridSizeData>* model, int cellCount, int rows,
                                           int columns)
    : TModelObserver(model), m_item(item), m_size{cellCount, rows, columns}
{
    Notify({model});
    SubscribeModel();
    m_item->setCheckable(true);
    QObject::connect(m_item, &QAction::triggered, m_item, [this] { ItemClick(); });
}
void TGridSizeMenuAdapter::Notify(const ValueModel<GridSizeData>::Event&)
{
    // The cell count alone decides; a model value with the same count but other rows and columns
    // still checks this item.
    m_item->setChecked(m_model->GetValue().CellCount == m_size.CellCount);
}
void TGridSizeMenuAdapter::ItemClick()
{
    m_model->SetValue(m_size);
    // Choosing the size already in force unchecks the item without changing the value, so the
    // check is restored here without waiting for a notification.
    Notify({m_model});
}

TMenuSelectionAdapter::TMenuSelectionAdapter(const std::vector<QAction*>* items, ModelToolkit::ISelectionModel* model)
    : TModelObserver(model), m_items(items)
{
    SubscribeModel();
    UpdateControls();
}
void TMenuSelectionAdapter::Notify(const ModelToolkit::ISelectionModel::Event&) { UpdateControls(); }
void TMenuSelectionAdapter::UpdateControls()
{
    const int count = m_model->GetCount();
    m_index = m_model->GetSelection();
    // Stops at the shorter of model and vector; items beyond the model's count keep their old
    // check and tag. A selection outside the range, such as -1, unchecks the items it reaches.
    for (int i = 0; i < count && i < int(m_items->size()); ++i) {
        QAction* item = (*m_items)[std::size_t(i)];
        item->setCheckable(true);
        item->setChecked(i == m_index);
        SetTag(item, i);
    }
}
// Not connected here: the owner of the items has to pass the clicked one in, and it must carry a
// tag from UpdateControls.
void TMenuSelectionAdapter::ItemClick(QAction* sender)
{
    m_index = TagOf(sender);
    m_model->SetSelection(m_index);
    // Reads the selection back from the model, so the checks and m_index follow what it holds now,
    // even if that is not the index just asked for.
    UpdateControls();
}

TControlSelectionAdapter::TControlSelectionAdapter(const std::vector<QAbstractButton*>* buttons,
                                                   ModelToolkit::ISelectionModel* model, bool resumeRule)
    : TModelObserver(model), m_buttons(buttons), m_resumeRule(resumeRule)
{
    SubscribeModel();
    UpdateControls();
}
void TControlSelectionAdapter::Notify(const ModelToolkit::ISelectionModel::Event&) { UpdateControls(); }
void TControlSelectionAdapter::UpdateControls()
{
    const int count = m_model->GetCount();
    m_index = m_model->GetSelection();
    // The same bounds as for menu items: buttons without a matching selection in the model are
    // left untouched and untagged.
    for (int i = 0; i < count && i < int(m_buttons->size()); ++i) {
        QAbstractButton* button = (*m_buttons)[std::size_t(i)];
        button->setCheckable(true);
        button->setChecked(i == m_index);
        SetTag(button, i);
    }
}
void TControlSelectionAdapter::ButtonClick(QAbstractButton* sender)
{
    // The selection before the click comes from m_index, because the button's own checked state
    // has already been toggled.
    const int previous = m_index;
    int index = TagOf(sender);
    // With the rule on, tag 1 pressed while m_index is 1 gives 0; tag 1 pressed from 0 or 2 still
    // gives 1, and other tags pass unchanged.
    if (m_resumeRule && index == 1 && previous == 1)
        index = 0;
    m_index = index;
    m_model->SetSelection(index);
    // A click on the selected button changes no selection but has toggled the button.
    UpdateControls();
}

} // namespace Vaskel::Monitor
