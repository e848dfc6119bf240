// The pages and the button bar of the wizard, built in code.
#include "Programs/Converter/Forms/TfrmOstrelMain.h"

#include "Common/Ui/ResCaption.h"
#include "Programs/Converter/Forms/WholeGlyphsDelegate.h"
#include "Programs/Converter/Model/ConverterTexts.h"

#include <QCheckBox>
#include <QFont>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace Vaskel::Converter {

namespace {

// Builds the wizard's widgets: twelve pages in a stacked widget, with one button bar below them.
// BuildPages() makes each page with its layout, stores the widgets the handlers need in the form's
// members, and adds the pages to the stack in wizard order. The small helpers create captioned and
// named widgets, and PairingPage() makes the four pages that share one layout. Qt's parent and
// child tree owns the widgets, so the members are plain pointers that nobody deletes.
QLabel* Title(int textId, QWidget* page)
{
    auto* label = new QLabel(Ui::ResCaption(textId), page);
    // The font is changed as a copy and set again; changing the copy alone would not touch the
    // label.
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
    label->setWordWrap(true);
    return label;
}

// For plain captions and hints. Word wrap lets a long text grow downwards instead of widening the
// window.
QLabel* Text(int textId, QWidget* page)
{
    // The old captions broke their lines with CR LF.
    auto* label = new QLabel(Ui::ResCaption(textId).replace("\r\n", "\n"), page);
    label->setWordWrap(true);
    return label;
}

// Returns the pointer with its own type, so a widget can be made, named and stored in a member in
// one expression. The object name is what style sheets and findChild() go by.
template <class T>
T* Named(T* widget, const char* name)
{
    widget->setObjectName(name);
    return widget;
}

// Line breaks are converted as in Text(), since a button's caption can have several lines too.
QPushButton* Button(int textId, const char* name, QWidget* page)
{
    return Named(new QPushButton(Ui::ResCaption(textId).replace("\r\n", "\n"), page), name);
}

// A pairing page: title, "select a profile", the merged-profile list, the
// hint, the pairs list and the clear button.
QWidget* PairingPage(int title, int select, int hint, QListWidget*& merged, const char* mergedName,
                     QListWidget*& pairs, const char* pairsName, QPushButton*& clear, int clearText,
                     const char* clearName)
{
    // Made without a parent; it gets one when BuildPages() adds it to the stack.
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(Title(title, page));
    layout->addWidget(Text(select, page));
    // `merged`, `pairs` and `clear` are references to the form's member pointers, so these
    // assignments set the members for the handlers.
    merged = Named(new QListWidget(page), mergedName);
    layout->addWidget(merged);
    layout->addWidget(Text(hint, page));
    auto* row = new QHBoxLayout;
    pairs = Named(new QListWidget(page), pairsName);
    clear = Button(clearText, clearName, page);
    // The factor 1 gives the list all spare width, while the button keeps its own width and stays
    // at the top of the row.
    row->addWidget(pairs, 1);
    row->addWidget(clear, 0, Qt::AlignTop);
    layout->addLayout(row);
    return page;
}

} // namespace

// Gives the widget pointers their values; the header leaves them uninitialised, so this has to run
// before a handler or page method touches them. The lists' delegates are set last, when all the
// lists can be found below the form, and each delegate has its list as parent because
// setItemDelegate() does not take ownership.
void TfrmOstrelMain::BuildPages()
{
    // The selector takes only a dialog with the object name OstrelMain, so the white background is
    // not passed on to child widgets or to other dialogs.
    setStyleSheet("QDialog#OstrelMain { background: white; }");
    // A window of its own with a title bar: the user can move it and see
    // what it is. It does not stay on top, or it would hide the message
    // boxes and file dialogs it opens.
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                   Qt::WindowMinimizeButtonHint);
    // The pages become children of this stack, which shows one of them at a time.
    pages = Named(new QStackedWidget(this), "pages");

    auto* program = new QWidget;
    {
        auto* layout = new QVBoxLayout(program);
        auto* intro = Named(new QLabel(tr("This program moves your data from the previous version of the diary "
                                          "into the current one: profiles, folders, activities, logs with their "
                                          "samples, training programs and plans. The old database is only read; "
                                          "nothing is written to the diary until you press Start, and Cancel "
                                          "leaves it as it was."),
                                       program),
                            "lblIntro");
        intro->setWordWrap(true);
        layout->addWidget(intro);
        layout->addWidget(Title(Texts::ProgramQuestion, program));
        rdbTraining = Named(new QRadioButton(Ui::ResCaption(Texts::Training), program), "rdbTraining");
        rdbTeam = Named(new QRadioButton(Ui::ResCaption(Texts::Team), program), "rdbTeam");
        // A start value only: tProgramShow() sets the edition from the setting until the user
        // clicks. The two buttons share a parent, so Qt lets just one of them be checked.
        rdbTraining->setChecked(true);
        layout->addWidget(rdbTraining);
        layout->addWidget(rdbTeam);
        layout->addStretch();
    }
    auto* db = new QWidget;
    {
        auto* layout = new QVBoxLayout(db);
        layout->addWidget(Title(Texts::DbQuestion, db));
        auto* source = new QHBoxLayout;
        source->addWidget(Text(Texts::SourceLabel, db));
        // Both file labels are put in the same row; tDBShow() makes the one for the chosen edition
        // visible and hides the other.
        lblTrainingSourceFile = Named(Text(Texts::TrainingSourceFile, db), "lblTrainingSourceFile");
        lblTeamSourceFile = Named(Text(Texts::TeamSourceFile, db), "lblTeamSourceFile");
        source->addWidget(lblTrainingSourceFile);
        source->addWidget(lblTeamSourceFile);
        source->addStretch();
        layout->addLayout(source);
        auto* sourcePath = new QHBoxLayout;
        // A path may be typed as well as browsed to.
        lblSource = Named(new QLineEdit(db), "lblSource");
        // Both browse buttons have the same caption, so the tooltips tell which database each one
        // chooses.
        btnSearchSource = Button(Texts::Ellipsis, "btnSearchSource", db);
        btnSearchSource->setToolTip(Ui::ResCaption(Texts::BrowseSourceHint));
        sourcePath->addWidget(lblSource, 1);
        sourcePath->addWidget(btnSearchSource);
        layout->addLayout(sourcePath);
        layout->addWidget(Text(Texts::DestinationLabel, db));
        auto* destPath = new QHBoxLayout;
        lblDest = Named(new QLineEdit(db), "lblDest");
        LMDSpeedButton1 = Button(Texts::Ellipsis, "LMDSpeedButton1", db);
        LMDSpeedButton1->setToolTip(Ui::ResCaption(Texts::BrowseDestinationHint));
        destPath->addWidget(lblDest, 1);
        destPath->addWidget(LMDSpeedButton1);
        layout->addLayout(destPath);
        lblDestHint = Named(new QLabel(db), "lblDestHint");
        lblDestHint->setWordWrap(true);
        // Starts hidden and takes no room in the layout until ShowDestinationHint() finds the
        // destination missing.
        lblDestHint->hide();
        layout->addWidget(lblDestHint);
        layout->addStretch();
    }
    auto* check = new QWidget;
    {
        auto* layout = new QVBoxLayout(check);
        layout->addWidget(Title(Texts::CheckTitle, check));
        // Left empty here; tDBFieldsShow() writes the result of the check into it. Word wrap
        // matters because a problem text can be long.
        lblDBCheck = Named(new QLabel(check), "lblDBCheck");
        lblDBCheck->setWordWrap(true);
        layout->addWidget(lblDBCheck);
        layout->addStretch();
    }
    auto* users = new QWidget;
    {
        auto* layout = new QVBoxLayout(users);
        layout->addWidget(Title(Texts::UsersTitle, users));
        layout->addWidget(Text(Texts::UsersHint, users));
        // A plain list: the check boxes belong to the rows, which tUsersShow() makes checkable as
        // it adds them.
        clstSelectUsers = Named(new QListWidget(users), "clstSelectUsers");
        layout->addWidget(clstSelectUsers);
        chbSelectAllUsers = Named(new QCheckBox(Ui::ResCaption(Texts::SelectAllUsers), users), "chbSelectAllUsers");
        // Agrees with tUsersShow(), which ticks every user when it fills the list.
        chbSelectAllUsers->setChecked(true);
        layout->addWidget(chbSelectAllUsers);
    }
    auto* merge = new QWidget;
    {
        auto* layout = new QVBoxLayout(merge);
        layout->addWidget(Title(Texts::MergeTitle, merge));
        layout->addWidget(Text(Texts::MergeHint, merge));
        auto* row = new QHBoxLayout;
        lstProfilesPaired = Named(new QListWidget(merge), "lstProfilesPaired");
        btnClearProfilePairs = Button(Texts::ClearProfilePairs, "btnClearProfilePairs", merge);
        row->addWidget(lstProfilesPaired, 1);
        row->addWidget(btnClearProfilePairs, 0, Qt::AlignTop);
        layout->addLayout(row);
    }
    auto* summary = new QWidget;
    {
        auto* layout = new QVBoxLayout(summary);
        layout->addWidget(Title(Texts::SummaryTitle, summary));
        auto* row = new QHBoxLayout;
        // Two columns of equal standing: on the left the profiles that go into an existing one, on
        // the right those that will be made.
        auto* left = new QVBoxLayout;
        left->addWidget(Text(Texts::ProfilesToMerge, summary));
        lstProfilesToMerge = Named(new QListWidget(summary), "lstProfilesToMerge");
        left->addWidget(lstProfilesToMerge);
        auto* right = new QVBoxLayout;
        right->addWidget(Text(Texts::ProfilesToCreate, summary));
        lstProfilesToCreate = Named(new QListWidget(summary), "lstProfilesToCreate");
        right->addWidget(lstProfilesToCreate);
        row->addLayout(left);
        row->addLayout(right);
        layout->addLayout(row);
        // Unchecked at first, so the pairing pages and the duplicate page are stepped over unless
        // the user asks for them. The pairs are made either way.
        chbAdvanced = Named(new QCheckBox(Ui::ResCaption(Texts::Advanced), summary), "chbAdvanced");
        layout->addWidget(chbAdvanced);
    }
    // The athlete and team pages ask for a coach, the activity and folder pages for a user; apart
    // from their texts and members the four are alike.
    QWidget* athletes = PairingPage(Texts::AthletesTitle, Texts::SelectCoach, Texts::AthletesHint, lstAthMerged,
                                    "lstAthMerged", lstAthPairs, "lstAthPairs", btnAthleteClearPairs,
                                    Texts::ClearAthletePairs, "btnAthleteClearPairs");
    QWidget* teams = PairingPage(Texts::TeamsTitle, Texts::SelectCoach, Texts::TeamsHint, lstTeamMerged,
                                 "lstTeamMerged", lstTeamPairs, "lstTeamPairs", LMDSpeedButton2, Texts::RecreateTeams,
                                 "LMDSpeedButton2");
    QWidget* activities = PairingPage(Texts::ActivitiesTitle, Texts::SelectUser, Texts::ActivitiesHint, lstActMerged,
                                      "lstActMerged", lstActPairs, "lstActPairs", btnClearActivityPairs,
                                      Texts::ClearActivityPairs, "btnClearActivityPairs");
    QWidget* folders = PairingPage(Texts::FoldersTitle, Texts::SelectUser, Texts::FoldersHint, lstFoldMerged,
                                   "lstFoldMerged", lstFoldPairs, "lstFoldPairs", btnRemoveFolderPairs,
                                   Texts::ClearFolderPairs, "btnRemoveFolderPairs");
    auto* duplicates = new QWidget;
    {
        auto* layout = new QVBoxLayout(duplicates);
        layout->addWidget(Title(Texts::DuplicatesTitle, duplicates));
        rdbNoDub = Named(new QRadioButton(Ui::ResCaption(Texts::NoDuplicates), duplicates), "rdbNoDub");
        rdbAllowDub = Named(new QRadioButton(Ui::ResCaption(Texts::AllowDuplicates), duplicates), "rdbAllowDub");
        // The start choice is to allow no duplicates. As on the edition page, the shared parent
        // makes the two buttons exclude each other.
        rdbNoDub->setChecked(true);
        layout->addWidget(rdbNoDub);
        layout->addWidget(rdbAllowDub);
        layout->addStretch();
    }
    auto* go = new QWidget;
    {
        // Holds only a title, as the last page has nothing to choose; ShowPage() has no work for
        // it either.
        auto* layout = new QVBoxLayout(go);
        layout->addWidget(Title(Texts::ReadyToStart, go));
        layout->addStretch();
    }
    // The order counts: the stack numbers its pages as they are added, from 0 for tProgram to 11
    // for tGo, in the same order as the cases in ShowPage(). A page moved here has to move there
    // and in TPage as well.
    const std::pair<QWidget*, const char*> all[] = {
        {program, "tProgram"}, {db, "tDB"},         {check, "tDBFields"},   {users, "tUsers"},
        {merge, "tMergeUser"}, {summary, "tProfSum"}, {athletes, "tAth"},   {teams, "tTeam"},
        {activities, "tAct"},  {folders, "tFolders"}, {duplicates, "tDub"}, {go, "tGo"},
    };
    for (const auto& [page, name] : all) {
        page->setObjectName(name);
        // addWidget() makes the stack the page's parent and owner. It also brings the page's lists
        // below the form, which findChildren() at the end needs.
        pages->addWidget(page);
    }

    btnPrev = Button(Texts::Previous, "btnPrev", this);
    btnNext = Button(Texts::Next, "btnNext", this);
    btnCancel = Button(Texts::Cancel, "btnCancel", this);
    btnStart = Button(Texts::Start, "btnStart", this);
    // The wizard opens on its first page, where there is nothing to go back to and nothing to
    // start yet.
    btnPrev->hide();
    btnStart->hide();
    auto* buttons = new QHBoxLayout;
    // The stretch before the buttons pushes them to the right edge; hidden buttons leave no gap.
    buttons->addStretch();
    buttons->addWidget(btnPrev);
    buttons->addWidget(btnNext);
    buttons->addWidget(btnCancel);
    buttons->addWidget(btnStart);
    auto* layout = new QVBoxLayout(this);
    // The pages take all spare height and the button bar keeps its own.
    layout->addWidget(pages, 1);
    layout->addLayout(buttons);
    // A lower limit only: the layouts spread the pages over whatever more the user gives the
    // window.
    setMinimumSize(454, 310);
    // Names such as "Östen" or "Åsa" keep their marks whole.
    for (QListWidget* list : findChildren<QListWidget*>())
        list->setItemDelegate(new TWholeGlyphsDelegate(list));
}

} // namespace Vaskel::Converter
