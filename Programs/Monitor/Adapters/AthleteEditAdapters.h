#pragma once
// The adapters of the athlete editor and the heart-rate settings. The
// number edits (maximum heart rate, belt, zone limits) take only whole
// numbers while typing (an optional "-" and digits; a refused keystroke
// snaps back) and keep what was typed until the dialog saves. A dialog
// first asks every enabled edit whether its value would be taken (Check:
// the model's acceptor, which reports its own message, and for a zone
// limit a value above the filled-in limit below it), and commits its group
// only when all pass, so nothing is written by a Save that fails. Numbers
// are compared as numbers: "075" is 75.
//
// A zone limit pushes the limit above it up (to its own value when that is
// higher, else to the new value + 10), and that push climbs to the top.
// User-interface thread only.
#include "Programs/Monitor/MonitorEvents.h"

#include "Common/SWToolkit/SelectionModel.h"
#include "Common/SWToolkit/ValueEventObserverProxy.h"
#include "Common/SWToolkit/ValueModel.h"
#include "Common/Ui/CommitData.h"
#include "Common/Ui/ModelObserver.h"

#include <array>
#include <memory>
#include <string>

class QAbstractButton;
class QLabel;
class QLineEdit;
class QWidget;

namespace Vaskel::Monitor {

// The whole number of a typed text: "" and "-" are 0.
int NumberOfText(const std::string& text);
// A text that may be typed into a number edit.
bool IsNumberText(const std::string& text);

class TNumberEditAdapter : public Ui::TModelObserver<ModelToolkit::IValueModel<int>>,
                           public Ui::TCommitDataObserver<BuilderToolkit::CommitData> {
public:
    TNumberEditAdapter(QLineEdit* edit, ModelToolkit::IValueModel<int>* model, int group);
    virtual ~TNumberEditAdapter();

    void Notify(const ModelToolkit::IValueModel<int>::Event&) override;
    void Notify(const Ui::TCommitDataObserver<BuilderToolkit::CommitData>::Event& event) override;

    // True when the typed value would be taken; else the edit becomes the
    // first rejected control and takes the focus. Disabled edits pass.
    virtual bool Check(QWidget** firstRejected);
    int Value() const { return NumberOfText(m_buffer); }
    QLineEdit* Edit() const { return m_edit; }

protected:
    virtual void EditChange() {}
    // The edit shows another value than before because the model's was put
    // back into it (not typed).
    virtual void ModelShown() {}
    void Reject(QWidget** firstRejected);
    void ShowModel();

    QLineEdit* m_edit;
    int m_group;
    std::string m_buffer;

private:
    void OnTextChanged();
};

// The belt id: an emptied edit means 0 (no belt).
class TCommittingBeltEditAdapter : public TNumberEditAdapter {
public:
    using TNumberEditAdapter::TNumberEditAdapter;
};

// A zone limit with its neighbours; publishes UpdateOverData on every typed change.
class TIndividualHrZoneAdapter : public TNumberEditAdapter {
public:
    TIndividualHrZoneAdapter(QLineEdit* edit, ModelToolkit::IValueModel<int>* model, int group, QLineEdit* upper,
                             QLineEdit* lower);
    bool Check(QWidget** firstRejected) override;

protected:
    void EditChange() override;
    // A limit set back to its model's value may leave the Over row showing
    // the refused one.
    void ModelShown() override;

private:
    QLineEdit* m_upper;
    QLineEdit* m_lower;
};

// Checks the limits from the top one down, as they would be written.
bool CheckTopDown(const std::array<std::unique_ptr<TIndividualHrZoneAdapter>, 5>& limits, QWidget** firstRejected);

// The edit is enabled while the athlete is not the diary's.
class TAthleteEditEnabledAdapter : public Ui::TModelObserver<ModelToolkit::IValueModel<bool>> {
public:
    TAthleteEditEnabledAdapter(QWidget* edit, ModelToolkit::IValueModel<bool>* managerEditEnabled);
    void Notify(const ModelToolkit::IValueModel<bool>::Event&) override;

private:
    QWidget* m_edit;
};

// "Edit Athlete" for an existing athlete, "Add new athlete" for a new one.
class TEditFormCaptionAdapter : public Ui::TModelObserver<ModelToolkit::IValueModel<bool>> {
public:
    TEditFormCaptionAdapter(QWidget* form, ModelToolkit::IValueModel<bool>* editExisting);
    void Notify(const ModelToolkit::IValueModel<bool>::Event&) override;

private:
    QWidget* m_form;
};

// The Over row: the highest limit above 0.
class TOverValueAdapter {
public:
    TOverValueAdapter(QLabel* label, std::array<QLineEdit*, 5> limits);
    void Update();

private:
    void OnUpdateOver(const UpdateOverValueEvent&) { Update(); }

    QLabel* m_label;
    std::array<QLineEdit*, 5> m_limits;
    SwToolkit::TValueEventObserverProxy<TOverValueAdapter, UpdateOverValueEvent> m_observer{
        this, &TOverValueAdapter::OnUpdateOver};
};

// The button is enabled while something is chosen.
class TSelectionButtonEnabledAdapter : public Ui::TModelObserver<ModelToolkit::ISelectionModel> {
public:
    TSelectionButtonEnabledAdapter(QAbstractButton* button, ModelToolkit::ISelectionModel* model);
    void Notify(const ModelToolkit::ISelectionModel::Event&) override;

private:
    QAbstractButton* m_button;
};

} // namespace Vaskel::Monitor
