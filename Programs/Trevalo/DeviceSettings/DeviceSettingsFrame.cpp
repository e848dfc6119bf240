/*
 * Shows one device's settings in five tree lists and checks what the user types into two of them.
 * FillSettings takes name-value pairs from the facade and spreads them over the lists by key;
 * moving to a row lets ChangeNode load that row's options into the value column's delegate. A
 * finished edit comes back through itemChanged to SettingsEdited, which keeps, corrects or reverts
 * the cell text. Edits stay in the cells: nothing here hands them to the facade. The flag
 * m_filling separates cell changes made by the code from those made by the user, so it must be up
 * whenever code writes to a value cell.
 */
#include "Programs/Trevalo/DeviceSettings/DeviceSettingsFrame.h"

#include "Common/SWToolkit/Conversions.h"
#include "Common/SWToolkit/FormatResString.h"
#include "Common/SWToolkit/K2smath.h"
#include "Common/Ui/Form.h"
#include "Common/Ui/MessageBox.h"
#include "Common/Ui/QtText.h"
#include "Programs/Trevalo/DeviceSettings/DeviceSettingsTexts.h"
#include "Programs/Trevalo/DeviceSettings/EditDeviceSettingsForm.h"
#include "Programs/Trevalo/DeviceSettings/Model/SettingCaptions.h"
#include "Programs/Trevalo/DeviceSettings/Model/SettingsFacade.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QStackedWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <set>

namespace Vaskel::DeviceSettings {

namespace {

// The least height of a command button; a font that needs more gets more, because the vertical
// size policy follows the size hint.
constexpr int ButtonHeight = 18;

// Keys are matched exactly, including case. FillSettings sends a key found neither here nor in
// PersonalKeys to the General list, so a new unit setting has to be entered here to reach the
// Units page.
const std::set<std::string>& UnitKeys()
{
    static const std::set<std::string> keys{
        "SETTINGS_WEIGHTUNIT",     "SETTINGS_HEIGHTUNIT",     "SETTINGS_ALTITUDEUNIT",   "SETTINGS_CLOCKMODE",
        "SETTINGS_DATEMODE",       "SETTINGS_DISTANCEUNIT",   "SETTINGS_HRUNIT",         "SETTINGS_PRESSUREUNIT",
        "SETTINGS_SPEEDUNIT",      "SETTINGS_VERTCALSPEEDUNIT", "SETTINGS_SPEEDORBUNIT_1", "SETTINGS_SPEEDORBUNIT_2",
        "SETTINGS_SPEEDORBUNIT_3", "SETTINGS_SPEEDORBUNIT_4", "SETTINGS_TEMPERATUREUNIT"};
    return keys;
}

// Rows for these keys are added without a key column, so they can be neither edited nor found by
// FocusSetting.
const std::set<std::string>& PersonalKeys()
{
    static const std::set<std::string> keys{"SETTINGS_HRMAX",         "SETTINGS_HRMIN",  "SETTINGS_METS",
                                            "SETTINGS_ACTIVITYCLASS", "SETTINGS_GENDER", "SETTINGS_HEIGHT",
                                            "SETTINGS_WEIGHT",        "SETTINGS_AGE",    "SETTINGS_BIRTHYEAR"};
    return keys;
}

// Column 0 (caption) and the hidden key column never take edits.
class TReadOnlyColumn : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // Returning null makes the view open no editor, whatever the edit triggers and item flags say.
    QWidget* createEditor(QWidget*, const QStyleOptionViewItem&, const QModelIndex&) const override { return nullptr; }
};

QString Caption(const std::string& name)
{
    return Ui::ToQString(SettingCaption(name));
}

// The item joins the tree as soon as it is constructed, so each text set below raises itemChanged.
// Callers keep m_filling up meanwhile, or SettingsEdited would take the filling for user edits.
QTreeWidgetItem* AddNode(QTreeWidget* tree, const std::string& name, const std::string& value, bool withKey)
{
    auto* node = new QTreeWidgetItem(tree);
    node->setText(0, Caption(name));
    node->setText(1, TfraDeviceSettings::DeviceText(value));
    // The value before any edit, which a refused edit puts back.
    node->setData(1, Qt::UserRole, TfraDeviceSettings::DeviceText(value));
    // The key travels in the hidden third column and links the row back to its setting; lists made
    // without that column must pass false.
    if (withKey) {
        node->setText(2, Ui::ToQString(name));
        // Whether the value takes edits is the list's edit triggers' choice.
        node->setFlags(node->flags() | Qt::ItemIsEditable);
    }
    return node;
}

// Hands back the same pointer with its own type, so a control can be created, named and stored in
// one expression.
template <class Control>
Control* Named(Control* control, const char* name)
{
    control->setObjectName(name);
    return control;
}

} // namespace

// The choice depends on ListOnly and PickList as ChangeNode last set them for the current row,
// since one delegate serves every row of its list.
QWidget* TPickColumn::createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    if (!ListOnly)
        return QStyledItemDelegate::createEditor(parent, option, index);
    auto* box = new QComboBox(parent);
    box->setEditable(false);
    box->addItems(PickList);
    return box;
}

void TPickColumn::setEditorData(QWidget* editor, const QModelIndex& index) const
{
    // A value that is not among the options gives index -1, so the box opens with nothing chosen
    // instead of suggesting the first option.
    if (auto* box = qobject_cast<QComboBox*>(editor))
        box->setCurrentIndex(box->findText(index.data(Qt::EditRole).toString()));
    else
        QStyledItemDelegate::setEditorData(editor, index);
}

void TPickColumn::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const
{
    if (auto* box = qobject_cast<QComboBox*>(editor)) {
        // With nothing chosen the model is left alone. A value missing from the options therefore
        // survives opening and closing the drop-down, where writing the box's empty text would
        // erase it.
        if (box->currentIndex() >= 0)
            model->setData(index, box->currentText(), Qt::EditRole);
    } else {
        QStyledItemDelegate::setModelData(editor, model, index);
    }
}

TfraDeviceSettings::TfraDeviceSettings(QWidget* owner, SettingsFacade* facade)
    : TfraBaseFrame(owner), m_facade(facade)
{
    setObjectName("TfraDeviceSettings");
    lblTitle->setText(" Device");

    pageButtons = new QButtonGroup(this);
    pageButtons->setExclusive(true);
    // Each entry refers to the member pointer itself, so the loop below fills in the members. The
    // tag is both the id in the button group and the page index in PageControl1.
    const struct {
        QToolButton*& button;
        const char* name;
        const char* caption;
        int tag;
    } pages[] = {{btnGeneral, "btnGeneral", "General", 0},
                 {btnUnits, "btnUnits", "Units", 1},
                 {btnPersonal, "btnPersonal", "Personal", 2},
                 {btnHistory, "btnHistory", "History", 3},
                 {btnInfo, "btnInfo", "Info", 4}};
    // The page buttons and Edit in a row under the title, each as wide as
    // its caption needs at the font in use, at least the usual width.
    QHBoxLayout* row = CommandRow();
    for (const auto& page : pages) {
        page.button = Named(new QToolButton(commandPanel), page.name);
        page.button->setText(page.caption);
        page.button->setCheckable(true);
        page.button->setProperty("tag", page.tag);
        page.button->setMinimumSize(60, ButtonHeight);
        page.button->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Fixed);
        pageButtons->addButton(page.button, page.tag);
        connect(page.button, &QToolButton::clicked, this, &TfraDeviceSettings::btnOnClick);
        row->addWidget(page.button);
    }
    // Matches page 0, which is brought to the front below; setChecked does not emit clicked, so
    // btnOnClick does not run.
    btnGeneral->setChecked(true);
    LMDSpeedButton1 = Named(new QToolButton(commandPanel), "LMDSpeedButton1");
    LMDSpeedButton1->setText("Edit");
    LMDSpeedButton1->setMinimumSize(50, ButtonHeight);
    LMDSpeedButton1->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Fixed);
    row->addSpacing(8);
    row->addWidget(LMDSpeedButton1);
    row->addStretch(1);
    connect(LMDSpeedButton1, &QToolButton::clicked, this, &TfraDeviceSettings::LMDSpeedButton1Click);
    LMDSpeedButton1->setEnabled(false);   // until a connected device is shown

    PageControl1 = Named(new QStackedWidget(this), "PageControl1");
    GeneralSheet = Named(new QWidget(PageControl1), "GeneralSheet");
    UntitSheet = Named(new QWidget(PageControl1), "UntitSheet");
    PersonalSheet = Named(new QWidget(PageControl1), "PersonalSheet");
    HistorySheet = Named(new QWidget(PageControl1), "HistorySheet");
    InfoSheet = Named(new QWidget(PageControl1), "InfoSheet");
    // The order here sets the page indexes and must agree with the button tags above: UntitSheet
    // comes second because btnUnits has tag 1.
    const std::pair<QWidget*, const char*> sheets[] = {{GeneralSheet, "General settings"},
                                                       {UntitSheet, "Unit settings"},
                                                       {PersonalSheet, "Personal settings"},
                                                       {HistorySheet, "History"},
                                                       {InfoSheet, "Info"}};
    for (const auto& [sheet, caption] : sheets) {
        sheet->setWindowTitle(caption);
        PageControl1->addWidget(sheet);
    }
    PageControl1->setCurrentIndex(0);

    GeneralSettings = MakeTree(GeneralSheet, "GeneralSettings", true);
    UnitSettings = MakeTree(UntitSheet, "UnitSettings", true);
    PersonalSettings = MakeTree(PersonalSheet, "PersonalSettings", false);
    History = MakeTree(HistorySheet, "History", false);
    Info = MakeTree(InfoSheet, "Info", false);
    // Both columns must exist before ConnectEditing, which looks them up through ValueColumnOf and
    // installs them on their lists.
    GeneralColumn = Named(new TPickColumn(GeneralSettings), "GeneralColumn");
    UnitColumn = Named(new TPickColumn(UnitSettings), "UnitColumn");
    UnitColumn->ListOnly = false;
    ConnectEditing(GeneralSettings);
    ConnectEditing(UnitSettings);
    SetEditable(false);

    PlacePages();
}

TfraDeviceSettings::~TfraDeviceSettings()
{
    Ui::ReleaseControls(this);
}

QTreeWidget* TfraDeviceSettings::MakeTree(QWidget* sheet, const char* name, bool withKey)
{
    auto* tree = Named(new QTreeWidget(sheet), name);
    auto* layout = new QVBoxLayout(sheet);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(tree);
    tree->setRootIsDecorated(false);
    tree->setColumnCount(withKey ? 3 : 2);
    QStringList headers{"Property name", "Value"};
    if (withKey)
        headers << QString();
    tree->setHeaderLabels(headers);
    if (withKey)
        tree->setColumnHidden(KeyCol, true);
    tree->setColumnWidth(CaptionCol, 200);
    // Item flags cover a whole row, so an editable row would also open editors on its caption and
    // key. This delegate stops that column by column. The view does not take ownership of
    // delegates; the tree owns this one as its parent.
    auto* readOnly = new TReadOnlyColumn(tree);
    tree->setItemDelegateForColumn(CaptionCol, readOnly);
    if (withKey)
        tree->setItemDelegateForColumn(KeyCol, readOnly);
    // Every list starts read-only; SetEditable later opens just the General and Units lists.
    tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    return tree;
}

// The current row's change comes before an editor opens on it, which gives ChangeNode time to load
// the right options. The handlers read m_facade when they run, so a facade exchanged through
// SetFacade needs no reconnecting.
void TfraDeviceSettings::ConnectEditing(QTreeWidget* tree)
{
    tree->setItemDelegateForColumn(ValueCol, ValueColumnOf(tree));
    connect(tree, &QTreeWidget::currentItemChanged, this,
            [this, tree](QTreeWidgetItem* current, QTreeWidgetItem*) { ChangeNode(tree, current); });
    // This signal also reports changes of other columns and of the stored previous value, hence
    // both tests.
    connect(tree, &QTreeWidget::itemChanged, this, [this, tree](QTreeWidgetItem* node, int column) {
        if (column == ValueCol && !m_filling)
            SettingsEdited(tree, node);
    });
}

// Null for the three lists that have no editable value column, which ChangeNode takes as nothing
// to do.
TPickColumn* TfraDeviceSettings::ValueColumnOf(QTreeWidget* tree) const
{
    return tree == GeneralSettings ? GeneralColumn : tree == UnitSettings ? UnitColumn : nullptr;
}

void TfraDeviceSettings::SetEditable(bool editable)
{
    const auto triggers = editable ? QAbstractItemView::DoubleClicked | QAbstractItemView::SelectedClicked |
                                         QAbstractItemView::EditKeyPressed
                                   : QAbstractItemView::NoEditTriggers;
    GeneralSettings->setEditTriggers(triggers);
    UnitSettings->setEditTriggers(triggers);
}

bool TfraDeviceSettings::IsUnitKey(const std::string& name)
{
    return UnitKeys().count(name) > 0;
}

bool TfraDeviceSettings::IsPersonalKey(const std::string& name)
{
    return PersonalKeys().count(name) > 0;
}

// The flag goes up before the refill because FillSettings reads it. The result tells only whether
// the facade found the key; without a facade it is false and the lists end up empty.
bool TfraDeviceSettings::SelectDevice(const DeviceItem* key)
{
    const bool found = m_facade && m_facade->SelectDevice(key);
    m_deviceShown = true;
    FillSettings();
    return found;
}

void TfraDeviceSettings::ClearDevice()
{
    m_deviceShown = false;
    FillSettings();
}

void TfraDeviceSettings::FillSettings()
{
    m_filling = true;
    // Cleared before the connection is tested, so a device that has gone leaves no old rows
    // behind.
    for (QTreeWidget* tree : {GeneralSettings, UnitSettings, PersonalSettings, History, Info})
        tree->clear();
    GetSettingCaptionIds();

    const bool device = m_facade && m_deviceShown && m_facade->IsSelectedDeviceConnected();
    if (device) {
        NameValueList pairs;
        m_facade->GetSelectionProperties(pairs);
        NameValueList ranges;
        m_facade->GetRangeProperties(ranges);
        // Range settings are put behind the selection settings and sorted by the same key test, so
        // within each list the selection settings come first.
        pairs.insert(pairs.end(), ranges.begin(), ranges.end());
        for (const auto& [name, value] : pairs) {
            if (IsPersonalKey(name))
                AddNode(PersonalSettings, name, value, false);
            else if (IsUnitKey(name))
                AddNode(UnitSettings, name, value, true);
            else
                AddNode(GeneralSettings, name, value, true);
        }
        NameValueList history;
        m_facade->GetHistoryProperties(history);
        for (const auto& [name, value] : history)
            AddNode(History, name, value, false);
        NameValueList info;
        m_facade->GetInfoProperties(info);
        for (const auto& [name, value] : info)
            AddNode(Info, name, value, false);
    }
    m_filling = false;

    // The General column is prepared by a direct call, as currentItemChanged stays silent when the
    // current row was already set. If setCurrentItem does raise it, ChangeNode runs twice, which
    // is harmless because it starts by emptying the pick list.
    if (GeneralSettings->topLevelItemCount() > 0) {
        if (!GeneralSettings->currentItem())
            GeneralSettings->setCurrentItem(GeneralSettings->topLevelItem(0));
        ChangeNode(GeneralSettings, GeneralSettings->currentItem());
    }
    if (UnitSettings->topLevelItemCount() > 0 && !UnitSettings->currentItem())
        UnitSettings->setCurrentItem(UnitSettings->topLevelItem(0));

    // A page can be chosen only while its list has rows. The page in front is not switched here,
    // even when its button becomes disabled.
    btnInfo->setEnabled(Info->topLevelItemCount() > 0);
    btnHistory->setEnabled(History->topLevelItemCount() > 0);
    btnPersonal->setEnabled(PersonalSettings->topLevelItemCount() > 0);
    btnGeneral->setEnabled(GeneralSettings->topLevelItemCount() > 0);
    btnUnits->setEnabled(UnitSettings->topLevelItemCount() > 0);
    // Without a device there is nothing to edit or save.
    LMDSpeedButton1->setEnabled(device);
}

void TfraDeviceSettings::btnOnClick()
{
    // Null when the slot is called directly instead of through a button's signal; there is then no
    // tag to read.
    const QObject* button = sender();
    if (!button)
        return;
    const int tag = button->property("tag").toInt();
    if (tag >= 0 && tag < PageControl1->count())
        PageControl1->setCurrentIndex(tag);
}

// Searches General before Units and stops at the first row with this key. The other lists carry no
// key column and are not searched.
bool TfraDeviceSettings::FocusSetting(const std::string& name)
{
    const std::pair<QTreeWidget*, QToolButton*> lists[] = {{GeneralSettings, btnGeneral}, {UnitSettings, btnUnits}};
    for (const auto& [tree, button] : lists) {
        for (int row = 0; row < tree->topLevelItemCount(); ++row) {
            QTreeWidgetItem* node = tree->topLevelItem(row);
            if (FromDeviceText(node->text(KeyCol)) != name)
                continue;
            // Checking the button by code emits no clicked signal, so the page has to be switched
            // separately.
            button->setChecked(true);
            PageControl1->setCurrentIndex(button->property("tag").toInt());
            // Making the value cell current also runs ChangeNode, so the row's options are ready
            // if the user starts editing at once.
            tree->setCurrentItem(node, ValueCol);
            tree->scrollToItem(node);
            tree->setFocus();
            return true;
        }
    }
    return false;
}

void TfraDeviceSettings::LMDSpeedButton1Click()
{
    // The dialog works on the same facade as this frame. The refill follows whatever way the
    // dialog was closed, since a history reset takes effect even when the user then cancels.
    Ui::ShowErrors("TfraDeviceSettings::LMDSpeedButton1Click: ", [this] {
        if (frmEditDeviceSettings) {
            frmEditDeviceSettings->fraDeviceSettings1->SetFacade(m_facade);
            frmEditDeviceSettings->ShowModal();
        }
        FillSettings();
    });
}

// A null row, as after clearing the list, and a setting without options both end in free text with
// an empty pick list. Options go through DeviceText just like the cells, so that setEditorData can
// find the current value among them.
void TfraDeviceSettings::ChangeNode(QTreeWidget* tree, QTreeWidgetItem* node)
{
    TPickColumn* column = ValueColumnOf(tree);
    if (!column)
        return;
    column->PickList.clear();
    std::vector<std::string> options;
    if (node && m_facade && m_facade->GetSelectionOptions(options, Ui::FromQString(node->text(KeyCol)))) {
        column->ListOnly = true;
        for (const std::string& option : options)
            column->PickList << DeviceText(option);
    } else {
        column->ListOnly = false;
    }
}

// Settings without a usable range are checked only for letters the device cannot hold; the others
// are corrected as numbers. The cell and its stored previous value are updated before any message
// appears.
void TfraDeviceSettings::SettingsEdited(QTreeWidget*, QTreeWidgetItem* node)
{
    if (!node || !m_facade)
        return;
    const std::string key = Ui::FromQString(node->text(KeyCol));
    const QString typed = node->text(ValueCol);
    const std::string caption = SettingLabel(key);
    double minimum = 0.0;
    double maximum = 0.0;
    double step = 0.0;
    std::string message;
    QString shown = typed;
    // A step of 0 counts as no range, because CorrectRangeValue takes the logarithm of the step.
    if (!m_facade->GetRange(minimum, maximum, step, key) || step == 0.0) {
        // The device keeps one byte per letter: a letter beyond them would
        // reach it as "?". The value before the edit stays.
        const auto beyond = std::find_if(typed.begin(), typed.end(), [](QChar c) { return c.unicode() > 0xFF; });
        if (beyond != typed.end()) {
            const QString before = node->data(ValueCol, Qt::UserRole).toString();
            // A character outside the basic plane takes two units, and the message must quote
            // both. In "ab" followed by an emoji, the position is 2 and the size 4, so two units
            // are taken; for "5" and a euro sign it is one unit at position 1.
            const qsizetype at = beyond - typed.begin();
            const qsizetype length = beyond->isHighSurrogate() && at + 1 < typed.size() ? 2 : 1;
            message = SwToolkit::FormatResString(TextLetterNotHeld, caption, Ui::FromQString(typed.mid(at, length)),
                                                 Ui::FromQString(before));
            shown = before;
        }
    } else {
        const std::string text = FromDeviceText(typed);
        shown = DeviceText(CorrectRangeValue(text, minimum, maximum, step));
        // Parsed again only to choose the message. With a range of 30 to 240 and step 1, "300"
        // becomes 240 with a warning, while "72.4" is rounded to 72 silently. Zero is reported
        // when replacing it by the minimum altered the text.
        const double number = SwToolkit::FromString<double>(text, true);
        // A single digit anywhere is enough to count as a number here.
        const bool isNumber = std::any_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
        if (!isNumber)
            message = SwToolkit::FormatResString(TextNotANumber, caption, Ui::FromQString(typed), Ui::FromQString(shown));
        else if (number < minimum || number > maximum || (number == 0.0 && shown != typed))
            message = SwToolkit::FormatResString(TextOutsideRange, caption, Ui::FromQString(typed),
                                                 SwToolkit::FloatToStr(minimum), SwToolkit::FloatToStr(maximum),
                                                 Ui::FromQString(shown));
    }
    // Both writes below raise itemChanged; without the flag this method would call itself.
    m_filling = true;
    if (shown != typed)
        node->setText(ValueCol, shown);
    // The accepted text becomes the value that the next refused edit puts back.
    node->setData(ValueCol, Qt::UserRole, shown);
    m_filling = false;
    // Shown with the corrected value already in the cell, so that what the
    // message says is what the list shows.
    if (!message.empty())
        Ui::MessageDlg(message, Ui::mtWarning, Ui::mbOK);
}

// Latin-1 maps each byte to the character with the same number, so 0xB0 becomes U+00B0. The size
// is passed along, so a zero byte does not cut the text short.
QString TfraDeviceSettings::DeviceText(const std::string& text)
{
    return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

// Reverses DeviceText for characters up to U+00FF; this is why SettingsEdited turns away higher
// ones in settings without a range.
std::string TfraDeviceSettings::FromDeviceText(const QString& text)
{
    const QByteArray bytes = text.toLatin1();
    return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

// Limits the number to the range, then rounds it to the decimal place given by the step's power of
// ten. The step must be above 0. The limits themselves are returned without rounding.
std::string TfraDeviceSettings::CorrectRangeValue(const std::string& typed, double minimum, double maximum, double step)
{
    const double number = SwToolkit::FromString<double>(typed, true);
    double result = 0.0;
    // Zero is handled like a number below the range: with a minimum of 10, both 0 and 5 give 10.
    if (number == 0.0 || number < minimum) {
        result = minimum;
    } else if (number > maximum) {
        result = maximum;
    } else {
        double exponent = std::log10(step);
        if (std::fabs(exponent - std::round(exponent)) < 1e-9)
            exponent = std::round(exponent);   // log10(0.01) must count as -2, not -1.999...
        // Step 0.01 gives 2 decimals, so 1.237 becomes 1.24. Step 5 has a logarithm of about 0.7,
        // cut to 0, and so rounds to whole numbers. Step 10 gives -1, and the second branch turns
        // 47 into 50.
        const int decimals = -static_cast<int>(std::trunc(exponent));
        // nearbyint rounds halves to the even neighbour in the default rounding mode.
        if (decimals >= 0) {
            const double scale = std::pow(10.0, decimals);
            result = std::nearbyint(number * scale) / scale;
        } else {
            const double scale = std::pow(10.0, -decimals);
            result = std::nearbyint(number / scale) * scale;
        }
    }
    return SwToolkit::FloatToStr(result);
}

// The base class goes first, so that PlacePages measures the command panel after the base has
// handled the new size.
void TfraDeviceSettings::resizeEvent(QResizeEvent* event)
{
    TfraBaseFrame::resizeEvent(event);
    PlacePages();
}

void TfraDeviceSettings::PlacePages()
{
    // The pages are placed by hand under the command panel and take the rest of the frame. With
    // the panel ending at 44, a height of 400 leaves 356; a height of 30 is held at 0 instead of
    // going negative.
    const int top = commandPanel->y() + commandPanel->height();
    PageControl1->setGeometry(0, top, width(), std::max(0, height() - top));
}

} // namespace Vaskel::DeviceSettings
