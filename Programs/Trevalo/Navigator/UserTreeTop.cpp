#include "Programs/Trevalo/Navigator/UserTreeTop.h"

#include "Common/Db/ADOQuery.h"
#include "Data/TrData.h"

namespace Vaskel::Navigator {

std::optional<TfraDBTree::FirstRows> UserTreeTop(TTrData& data)
{
    TfraDBTree::FirstRows top;
    const int user = data.CurrentCoachId();
    if (user == -1) {
        // Nobody logged in: the tree is read once somebody is.
        top.readRest = false;
        return top;
    }
    // The rows of the Item table's owner filter (the user's own, none of
    // type 9), as the tree shows them. The "+" keeps the owner's index (all
    // of his items) out of the plan: the key and the parent's index find
    // the few rows.
    Db::TADOQuery rows(&data.Cnn);
    rows.SetSQL("SELECT ID FROM Item WHERE ID = ? AND +OwnerId = ? AND Type <> 9 "
                "UNION ALL SELECT ID FROM Item WHERE ParentId = ? AND ID <> ? AND +OwnerId = ? AND Type <> 9");
    for (int value : {user, user, user, user, user})
        rows.Parameters().Add(value);
    rows.Open();
    for (rows.First(); !rows.Eof(); rows.Next())
        top.keys.push_back(rows.Fields(0).AsInteger());
    top.whole.push_back(user);

    Db::TADOQuery below(&data.Cnn);
    below.SetSQL("SELECT 1 FROM Item WHERE ParentId = ? AND +OwnerId = ? AND Type <> 9 LIMIT 1");
    for (int key : top.keys) {
        if (key == user)
            continue;
        below.Close();
        below.Parameters().Clear();
        below.Parameters().Add(key);
        below.Parameters().Add(user);
        below.Open();
        if (!below.IsEmpty())
            top.withChildren.push_back(key);
    }
    return top;
}

} // namespace Vaskel::Navigator
