// Training programs, the plans inside them and the plans placed on dates.
#include "Programs/Converter/Model/ConverterTexts.h"
#include "Programs/Converter/Model/LogValues.h"
#include "Programs/Converter/Model/TOstrelMain.h"

#include "Common/SWToolkit/FormatResString.h"

#include <charconv>
#include <cmath>

namespace Vaskel::Converter {

// Carries training programs over first, then the plans, which find their program through the ids
// recorded by the first pass. A program becomes an Item row of type 8 inside a converted folder. A
// plan template becomes an Item row of type 7 with a PlanTemplate row, while a plan placed on a
// date becomes a single Plan row. Users, athletes, folders and activities must have been converted
// before either pass runs.
int TOstrelMain::ConvertTrainingPrograms()
{
    return RunPass(&m_programIds, "SELECT * FROM ITEMS WHERE TYPE=50", SwToolkit::LoadResString(Texts::StepPrograms),
                   [this] {
        const std::string name = ReadText("NAME");
        const int userId = ReadInt("USERID");
        const int parentOld = ReadInt("PARENT");
        const int oldId = ReadInt("ITEMID");
        if (!IsUserSelected(userId))
            return;
        // A paired program already exists in the destination. Only its id is recorded, so that
        // plans inside it that are not paired themselves land in the existing program.
        if (const auto pair = m_programPairs.find(oldId); pair != m_programPairs.end()) {
            m_programIds.push_back({oldId, {}, pair->second, 0});
            return;
        }
        const int owner = m_userIds.NewId(userId);
        // Only folders are searched, so a program that lies anywhere else is left out, and its old
        // id then gets no entry in m_programIds.
        const int parent = m_folderIds.NewId(parentOld);
        if (owner == -1 || parent == -1)
            return;
        const int newId =
            InsertRow("Item", "ID", {{"Name", name}, {"ParentId", parent}, {"Type", 8}, {"OwnerId", owner}});
        m_programIds.push_back({oldId, {}, newId, 0});
    });
}

// Turns the text of the old column into a whole number. Empty text gives 0, "3" gives 3 and "2.5"
// gives 2 with a note in the step log. Text that is not wholly a finite number, such as "3x" or "
// 3", throws, since from_chars neither skips blanks nor forgives leftovers.
int TOstrelMain::PlanTrainingEffect(const std::string& text, const std::string& oldItemId)
{
    if (text.empty())
        return 0;
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The end must be checked as well as the error: "2.5" parses without error as 2 and stops at
    // the point, which is what sends it on to the real-number branch.
    if (error == std::errc() && end == text.data() + text.size())
        return value;
    // An old plan may hold a fraction ("2.5"): its whole part, and a note.
    double real = 0;
    const auto [realEnd, realError] = std::from_chars(text.data(), text.data() + text.size(), real);
    // from_chars also accepts "inf" and "nan", and neither can be cast to int, hence the isfinite
    // test.
    if (realError != std::errc() || realEnd != text.data() + text.size() || !std::isfinite(real))
        throw std::runtime_error("the training effect '" + text + "' is not a number");
    WriteStepLog("   ITEMID " + oldItemId + ": training effect " + text + " taken as " +
                 std::to_string(static_cast<int>(std::trunc(real))) + "\n");
    return static_cast<int>(std::trunc(real));
}

// Both kinds of plan share the reading of the common fields and part ways only at the insert. No
// id list is passed, since no old-to-new plan ids are recorded.
int TOstrelMain::ConvertPlans()
{
    return RunPass(nullptr, "SELECT * FROM ITEMS WHERE TYPE=58 OR TYPE=48", SwToolkit::LoadResString(Texts::StepPlans),
                   [this] {
        const std::string name = ReadText("NAME");
        const int userId = ReadInt("USERID");
        const int parentOld = ReadInt("PARENT");
        const bool calendarPlan = ReadInt("TYPE") == 48;
        const int oldId = ReadInt("ITEMID");
        if (!IsUserSelected(userId))
            return;
        // A paired plan is already in the destination and nothing here looks plans up later, so
        // there is nothing to record.
        if (m_planPairs.count(oldId))
            return;

        // The activity of a plan is known by its name within its old owner.
        const std::string activityName = ReadText("T_CUSTOM1");
        // Stays -1 when no activity matches. The loop does not stop at a hit, so of several
        // matches the last one counts.
        int activityId = -1;
        // The activity pass stores the old user id as oldParentId, which is what makes this
        // comparison with userId work.
        for (const IDs& activity : m_activityIds.Entries())
            if (activity.name == activityName && activity.oldParentId == userId)
                activityId = activity.newId;

        Fields plan{{"ActivityId", activityId}};
        const int trainingEffect = PlanTrainingEffect(ReadText("T_CUSTOM3"), ReadText("ITEMID"));
        // D_CUSTOM10 to D_CUSTOM14 become HRZone1 to HRZone5.
        for (int i = 0; i < 5; ++i)
            plan.emplace_back("HRZone" + std::to_string(i + 1), ReadFloat("D_CUSTOM" + std::to_string(10 + i)));
        // The durations lie in descending columns: D_CUSTOM8 is HRZone1Duration, D_CUSTOM7 is
        // HRZone2Duration, down to D_CUSTOM3 for HRZone6Duration.
        for (int i = 0; i < 6; ++i)
            plan.emplace_back("HRZone" + std::to_string(i + 1) + "Duration",
                              ReadFloat("D_CUSTOM" + std::to_string(8 - i)));
        plan.emplace_back("TrainingEffect", trainingEffect);
        const double distance = ReadFloat("DISTANCE");
        const double totalDuration = ReadFloat("D_CUSTOM1");
        plan.emplace_back("Distance", distance);
        plan.emplace_back("TotalDuration", totalDuration);
        plan.emplace_back("Notes", ReadText("MEMO"));
        plan.emplace_back("Day", ReadInt("I_CUSTOM1"));
        const double date = ReadFloat("STARTTIME");

        const int athleteOld = m_edition == 2 ? ReadInt("I_CUSTOM37") : userId;
        // 0 remains when the id belongs to neither an athlete nor a user; the plan is written all
        // the same.
        int athleteId = 0;
        if (const IDs* athlete = m_athleteIds.First(athleteOld))
            athleteId = athlete->newId;
        else if (const IDs* user = m_userIds.First(athleteOld))
            athleteId = user->newId;
        const int coach = m_userIds.NewId(userId);
        int parent = m_folderIds.NewId(parentOld);
        const int program = m_programIds.NewId(parentOld);
        // The old parent may be a folder or a program; a program wins. Outside a program the
        // variable stays -1 and is written as such to TrainingProgramId.
        if (program != -1)
            parent = program;

        // Only placed plans are compared with the destination; templates are kept from doubling by
        // their pairs alone.
        if (calendarPlan && m_noDuplicates && IsDuplicatePlan({date, name, athleteId, coach, distance, totalDuration}))
            return;
        if (coach == -1)
            return;

        // Position 1 exists because the list was started with ActivityId.
        plan.emplace(plan.begin() + 1, "TrainingProgramId", program);
        if (calendarPlan) {
            // A placed plan is its Plan row; the main program keeps no Item row for it.
            plan.emplace_back("AthleteId", athleteId);
            plan.emplace_back("Name", name);
            plan.emplace_back("CoachId", coach);
            plan.emplace_back("Date", date);
            for (int i = 0; i < 4; ++i)
                plan.emplace_back("EpocLevel" + std::to_string(i + 1), ReadInt("I_CUSTOM" + std::to_string(28 + i)));
            InsertRow("Plan", "", plan);
            return;
        }
        // A template with neither a converted folder nor a converted program is still inserted,
        // with ParentId -1.
        const int newId = InsertRow("Item", "ID",
                                    {{"Name", name}, {"ParentId", parent}, {"Type", 7}, {"Date", date},
                                     {"OwnerId", coach}});
        // Ties the template to its Item row by using the same id.
        plan.emplace(plan.begin(), "ID", newId);
        InsertRow("PlanTemplate", "", plan);
    });
}

} // namespace Vaskel::Converter
