/*
 * Turns a training program into a record and back. Writing asks for the program through the GetTPs
 * event, builds a MSG body with one SESSION per plan and hands it to SaveRecord together with the
 * header. Reading goes the other way: it collects the SESSION elements into a program and
 * publishes CreateTP, whose handler supplies the new ID. Both directions share tag names and index
 * offsets, so a change to one session function needs the same change in the other.
 */
#include "Community/ProgramRecord.h"

#include "Community/RecordFile.h"
#include "Community/XmlValues.h"
#include "Data/ProgramExchange.h"

#include <limits>

namespace Vaskel::Community {

namespace {

// Numbered("HRZONE", 2) gives "HRZONE2".
std::string Numbered(const char* tag, int number)
{
    return tag + std::to_string(number);
}

// The thirty children in the order the service knows them. The zone values
// are shifted by one: HRZONEVALUE0 carries the first zone's limit.
TXml SessionElement(const TPSession& plan)
{
    // The tags don't always match the field names: STRESSLEVEL carries TrainingEffect and EVENTDAY
    // carries Day.
    TXml session;
    session.SetTag("SESSION");
    session.NewChild("NAME", plan.Name);
    session.NewChild("NOTES", plan.Notes);
    session.NewChild("DURATION", NumberText(plan.Duration, 3));
    session.NewChild("DISTANCE", NumberText(plan.Distance, 3));
    session.NewChild("ACTIVITY", plan.ActivityName);
    session.NewChild("ACTIVITYID", IntText(plan.ActivityID));
    session.NewChild("STRESSLEVEL", IntText(plan.TrainingEffect));
    session.NewChild("DATE", DateTimeText(plan.Date));
    session.NewChild("EVENTDAY", IntText(plan.Day));
    for (int i = 1; i <= 3; ++i)
        session.NewChild(Numbered("CUSTOMNAME", i), plan.CustomNames[static_cast<std::size_t>(i - 1)]);
    for (int i = 1; i <= 3; ++i)
        session.NewChild(Numbered("CUSTOMVALUE", i), plan.CustomValues[static_cast<std::size_t>(i - 1)]);
    // These tags count from 1 and the array from 0, so HRZONE1 holds ZoneDurations[0] and HRZONE6
    // holds ZoneDurations[5].
    for (int i = 1; i <= 6; ++i)
        session.NewChild(Numbered("HRZONE", i), NumberText(plan.ZoneDurations[static_cast<std::size_t>(i - 1)], 3));
    for (int i = 0; i <= 4; ++i)
        session.NewChild(Numbered("HRZONEVALUE", i), NumberText(plan.ZoneLimits[static_cast<std::size_t>(i)], 3));
    for (int i = 1; i <= 4; ++i)
        session.NewChild(Numbered("EPOC_L", i), IntText(plan.EpocLevels[static_cast<std::size_t>(i - 1)]));
    return session;
}

// The store keeps a session's day and training effect as unsigned 16-bit
// numbers, its zones as signed 16-bit numbers and its duration as a whole
// number of seconds. A value beyond those is a bad field read as none: the
// program's row is stored before its sessions, so a value the store refuses
// would leave an empty program behind.
constexpr int SmallMin = -32768;
constexpr int SmallMax = 32767;
constexpr int UnsignedSmallMax = 65535;

// The upper test lets a fraction above max through: with max 32767, 32767.5 is kept and 32768
// becomes 0. NaN fails both comparisons and becomes 0 too. The bounds are doubles, so max + 1 does
// not overflow even for the largest int.
double ReadRealWithin(const TXml& parent, const std::string& tag, double min, double max)
{
    const double value = ReadReal(parent, tag, 0);
    return value >= min && value < max + 1 ? value : 0;
}

// A missing field takes its default instead of rejecting the session.
TPSession ReadSessionElement(const TXml& session)
{
    TPSession plan;
    plan.Name = ReadText(session, "NAME", "No name");
    plan.Notes = ReadText(session, "NOTES", "");
    plan.Duration = ReadRealWithin(session, "DURATION", std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
    plan.Distance = ReadReal(session, "DISTANCE", 0);
    plan.ActivityName = ReadText(session, "ACTIVITY", "");
    plan.ActivityID = ReadInt(session, "ACTIVITYID", 0);
    plan.TrainingEffect = ReadCheckedInt(session, "STRESSLEVEL", 0, UnsignedSmallMax).value_or(0);
    // A session without a date gets the current time.
    plan.Date = ReadDateTime(session, "DATE", NowDateTime());
    plan.Day = ReadCheckedInt(session, "EVENTDAY", 0, UnsignedSmallMax).value_or(0);
    for (int i = 1; i <= 3; ++i)
        plan.CustomNames[static_cast<std::size_t>(i - 1)] = ReadText(session, Numbered("CUSTOMNAME", i), "");
    for (int i = 1; i <= 3; ++i)
        plan.CustomValues[static_cast<std::size_t>(i - 1)] = ReadText(session, Numbered("CUSTOMVALUE", i), "");
    for (int i = 1; i <= 6; ++i)
        plan.ZoneDurations[static_cast<std::size_t>(i - 1)] =
            ReadRealWithin(session, Numbered("HRZONE", i), SmallMin, SmallMax);
    for (int i = 0; i <= 4; ++i)
        plan.ZoneLimits[static_cast<std::size_t>(i)] =
            ReadRealWithin(session, Numbered("HRZONEVALUE", i), SmallMin, SmallMax);
    for (int i = 1; i <= 4; ++i)
        plan.EpocLevels[static_cast<std::size_t>(i - 1)] = ReadInt(session, Numbered("EPOC_L", i), 0);
    return plan;
}

} // namespace

// False when no program is found or SaveRecord fails; `refusal` is left untouched in the first
// case.
bool WriteSession(const std::string& fileName, int programId, const std::string& userName, const std::string& password,
                  const std::string& messageName, bool forService, bool isPublic, std::string* refusal)
{
    // The event carries the address of this pointer for a handler to fill in. It stays null when
    // none does, and the program it points to is not freed here.
    const TPDataFields* program = nullptr;
    ValueEvents::GetTPsEvent request(ValueEvents::GetTPs{programId, &program});
    ValueEvents::GetTPsEvent::Publisher().Notify(request);
    if (!program) {
        // Leaves no earlier record under this name that could be taken for the result.
        RemoveRecordFile(fileName);
        return false;
    }
    TXml body;
    body.SetTag("MSG");
    body.NewChild("NAME", program->Name);
    // PUBLIC is written only for the service; otherwise `isPublic` has no effect.
    if (forService)
        body.NewChild("PUBLIC", isPublic ? "YES" : "NO");
    for (const TPSession& plan : program->Plans) {
        TXml session = SessionElement(plan);
        body.AddChildTree(&session);
    }
    return SaveRecord(fileName, RecordHeader(messageName, userName, password, forService), std::move(body), refusal);
}

// The new program's ID, or -1 when no handler sets one.
int ReadSession(const TXml& document, int parentId, int ownerId)
{
    // FindOrAddChild may add a child, so it works on a copy and not on the const document.
    TXml root = document;
    const TXml body = root.FindOrAddChild("MSG");
    TPDataFields program;
    program.ParentID = parentId;
    program.SecondID = ownerId;
    program.Name = ReadText(body, "NAME", "No name");
    // Without any SESSION the program is still created, with no plans.
    for (const TXml& session : body.SearchAllForTag("SESSION"))
        program.Plans.push_back(ReadSessionElement(session));
    int newId = -1;
    // The event points at locals of this function, so a handler must not keep either pointer after
    // Notify returns.
    ValueEvents::CreateTPEvent create(ValueEvents::CreateTP{&newId, &program});
    ValueEvents::CreateTPEvent::Publisher().Notify(create);
    return newId;
}

} // namespace Vaskel::Community
