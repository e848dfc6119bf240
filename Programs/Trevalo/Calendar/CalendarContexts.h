#pragma once
// The drawing contexts of the calendar cells. An item fills a context with
// two texts (name, athlete) and two numbers (an image and a kind) and the
// context draws into its cell's tree when it is destroyed:
// - DayContext: one row per item, its data the item's id and type;
// - MonthContext: one row per item name with an image and a count per
//   kind, a new pair of columns when a row meets a further kind;
// - YearContext: one row per item name with the first kind and its count,
//   a child row for each further kind.
// A drawing failure is shown in the message box with the context's name.
// The tree must outlive the context. Main thread only.
#include "Programs/Trevalo/Calendar/Model/CalendarContext.h"

class QTreeWidget;

namespace Vaskel::Calendar {

// Data roles of the rows: a day row's item id and type; a count column's kind.
inline constexpr int ItemIdRole = 0x0100;   // Qt::UserRole
inline constexpr int ItemTypeRole = 0x0101;
inline constexpr int KindRole = 0x0102;

// The tree columns of the contexts.
inline constexpr int DayNameColumn = 0;
inline constexpr int DayImageColumn = 1;
inline constexpr int DayAthleteColumn = 2;
inline constexpr int SumImageColumn = 0;
inline constexpr int SumNameColumn = 1;

class DayContext : public CalendarContext {
public:
    DayContext(const CalendarItemAbs& item, QTreeWidget* tree);
    ~DayContext() override;

protected:
    void Draw() override;

private:
    const CalendarItemAbs& m_item;
    QTreeWidget* m_tree;
};

class MonthContext : public CalendarContext {
public:
    explicit MonthContext(QTreeWidget* tree) : m_tree(tree) {}
    ~MonthContext() override;

protected:
    void Draw() override;

private:
    QTreeWidget* m_tree;
};

class YearContext : public CalendarContext {
public:
    explicit YearContext(QTreeWidget* tree) : m_tree(tree) {}
    ~YearContext() override;

protected:
    void Draw() override;

private:
    QTreeWidget* m_tree;
};

// Appends an image column and a count column to the tree (shared by all rows).
void AddCountColumns(QTreeWidget* tree);

} // namespace Vaskel::Calendar
