#pragma once
// The settings views' surroundings: a controller with connected devices
// whose caches the test fills, the facade over it, and the rows of a tree
// list as texts.
#include "Common/Ui/Form.h"
#include "Common/Ui/QtText.h"
#include "Programs/Trevalo/DeviceSettings/Model/SettingsController.h"
#include "Programs/Trevalo/DeviceSettings/Model/SettingsFacade.h"
#include "Programs/Trevalo/DeviceSettings/Model/tests/TestDevice.h"

#include <QTreeWidget>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Vaskel::DeviceSettings::Testing {

using Row = std::vector<std::string>;

// Every cell of every row, hidden columns included.
inline std::vector<Row> Rows(const QTreeWidget* tree)
{
    std::vector<Row> rows;
    for (int i = 0; i < tree->topLevelItemCount(); ++i) {
        Row row;
        for (int column = 0; column < tree->columnCount(); ++column)
            row.push_back(Ui::FromQString(tree->topLevelItem(i)->text(column)));
        rows.push_back(row);
    }
    return rows;
}

// The row whose hidden key (column 2) is the name.
inline QTreeWidgetItem* RowOf(QTreeWidget* tree, const std::string& name)
{
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        if (Ui::FromQString(tree->topLevelItem(i)->text(2)) == name)
            return tree->topLevelItem(i);
    ADD_FAILURE() << "no row " << name;
    return nullptr;
}

class SettingsViewTest : public ::testing::Test {
protected:
    SettingsViewTest()
    {
        controller.AddDevice(k7e.item);
        controller.AddDevice(k7.item);
    }
    ~SettingsViewTest() override { Ui::TForm::SetShowModalHook(nullptr); }

    SettingsController controller;
    TestDevice k7e{K7eProperties()};
    TestDevice k7{K7Properties()};
    SettingsFacade facade{controller};
};

} // namespace Vaskel::DeviceSettings::Testing
