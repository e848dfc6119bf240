#pragma once
// TreeGridModel: the item model of the summary tree grid's list: one item
// per row of the content (group rows and their child rows), one column per
// content column. It reads the content, never changes it; the frame resets
// it around every rebuild of the content. Main thread; owned by its Qt
// parent; the content must outlive it.
#include "Programs/Trevalo/LogLists/Model/TreeGridContent.h"

#include <QAbstractItemModel>
#include <QIcon>

#include <vector>

namespace Vaskel::ZkTools {

class TreeGridModel : public QAbstractItemModel {
    Q_OBJECT

public:
    TreeGridModel(const TreeGridContent& content, QObject* parent);

    // Around a rebuild of the content: resets the views and numbers the rows.
    void BeginReset();
    void EndReset();
    void Repaint();

    // Item-type icons by image index.
    void SetImages(std::vector<QIcon> images) { m_images = std::move(images); }
    QIcon Image(int index) const;

    GridRow* RowOf(const QModelIndex& index) const;
    QModelIndex IndexOf(const GridRow& row, int column = 0) const;

    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    const TreeGridContent& m_content;
    std::vector<QIcon> m_images;
};

} // namespace Vaskel::ZkTools
