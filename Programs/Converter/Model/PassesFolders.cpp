// The passes of folders and activities.
#include "Programs/Converter/Model/ConverterTexts.h"
#include "Programs/Converter/Model/TOstrelMain.h"

#include "Common/SWToolkit/FormatResString.h"

namespace Vaskel::Converter {

// Converts folders in two steps and activities in one. Folders are first inserted without a parent
// and hung into the tree once all of them have ids; activities are attached to their coach. Users,
// teams and athletes must be converted beforehand, since folders may lie in any of them. Both
// passes record old and new ids for the programs, plans and logs that follow.
int TOstrelMain::ConvertFolders()
{
    auto rowStep = [this] {
        const std::string name = ReadText("NAME");
        const int oldId = ReadInt("ITEMID");
        const int parent = ReadInt("PARENT");
        const int userId = ReadInt("USERID");
        if (!IsUserSelected(userId))
            return;
        const int owner = m_userIds.NewId(userId);
        if (const auto pair = m_folderPairs.find(oldId); pair != m_folderPairs.end()) {
            // Recorded even if the owner is unknown, so that items inside a paired folder find
            // their parent.
            m_folderIds.push_back({oldId, name, pair->second, parent});
            return;
        }
        if (owner == -1)
            return;
        const int newId =
            InsertRow("Item", "ID", {{"ParentId", -1}, {"Name", name}, {"OwnerId", owner}, {"Type", 4}});
        // The last value is the old parent id, which hangUnderParents needs later.
        m_folderIds.push_back({oldId, name, newId, parent});
    };
    // Every folder exists now, so one may lie in a folder listed after it.
    auto hangUnderParents = [this] {
        for (const IDs& folder : m_folderIds.Entries()) {
            // A paired folder keeps the place it already has in the destination.
            if (m_folderPairs.count(folder.oldId))
                continue;
            int parent = m_userIds.NewId(folder.oldParentId);
            if (parent == -1)
                parent = m_teamIds.NewId(folder.oldParentId);
            if (parent == -1)
                parent = m_athleteIds.NewId(folder.oldParentId);
            if (parent == -1)
                parent = m_folderIds.NewId(folder.oldParentId);
            // Without a converted parent the folder stays at the ParentId -1 it was inserted with.
            if (parent != -1)
                m_targetDb.ExecQuery("UPDATE Item SET ParentId=? WHERE ID=?", {parent, folder.newId});
        }
    };
    return RunPass(&m_folderIds, "SELECT * FROM ITEMS WHERE TYPE=3", SwToolkit::LoadResString(Texts::StepFolders),
                   rowStep, hangUnderParents);
}

int TOstrelMain::ConvertActivities()
{
    return RunPass(&m_activityIds, "SELECT * FROM ITEMS WHERE TYPE=52",
                   SwToolkit::LoadResString(Texts::StepActivities), [this] {
        const std::string name = ReadText("NAME");
        const int oldId = ReadInt("ITEMID");
        const int userId = ReadInt("USERID");
        if (!IsUserSelected(userId))
            return;
        if (const auto pair = m_activityPairs.find(oldId); pair != m_activityPairs.end()) {
            // Name and old user id are stored because plans find their activity by exactly these
            // two.
            m_activityIds.push_back({oldId, name, pair->second, userId});
            return;
        }
        const int coach = m_userIds.NewId(userId);
        if (coach == -1)
            return;
        const int newId = InsertRow("Activity", "ID", {{"Name", name}, {"CoachId", coach}});
        m_activityIds.push_back({oldId, name, newId, userId});
    });
}

} // namespace Vaskel::Converter
