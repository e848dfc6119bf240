/*
 * Runs one window in two modes: choosing a session file to open, or saving or discarding the
 * session just recorded. Adapters keep the list, menu and buttons in step with the models, and the
 * work itself is asked for by publishing events. In save mode three members steer the flow:
 * m_saving blocks actions while a save runs, m_handOverName holds the name of a file written but
 * not handed over, and m_closeAllowed lets the window close without a question. Save, Keep and
 * AskDiscard set them, and FormCloseQuery reads them.
 */
#include "Programs/Monitor/SessionForms/SessionFilesForm.h"

#include "Programs/Monitor/Adapters/CommittingNameAdapter.h"
#include "Programs/Monitor/ApplicationManager/ApplicationManager.h"
#include "Programs/Monitor/ApplicationManager/StringManager.h"
#include "Programs/Monitor/MonitorEvents.h"
#include "Programs/Monitor/SessionForms/PanelColor.h"
#include "Programs/Monitor/SessionManager/SessionManager.h"
#include "Programs/Monitor/SessionManager/SessionName.h"

#include "Common/Ui/MessageBox.h"
#include "Common/Ui/QtText.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLocale>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace Vaskel::Monitor {

namespace {

constexpr int DeleteQuestionText = 6004;
constexpr int DiscardQuestionText = 6005;
constexpr int ConfirmCaptionText = 6006;
constexpr int ReplaceQuestionText = 6008;
constexpr int ConfirmDeleteCaptionText = 1825;
constexpr int NameNotUsableText = 6600;
constexpr int SavingText = 6607;
constexpr int NotHandedOverText = 6608;
constexpr int HandOverText = 6609;
constexpr int DiscardCountQuestionText = 6610;

// Only Yes counts as consent; any other way of closing the dialog is a no.
bool AskYesNo(const std::string& text, int caption)
{
    return Ui::MessageDlg(text, StringManager::Text(caption), Ui::mtConfirmation, Ui::mbYesNo) == Ui::mrYes;
}

// An empty argument picks the form without one, for questions that have no place to fill in.
bool AskYesNo(int question, int caption, const std::string& argument = {})
{
    return AskYesNo(argument.empty() ? StringManager::Format(question) : StringManager::Format(question, argument),
                    caption);
}

} // namespace

SessionFilesModels SessionFilesModels::Program()
{
    ApplicationManager& application = ApplicationManager::Instance();
    // The recordings come as a function rather than a number, so the count is taken when the
    // discard question is asked, not when the window opens.
    return SessionFilesModels{&application.SessionFilesModel(), &application.SessionFileCountModel(),
                              &application.SessionNameFreeCheck(), &application.RenameAllowedCheck(),
                              [] { return SessionManager::Instance().RecordingCount(); }};
}

// Open mode starts with closing allowed, as there is nothing to lose; save mode starts with it
// refused until the session is saved, kept or discarded. The steps follow an order: controls, then
// the adapters bound to them, then the request for the file list, then the connections.
TfrmSessionFiles::TfrmSessionFiles(QWidget* owner, int openMode, SessionFilesModels models)
    : TForm(owner), m_openMode(openMode == OpenMode), m_closeAllowed(openMode == OpenMode)
{
    setObjectName("frmSessionFiles");
    setWindowTitle(tr("Files"));
    resize(413, 640);

    dxFileList = new QTreeWidget(this);
    dxFileList->setObjectName("dxFileList");
    dxFileList->setColumnCount(3);
    dxFileList->setHeaderLabels({tr("Name"), tr("Date"), QString()});
    dxFileList->setColumnHidden(colFullFilePath, true);
    dxFileList->setRootIsDecorated(false);
    dxFileList->setSelectionBehavior(QAbstractItemView::SelectRows);
    dxFileList->setSelectionMode(QAbstractItemView::SingleSelection);
    dxFileList->setAllColumnsShowFocus(true);
    dxFileList->header()->setSectionsMovable(true);
    dxFileList->header()->setSectionResizeMode(QHeaderView::Interactive);
    dxFileList->setColumnWidth(colFileName, 220);
    // The name and a whole date side by side, at any font.
    const QString widestDate = QLocale().toString(QDateTime(QDate(2026, 12, 28), QTime(23, 58, 58)), QLocale::ShortFormat);
    // The sample date has two digits in day, month, hour, minute and second, so the measured width
    // suits long dates in the user's locale. The name column's 220 pixels are added to it.
    dxFileList->setMinimumWidth(220 + dxFileList->fontMetrics().horizontalAdvance(widestDate) + 48);
    // Set before the list adapter exists: its Fill reads this column and order and sorts the first
    // rows by them.
    dxFileList->sortItems(colDate, Qt::AscendingOrder);
    dxFileList->setSortingEnabled(true);
    dxFileList->setContextMenuPolicy(Qt::CustomContextMenu);

    pmFiles = new QMenu(this);
    pmFiles->setObjectName("pmFiles");
    mnuDelete = pmFiles->addAction(tr("Delete"));
    mnuDelete->setObjectName("mnuDelete");
    mnuRename = pmFiles->addAction(tr("Rename"));
    mnuRename->setObjectName("mnuRename");
    mnuHandOver = pmFiles->addAction(Ui::ToQString(StringManager::Text(HandOverText)));
    mnuHandOver->setObjectName("mnuHandOver");

    pnlBottom = new QWidget(this);
    pnlBottom->setObjectName("pnlBottom");
    PaintPanel(pnlBottom);
    pnlBottom->setMinimumHeight(118);
    lblSessionName = new QLabel(tr("Session Name"), pnlBottom);
    lblSessionName->setObjectName("lblSessionName");
    QFont verdana("Verdana");
    verdana.setPixelSize(16);
    lblSessionName->setFont(verdana);
    txtFileName = new QLineEdit(pnlBottom);
    txtFileName->setObjectName("txtFileName");
    lblStatus = new QLabel(pnlBottom);
    lblStatus->setObjectName("lblStatus");
    lblStatus->setWordWrap(true);
    lblStatus->hide();
    btnSave = new QPushButton(tr("Save"), pnlBottom);
    btnSave->setObjectName("btnSave");
    btnDiscard = new QPushButton(tr("Discard"), pnlBottom);
    btnDiscard->setObjectName("btnDiscard");
    btnOpen = new QPushButton(tr("Open"), pnlBottom);
    btnOpen->setObjectName("btnOpen");
    btnCancel = new QPushButton(tr("Cancel"), pnlBottom);
    btnCancel->setObjectName("btnCancel");
    btnKeep = new QPushButton(tr("Keep"), pnlBottom);
    btnKeep->setObjectName("btnKeep");
    btnKeep->hide();

    auto* bottom = new QVBoxLayout(pnlBottom);
    bottom->addWidget(lblSessionName);
    bottom->addWidget(txtFileName);
    bottom->addWidget(lblStatus);
    bottom->addStretch(1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    for (QPushButton* button : {btnSave, btnOpen, btnKeep, btnDiscard, btnCancel})
        buttons->addWidget(button);
    bottom->addLayout(buttons);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    outer->addWidget(dxFileList, 1);
    outer->addWidget(pnlBottom);

    m_list = std::make_unique<TTreeListAdapter>(dxFileList, models.Files, models.RenameAllowed);
    // Each of these adapters switches one control, a button or a menu item, and takes null for the
    // other. All four follow the same count.
    m_openControl = std::make_unique<TSessionFileControlAdapter>(btnOpen, nullptr, models.Count);
    m_renameControl = std::make_unique<TSessionFileControlAdapter>(nullptr, mnuRename, models.Count);
    m_deleteControl = std::make_unique<TSessionFileControlAdapter>(nullptr, mnuDelete, models.Count);
    m_handOverControl = std::make_unique<TSessionFileControlAdapter>(nullptr, mnuHandOver, models.Count);
    m_recordings = models.Recordings;
    m_saveAdapter = std::make_unique<TFileNameSaveAdapter>(txtFileName, btnSave, models.NameFree);
    // Published once the adapters have subscribed, so that a change it makes to the list or the
    // count reaches them.
    PublishEvent(ListSessionFilesData{});

    // The mode decides which buttons take part in the layout; hidden ones use no space. Keep
    // belongs to neither set and appears only after a failed hand-over.
    btnOpen->setVisible(m_openMode);
    btnCancel->setVisible(m_openMode);
    btnSave->setVisible(!m_openMode);
    btnDiscard->setVisible(!m_openMode);
    lblSessionName->setVisible(!m_openMode);
    txtFileName->setVisible(!m_openMode);
    (m_openMode ? btnOpen : btnSave)->setDefault(true);

    connect(btnSave, &QPushButton::clicked, this, &TfrmSessionFiles::btnSaveClick);
    connect(btnDiscard, &QPushButton::clicked, this, &TfrmSessionFiles::btnDiscardClick);
    connect(btnOpen, &QPushButton::clicked, this, &TfrmSessionFiles::btnOpenClick);
    connect(btnCancel, &QPushButton::clicked, this, &TfrmSessionFiles::btnCancelClick);
    connect(mnuDelete, &QAction::triggered, this, &TfrmSessionFiles::mnuDeleteClick);
    connect(mnuRename, &QAction::triggered, this, &TfrmSessionFiles::mnuRenameClick);
    connect(mnuHandOver, &QAction::triggered, this, &TfrmSessionFiles::mnuHandOverClick);
    connect(btnKeep, &QPushButton::clicked, this, &TfrmSessionFiles::btnKeepClick);
    // A scroll area reports the position relative to its viewport, not to the whole widget, so it
    // is the viewport that maps it. Otherwise the menu would be off by the height of the header.
    connect(dxFileList, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { pmFiles->popup(dxFileList->viewport()->mapToGlobal(at)); });
}

TfrmSessionFiles::~TfrmSessionFiles()
{
    Ui::ReleaseControls(this);
    // The adapters go in the reverse order of their making, while the controls still exist: the
    // list adapter's destructor has to reach dxFileList to take its delegate off.
    m_saveAdapter.reset();
    m_handOverControl.reset();
    m_deleteControl.reset();
    m_renameControl.reset();
    m_openControl.reset();
    m_list.reset();
}

void TfrmSessionFiles::FormShow() { dxFileList->setFocus(); }

// Decides whether the window may close. A running save refuses outright. Otherwise Keep or
// AskDiscard first gets the chance to set m_closeAllowed, which is then the answer; if it is
// already true, neither is called and nothing is asked.
void TfrmSessionFiles::FormCloseQuery(bool& canClose)
{
    if (m_saving) {
        canClose = false;
        return;
    }
    // A saved session the diary has not taken whole is kept as it is;
    // only a session never saved asks before it is thrown away.
    if (!m_closeAllowed && m_handOverName)
        Keep();
    else if (!m_closeAllowed)
        AskDiscard();
    canClose = m_closeAllowed;
}

// Asks before a session is thrown away and returns whether it was. With 3 recordings the question
// names the 3; with none, or without a function to count them, the general question is used.
bool TfrmSessionFiles::AskDiscard()
{
    const int recordings = m_recordings ? m_recordings() : 0;
    const bool yes = recordings > 0 ? AskYesNo(StringManager::Format(DiscardCountQuestionText, recordings),
                                               ConfirmCaptionText)
                                    : AskYesNo(DiscardQuestionText, ConfirmCaptionText);
    if (!yes) {
        m_closeAllowed = false;
        // A no also clears the modal result, so that the window stays open.
        SetModalResult(Ui::mrNone);
        return false;
    }
    PublishEvent(DiscardData{});
    // Set after the session is discarded, so that the close query that follows does not ask a
    // second time.
    m_closeAllowed = true;
    return true;
}

// Ends the save without a completed hand-over. Clearing the name and allowing the close make sure
// that a later close query neither publishes this again nor asks about discarding.
void TfrmSessionFiles::Keep()
{
    PublishEvent(KeepSessionData{});
    m_handOverName.reset();
    m_closeAllowed = true;
}

void TfrmSessionFiles::btnKeepClick()
{
    // There is something to keep only after a save whose hand-over failed.
    if (m_saving || !m_handOverName)
        return;
    Keep();
    SetModalResult(Ui::mrOk);
}

void TfrmSessionFiles::mnuHandOverClick()
{
    const std::string path = m_list->FocusedPath();
    if (m_saving || path.empty())
        return;
    SaveSessionResult result = SaveSessionResult::Saved;
    // The handler gets pointers to local variables, so it must be done with them when the call
    // returns.
    PublishEvent(HandOverSessionData{&path, &result});
}

// The checks run from cheap to costly, and the user is asked last: no save running, a name that is
// not blank, a valid name, and then a free name or consent to replace the file.
void TfrmSessionFiles::btnSaveClick()
{
    if (m_saving || m_openMode)
        return;
    const std::string name = m_saveAdapter->Name();
    if (IsBlankName(name))
        return;
    // The box refuses what cannot be a name as it is typed; a name set any
    // other way is checked whole here.
    if (!IsValidSessionName(name)) {
        ShowErrorMessage(StringManager::Format(NameNotUsableText, name));
        return;
    }
    // Trying the hand-over again saves over this session's own file.
    const bool retry = m_handOverName && *m_handOverName == name;
    // After "Run 1" was written but not handed over, a second click finds its own file under that
    // name. Without the retry test the user would be asked whether to replace it.
    if (!retry && !m_saveAdapter->NameFree() && !AskYesNo(ReplaceQuestionText, ConfirmCaptionText, name))
        return;
    Save(name);
}

// Saves the session under a name already checked by btnSaveClick. The controls are locked, the
// event is published, and the result decides whether the window finishes, offers another hand-over
// or lets the name be changed.
void TfrmSessionFiles::Save(const std::string& name)
{
    // Set before events are run below. User input is held back there, but a close request can
    // still arrive, and FormCloseQuery refuses it by this flag.
    m_saving = true;
    // After a failed hand-over the box is already read-only. Remembering that keeps it so if the
    // retry fails in another way, and the name stays that of the file already written.
    const bool nameEditable = !txtFileName->isReadOnly();
    for (QWidget* control : std::initializer_list<QWidget*>{btnSave, btnDiscard, dxFileList})
        control->setEnabled(false);
    txtFileName->setReadOnly(true);
    lblStatus->setText(Ui::ToQString(StringManager::Text(SavingText)));
    lblStatus->show();
    // Shown before the hand-over starts; the send keeps the window painted.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);

    SaveSessionResult result = SaveSessionResult::Saved;
    // The result is read right after this call, so the handler must have filled it by the time it
    // returns.
    PublishEvent(SaveSessionFileData{name.c_str(), &result});

    // Cleared before the result is handled, because FormCloseQuery would refuse a close for as
    // long as it is set.
    m_saving = false;
    // The list shows the file just written while the window stays open.
    if (result == SaveSessionResult::NotHandedOver)
        PublishEvent(ListSessionFilesData{});
    btnDiscard->setEnabled(true);
    dxFileList->setEnabled(true);
    btnSave->setEnabled(true);
    switch (result) {
    case SaveSessionResult::Saved:
    // NotLinked ends the save just as Saved does: the window is finished and no retry is offered.
    case SaveSessionResult::NotLinked:
        m_handOverName.reset();
        // Must come before the modal result, or a close query would take the saved session for an
        // unsaved one and ask about discarding it.
        m_closeAllowed = true;
        lblStatus->hide();
        SetModalResult(Ui::mrOk);
        return;
    case SaveSessionResult::NotHandedOver:
        // The file is written; only the hand-over of the same session is left.
        m_handOverName = name;
        // The button now repeats the hand-over. The box stays read-only, so btnSaveClick finds the
        // same name and treats the click as a retry. Closing stays refused in m_closeAllowed, but
        // with the name set FormCloseQuery keeps the session instead of asking.
        btnSave->setText(Ui::ToQString(StringManager::Text(HandOverText)));
        btnKeep->show();
        lblStatus->setText(Ui::ToQString(StringManager::Text(NotHandedOverText)));
        return;
    case SaveSessionResult::NameRefused:
    case SaveSessionResult::NotWritten:
        // The session manager has said why; the name may be changed.
        txtFileName->setReadOnly(!nameEditable);
        lblStatus->hide();
        return;
    }
}

void TfrmSessionFiles::btnDiscardClick()
{
    if (m_saving)
        return;
    // AskDiscard has allowed the close by now, so CloseForm meets no second question.
    if (AskDiscard())
        CloseForm();
}

void TfrmSessionFiles::btnOpenClick()
{
    const std::string path = m_list->FocusedPath();
    // Without a focused row there is nothing to open, and the window stays as it is.
    if (path.empty())
        return;
    // The pointer is good only during this call, as the path is a local copy.
    PublishEvent(OpenSessionFileData{path.c_str()});
    SetModalResult(Ui::mrOk);
}

void TfrmSessionFiles::btnCancelClick()
{
    SetModalResult(Ui::mrCancel);
}

void TfrmSessionFiles::mnuDeleteClick()
{
    if (m_saving || !AskYesNo(DeleteQuestionText, ConfirmDeleteCaptionText))
        return;
    // A copy of the path, so it outlives the row if the deletion refills the list while the event
    // is handled.
    const std::string path = m_list->FocusedPath();
    if (!path.empty())
        PublishEvent(DeleteSessionData{&path});
}

// Refused during a save, as a rename would change the files the save is working with. Without a
// focused row StartRename does nothing.
void TfrmSessionFiles::mnuRenameClick()
{
    if (!m_saving)
        m_list->StartRename();
}

} // namespace Vaskel::Monitor
