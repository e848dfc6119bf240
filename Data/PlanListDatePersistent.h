#pragma once
// The date column of a training program's plan list: computed, not read.
// Each plan's date is the program's start date plus its day number minus
// one, so the column follows the start date and the days as they are now;
// Load therefore answers false and the value model asks again at every read.
// A day text counts its leading digits (none: 0, the day before the start).
// Dates are written in the user's short date format.
//
// Both models are not owned and must outlive the store. Saving writes
// nothing, as no dates were loaded to compare with. Main thread only.
#include "Common/SWToolkit/ValueModel.h"
#include "Data/ListPersistence.h"

#include <string>

namespace Vaskel::BuilderToolkit {

// The date of the value (time of day dropped) as the user's locale writes a
// short date.
std::string ShortDateText(double dateTime);

template <class T>
class PlanListDatePersistent : public TreeListColumnPersistent<T> {
public:
    using DayColumn = ModelToolkit::IValueModel<TextModels>;

    PlanListDatePersistent(Db::TADOQuery* query, std::string sql, Db::TADOTable* table, std::string fieldName,
                           std::string keyFieldName, ModelToolkit::IValueModel<double>* startDate,
                           DayColumn* dayColumn)
        : TreeListColumnPersistent<T>(query, std::move(sql), table, std::move(fieldName), std::move(keyFieldName)),
          m_startDate(startDate), m_dayColumn(dayColumn)
    {
    }

    bool Load(TextModels& value) override
    {
        value.clear();
        const double start = m_startDate->GetValue();
        for (const auto& day : m_dayColumn->GetValue()) {
            const int number = day ? LeadingNumber(TextOf(*day)) : 0;
            value.push_back(std::make_shared<ModelToolkit::TTextModel>(ShortDateText(start + number - 1)));
        }
        return false;
    }

private:
    static int LeadingNumber(const std::string& text)
    {
        int number = 0;
        for (char c : text) {
            if (c < '0' || c > '9' || number > 100000000)
                break;
            number = number * 10 + (c - '0');
        }
        return number;
    }

    ModelToolkit::IValueModel<double>* m_startDate;   // not owned
    DayColumn* m_dayColumn;                          // not owned
};

} // namespace Vaskel::BuilderToolkit
