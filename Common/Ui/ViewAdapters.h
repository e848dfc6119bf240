#pragma once
// View adapters: each shows its model in its control once at construction
// and again at every change of the model, so that forms hold no copying code.
// They own neither control nor model; an adapter must die before its model
// (forms destroy their adapters in their destructors). Main thread only.
//
// Controls: TLabel is QLabel (a panel with a caption is a QLabel as well),
// TEdit and TMaskEdit QLineEdit, TMemo QPlainTextEdit, TCheckBox QCheckBox,
// TComboBox QComboBox, frames and panels QWidget, menu items QAction.
#include "Common/SWToolkit/SelectionModel.h"
#include "Common/SWToolkit/TextModel.h"
#include "Common/SWToolkit/ValueModel.h"
#include "Common/Ui/ControlTraits.h"
#include "Common/Ui/ModelObserver.h"

#include <QCheckBox>
#include <QComboBox>

#include <string>

namespace Vaskel::BuilderToolkit {

using ModelToolkit::ISelectionModel;
using ModelToolkit::ITextModel;
using ModelToolkit::IValueModel;

// Fills a combo box with the model's item texts (each read into a 128-byte buffer).
inline void FillItems(QComboBox* control, const ISelectionModel& model)
{
    control->clear();
    char buffer[128];
    for (int i = 0; i < model.GetCount(); ++i) {
        model.GetItemText(i, buffer, sizeof buffer);
        control->addItem(Ui::ToQString(buffer));
    }
}

// Selects the model's selection in the combo box when it shows another.
inline void ShowSelection(QComboBox* control, const ISelectionModel& model)
{
    if (control->currentIndex() != model.GetSelection())
        control->setCurrentIndex(model.GetSelection());
}

// A check box shows the value when it shows the other one.
inline void ShowChecked(QCheckBox* control, bool value)
{
    if (control->isChecked() != value)
        control->setChecked(value);
}

// A combo box shows the model: refilled when the list changed, then selected.
inline void ShowModel(QComboBox* control, const ISelectionModel& model, bool listChanged)
{
    if (listChanged)
        FillItems(control, model);
    ShowSelection(control, model);
}

// Caption of a label := the model's text (cut at 127 bytes) when it differs.
template <class Control>
class TTextAdapter final : public Ui::TModelObserver<ITextModel> {
public:
    TTextAdapter(Control* control, ITextModel* model) : TModelObserver(model), m_control(control)
    {
        Show();
        SubscribeModel();
    }

    void Notify(const ITextModel::Event&) override { Show(); }

private:
    void Show() { Ui::ShowText(m_control, Ui::ToQString(ModelToolkit::ReadText(*m_model, 128))); }

    Control* m_control;   // not owned
};

// Text of an edit box := the model's text (4096-byte buffer) when it differs;
// the caret then goes to the end of the text.
template <class Control>
class TEditAdapter final : public Ui::TModelObserver<ITextModel> {
public:
    TEditAdapter(Control* control, ITextModel* model) : TModelObserver(model), m_control(control)
    {
        Show();
        SubscribeModel();
    }

    void Notify(const ITextModel::Event&) override { Show(); }

private:
    void Show()
    {
        Ui::ShowText(m_control, Ui::ToQString(ModelToolkit::ReadText(*m_model, 4096)));
        Ui::ControlText<Control>::CaretToEnd(m_control);
    }

    Control* m_control;   // not owned
};

// State of a check box := the model's value when it differs. The owner calls
// Commit from the box's click handler to hand the box's state to the model.
template <class Control = QCheckBox>
class TBooleanAdapter final : public Ui::TModelObserver<IValueModel<bool>> {
public:
    TBooleanAdapter(Control* control, IValueModel<bool>* model) : TModelObserver(model), m_control(control)
    {
        Show();
        SubscribeModel();
    }

    void Notify(const IValueModel<bool>::Event&) override { Show(); }

    void Commit()
    {
        if (m_control->isChecked() != m_model->GetValue())
            m_model->SetValue(m_control->isChecked());
    }

private:
    void Show() { ShowChecked(m_control, m_model->GetValue()); }

    Control* m_control;   // not owned
};

// Items of a combo box := the model's item texts when the list changed; then
// the item index := the model's selection when it differs.
template <class Control = QComboBox>
class TSelectionAdapter final : public Ui::TModelObserver<ISelectionModel> {
public:
    TSelectionAdapter(Control* control, ISelectionModel* model) : TModelObserver(model), m_control(control)
    {
        ShowModel(m_control, *m_model, true);
        SubscribeModel();
    }

    void Notify(const ISelectionModel::Event& event) override { ShowModel(m_control, *m_model, event.ListChanged); }

private:
    Control* m_control;   // not owned
};

// Visibility of a control or menu item := the model's value when it differs.
template <class Control>
class TControlVisibleAdapter final : public Ui::TModelObserver<IValueModel<bool>> {
public:
    TControlVisibleAdapter(Control* control, IValueModel<bool>* model) : TModelObserver(model), m_control(control)
    {
        Show();
        SubscribeModel();
    }

    void Notify(const IValueModel<bool>::Event&) override { Show(); }

private:
    void Show()
    {
        if (Ui::IsShown(m_control) != m_model->GetValue())
            Ui::SetShown(m_control, m_model->GetValue());
    }

    Control* m_control;   // not owned
};

// Visibility of a control := the model's value, always written.
template <class Control>
class TVisibleAdapter : public Ui::TModelObserver<IValueModel<bool>> {
public:
    TVisibleAdapter(Control* control, IValueModel<bool>* model) : TModelObserver(model), m_control(control)
    {
        Show();
        SubscribeModel();
    }

    void Notify(const IValueModel<bool>::Event&) override { Show(); }

private:
    void Show() { Ui::SetShown(m_control, m_model->GetValue()); }

    Control* m_control;   // not owned
};

// A frame comes to the front of its siblings while the model is true and
// goes to the back when it turns false.
template <class Frame = QWidget>
class TActivityAdapter : public Ui::TModelObserver<IValueModel<bool>> {
public:
    TActivityAdapter(Frame* frame, IValueModel<bool>* model) : TModelObserver(model), m_frame(frame)
    {
        Show();
        SubscribeModel();
    }

    void Notify(const IValueModel<bool>::Event&) override { Show(); }

private:
    void Show()
    {
        if (m_model->GetValue())
            m_frame->raise();
        else
            m_frame->lower();
    }

    Frame* m_frame;   // not owned
};

// Caption of a panel := a fixed prefix followed by the model's text (the
// model's text cut at 127 bytes), written when the caption differs.
template <class Panel = QLabel>
class TConcatenateTextAdapter : public Ui::TModelObserver<ITextModel> {
public:
    TConcatenateTextAdapter(Panel* panel, ITextModel* model, std::string prefix)
        : TModelObserver(model), m_panel(panel), m_prefix(Ui::ToQString(prefix))
    {
        Show();
        SubscribeModel();
    }

    void Notify(const ITextModel::Event&) override { Show(); }

private:
    void Show() { Ui::ShowText(m_panel, m_prefix + Ui::ToQString(ModelToolkit::ReadText(*m_model, 128))); }

    Panel* m_panel;   // not owned
    QString m_prefix;
};

} // namespace Vaskel::BuilderToolkit
