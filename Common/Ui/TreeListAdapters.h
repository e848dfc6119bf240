#pragma once
// Adapters between a tree list (QTreeWidget, one node per row) and value
// models of text models: the whole list from a model of rows, or one column
// from a model of cells. Own neither control nor model; main thread only.
#include "Common/SWToolkit/TextModel.h"
#include "Common/SWToolkit/ValueModel.h"
#include "Common/Ui/ModelObserver.h"

#include <QTreeWidget>

#include <memory>
#include <vector>

namespace Vaskel::BuilderToolkit {

using TextModelPtr = std::shared_ptr<ModelToolkit::ITextModel>;
using TextModelRow = std::vector<TextModelPtr>;
using TextModelRows = std::vector<TextModelRow>;

// On every change of the model (and once at construction) the tree list is
// rebuilt: one node per row, cell i of a node := the text of the row's
// i-th model (cut at 2047 bytes).
class TTreeListAdapter : public Ui::TModelObserver<ModelToolkit::IValueModel<TextModelRows>> {
public:
    TTreeListAdapter(QTreeWidget* treeList, ModelToolkit::IValueModel<TextModelRows>* model);

    void Notify(const ModelToolkit::IValueModel<TextModelRows>::Event&) override { UpdateControl(); }
    void UpdateControl();

private:
    QTreeWidget* m_treeList;   // not owned
};

// One column of a tree list whose nodes exist already: UpdateControl writes
// the text of model i into the cell of node i (on every change of the model
// and once at construction); UpdateModel sets the model to new text models
// that hold the column's cell texts.
class TTreeListColumnAdapter : public Ui::TModelObserver<ModelToolkit::IValueModel<TextModelRow>> {
public:
    TTreeListColumnAdapter(QTreeWidget* treeList, int column, ModelToolkit::IValueModel<TextModelRow>* model);

    void Notify(const ModelToolkit::IValueModel<TextModelRow>::Event&) override { UpdateControl(); }
    void UpdateControl();
    void UpdateModel();

private:
    QTreeWidget* m_treeList;   // not owned
    int m_column;
};

} // namespace Vaskel::BuilderToolkit
