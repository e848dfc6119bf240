/*
 * Fills a tree with the rows that TreeListDataEvent announces and turns ticks into published
 * events. OnTreeListData passes rows of its own kind to Add or Remove; each item carries its row's
 * pointer, and a node adapter writes name and heart rate into it. A user's tick travels from
 * itemChanged through a queued call to OnToggleClick, while the code's own changes go through
 * SetChecked, whose flag keeps them off that path. m_ticked counts the accepted ticks and is held
 * against the monitoring limit.
 */
#include "Programs/Monitor/Adapters/TreeListAdapterCB.h"

#include "Programs/Monitor/PresentationManager/PresentationManager.h"

#include "Common/Ui/QtText.h"

#include <QTreeWidget>

#include <algorithm>

namespace Vaskel::Monitor {

namespace {
constexpr int NameColumn = 0;
constexpr int HrColumn = 1;
constexpr int CheckColumn = 2;
} // namespace

TDxTreeListNodeAdapter::TDxTreeListNodeAdapter(QTreeWidget* tree, QTreeWidgetItem* node,
                                               ModelToolkit::IValueModel<int>* hr, ModelToolkit::ITextModel* name)
    : m_tree(tree), m_hr(hr), m_node(node), m_name(name)
{
    // A row may come without a heart-rate model; its column then keeps the "N/A" that Add wrote.
    // The name model is used unchecked and must not be null.
    if (m_hr)
        m_hr->Subscribe(this);
    m_name->Subscribe(this);
}

TDxTreeListNodeAdapter::~TDxTreeListNodeAdapter()
{
    m_name->Unsubscribe(this);
    if (m_hr)
        m_hr->Unsubscribe(this);
}

void TDxTreeListNodeAdapter::Notify(const ModelToolkit::IValueModel<int>::Event&)
{
    const int hr = m_hr->GetValue();
    const QString text = hr > 0 ? QString::number(hr) : QStringLiteral("N/A");
    // Values of 0 and below share one text, so a change from 0 to -1 writes nothing.
    if (m_node->text(HrColumn) != text)
        m_node->setText(HrColumn, text);
}

void TDxTreeListNodeAdapter::Notify(const ModelToolkit::ITextModel::Event&)
{
    char name[1024];
    m_name->GetText(name, sizeof name);
    m_node->setText(NameColumn, Ui::ToQString(name));
}

TTreeListAdapterCB::Sources TTreeListAdapterCB::Program()
{
    Sources sources;
    // The name model is looked up for each athlete as a row is added, whereas the limit's model is
    // fetched once, here.
    sources.AthleteName = [](int athleteId) { return &PresentationManager::Instance().AthleteNameModel(athleteId); };
    sources.MaxMonitored = &PresentationManager::Instance().MaxMonitoredModel();
    return sources;
}

TTreeListAdapterCB::TTreeListAdapterCB(QTreeWidget* tree, TreeListDataModelVector* rows, int kind, Sources sources)
    : m_tree(tree), m_rows(rows), m_kind(kind), m_sources(std::move(sources))
{
    m_tree->clear();
    QObject::connect(m_tree, &QTreeWidget::itemChanged, m_tree, [this](QTreeWidgetItem* node, int column) {
        // Name and heart-rate updates raise this signal too, and so does SetChecked; neither is a
        // user's tick.
        if (column != CheckColumn || m_settingCheck)
            return;
        const TreeListData* row = RowOf(node);
        // The ids and the tick are copied because neither row nor item may exist when the queued
        // call runs. NodeOf then looks the item up again, and a toggle whose row has gone is
        // dropped.
        if (row == nullptr)
            return;
        // What a toggle sets off (a pairing, an athlete shown) may remove
        // this very row: it runs after the tree has finished with the item.
        const int beltId = row->BeltId;
        const int athleteId = row->AthleteId;
        const bool ticked = node->checkState(CheckColumn) == Qt::Checked;
        QMetaObject::invokeMethod(
            &m_queue,
            [this, beltId, athleteId, ticked] {
                if (QTreeWidgetItem* now = NodeOf(beltId, athleteId))
                    OnToggleClick(now, ticked);
            },
            Qt::QueuedConnection);
    });
}

TTreeListAdapterCB::~TTreeListAdapterCB()
{
    // The connection has the tree as its context and would outlive the adapter, calling into a
    // dead object. It must go before clear(). The node adapters go before the items they point to.
    QObject::disconnect(m_tree, &QTreeWidget::itemChanged, m_tree, nullptr);
    m_nodeAdapters.clear();
    m_tree->clear();
}

TreeListData* TTreeListAdapterCB::RowOf(const QTreeWidgetItem* node)
{
    // The row is not owned and must stay alive as long as its item. An item without a stored
    // pointer yields null.
    return node ? static_cast<TreeListData*>(node->data(NameColumn, Qt::UserRole).value<void*>()) : nullptr;
}

QTreeWidgetItem* TTreeListAdapterCB::NodeOf(int beltId, int athleteId) const
{
    for (int index = 0; index < m_tree->topLevelItemCount(); ++index) {
        QTreeWidgetItem* node = m_tree->topLevelItem(index);
        const TreeListData* row = RowOf(node);
        if (row && row->BeltId == beltId && row->AthleteId == athleteId)
            return node;
    }
    return nullptr;
}

void TTreeListAdapterCB::SetChecked(QTreeWidgetItem* node, bool checked)
{
    // setCheckState emits itemChanged before it returns, so the flag needs to be up just for this
    // one call.
    m_settingCheck = true;
    node->setCheckState(CheckColumn, checked ? Qt::Checked : Qt::Unchecked);
    m_settingCheck = false;
}

void TTreeListAdapterCB::OnTreeListData(const TreeListDataEvent& event)
{
    TLData* data = event.Value();
    if (data == nullptr || data->Row == nullptr || data->Row->Kind != m_kind)
        return;
    if (data->Remove)
        Remove(data->Row);
    else
        Add(data->Row);
}

void TTreeListAdapterCB::Add(TreeListData* row)
{
    auto* node = new QTreeWidgetItem(m_tree);
    node->setData(NameColumn, Qt::UserRole, QVariant::fromValue<void*>(row));
    node->setFlags(node->flags() | Qt::ItemIsUserCheckable);
    // Qt draws a check box only once a check state has been set, so a new row needs this even
    // though it starts unticked.
    SetChecked(node, false);
    node->setText(NameColumn, row->Kind == -1 ? QString::number(row->BeltId) : Ui::ToQString(row->Name));
    node->setText(HrColumn, QStringLiteral("N/A"));
    // Rows other than athletes get the adapter's own empty text model, so the node adapter has
    // something to subscribe to.
    ModelToolkit::ITextModel* name = &m_nullText;
    if (row->Kind == 0 && m_sources.AthleteName)
        name = m_sources.AthleteName(row->AthleteId);
    m_nodeAdapters.push_back(std::make_shared<TDxTreeListNodeAdapter>(m_tree, node, row->HrModel, name));
}

void TTreeListAdapterCB::Remove(TreeListData* row)
{
    QTreeWidgetItem* node = nullptr;
    // Matches by row pointer, not by ids, so the very row announced is the one removed.
    for (int index = 0; index < m_tree->topLevelItemCount(); ++index)
        if (RowOf(m_tree->topLevelItem(index)) == row)
            node = m_tree->topLevelItem(index);
    if (node == nullptr)
        return;
    m_tree->setCurrentItem(node);
    const auto adapter = std::find_if(m_nodeAdapters.begin(), m_nodeAdapters.end(),
                                      [node](const auto& a) { return a->Node() == node; });
    if (adapter == m_nodeAdapters.end())
        return;
    // A ticked row gives its place under the limit back. No AthleteVisibleData is published for it
    // here.
    if (node->checkState(CheckColumn) == Qt::Checked)
        m_ticked = std::max(0, m_ticked - 1);
    // The node adapter writes to the item on notifications, so it must unsubscribe before the item
    // is deleted. Deleting an item also takes it out of the tree.
    m_nodeAdapters.erase(adapter);
    delete node;
}

void TTreeListAdapterCB::OnToggleClick(QTreeWidgetItem* node, bool ticked)
{
    TreeListData* row = RowOf(node);
    if (row == nullptr)
        return;
    m_tree->setCurrentItem(node);
    if (m_kind == -1) {
        // The box springs back first: pairing the belt in the dialog that
        // opens takes this row away.
        const int beltId = row->BeltId;
        // The id is copied and the box cleared before publishing; afterwards neither row nor node
        // may be touched.
        SetChecked(node, false);
        PublishEvent(ShowBeltToAthleteData{beltId});
        return;
    }
    if (!ticked) {
        PublishEvent(AthleteVisibleData{row->AthleteId, false});
        m_ticked = std::max(0, m_ticked - 1);
        return;
    }
    // Without a limit model the limit is 0 and no tick is accepted.
    const int limit = m_sources.MaxMonitored ? m_sources.MaxMonitored->GetValue() : 0;
    // The new tick is not yet counted: with a limit of 4, it passes at 3 ticked and is refused at
    // 4.
    if (m_ticked < limit) {
        PublishEvent(AthleteVisibleData{row->AthleteId, true});
        ++m_ticked;
        return;
    }
    const int index = m_tree->indexOfTopLevelItem(node);
    // Row 0 gives way to row 1 if there is one; a lone row keeps the focus itself.
    QTreeWidgetItem* focus = m_tree->topLevelItem(index == 0 && m_tree->topLevelItemCount() > 1 ? 1 : 0);
    m_tree->setCurrentItem(focus);
    SetChecked(node, false);
}

void TTreeListAdapterCB::ClearChecks()
{
    if (QWidget* parent = m_tree->parentWidget())
        parent->setFocus();
    for (int index = 0; index < m_tree->topLevelItemCount(); ++index) {
        QTreeWidgetItem* node = m_tree->topLevelItem(index);
        m_tree->setCurrentItem(node);
        if (node->checkState(CheckColumn) != Qt::Checked)
            continue;
        // SetChecked keeps OnToggleClick out of this, so the event is published here and the count
        // is reset once after the loop.
        SetChecked(node, false);
        if (const TreeListData* row = RowOf(node))
            PublishEvent(AthleteVisibleData{row->AthleteId, false});
    }
    m_ticked = 0;
}

} // namespace Vaskel::Monitor
