/*
 * Binds widgets to models through adapters and checks that each widget takes the model's value at
 * once and follows later changes. The way back is tested for the check box alone, where a click
 * waits for Commit. Other tests check when a widget must be left untouched: an edit given the same
 * text, a combo box whose list is unchanged, and a label whose adapter is gone.
 */
#include "Common/Ui/ViewAdapters.h"

#include "Common/SWToolkit/PluggableTextModel.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <string>

namespace Vaskel::BuilderToolkit {
namespace {

using ModelToolkit::TSelectionModel;
using ModelToolkit::TTextModel;
using ModelToolkit::TValueModel;

TEST(ViewAdaptersTest, ALabelFollowsItsTextModel)
{
    QLabel label;
    TTextModel model("Distance");
    TTextAdapter<QLabel> adapter(&label, &model);
    EXPECT_EQ(label.text(), QStringLiteral("Distance"));
    model.SetText("Pace");
    EXPECT_EQ(label.text(), QStringLiteral("Pace"));
}

TEST(ViewAdaptersTest, ALabelShowsAtMost127Bytes)
{
    QLabel label;
    TTextModel model(std::string(200, 'x'));
    TTextAdapter<QLabel> adapter(&label, &model);
    // Of the 200 bytes in the model the label keeps the first 127; each x is one byte, so bytes
    // and characters agree here.
    EXPECT_EQ(label.text().size(), 127);
}

TEST(ViewAdaptersTest, AnEditIsRewrittenOnlyForAnotherText)
{
    QLineEdit edit;
    TTextModel model("12,5");
    TEditAdapter<QLineEdit> adapter(&edit, &model);
    EXPECT_EQ(edit.text(), QStringLiteral("12,5"));
    // The cursor stands after the last character: 4 for "12,5", and 2 once the text is "13".
    EXPECT_EQ(edit.cursorPosition(), 4);

    // Attached after the adapter has filled the edit, so the first filling is not counted.
    QSignalSpy changes(&edit, &QLineEdit::textChanged);
    model.SetText("12,5");
    EXPECT_EQ(changes.count(), 0);
    model.SetText("13");
    EXPECT_EQ(changes.count(), 1);
    EXPECT_EQ(edit.cursorPosition(), 2);
}

TEST(ViewAdaptersTest, ACheckBoxFollowsItsModelAndHandsClicksOver)
{
    QCheckBox box;
    TValueModel<bool> model(true);
    TBooleanAdapter<QCheckBox> adapter(&box, &model);
    EXPECT_TRUE(box.isChecked());
    model.SetValue(false);
    EXPECT_FALSE(box.isChecked());

    box.click();
    EXPECT_FALSE(model.GetValue());   // only the owner's Commit hands it over
    adapter.Commit();
    EXPECT_TRUE(model.GetValue());
}

TEST(ViewAdaptersTest, AComboBoxRefillsOnlyWhenTheListChanged)
{
    QComboBox combo;
    TSelectionModel source({"km", "mi"}, 1);
    ModelToolkit::TPluggableSelectionModel model;
    model.SetModel(&source, false);
    TSelectionAdapter<QComboBox> adapter(&combo, &model);
    EXPECT_EQ(combo.count(), 2);
    EXPECT_EQ(combo.currentIndex(), 1);

    // Marks the item behind the model's back: a refill would bring "km" back, so the mark shows
    // whether the list was left alone.
    combo.setItemText(0, QStringLiteral("edited"));
    source.SetSelection(0);   // the selection moved, the list did not
    EXPECT_EQ(combo.currentIndex(), 0);
    EXPECT_EQ(combo.itemText(0), QStringLiteral("edited"));

    TSelectionModel other({"a", "b", "c"}, 2);
    model.SetModel(&other, false);   // a new list
    EXPECT_EQ(combo.count(), 3);
    EXPECT_EQ(combo.currentIndex(), 2);
    EXPECT_EQ(combo.itemText(0), QStringLiteral("a"));
    // other is declared last and so destroyed first; the model must let go of it while it still
    // exists.
    model.SetModel(nullptr, false);
}

TEST(ViewAdaptersTest, VisibilityFollowsTheModel)
{
    QWidget window;
    auto* panel = new QWidget(&window);
    QAction menuItem(QStringLiteral("Calendar"));
    TValueModel<bool> model(false);
    TControlVisibleAdapter<QWidget> panelAdapter(panel, &model);
    TControlVisibleAdapter<QAction> menuAdapter(&menuItem, &model);
    TVisibleAdapter<QWidget> alwaysAdapter(&window, &model);
    // isHidden tells the panel's own state, while isVisible would also depend on the window around
    // it being shown.
    EXPECT_TRUE(panel->isHidden());
    EXPECT_FALSE(menuItem.isVisible());
    model.SetValue(true);
    EXPECT_FALSE(panel->isHidden());
    EXPECT_TRUE(menuItem.isVisible());
    EXPECT_TRUE(window.isVisible());
}

TEST(ViewAdaptersTest, AnActiveFrameComesToTheFront)
{
    QWidget area;
    auto* empty = new QWidget(&area);
    auto* views = new QWidget(&area);
    TValueModel<bool> placeholder(true);
    TActivityAdapter<QWidget> adapter(empty, &placeholder);
    // Qt keeps sibling widgets in stacking order, the last one in front. empty was made first, so
    // it is last only because the adapter raised it.
    EXPECT_EQ(area.children().last(), empty);
    placeholder.SetValue(false);
    // Once inactive, the frame goes behind its sibling, which uncovers views.
    EXPECT_EQ(area.children().first(), empty);
    EXPECT_EQ(area.children().last(), views);
}

TEST(ViewAdaptersTest, APanelCaptionIsPrefixAndText)
{
    QLabel panel;
    TTextModel model("Anna");
    TConcatenateTextAdapter<QLabel> adapter(&panel, &model, "Athlete: ");
    EXPECT_EQ(panel.text(), QStringLiteral("Athlete: Anna"));
    model.SetText("Berit");
    EXPECT_EQ(panel.text(), QStringLiteral("Athlete: Berit"));
}

TEST(ViewAdaptersTest, AnAdapterLetsGoOfItsModel)
{
    QLabel label;
    TTextModel model("a");
    {
        // The inner block ends the adapter while the label and the model live on, so the change
        // below would still show if the adapter had stayed connected.
        TTextAdapter<QLabel> adapter(&label, &model);
    }
    model.SetText("b");   // nobody listens any more
    EXPECT_EQ(label.text(), QStringLiteral("a"));
}

} // namespace
} // namespace Vaskel::BuilderToolkit
