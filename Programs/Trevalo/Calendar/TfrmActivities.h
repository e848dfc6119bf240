#pragma once
// TfrmActivities: "Select Activities", the calendar's activity filter:
// "All activities" and the coach's activities, the filter in force
// selected. OK publishes the selected activity ids (none: no filter),
// Cancel a reset. The entries and the filter arrive from the controller
// through CommonModels while the constructor runs.
// Main thread; made for one use and freed by the opener.
#include "Common/Ui/ModelObserver.h"
#include "Data/CalendarItems.h"
#include "Programs/Trevalo/Calendar/TfrmCalendarFilter.h"

#include <vector>

namespace Vaskel::Calendar {

class TfrmActivities : public TfrmCalendarFilter {
    Q_OBJECT

public:
    explicit TfrmActivities(QWidget* owner);
    ~TfrmActivities() override;

    void AddActivity(const std::string& name, int id);
    // Selects (and focuses) every entry of the id; earlier selections stay.
    void SelectActivity(int id);

    const std::vector<int>& ActivityIds() const { return m_activityIds; }

protected:
    bool IsCatchAll(const QTreeWidgetItem* row) const override;
    void Collect() override;
    void PublishSelection() override;
    void PublishReset() override;

private:
    template <class T>
    class Adapter : public Ui::TModelObserver<ModelToolkit::IValueModel<T>> {
    public:
        using Show = void (TfrmActivities::*)(const T& value);
        Adapter(TfrmActivities* form, ModelToolkit::IValueModel<T>* model, Show show)
            : Ui::TModelObserver<ModelToolkit::IValueModel<T>>(model), m_form(form), m_show(show)
        {
            this->SubscribeModel();
        }
        void Notify(const typename ModelToolkit::IValueModel<T>::Event&) override
        {
            (m_form->*m_show)(this->m_model->GetValue());
        }

    private:
        TfrmActivities* m_form;
        Show m_show;
    };

    void AddActivities(const ActivityItems& items);
    void RestoreActivities(const std::vector<int>& ids);

    std::unique_ptr<Adapter<ActivityItems>> m_filler;
    std::unique_ptr<Adapter<std::vector<int>>> m_restorer;
    std::vector<int> m_activityIds;
};

} // namespace Vaskel::Calendar
