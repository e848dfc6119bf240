#include "Programs/Monitor/Frames/PairedAthletesFrame.h"

#include "Programs/Monitor/PresentationManager/PresentationManager.h"

#include "Common/Ui/Form.h"

#include <QHeaderView>
#include <QLabel>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace Vaskel::Monitor {

QTreeWidget* MakeMonitorTreeList(QWidget* parent, const QString& nameHeader)
{
    auto* tree = new QTreeWidget(parent);
    tree->setColumnCount(3);
    tree->setHeaderLabels({nameHeader, QObject::tr("HR"), QString()});
    tree->setRootIsDecorated(false);
    tree->setAllColumnsShowFocus(true);
    tree->header()->setStretchLastSection(false);
    tree->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    tree->header()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    tree->header()->setSectionResizeMode(2, QHeaderView::Fixed);
    tree->header()->resizeSection(2, 24);
    tree->header()->setStyleSheet("QHeaderView::section { background-color: rgb(148, 144, 139); color: white; }");
    return tree;
}

TfraPairedAthletes::TfraPairedAthletes(QWidget* owner, TTreeListAdapterCB::Sources sources,
                                       TreeListDataModelVector* rows)
    : TfraListFrame(owner)
{
    setObjectName("fraPairedAthletes");
    lblTitle->setText(tr("  Athletes"));
    // This frame never collapses: its title buttons do nothing.
    setCollapsible(false);
    imgRedRightMinimized->setVisible(false);
    dxAthletes = MakeMonitorTreeList(panMain, tr("Athlete"));
    dxAthletes->setObjectName("dxAthletes");
    panMain->layout()->addWidget(dxAthletes);
    m_adapter = std::make_unique<TTreeListAdapterCB>(
        dxAthletes, rows ? rows : &PresentationManager::Instance().PairedAthletesTree(), 0, std::move(sources));
}

TfraPairedAthletes::~TfraPairedAthletes()
{
    Ui::ReleaseControls(this);
    m_adapter.reset();
}

} // namespace Vaskel::Monitor
