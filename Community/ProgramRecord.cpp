#include "Community/ProgramRecord.h"

#include "Community/RecordFile.h"
#include "Community/XmlValues.h"
#include "Data/ProgramExchange.h"

namespace Vaskel::Community {

namespace {

std::string Numbered(const char* tag, int number)
{
    return tag + std::to_string(number);
}

// The thirty children in the order the service knows them. The zone values
// are shifted by one: HRZONEVALUE0 carries the first zone's limit.
TXml SessionElement(const TPSession& plan)
{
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
    for (int i = 1; i <= 6; ++i)
        session.NewChild(Numbered("HRZONE", i), NumberText(plan.ZoneDurations[static_cast<std::size_t>(i - 1)], 3));
    for (int i = 0; i <= 4; ++i)
        session.NewChild(Numbered("HRZONEVALUE", i), NumberText(plan.ZoneLimits[static_cast<std::size_t>(i)], 3));
    for (int i = 1; i <= 4; ++i)
        session.NewChild(Numbered("EPOC_L", i), IntText(plan.EpocLevels[static_cast<std::size_t>(i - 1)]));
    return session;
}

TPSession ReadSessionElement(const TXml& session)
{
    TPSession plan;
    plan.Name = ReadText(session, "NAME", "No name");
    plan.Notes = ReadText(session, "NOTES", "");
    plan.Duration = ReadReal(session, "DURATION", 0);
    plan.Distance = ReadReal(session, "DISTANCE", 0);
    plan.ActivityName = ReadText(session, "ACTIVITY", "");
    plan.ActivityID = ReadInt(session, "ACTIVITYID", 0);
    plan.TrainingEffect = ReadInt(session, "STRESSLEVEL", 0);
    plan.Date = ReadDateTime(session, "DATE", NowDateTime());
    plan.Day = ReadInt(session, "EVENTDAY", 0);
    for (int i = 1; i <= 3; ++i)
        plan.CustomNames[static_cast<std::size_t>(i - 1)] = ReadText(session, Numbered("CUSTOMNAME", i), "");
    for (int i = 1; i <= 3; ++i)
        plan.CustomValues[static_cast<std::size_t>(i - 1)] = ReadText(session, Numbered("CUSTOMVALUE", i), "");
    for (int i = 1; i <= 6; ++i)
        plan.ZoneDurations[static_cast<std::size_t>(i - 1)] = ReadReal(session, Numbered("HRZONE", i), 0);
    for (int i = 0; i <= 4; ++i)
        plan.ZoneLimits[static_cast<std::size_t>(i)] = ReadReal(session, Numbered("HRZONEVALUE", i), 0);
    for (int i = 1; i <= 4; ++i)
        plan.EpocLevels[static_cast<std::size_t>(i - 1)] = ReadInt(session, Numbered("EPOC_L", i), 0);
    return plan;
}

} // namespace

bool WriteSession(const std::string& fileName, int programId, const std::string& userName, const std::string& password,
                  const std::string& messageName, bool forService, bool isPublic)
{
    const TPDataFields* program = nullptr;
    ValueEvents::GetTPsEvent request(ValueEvents::GetTPs{programId, &program});
    ValueEvents::GetTPsEvent::Publisher().Notify(request);
    if (!program) {
        RemoveRecordFile(fileName);
        return false;
    }
    TXml body;
    body.SetTag("MSG");
    body.NewChild("NAME", program->Name);
    if (forService)
        body.NewChild("PUBLIC", isPublic ? "YES" : "NO");
    for (const TPSession& plan : program->Plans) {
        TXml session = SessionElement(plan);
        body.AddChildTree(&session);
    }
    return SaveRecord(fileName, RecordHeader(messageName, userName, password, forService), body);
}

int ReadSession(const TXml& document, int parentId, int ownerId)
{
    TXml root = document;
    const TXml body = root.FindOrAddChild("MSG");
    TPDataFields program;
    program.ParentID = parentId;
    program.SecondID = ownerId;
    program.Name = ReadText(body, "NAME", "No name");
    for (const TXml& session : body.SearchAllForTag("SESSION"))
        program.Plans.push_back(ReadSessionElement(session));
    int newId = -1;
    ValueEvents::CreateTPEvent create(ValueEvents::CreateTP{&newId, &program});
    ValueEvents::CreateTPEvent::Publisher().Notify(create);
    return newId;
}

} // namespace Vaskel::Community
