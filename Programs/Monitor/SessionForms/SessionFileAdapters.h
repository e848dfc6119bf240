#pragma once
// The adapters of the session files window.
//
// TTreeListAdapter: the list of session files (name, date, hidden full
// path), refilled whenever the application manager's list changes. Rows
// sort by name without regard to case, or by the stored time of the file
// (never by reading the shown date back). Rename in place: the editor
// takes only what may be a session name; Enter with a name that is not one,
// or that another listed file has, beeps, says why and keeps the editor
// open; a changed name is published as RenameFileData once the editor has
// closed.
//
// TSessionFileControlAdapter: a button or menu item enabled exactly when
// there is at least one session file.
//
// TFileNameSaveAdapter: the session name box and the Save button: Save is
// enabled for a name that is not blank; the box takes only what may be a
// session name, typed or pasted.
//
// TSessionNameValidator: refuses any text that is neither blank nor a
// session name (IsValidSessionName), so one forbidden character, typed or
// pasted, leaves the text as it was.
//
// They own neither controls nor models; user-interface thread only.
#include "Programs/Monitor/ApplicationManager/ApplicationManagerImp.h"

#include "Common/SWToolkit/Function.h"
#include "Common/SWToolkit/ValueModel.h"
#include "Common/Ui/ModelObserver.h"

#include <QValidator>

#include <functional>
#include <string>
#include <vector>

class QAction;
class QLineEdit;
class QTreeWidget;
class QTreeWidgetItem;

namespace Vaskel::Monitor {

using SessionFileList = std::vector<MonitorFileData>;
using SessionFileListModel = ModelToolkit::IValueModel<SessionFileList>;

class TSessionNameValidator : public QValidator {
public:
    using QValidator::QValidator;
    State validate(QString& input, int& position) const override;
};

// The columns of the session file list.
enum SessionFileColumn { colFileName = 0, colDate = 1, colFullFilePath = 2 };

class TTreeListAdapter : public Ui::TModelObserver<SessionFileListModel> {
public:
    using RenameCheck = SwToolkit::IFunction2<bool, std::string, std::string>;

    TTreeListAdapter(QTreeWidget* treeList, SessionFileListModel* model, RenameCheck* renameAllowed);
    ~TTreeListAdapter();

    void Notify(const SessionFileListModel::Event&) override { Fill(); }
    void Fill();
    // Opens the in-place editor on the focused row's name; false without one.
    bool StartRename();
    // The full path of the focused row; empty without one.
    std::string FocusedPath() const;
    bool Filled() const { return m_filled; }

    // The rename editor's steps, as the tree list's delegate calls them.
    void OnEditing(QTreeWidgetItem* item);
    // Empty when the name may be used, else why not.
    std::string OnEditValidate(const QString& text) const;
    void OnEdited(QTreeWidgetItem* item, const QString& text);

    // The date as the list shows it: the date alone at midnight, else date
    // and time, in the user's locale; empty for no date.
    static QString DateText(const SwToolkit::time_type& time);

private:
    QTreeWidget* m_treeList;
    RenameCheck* m_renameAllowed;
    std::string m_editName;   // the row's name when the edit started
    bool m_filled = false;
};

class TSessionFileControlAdapter : public Ui::TModelObserver<ModelToolkit::IValueModel<int>> {
public:
    // Either control may be null.
    TSessionFileControlAdapter(QWidget* button, QAction* item, ModelToolkit::IValueModel<int>* count);
    void Notify(const ModelToolkit::IValueModel<int>::Event&) override;

private:
    QWidget* m_button;
    QAction* m_item;
};

class TFileNameSaveAdapter {
public:
    using NameCheck = SwToolkit::IFunction1<bool, std::string>;

    TFileNameSaveAdapter(QLineEdit* edit, QWidget* saveButton, NameCheck* nameFree);

    void OnChange();
    std::string Name() const;
    bool NameFree() const;

private:
    QLineEdit* m_edit;
    QWidget* m_saveButton;
    NameCheck* m_nameFree;
};

} // namespace Vaskel::Monitor
