/*
 * Connects the controls of the session files window to models and events: rows for the list,
 * enabled states for the buttons and menu items, and a guard on the name box. A rename runs from
 * StartRename through the delegate: createEditor reports the row to OnEditing, attempts to finish
 * go through OnEditValidate, and an accepted name reaches OnEdited, which queues the rename event.
 * The adapter keeps the old name between these steps, so they belong to one edit at a time.
 */
#include "Programs/Monitor/SessionForms/SessionFileAdapters.h"

#include "Programs/Monitor/Adapters/CommittingNameAdapter.h"
#include "Programs/Monitor/ApplicationManager/SessionData.h"
#include "Programs/Monitor/ApplicationManager/StringManager.h"
#include "Programs/Monitor/MonitorEvents.h"
#include "Programs/Monitor/SessionManager/SessionName.h"

#include "Common/Ui/MessageBox.h"
#include "Common/Ui/QtText.h"

#include <QAction>
#include <QApplication>
#include <QDateTime>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QStyledItemDelegate>
#include <QTreeWidget>

#include <filesystem>
#include <tuple>

namespace Vaskel::Monitor {

namespace {

constexpr int RenameNotUsableText = 6600;
constexpr int NameTakenText = 6604;
constexpr int PathRole = Qt::UserRole;

// Tuples compare from the first member on, so the year decides before the month and the month
// before the day: 31 January comes before 1 February of the same year.
auto TimeKey(const SwToolkit::time_type& t)
{
    return std::make_tuple(t.year, t.month, t.day, t.hour, t.minute, t.second, t.millisecond);
}

// A row that sorts by what it holds, not by the texts it shows.
class SessionFileItem : public QTreeWidgetItem {
public:
    explicit SessionFileItem(const MonitorFileData& file) : m_time(file.Time)
    {
        const std::filesystem::path path(file.Path);
        // The name is shown without folder and last extension; OnEditValidate and OnEdited put the
        // extension back.
        setText(colFileName, Ui::ToQString(path.stem().string()));
        setText(colDate, TTreeListAdapter::DateText(file.Time));
        setText(colFullFilePath, Ui::ToQString(file.Path));
        setData(colFullFilePath, PathRole, Ui::ToQString(file.Path));
    }

    bool operator<(const QTreeWidgetItem& other) const override
    {
        // A row outside a tree has no sort column to ask for and compares by date.
        const int column = treeWidget() != nullptr ? treeWidget()->sortColumn() : colDate;
        if (column == colFileName)
            return text(colFileName).compare(other.text(colFileName), Qt::CaseInsensitive) < 0;
        // The cast needs every row of the list to be a SessionFileItem; Fill adds no other kind.
        if (column == colDate)
            return TimeKey(m_time) < TimeKey(static_cast<const SessionFileItem&>(other).m_time);
        return QTreeWidgetItem::operator<(other);
    }

private:
    SwToolkit::time_type m_time;
};

// The rename editor: a line edit that takes only session names, checked
// whole before the edit may end.
class SessionNameDelegate : public QStyledItemDelegate {
public:
    SessionNameDelegate(TTreeListAdapter& adapter, QObject* parent) : QStyledItemDelegate(parent), m_adapter(adapter) {}

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const override
    {
        auto* editor = new QLineEdit(parent);
        editor->setObjectName("txtRename");
        editor->setFrame(false);
        // The validator filters while typing. Whether the finished name can be used, and is free,
        // is asked only when the edit is to end.
        editor->setValidator(new TSessionNameValidator(editor));
        m_adapter.OnEditing(ItemOf(index));
        return editor;
    }

    // Writes nothing to the model: the row keeps its old text, and the new name goes to the
    // adapter, which asks for the rename. The name is checked again because a commit need not come
    // through the keys handled below.
    void setModelData(QWidget* editor, QAbstractItemModel*, const QModelIndex& index) const override
    {
        const QString text = static_cast<QLineEdit*>(editor)->text();
        if (m_adapter.OnEditValidate(text).empty())
            m_adapter.OnEdited(ItemOf(index), text);
    }

protected:
    // Holds back the events that would end the edit while the name is refused. Returning true
    // swallows the event, so the base class neither commits nor closes; other events, Escape among
    // them, take their normal course.
    bool eventFilter(QObject* object, QEvent* event) override
    {
        auto* editor = qobject_cast<QLineEdit*>(object);
        if (editor == nullptr)
            return QStyledItemDelegate::eventFilter(object, event);
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Tab || key == Qt::Key_Backtab) {
                const std::string refusal = m_adapter.OnEditValidate(editor->text());
                if (!refusal.empty()) {
                    Refuse(editor, refusal);
                    return true;
                }
            }
        } else if (event->type() == QEvent::FocusOut) {
            // The error message takes the focus from the editor. Without this flag that loss would
            // count as leaving, and the editor would be closed while Refuse still needs it.
            if (m_reporting)
                return true;
            // Leaving the editor with a name that cannot be used keeps the old one.
            if (!m_adapter.OnEditValidate(editor->text()).empty()) {
                QApplication::beep();
                // Closes without a commit, so setModelData is not called and no rename is
                // published.
                emit closeEditor(editor, QAbstractItemDelegate::RevertModelCache);
                return true;
            }
        }
        return QStyledItemDelegate::eventFilter(object, event);
    }

private:
    static QTreeWidgetItem* ItemOf(const QModelIndex& index)
    {
        // Relies on the tree widget's model keeping the item in the index. An invalid index gives
        // null, which OnEditing and OnEdited both accept.
        return static_cast<QTreeWidgetItem*>(index.internalPointer());
    }

    void Refuse(QLineEdit* editor, const std::string& refusal)
    {
        QApplication::beep();
        m_reporting = true;
        ShowErrorMessage(refusal);
        m_reporting = false;
        editor->setFocus();
    }

    TTreeListAdapter& m_adapter;
    bool m_reporting = false;
};

} // namespace

// Blank text must pass, or the box could not be cleared to type another name. The answer is never
// Intermediate, because a line edit lets such text stand, while it takes an Invalid change back.
QValidator::State TSessionNameValidator::validate(QString& input, int&) const
{
    const std::string name = Ui::FromQString(input);
    return IsBlankName(name) || IsValidSessionName(name) ? Acceptable : Invalid;
}

// ---- the session file list

TTreeListAdapter::TTreeListAdapter(QTreeWidget* treeList, SessionFileListModel* model, RenameCheck* renameAllowed)
    : TModelObserver(model), m_treeList(treeList), m_renameAllowed(renameAllowed)
{
    m_treeList->setItemDelegateForColumn(colFileName, new SessionNameDelegate(*this, m_treeList));
    // Clicks and keys open no editor; StartRename does so explicitly through editItem, which does
    // not depend on the triggers.
    m_treeList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Filled by hand first, so that the rows are there even if the model does not change after the
    // subscription.
    Fill();
    SubscribeModel();
}

TTreeListAdapter::~TTreeListAdapter()
{
    // The delegate reaches this adapter; the list may outlive it.
    QAbstractItemDelegate* delegate = m_treeList->itemDelegateForColumn(colFileName);
    // The view does not own its delegate, so it is taken off the column before it is deleted.
    m_treeList->setItemDelegateForColumn(colFileName, nullptr);
    delete delegate;
}

QString TTreeListAdapter::DateText(const SwToolkit::time_type& time)
{
    const QDate date(time.year, time.month, time.day);
    // A time that was never set, such as month 0, is no valid date and leaves the cell empty.
    if (!date.isValid())
        return {};
    const QTime clock(time.hour, time.minute, time.second, time.millisecond);
    const QLocale locale;
    // Only exact midnight counts as a date alone; 00:00:05 is still shown with its time.
    if (clock == QTime(0, 0))
        return locale.toString(date, QLocale::ShortFormat);
    return locale.toString(QDateTime(date, clock), QLocale::ShortFormat);
}

// Rebuilds all rows from the model. Sorting is switched off meanwhile, and the column and order
// read beforehand are put back afterwards, so a refill keeps the user's sorting.
void TTreeListAdapter::Fill()
{
    // Stays false until the new rows are in, so Filled tells anyone called during the rebuild that
    // the list is not complete.
    m_filled = false;
    const SessionFileList files = m_model->GetValue();
    // Sorting each row in as it comes would cost a sort per row.
    const bool sorted = m_treeList->isSortingEnabled();
    const int column = m_treeList->sortColumn();
    const Qt::SortOrder order = m_treeList->header()->sortIndicatorOrder();
    m_treeList->setSortingEnabled(false);
    m_treeList->clear();
    QList<QTreeWidgetItem*> rows;
    rows.reserve(qsizetype(files.size()));
    for (const MonitorFileData& file : files) {
        auto* row = new SessionFileItem(file);
        // Without this flag editItem would not open an editor on the row.
        row->setFlags(row->flags() | Qt::ItemIsEditable);
        rows.append(row);
    }
    m_treeList->addTopLevelItems(rows);
    m_filled = true;
    if (sorted) {
        m_treeList->sortItems(column, order);
        m_treeList->setSortingEnabled(true);
    }
    // Clearing also lost the focused row. The first row in sorted order takes its place, so
    // FocusedPath has an answer whenever the list has rows; the earlier focus is not restored.
    if (m_treeList->topLevelItemCount() > 0 && m_treeList->currentItem() == nullptr)
        m_treeList->setCurrentItem(m_treeList->topLevelItem(0));
}

bool TTreeListAdapter::StartRename()
{
    QTreeWidgetItem* item = m_treeList->currentItem();
    if (item == nullptr)
        return false;
    m_treeList->setFocus();
    m_treeList->editItem(item, colFileName);
    return true;
}

// Reads the path from the row's data and returns a copy, which stays good when a refill deletes
// the row.
std::string TTreeListAdapter::FocusedPath() const
{
    const QTreeWidgetItem* item = m_treeList->currentItem();
    return item != nullptr ? Ui::FromQString(item->data(colFullFilePath, PathRole).toString()) : std::string();
}

void TTreeListAdapter::OnEditing(QTreeWidgetItem* item)
{
    m_editName = item != nullptr ? Ui::FromQString(item->text(colFileName)) : std::string();
}

// The form of the name is checked first, so the rename check sees only valid session names. It
// compares file names: renaming A to B asks about both with the extension added.
std::string TTreeListAdapter::OnEditValidate(const QString& text) const
{
    const std::string name = Ui::FromQString(text);
    if (!IsValidSessionName(name))
        return StringManager::Format(RenameNotUsableText, name);
    const std::string extension = SessionData::Extension;
    if (!m_renameAllowed->Call(m_editName + extension, name + extension))
        return StringManager::Format(NameTakenText, name);
    return {};
}

void TTreeListAdapter::OnEdited(QTreeWidgetItem* item, const QString& text)
{
    const std::string name = Ui::FromQString(text);
    // An unchanged name ends the edit without an event.
    if (item == nullptr || name == m_editName)
        return;
    const std::filesystem::path old(Ui::FromQString(item->data(colFullFilePath, PathRole).toString()));
    // The file stays in its folder; only the last part of the path changes.
    const std::filesystem::path renamed = old.parent_path() / (name + SessionData::Extension);
    // Renaming refills the list; that waits until the editor has let go of its row.
    QMetaObject::invokeMethod(
        m_treeList,
        [newPath = renamed.string(), oldPath = old.string()] {
            int result = 0;
            PublishEvent(RenameFileData{newPath, oldPath, &result});
        },
        Qt::QueuedConnection);
}

// ---- enabled while there are session files

TSessionFileControlAdapter::TSessionFileControlAdapter(QWidget* button, QAction* item,
                                                       ModelToolkit::IValueModel<int>* count)
    : TModelObserver(count), m_button(button), m_item(item)
{
    // Sets the enabled state from the present count; the subscription then covers later changes.
    Notify(ModelToolkit::IValueModel<int>::Event{count});
    SubscribeModel();
}

void TSessionFileControlAdapter::Notify(const ModelToolkit::IValueModel<int>::Event&)
{
    const bool any = m_model->GetValue() >= 1;
    if (m_button != nullptr)
        m_button->setEnabled(any);
    if (m_item != nullptr)
        m_item->setEnabled(any);
}

// ---- the name to save under

TFileNameSaveAdapter::TFileNameSaveAdapter(QLineEdit* edit, QWidget* saveButton, NameCheck* nameFree)
    : m_edit(edit), m_saveButton(saveButton), m_nameFree(nameFree)
{
    m_edit->setValidator(new TSessionNameValidator(m_edit));
    // The connection ends with the edit, not with this adapter, so the adapter must exist for as
    // long as the text can change.
    QObject::connect(m_edit, &QLineEdit::textChanged, m_edit, [this] { OnChange(); });
    OnChange();
}

// Only a blank name disables Save. A name already in use leaves it enabled, since the window then
// asks whether to replace the file.
void TFileNameSaveAdapter::OnChange() { m_saveButton->setEnabled(!IsBlankName(Name())); }

std::string TFileNameSaveAdapter::Name() const { return Ui::FromQString(m_edit->text()); }

// Asked afresh at each call, as the files may have changed since the name was typed.
bool TFileNameSaveAdapter::NameFree() const { return m_nameFree->Call(Name()); }

} // namespace Vaskel::Monitor
