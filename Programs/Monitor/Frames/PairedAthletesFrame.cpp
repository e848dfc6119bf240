#include "Programs/Monitor/Frames/PairedAthletesFrame.h"

#include "Programs/Monitor/PresentationManager/PresentationManager.h"

#include "Common/Ui/Form.h"

#include <QHeaderView>
#include <QLabel>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <memory>
#include <utility>

namespace Vaskel::Monitor {

QTreeWidget* MakeMonitorTreeList(QWidget* parent, const QString& nameHeader)
{
    auto* tree = new QTreeWidget(parent);
    tree->setColumnCount(3);
    tree->setHeaderLabels({nameHeader, QObject::tr("HR"), QString()});
    tree->setRootIsDecorated(false);
    tree->setAllColumnsShowFocus(true);
    // Every row is one line of the same font: without this, each heart rate
    // shown measures its whole row again, 42 rows every second.
    tree->setUniformRowHeights(true);
    tree->header()->setStretchLastSection(false);
    tree->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    // The heart-rate column fits its texts, measured once after a change
    // rather than at every value shown (a header sized to its contents
    // measures all rows again for each one: 42 x 42 every second).
    tree->header()->setSectionResizeMode(1, QHeaderView::Fixed);
    auto fitPending = std::make_shared<bool>(false);
    const auto fitLater = [tree, fitPending] {
        if (std::exchange(*fitPending, true))
            return;
        QMetaObject::invokeMethod(
            tree, [tree, fitPending] {
                *fitPending = false;
                tree->resizeColumnToContents(1);
            },
            Qt::QueuedConnection);
    };
    QAbstractItemModel* model = tree->model();
    QObject::connect(model, &QAbstractItemModel::dataChanged, tree, fitLater);
    QObject::connect(model, &QAbstractItemModel::rowsInserted, tree, fitLater);
    QObject::connect(model, &QAbstractItemModel::rowsRemoved, tree, fitLater);
    QObject::connect(model, &QAbstractItemModel::modelReset, tree, fitLater);
    QObject::connect(model, &QAbstractItemModel::layoutChanged, tree, fitLater);
    tree->header()->setSectionResizeMode(2, QHeaderView::Fixed);
    tree->header()->resizeSection(2, 24);
    tree->header()->setStyleSheet("QHeaderView::section { background-color: rgb(148, 144, 139); color: white; }");
    fitLater();   // the header's own text, before any row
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
