#pragma once
// TPlanDetailsBody: the controls of one planned session that the plan
// details frame (TfraEventDetails) and the plan details dialog's frame
// (TfraEditEventDetailsNew) share: name, activity, notes, date, distance
// with its unit, planned training effect, the zone minutes (TfraZones) and
// the EPOC level legend, each bound to the plan models (Models::Plan::Holder)
// and the plan name (Item::Models). The name, notes, distance and the two
// choices are committing adapters of the body's group: nothing reaches a
// model before CommitPlan. With targets the team and athlete choices are
// bound as well (they go to the models at once) and show only in the team
// edition.
//
// Main thread; owned by its Qt parent.
#include "Common/Ui/CommittingAdapters.h"
#include "Common/Ui/ViewAdapters.h"

#include <QWidget>

#include <map>
#include <memory>
#include <vector>

class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPlainTextEdit;

namespace Vaskel::Profile {
class TfraZkEpocLevels;
}

namespace Vaskel::Calendar {

class TfraZones;
class TTargetChoices;

class TPlanDetailsBody : public QWidget {
    Q_OBJECT

public:
    // title: the owner's title panel, which shows " Plan: " and the name.
    TPlanDetailsBody(QWidget* owner, int commitGroup, QLabel* title, bool withTargets);
    ~TPlanDetailsBody() override;

    int CommitGroup() const { return m_group; }

    // Validates the control that changed: an edit or the memo through its
    // adapter (a refused text gives way to the last accepted one); a choice
    // whose model refuses the new index goes back to the last accepted one.
    void ValidateChange(QObject* sender);
    // Calls handler(sender) on every change of the name, notes and distance
    // and on every choice of an activity or a training effect.
    void ConnectChanges(const std::function<void(QObject*)>& handler);

    // The OK of the plan editors. Every field is checked first; a field its
    // model refuses is focused and nothing is committed. Otherwise the body's
    // group (and group 9 with group 8) is committed, the plan models check
    // their total duration and the calendar reloads. True when committed.
    bool CommitPlan();
    // The first control whose model would refuse what it shows, or null.
    QWidget* FirstRefused() const;

    QWidget* pnlName;
    QLabel* lblName;
    QLineEdit* editName;
    QWidget* pnlBottom;
    QLabel* lblActivity;
    QComboBox* comboActivity;
    QLabel* lblNotes;
    QPlainTextEdit* memoNotes;
    QWidget* pnlDate;
    QLabel* lblDate;
    QDateEdit* dtpEventDate;
    QWidget* pnlAthletes;
    QLabel* lblAthlete;
    QComboBox* comboAthletes;
    QWidget* pnlTeams;
    QLabel* lblTeam;
    QComboBox* comboTeams;
    QWidget* panSession;
    QLabel* lblDistance;
    QLineEdit* txtDistance;
    QLabel* lblDistUnit;
    QLabel* lblStress;
    QComboBox* cmbStressLevel;
    QLabel* lblHRZones;
    Profile::TfraZkEpocLevels* fraZkEpocLevels1;
    TfraZones* fraZones;

private:
    template <class Control>
    using EditAdapter = BuilderToolkit::TCommittingEditAdapter<Control>;
    using ChoiceAdapter = BuilderToolkit::TCommittingSelectionAdapter<QComboBox>;

    void BuildControls(bool withTargets);
    void ValidateChoice(QComboBox* combo, ModelToolkit::ISelectionModel* model);

    int m_group;
    std::unique_ptr<EditAdapter<QLineEdit>> m_name;
    std::unique_ptr<EditAdapter<QPlainTextEdit>> m_notes;
    std::unique_ptr<EditAdapter<QLineEdit>> m_distance;
    std::unique_ptr<ChoiceAdapter> m_activity;
    std::unique_ptr<ChoiceAdapter> m_trainingEffect;
    std::unique_ptr<TTargetChoices> m_targets;
    std::unique_ptr<BuilderToolkit::TConcatenateTextAdapter<QLabel>> m_title;
    std::vector<std::unique_ptr<BuilderToolkit::TTextAdapter<QLabel>>> m_levels;
    std::unique_ptr<BuilderToolkit::TTextAdapter<QLabel>> m_distanceUnit;
    std::map<QComboBox*, int> m_acceptedChoice;
};

} // namespace Vaskel::Calendar
