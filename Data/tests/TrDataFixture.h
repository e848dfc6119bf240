/*
 * Gives tests a base class whose SetUp builds a TTrData on a temporary folder and whose helpers
 * create people, log them in and count rows. The module owns its password store, and m_kvStore
 * only points into it. A derived fixture has to call the base SetUp before it uses a helper, since
 * they work through m_data.
 */
#pragma once
// A data module over a fresh database in a temporary Data folder, with the
// community passwords kept in memory and the process-wide person handler,
// units and message sink reset around each test.
#include "Common/Db/DatabaseError.h"
#include "Common/Db/tests/TempDatabase.h"
#include "Common/SWToolkit/MeasurementUnits.h"
#include "Common/SWToolkit/ShowMessage.h"
#include "Data/CoachAthleteHandler.h"
#include "Data/TrData.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Vaskel::Testing {

class MemoryKvStore : public Training::IKvPasswordStore {
public:
    explicit MemoryKvStore(bool available = true) : m_available(available) {}
    bool Available() const override { return m_available; }
    std::optional<std::string> Lookup(int userId) const override
    {
        auto it = m_passwords.find(userId);
        return it == m_passwords.end() ? std::nullopt : std::optional<std::string>(it->second);
    }
    bool Store(int userId, const std::string& password) override
    {
        // Refused before anything changes. Lookup does not ask for this flag.
        if (!m_available)
            return false;
        if (password.empty())
            m_passwords.erase(userId);   // as the interface says: an empty password removes it
        else
            m_passwords[userId] = password;
        return true;
    }

private:
    bool m_available;
    std::map<int, std::string> m_passwords;
};

class TrDataFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_folder = Db::Testing::MakeTempFolder();
        ResetProcessState();
        // Installed before the module is built, so messages from its constructor are recorded too.
        // The lambda holds this fixture's address, so TearDown must replace it.
        m_previousHandler = SwToolkit::SetMessageHandler([this](const std::string& text) { m_messages.push_back(text); });
        auto store = std::make_unique<MemoryKvStore>(KvStoreAvailable());
        // Taken before the move, after which the local pointer is null.
        m_kvStore = store.get();
        m_data = std::make_unique<TTrData>(m_folder / "Data", std::move(store));
    }

    void TearDown() override
    {
        // The module goes first, while its messages still have a place to go and its folder still
        // exists.
        m_data.reset();
        SwToolkit::SetMessageHandler(m_previousHandler);
        ResetProcessState();
        std::error_code ignored;
        // The overload with an error code does not throw, so a folder that cannot be removed does
        // not fail the test.
        std::filesystem::remove_all(m_folder, ignored);
    }

    virtual bool KvStoreAvailable() const { return true; }

    static void ResetProcessState()
    {
        TCoachAthleteHandler& handler = Handler();
        handler.Reset();
        handler.UpdateUser(TCoachAthleteData{});
        Units::ApplyUnitChoices(Units::UnitChoices{});
    }

    static TCoachAthleteHandler& Handler() { return SwToolkit::TSingleton<TCoachAthleteHandler>::Instance(); }

    // Stores a new person and answers its ID.
    int NewPerson(int type, const std::string& name, int parentId = -1, const std::string& password = {})
    {
        TCoachAthleteData person;
        person.Type = type;
        person.Name = name;
        person.ParentId = parentId;
        person.Password = password;
        // Goes in as -1 for a person not yet stored and comes back as the new ID.
        int id = -1;
        m_data->SaveCoachAthlete(id, person);
        return id;
    }
    // Type 0 is a user and type 2 an athlete.
    int NewUser(const std::string& name, const std::string& password = {}) { return NewPerson(0, name, -1, password); }
    int NewAthlete(const std::string& name, int parentId = -1) { return NewPerson(2, name, parentId); }

    // Makes the user current and logged in, as the login does.
    void LogIn(int userId)
    {
        m_data->SetCurrentCoach(userId);
        Handler().SetLoggedUser(userId);
    }

    // Both texts become part of the SQL as they stand. The default condition 1 is true for every
    // row.
    int CountRows(const std::string& table, const std::string& condition = "1")
    {
        Db::TADOQuery query(&m_data->Cnn);
        query.SetSQL("SELECT count(*) FROM " + table + " WHERE " + condition);
        query.Open();
        return query.Fields(0).AsInteger();
    }

    std::filesystem::path m_folder;
    std::unique_ptr<TTrData> m_data;
    // Not owned; valid only as long as the module in m_data.
    MemoryKvStore* m_kvStore = nullptr;
    std::vector<std::string> m_messages;
    SwToolkit::MessageHandler m_previousHandler;
};

} // namespace Vaskel::Testing
