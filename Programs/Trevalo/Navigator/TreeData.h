#pragma once
// The node record of the tree frames and the interface through which a tree
// frame reports to its owner.
#include <cstdint>
#include <string>
#include <vector>

class QObject;

namespace Vaskel::Navigator {

// One node's record. A new record has every number 0 and both texts empty;
// a copy copies every field.
struct TTreeData {
    int ID = 0;
    int Type = 0;          // item type code
    int ParentId = 0;      // the node hangs under the node whose ID this is
    int StateIndex = 0;    // state image index (-1: the list's default)
    int Shortcut = 0;
    double Date = 0.0;     // date-time in days
    std::string Title;     // the caption given when the node was added
    std::string Ibi;
    std::intptr_t Extra = 0;   // a free value of the frame's owner (wide enough for a key)
};

using TTreeDataList = std::vector<TTreeData*>;

// Implemented by the owner of a tree frame; the frame holds a pointer and
// never owns it. Every call comes on the main thread, synchronously from the
// frame's event handlers. Records handed over belong to the frame: they stay
// valid until their nodes are deleted or the list is rebuilt.
//
// `frame` is the reporting frame; `source` is the frame a drag began in,
// told apart by its object name (SetTreeName).
class MTreeNotifier {
public:
    virtual ~MTreeNotifier() = default;

    // action: 0 before any mouse action, 1 click, 2 double click, 3 several selected.
    virtual void SelectionChanged(QObject* frame, TTreeDataList& selection, unsigned char action) = 0;
    // A node of `type` asks to join the selection; allow arrives preset.
    virtual void CanSelect(QObject* frame, int type, bool& allow) = 0;
    // A caption was edited; the record's Title still holds the earlier caption.
    virtual void ItemEdited(QObject* frame, TTreeData* data) = 0;
    // Right after every SelectionChanged; allow arrives true.
    virtual void CanDrag(TTreeDataList& selection, bool& allow) = 0;
    virtual void DragOver(QObject* source, TTreeDataList& dragged, TTreeData* target, bool& accept) = 0;
    virtual void DragDrop(QObject* source, QObject* frame, TTreeDataList& dragged, TTreeData* target) = 0;
    // The Delete key: confirmed arrives false; fromKey is 1.
    virtual void DeleteRequest(QObject* frame, TTreeDataList& items, bool& confirmed, unsigned char fromKey) = 0;
    // After the frame deleted the nodes the owner confirmed.
    virtual void ItemsDeleted(QObject* frame, TTreeDataList& items) = 0;
};

} // namespace Vaskel::Navigator
