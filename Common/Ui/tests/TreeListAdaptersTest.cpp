/*
 * Ties a QTreeWidget to value models and checks what passes between them. A row adapter builds the
 * top-level items from a model of rows and builds them anew when the model changes. A column
 * adapter fills one column of items that are already there, and UpdateModel takes the column's
 * texts back to the model.
 */
#include "Common/Ui/TreeListAdapters.h"

#include <QTreeWidget>

#include <gtest/gtest.h>

namespace Vaskel::BuilderToolkit {
namespace {

using ModelToolkit::TTextModel;
using ModelToolkit::TValueModel;

TextModelPtr Cell(const char* text) { return std::make_shared<TTextModel>(text); }

TEST(TreeListAdaptersTest, ARowModelRebuildsTheList)
{
    QTreeWidget list;
    list.setColumnCount(2);
    TValueModel<TextModelRows> rows(TextModelRows{{Cell("Mon"), Cell("10 km")}, {Cell("Tue"), Cell("5 km")}});
    TTreeListAdapter adapter(&list, &rows);
    ASSERT_EQ(list.topLevelItemCount(), 2);
    EXPECT_EQ(list.topLevelItem(1)->text(0), QStringLiteral("Tue"));
    EXPECT_EQ(list.topLevelItem(1)->text(1), QStringLiteral("5 km"));

    // One row replaces two, so a count of 1 shows that the old items go instead of the new one
    // being appended.
    rows.SetValue(TextModelRows{{Cell("Wed")}});
    ASSERT_EQ(list.topLevelItemCount(), 1);
    EXPECT_EQ(list.topLevelItem(0)->text(0), QStringLiteral("Wed"));
}

TEST(TreeListAdaptersTest, AColumnGoesBothWays)
{
    QTreeWidget list;
    list.setColumnCount(2);
    for (const char* day : {"Mon", "Tue"})
        new QTreeWidgetItem(&list, QStringList{day});
    TValueModel<TextModelRow> notes(TextModelRow{Cell("easy"), Cell("hard")});
    TTreeListColumnAdapter adapter(&list, 1, &notes);
    EXPECT_EQ(list.topLevelItem(0)->text(1), QStringLiteral("easy"));
    EXPECT_EQ(list.topLevelItem(1)->text(1), QStringLiteral("hard"));

    list.topLevelItem(1)->setText(1, QStringLiteral("intervals"));
    adapter.UpdateModel();
    const TextModelRow cells = notes.GetValue();
    // Must stop the test on a wrong size, since cells[1] is read next.
    ASSERT_EQ(cells.size(), 2u);
    EXPECT_EQ(ModelToolkit::ReadText(*cells[1]), "intervals");
    EXPECT_NE(cells[0], nullptr);
}

} // namespace
} // namespace Vaskel::BuilderToolkit
