/*
 * Copies texts between text models and tree nodes, matched by position: entry i belongs to
 * top-level node i. Both adapters fill the control in the constructor and then subscribe for later
 * changes. The row adapter creates its nodes anew each time, while the column adapter only writes
 * into existing ones, so the nodes must be made before it is constructed.
 */
#include "Common/Ui/TreeListAdapters.h"

#include "Common/SWToolkit/ErrorLog.h"
#include "Common/Ui/QtText.h"

namespace Vaskel::BuilderToolkit {
namespace {
constexpr std::size_t cellBuffer = 2048;

// A null model pointer is allowed and shows as an empty cell.
QString CellText(const TextModelPtr& model)
{
    return model ? Ui::ToQString(ModelToolkit::ReadText(*model, cellBuffer)) : QString();
}
} // namespace

TTreeListAdapter::TTreeListAdapter(QTreeWidget* treeList, ModelToolkit::IValueModel<TextModelRows>* model)
    : TModelObserver(model), m_treeList(treeList)
{
    UpdateControl();
    SubscribeModel();
}

void TTreeListAdapter::UpdateControl()
{
    // Clearing deletes the nodes, so item pointers kept elsewhere and the selection do not survive
    // an update.
    m_treeList->clear();
    for (const TextModelRow& row : m_model->GetValue()) {
        // Passing the tree as parent appends the node at top level and gives the tree ownership.
        auto* node = new QTreeWidgetItem(m_treeList);
        for (std::size_t i = 0; i < row.size(); ++i)
            node->setText(int(i), CellText(row[i]));
    }
}

TTreeListColumnAdapter::TTreeListColumnAdapter(QTreeWidget* treeList, int column,
                                               ModelToolkit::IValueModel<TextModelRow>* model)
    : TModelObserver(model), m_treeList(treeList), m_column(column)
{
    UpdateControl();
    SubscribeModel();
}

void TTreeListColumnAdapter::UpdateControl()
{
    const TextModelRow cells = m_model->GetValue();
    for (std::size_t i = 0; i < cells.size(); ++i) {
        QTreeWidgetItem* node = m_treeList->topLevelItem(int(i));
        // Cells written before the missing node keep their new text. In the opposite case, a model
        // shorter than the list, the surplus nodes are left untouched.
        if (!VERIFY(node != nullptr))   // the nodes must exist: a model longer than the list
            return;
        const QString text = CellText(cells[i]);
        if (node->text(m_column) != text)
            node->setText(m_column, text);
    }
}

void TTreeListColumnAdapter::UpdateModel()
{
    // The row gets new text models; the old ones are not written to, so anyone still holding one
    // does not see the edited text.
    TextModelRow cells;
    for (int i = 0; i < m_treeList->topLevelItemCount(); ++i)
        cells.push_back(std::make_shared<ModelToolkit::TTextModel>(
            Ui::FromQString(m_treeList->topLevelItem(i)->text(m_column))));
    m_model->SetValue(cells);
}

} // namespace Vaskel::BuilderToolkit
