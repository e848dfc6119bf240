#pragma once
// How a data-aware tree frame (TfraDBTree) reads its dataset: the field of
// each column. An empty ShortcutFieldName or IbiFieldName leaves that column
// out. Read only while the frame is built; nothing here is owned.
#include <QIcon>
#include <QList>

#include <string>

class QMenu;

namespace Vaskel::Db {
class TDataSet;
}

namespace Vaskel::Navigator {

struct TTreeSettings {
    Db::TDataSet* DataSource = nullptr;   // none: set later with SetDataSource
    std::string ParentFieldName = "ParentId";
    std::string KeyFieldName = "ID";
    std::string StateIndexFieldName = "Type";
    std::string TypeFieldName = "Type";
    std::string ShortcutFieldName;
    std::string TitleFieldName = "Name";
    std::string DateFieldName = "Date";
    std::string IbiFieldName;
    const QList<QIcon>* StateImages = nullptr;
    QMenu* PopupMenu = nullptr;
};

} // namespace Vaskel::Navigator
