#pragma once
// TfrmAthletes: "Select Athletes", the calendar's athlete filter: "All
// Athletes" with the coach and the athletes of no team, then the coach's
// teams with their athletes as child rows; the filter in force selected.
// A selected team stands for its athletes. OK publishes the athletes (in
// selection order) and the teams, Cancel a reset. The entries and the
// filter arrive from the controller while the constructor runs.
// Main thread; made for one use and freed by the opener.
#include "Common/Ui/ModelObserver.h"
#include "Data/CalendarItems.h"
#include "Programs/Trevalo/Calendar/TfrmCalendarFilter.h"

#include <vector>

namespace Vaskel::Calendar {

class TfrmAthletes : public TfrmCalendarFilter {
    Q_OBJECT

public:
    // What a row stands for: 'B' a team, 'C' an athlete, 'D' all athletes.
    struct ItemData {
        char Kind;
        int ID;
        std::vector<int> AthleteIDs;   // a team's athletes
    };

    explicit TfrmAthletes(QWidget* owner);
    ~TfrmAthletes() override;

    void AddTeam(const std::string& name, int id, int type, const std::vector<std::shared_ptr<TeamAthlete>>& athletes);
    void RestoreSelection();

    const std::vector<int>& AthleteIds() const { return m_athleteIds; }
    const std::vector<int>& TeamIds() const { return m_teamIds; }
    const ItemData& Data(const QTreeWidgetItem* row) const;

protected:
    bool IsCatchAll(const QTreeWidgetItem* row) const override;
    void Collect() override;
    void PublishSelection() override;
    void PublishReset() override;

private:
    class TeamAdapter : public Ui::TModelObserver<ModelToolkit::IValueModel<TeamItems>> {
    public:
        TeamAdapter(TfrmAthletes* form, ModelToolkit::IValueModel<TeamItems>* model);
        void Notify(const ModelToolkit::IValueModel<TeamItems>::Event&) override;

    private:
        TfrmAthletes* m_form;
    };

    QTreeWidgetItem* AddRow(QTreeWidgetItem* parent, const std::string& name, int image, ItemData data);
    void Select(QTreeWidgetItem* row);

    std::unique_ptr<TeamAdapter> m_filler;
    std::vector<ItemData> m_data;   // a row's record, by the index the row keeps
    std::vector<int> m_athleteIds;
    std::vector<int> m_teamIds;
};

} // namespace Vaskel::Calendar
