#pragma once
// The adapters through which the training calendar's menus follow the
// calendar's shared models: a menu entry's caption follows a text model
// (up to 128 characters); a "Show" submenu checks the entry whose index is
// the view-count model's value. Both show the model when made and
// unsubscribe when they go. The models and entries must outlive them.
// Main thread only.
#include "Common/Ui/ModelObserver.h"
#include "Common/Ui/QtText.h"
#include "Common/SWToolkit/ValueModel.h"

#include <QAction>
#include <QMenu>

#include <string>

namespace Vaskel::Calendar {

class CalendarMenuAdapter final : public Ui::TModelObserver<ModelToolkit::IValueModel<std::string>> {
public:
    CalendarMenuAdapter(QAction* item, ModelToolkit::IValueModel<std::string>* model)
        : TModelObserver(model), m_item(item)
    {
        Show();
        SubscribeModel();
    }
    void Notify(const ModelToolkit::IValueModel<std::string>::Event&) override { Show(); }

private:
    void Show() { m_item->setText(Ui::ToQString(m_model->GetValue().substr(0, 128))); }

    QAction* m_item;   // not owned
};

class MenuViewCountAdapter final : public Ui::TModelObserver<ModelToolkit::IValueModel<int>> {
public:
    MenuViewCountAdapter(QMenu* menu, ModelToolkit::IValueModel<int>* model) : TModelObserver(model), m_menu(menu)
    {
        Show();
        SubscribeModel();
    }
    void Notify(const ModelToolkit::IValueModel<int>::Event&) override { Show(); }

private:
    void Show()
    {
        const QList<QAction*> entries = m_menu->actions();
        const int value = m_model->GetValue();
        if (value >= 0 && value < entries.size())
            entries[value]->setChecked(true);
    }

    QMenu* m_menu;   // not owned
};

} // namespace Vaskel::Calendar
