#pragma once
// Committing adapters: they show their model like the view adapters, and
// keep what the user entered as a pending value. Nothing reaches the model
// until a dialog publishes CommitData for the adapter's group (see
// CommitData.h): commit writes the pending values, revert shows the models
// again. Adapters own neither control nor model and must die before the
// model. Main thread only.
//
// A dialog commits from its OK or Apply button:
//   if (BuilderToolkit::PublishCommitData(true, group))
//       SetModalResult(Ui::mrNone);   // stay open on the first rejected control
#include "Common/SWToolkit/SelectionModel.h"
#include "Common/SWToolkit/TextModel.h"
#include "Common/SWToolkit/ValueModel.h"
#include "Common/Ui/CommitData.h"
#include "Common/Ui/CommittingTextAdapter.h"
#include "Common/Ui/ControlTraits.h"
#include "Common/Ui/ModelObserver.h"
#include "Common/Ui/RadioGroup.h"
#include "Common/Ui/ViewAdapters.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QLineEdit>
#include <QMetaObject>

#include <string>

namespace Vaskel::Ui {

// A duration in seconds as the mask edits show it: hours:minutes:seconds,tenths.
std::string DurationMaskText(double seconds);
// The seconds of a mask edit's text; blanks of the mask read as 0.
double MaskTextSeconds(std::string text);

} // namespace Vaskel::Ui

namespace Vaskel::BuilderToolkit {

using CommitDataEvent = SwToolkit::TValueEvent<CommitData>;

// An edit box or memo over a text model. With commitOnChange every change of
// the control's text runs Commit; otherwise the owner calls Commit (for
// example when the control loses the focus). On a commit whose model keeps
// another text than the written one (not even the same number), the control
// becomes the first rejected control, when none is recorded yet, and takes
// the focus.
template <class Control>
class TCommittingEditAdapter final : public Ui::TCommittingTextAdapterAbs<Control, CommitData> {
    using Base = Ui::TCommittingTextAdapterAbs<Control, CommitData>;

public:
    TCommittingEditAdapter(Control* control, ITextModel* model, int group, bool commitOnChange = false)
        : Base(control, model, group)
    {
        if (commitOnChange)
            m_onChange = QObject::connect(control, &Control::textChanged, control, [this] { this->Commit(); });
    }
    ~TCommittingEditAdapter() { QObject::disconnect(m_onChange); }

    using Base::Notify;
    void Notify(const CommitDataEvent& event) override
    {
        const CommitData& data = event.Value();
        if (this->Apply(data) == Base::Outcome::Rejected && data.firstRejected && !*data.firstRejected) {
            *data.firstRejected = this->m_control;
            if (Ui::CanFocus(this->m_control))
                this->m_control->setFocus();
        }
    }

private:
    QMetaObject::Connection m_onChange;
};

// A label whose caption the owner changes (after a choice in a dialog, say)
// and then hands over with Commit. A commit never records a rejection.
template <class Control = QLabel>
class TCommittingLabelAdapter final : public Ui::TCommittingTextAdapterAbs<Control, CommitData> {
    using Base = Ui::TCommittingTextAdapterAbs<Control, CommitData>;

public:
    TCommittingLabelAdapter(Control* control, ITextModel* model, int group) : Base(control, model, group) {}

    using Base::Notify;
    void Notify(const CommitDataEvent& event) override { this->Apply(event.Value()); }
};

// Shared by the committing adapters whose pending value is a plain value of
// their model: the group check, the equality test and revert.
template <class Model>
class TCommittingValueAdapterAbs : public Ui::TModelObserver<Model>, public Ui::TCommitDataObserver<CommitData> {
protected:
    TCommittingValueAdapterAbs(Model* model, int group) : Ui::TModelObserver<Model>(model), m_group(group) {}

    int m_group;
};

// A mask edit showing a duration in seconds as hours:minutes:seconds,tenths.
// Commit reads the mask text (blanks read as 0).
template <class Control = QLineEdit, class T = double>
class TCommittingMaskEditAdapter final : public TCommittingValueAdapterAbs<IValueModel<T>> {
    using Base = TCommittingValueAdapterAbs<IValueModel<T>>;

public:
    TCommittingMaskEditAdapter(Control* control, IValueModel<T>* model, int group)
        : Base(model, group), m_control(control)
    {
        Load();
        this->SubscribeModel();
        this->SubscribeCommitData();
    }

    void Commit()
    {
        const T seconds = Ui::MaskTextSeconds(Ui::FromQString(m_control->text()));
        if (seconds == m_pending)
            return;
        if (this->m_model->Accepts(seconds))
            m_pending = seconds;
        else
            Show();
    }

    void Notify(const typename IValueModel<T>::Event&) override { Load(); }

    void Notify(const CommitDataEvent& event) override
    {
        const CommitData& data = event.Value();
        if (data.group != this->m_group || this->m_model->GetValue() == m_pending)
            return;
        if (data.commit)
            this->m_model->SetValue(m_pending);
        else
            Load();
    }

private:
    void Load()
    {
        m_pending = this->m_model->GetValue();
        Show();
    }
    void Show() { Ui::ShowText(m_control, Ui::ToQString(Ui::DurationMaskText(m_pending))); }

    Control* m_control;   // not owned
    T m_pending{};
};

// A check box whose state is the entry.
template <class Control = QCheckBox>
class TCommittingBooleanAdapter : public TCommittingValueAdapterAbs<IValueModel<bool>> {
public:
    TCommittingBooleanAdapter(Control* control, IValueModel<bool>* model, int group)
        : TCommittingValueAdapterAbs(model, group), m_control(control)
    {
        Show();
        SubscribeModel();
        SubscribeCommitData();
    }

    void Notify(const IValueModel<bool>::Event&) override { Show(); }

    void Notify(const CommitDataEvent& event) override
    {
        const CommitData& data = event.Value();
        if (data.group != m_group || m_model->GetValue() == m_control->isChecked())
            return;
        if (data.commit)
            m_model->SetValue(m_control->isChecked());
        Show();   // revert; after a commit, what the model kept
    }

private:
    void Show() { ShowChecked(m_control, m_model->GetValue()); }

    Control* m_control;   // not owned
};

// A combo box whose item index is the entry.
template <class Control = QComboBox>
class TCommittingSelectionAdapter final : public TCommittingValueAdapterAbs<ISelectionModel> {
public:
    TCommittingSelectionAdapter(Control* control, ISelectionModel* model, int group)
        : TCommittingValueAdapterAbs(model, group), m_control(control)
    {
        ShowModel(m_control, *m_model, true);
        SubscribeModel();
        SubscribeCommitData();
    }

    void Notify(const ISelectionModel::Event& event) override { ShowModel(m_control, *m_model, event.ListChanged); }

    void Notify(const CommitDataEvent& event) override
    {
        const CommitData& data = event.Value();
        if (data.group != m_group || m_model->GetSelection() == m_control->currentIndex())
            return;
        if (data.commit)
            m_model->SetSelection(m_control->currentIndex());
        // Revert refills; after a commit a model that refused quietly is shown as it is.
        ShowModel(m_control, *m_model, !data.commit);
    }

private:
    Control* m_control;   // not owned
};

// A radio group whose item index is the entry. On a commit that the model
// answers with another selection than the chosen one, the group becomes the
// first rejected control, when none is recorded yet, and takes the focus.
template <class Control = Ui::TRadioGroup>
class TCommittingGroupAdapter : public TCommittingValueAdapterAbs<ISelectionModel> {
public:
    TCommittingGroupAdapter(Control* control, ISelectionModel* model, int group, int columns)
        : TCommittingValueAdapterAbs(model, group), m_control(control), m_columns(columns)
    {
        Fill();
        SubscribeModel();
        SubscribeCommitData();
    }

    void Notify(const ISelectionModel::Event& event) override
    {
        if (event.ListChanged)
            Fill();
        else
            m_control->SetItemIndex(m_model->GetSelection());
    }

    void Notify(const CommitDataEvent& event) override
    {
        const CommitData& data = event.Value();
        if (data.group != m_group)
            return;
        if (!data.commit) {
            Fill();
            return;
        }
        const int chosen = m_control->ItemIndex();
        m_model->SetSelection(chosen);
        m_control->SetItemIndex(m_model->GetSelection());
        if (m_control->ItemIndex() != chosen && data.firstRejected && !*data.firstRejected) {
            *data.firstRejected = m_control;
            if (Ui::CanFocus(m_control))
                m_control->setFocus();
        }
    }

private:
    // Items := the model's item texts (256-byte buffer each) in the given
    // number of columns; item index := the model's selection.
    void Fill()
    {
        QStringList items;
        char buffer[256];
        for (int i = 0; i < m_model->GetCount(); ++i) {
            m_model->GetItemText(i, buffer, sizeof buffer);
            items << Ui::ToQString(buffer);
        }
        m_control->SetColumns(m_columns);
        m_control->SetItems(items);
        m_control->SetItemIndex(m_model->GetSelection());
    }

    Control* m_control;   // not owned
    int m_columns;
};

// A panel whose colour (a TColor) is the entry: the owner changes the
// panel's colour and calls Commit.
template <class Panel = QWidget>
class TCommittingColorAdapter : public TCommittingValueAdapterAbs<IValueModel<int>> {
public:
    TCommittingColorAdapter(Panel* panel, IValueModel<int>* model, int group)
        : TCommittingValueAdapterAbs(model, group), m_panel(panel)
    {
        Load();
        SubscribeModel();
        SubscribeCommitData();
    }

    void Commit()
    {
        const Ui::TColor color = Ui::PanelColor(m_panel);
        if (color == m_pending)
            return;
        if (m_model->Accepts(color))
            m_pending = color;
        else
            ShowColor(m_model->GetValue());
    }

    void Notify(const IValueModel<int>::Event&) override { Load(); }

    void Notify(const CommitDataEvent& event) override
    {
        const CommitData& data = event.Value();
        const Ui::TColor color = Ui::PanelColor(m_panel);
        if (data.group != m_group || m_model->GetValue() == color)
            return;
        if (data.commit)
            m_model->SetValue(color);
        else
            Load();
    }

private:
    void Load()
    {
        m_pending = m_model->GetValue();
        ShowColor(m_pending);
    }
    void ShowColor(Ui::TColor color)
    {
        if (Ui::PanelColor(m_panel) != color)
            Ui::SetPanelColor(m_panel, color);
    }

    Panel* m_panel;   // not owned
    Ui::TColor m_pending = 0;
};

// A date picker and a time picker over one TDateTime model. Commit hands the
// date picker's day plus the time picker's time of day to the model at once;
// it does not wait for CommitData. A model holding 0 shows now.
class TCommittingDateTimePickerAdapter final : public Ui::TModelObserver<IValueModel<double>> {
public:
    TCommittingDateTimePickerAdapter(QDateTimeEdit* datePicker, QDateTimeEdit* timePicker, IValueModel<double>* model);

    void Commit();
    void Notify(const IValueModel<double>::Event&) override { Show(); }

private:
    // Whole days of the date picker plus the fraction of the time picker.
    double PickedValue() const;
    void Show();

    QDateTimeEdit* m_datePicker;   // not owned
    QDateTimeEdit* m_timePicker;   // not owned
};

} // namespace Vaskel::BuilderToolkit
