#pragma once
// TfrmSessionFiles: the modal window through which a stopped session is
// named and saved (or thrown away), and a saved one picked to be viewed;
// in either mode saved sessions can be renamed and deleted from the list.
// It reads and writes no file itself: every action is published as an
// event for the application and session managers.
//
// Save mode (0): the window cannot be closed until the session is saved or
// discarded; Discard and the title bar ask first. While the save and the
// hand-over to the diary run, the window says so and takes no input; a save
// or hand-over that failed keeps the window open with the name, and when
// only the hand-over failed, Save becomes "Hand over" for another try of
// the same session. Open mode (1): Open publishes the focused session,
// Cancel and the title bar close without a question.
//
// User-interface thread only.
#include "Programs/Monitor/SessionForms/SessionFileAdapters.h"

#include "Common/Ui/Form.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;

namespace Vaskel::Monitor {

// What the window reads: the application manager's session file list and
// count and its two name checks.
struct SessionFilesModels {
    SessionFileListModel* Files = nullptr;
    ModelToolkit::IValueModel<int>* Count = nullptr;
    TFileNameSaveAdapter::NameCheck* NameFree = nullptr;
    TTreeListAdapter::RenameCheck* RenameAllowed = nullptr;
    // How many recordings a discard deletes.
    std::function<int()> Recordings = {};
    static SessionFilesModels Program();
};

class TfrmSessionFiles : public Ui::TForm {
    Q_OBJECT

public:
    enum Mode { SaveMode = 0, OpenMode = 1 };

    TfrmSessionFiles(QWidget* owner, int openMode, SessionFilesModels models = SessionFilesModels::Program());
    ~TfrmSessionFiles() override;

    QTreeWidget* dxFileList;
    QWidget* pnlBottom;
    QLabel* lblSessionName;
    QLineEdit* txtFileName;
    QLabel* lblStatus;
    QPushButton* btnSave;
    QPushButton* btnDiscard;
    QPushButton* btnOpen;
    QPushButton* btnCancel;
    QPushButton* btnKeep;   // after a hand-over the diary did not take whole
    QMenu* pmFiles;
    QAction* mnuDelete;
    QAction* mnuRename;
    QAction* mnuHandOver;

    void btnSaveClick();
    void btnDiscardClick();
    void btnOpenClick();
    void btnCancelClick();
    void mnuDeleteClick();
    void mnuRenameClick();
    void btnKeepClick();
    void mnuHandOverClick();

    bool CloseAllowed() const { return m_closeAllowed; }
    TTreeListAdapter& ListAdapter() { return *m_list; }

protected:
    void FormShow() override;
    void FormCloseQuery(bool& canClose) override;

private:
    bool AskDiscard();
    void Keep();
    void Save(const std::string& name);

    bool m_openMode;
    bool m_closeAllowed;
    bool m_saving = false;
    // The name of a session that is saved but not yet handed over.
    std::optional<std::string> m_handOverName;
    std::unique_ptr<TTreeListAdapter> m_list;
    std::unique_ptr<TSessionFileControlAdapter> m_openControl;
    std::unique_ptr<TSessionFileControlAdapter> m_renameControl;
    std::unique_ptr<TSessionFileControlAdapter> m_deleteControl;
    std::unique_ptr<TSessionFileControlAdapter> m_handOverControl;
    std::function<int()> m_recordings;
    std::unique_ptr<TFileNameSaveAdapter> m_saveAdapter;
};

} // namespace Vaskel::Monitor
