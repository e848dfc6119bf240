/*
 * Checks the adapters that tie a widget's property to a model. A change of the model reaches the
 * widget at once, while a change in the widget reaches the model through
 * EventHandlerMap::Dispatch, which the tests call by hand. Text edits go further: their texts are
 * settled by PublishCommitData for a group, and models that refuse each new text show how a
 * rejection is reported and undone.
 */
#include "Common/Ui/PropertyAdapters.h"

#include "Common/Ui/CommittingAdapters.h"
#include "TextModels.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <string>

namespace Vaskel::Adapters {
namespace {

using ModelToolkit::TTextModel;
using ModelToolkit::TValueModel;
using Ui::Testing::RewritingTextModel;

// The edits' adapters and the PublishCommitData calls must name the same group, or the commit
// would not reach these edits.
constexpr int group = 3;

// Refuses every write: with "10" stored, writing "11" leaves "10". The model still notifies its
// observers, as quiet is false.
RewritingTextModel::Rule KeepOld()
{
    return [](const std::string&, const std::string& old) { return old; };
}

TEST(PropertyAdaptersTest, BoolModelsDriveEnabledStateAndBoldness)
{
    QToolButton deleteButton;
    QLineEdit edit;
    QLabel label;
    TValueModel<bool> model(true);
    // Each adapter applies the model's value when it is made, before any SetValue.
    // DisabledProperty inverts it, so true turns the button off.
    TBooleanModelAdapter<QToolButton, DisabledProperty> disabled(&deleteButton, &model);
    TBooleanModelAdapter<QLineEdit, EnabledProperty> enabled(&edit, &model);
    TBooleanModelAdapter<QLabel, BoldProperty> bold(&label, &model);
    EXPECT_FALSE(deleteButton.isEnabled());
    EXPECT_TRUE(edit.isEnabled());
    EXPECT_TRUE(label.font().bold());
    model.SetValue(false);
    EXPECT_TRUE(deleteButton.isEnabled());
    EXPECT_FALSE(edit.isEnabled());
    EXPECT_FALSE(label.font().bold());
}

TEST(PropertyAdaptersTest, ACaptionShowsUpTo2047Bytes)
{
    QLabel label;
    TTextModel model(std::string(3000, 'n'));
    TTextModelAdapter<QLabel, CaptionProperty> adapter(&label, &model);
    // The text is plain ASCII, one byte to a character, so the character count equals the byte
    // limit.
    EXPECT_EQ(label.text().size(), 2047);
}

TEST(PropertyAdaptersTest, TheFocusedRowAndItsModelFollowEachOther)
{
    QTreeWidget list;
    for (const char* day : {"Mon", "Tue", "Wed"})
        new QTreeWidgetItem(&list, QStringList{day});
    TValueModel<int> row(1);
    TModelValueAdapter<QTreeWidget, int, TreeListRowProperty> adapter(&list, &row);
    EventHandlerMap handlers;
    handlers.Register(&list, &adapter);
    EXPECT_EQ(list.currentItem(), list.topLevelItem(1));

    list.setCurrentItem(list.topLevelItem(2));
    handlers.Dispatch(&list);   // the frame's event handler
    EXPECT_EQ(row.GetValue(), 2);
    // The way back needs no Dispatch: SetValue alone moves the current row.
    row.SetValue(0);
    EXPECT_EQ(list.currentItem(), list.topLevelItem(0));
}

TEST(PropertyAdaptersTest, AnUnknownSenderIsEnteredWithoutAHandler)
{
    EventHandlerMap handlers;
    QLabel stranger;
    // Looking up a sender that was never registered adds an entry for it, so Size goes from 0 to 1
    // and nothing is called.
    handlers.Dispatch(&stranger);
    EXPECT_EQ(handlers.Size(), 1u);
}

// The order of the members matters. The window owns both edits, and the adapters come after the
// edits and models they point to, so they are destroyed before them.
class TextEditAdapterTest : public testing::Test {
protected:
    void SetUp() override
    {
        window.show();
        QApplication::setActiveWindow(&window);
        first->setFocus();
    }

    QWidget window;
    QLineEdit* first = new QLineEdit(&window);
    QLineEdit* second = new QLineEdit(&window);
    RewritingTextModel firstModel{"10", KeepOld()};
    RewritingTextModel secondModel{"20", KeepOld()};
    TTextEditAdapter<QLineEdit, EditProperty> firstAdapter{first, &firstModel, group};
    TTextEditAdapter<QLineEdit, EditProperty> secondAdapter{second, &secondModel, group};
    EventHandlerMap handlers;
};

TEST_F(TextEditAdapterTest, TheLastNotifiedRejectionIsRecordedWithoutFocus)
{
    handlers.Register(first, &firstAdapter);
    handlers.Register(second, &secondAdapter);
    // Both edits get a text their model will refuse, so the commit meets two rejections and can
    // return only one control.
    first->setText(QStringLiteral("11"));
    handlers.Dispatch(first);
    second->setText(QStringLiteral("21"));
    handlers.Dispatch(second);

    // secondAdapter subscribed last: notified first; firstAdapter replaces it.
    EXPECT_EQ(PublishCommitData(true, group), first);
    EXPECT_EQ(first->text(), QStringLiteral("10"));
    EXPECT_EQ(first->selectedText(), QStringLiteral("10"));
    EXPECT_EQ(second->text(), QStringLiteral("20"));
    EXPECT_EQ(window.focusWidget(), first);   // where it was: the adapter does not move it
}

TEST_F(TextEditAdapterTest, ItsCommitDataIsNotTheBuildersOne)
{
    first->setText(QStringLiteral("11"));
    firstAdapter.Commit();
    // The function of the same name in BuilderToolkit keeps separate commit data: with the same
    // group number it finds nothing, and the model has not been written to.
    EXPECT_EQ(BuilderToolkit::PublishCommitData(true, group), nullptr);
    EXPECT_EQ(firstModel.writes, 0);
    PublishCommitData(false, group);
    EXPECT_EQ(first->text(), QStringLiteral("10"));
}

} // namespace
} // namespace Vaskel::Adapters
