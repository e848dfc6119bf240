#pragma once
// TfraZones: the minutes a planned session spends in each of the six heart
// rate zones, the zone limits beside them and the resulting total duration.
// Every control is bound to the plan models (Models::Plan::Holder); the
// edits keep what the user typed as pending values until the owner
// publishes CommitData for the frame's group. A key released in a zone
// edit shows the sum of the six edits as the total and asks the plan models
// to check their stored total (CheckDurationSum).
//
// The owner enables it and sets the total's read-only state. Main thread;
// owned by its Qt parent.
#include "Common/SWToolkit/Observer.h"
#include "Common/Ui/CommittingAdapters.h"

#include <QWidget>

#include <array>
#include <memory>
#include <vector>

class QLabel;
class QLineEdit;

namespace Vaskel::Calendar {

class TfraZones : public QWidget, public SwToolkit::IObserver<const BuilderToolkit::CommitDataEvent&> {
    Q_OBJECT

public:
    TfraZones(QWidget* owner, int commitGroup);
    ~TfraZones() override;

    // One handler for the seven edits: validates the sender's text and,
    // for a zone edit, shows the zones' sum and publishes CheckDurationSum.
    void editHRZone3DurKeyUp(QObject* sender);
    // The adapters commit themselves.
    void Notify(const BuilderToolkit::CommitDataEvent&) override {}

    // The sum of the six zone edits in seconds, as shown in the total.
    double ZoneSeconds() const;

    QWidget* pnlMain;
    QWidget* pnlEditors;
    QWidget* pnlLeft;
    QWidget* pnlRight;
    QWidget* pnlBottom;
    QLabel* pnlEditHeader;
    QLabel* pnlZonesHeader;
    QLabel* pnlMinutesHeader;
    QLabel* labelHRZone1;   // "under"
    QLabel* labelOver;      // "over"
    // Index 0 is zone 2: labelHRZone2 .. labelHRZone6 (left) and
    // labelHRZone2_2 .. labelHRZone6_2 (right), both on limits 1 .. 5.
    std::array<QLabel*, 5> labelHRZone {};
    std::array<QLabel*, 5> labelHRZone_2 {};
    // Index 0 is zone 1: editHRZone1Dur .. editHRZone6Dur.
    std::array<QLineEdit*, 6> editHRZoneDur {};
    QLabel* lblDuration;
    QLineEdit* editDurationSum;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::vector<std::unique_ptr<BuilderToolkit::TCommittingLabelAdapter<QLabel>>> m_labelAdapters;
    std::vector<std::unique_ptr<BuilderToolkit::TCommittingEditAdapter<QLineEdit>>> m_zoneAdapters;
    std::unique_ptr<BuilderToolkit::TCommittingMaskEditAdapter<QLineEdit, double>> m_totalAdapter;
};

} // namespace Vaskel::Calendar
