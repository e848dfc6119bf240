/*
 * Checks the session file down to its bytes, then the manager that lists and selects sessions from
 * it. SessionFile takes a list through SetValue and writes it when the object is destroyed, so the
 * tests close it in an inner block before looking at the disk. SessionManager works on the same
 * kind of file but shows only the sessions of the coach set with SetCoach, and selection goes by
 * position in that filtered list.
 */
#include "Data/SessionFile.h"
#include "Data/SessionManager.h"

#include "Data/tests/LogTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>

namespace Vaskel::Training {
namespace {

using Testing::FileBytes;

// Log ids beyond the hundredth are dropped, and slots not filled must already be 0 for Logs() to
// stop there. The last byte of Name is not written here either, so a name that fills the field
// relies on SessionData starting out zeroed.
SessionData MakeSession(const char* name, int coach, std::vector<int> logs = {})
{
    SessionData session;
    std::strncpy(session.Name, name, sizeof(session.Name) - 1);
    session.Start = {2008, 5, 1, 12, 30, 45, 500};
    session.Duration = 3600.25;
    for (std::size_t i = 0; i < logs.size() && i < 100; ++i)
        session.LogIds[i] = logs[i];
    session.CoachId = coach;
    return session;
}

// The 944-byte record of MakeSession("Team run", 5, {11, 12}), written out
// field by field in little-endian order.
std::string TeamRunRecord()
{
    // The parts add up to the record size: 512 for the name, 14 for seven date fields, 2 padding,
    // 8 for the duration, 400 for a hundred log ids, 4 for the coach and 4 padding make 944.
    std::string bytes = "Team run";
    bytes.resize(512, '\0');
    auto int16 = [&](int v) { bytes += static_cast<char>(v & 0xFF); bytes += static_cast<char>((v >> 8) & 0xFF); };
    auto int32 = [&](int v) { int16(v & 0xFFFF); int16((v >> 16) & 0xFFFF); };
    for (int field : {2008, 5, 1, 12, 30, 45, 500})
        int16(field);
    int16(0);                                                  // padding
    // The length 8 is needed because the literal begins with zero bytes; without it the string
    // would end up empty and the record 8 bytes short.
    bytes += std::string("\x00\x00\x00\x00\x80\x20\xAC\x40", 8);  // 3600.25 as an IEEE double
    int32(11);
    int32(12);
    for (int i = 2; i < 100; ++i)
        int32(0);
    int32(5);                                                  // coach
    int32(0);                                                  // padding
    return bytes;
}

class SessionFileTest : public Testing::LogFolderTest {
protected:
    std::string Path() const { return (m_folder / "Session.dat").string(); }
};

TEST_F(SessionFileTest, FirstSessionCreatesTheFileWithOneEntry)
{
    SessionData session = MakeSession("Team run", 5, {11, 12});
    {
        SessionFile file(Path());
        EXPECT_TRUE(file.SessionDataList().GetValue().empty());
        file.SessionDataList().SetValue({session});
        EXPECT_FALSE(std::filesystem::exists(Path()));   // written when closed
    }
    const std::string entry = std::string("@BYTEVECTOR SESSIONDATALIST 944 0") + '\x1E';
    // The data starts after the 4-byte mark, this 4-byte offset and the entry text. Here the entry
    // is 34 characters with its closing 0x1E, so the offset is 42, stored low byte first as 2A 00
    // 00 00.
    const unsigned offset = 8 + entry.size();
    std::string expected = "$VLF";
    for (int shift = 0; shift < 32; shift += 8)
        expected.push_back(static_cast<char>((offset >> shift) & 0xFF));
    ASSERT_EQ(TeamRunRecord().size(), 944u);
    expected += entry + TeamRunRecord();
    EXPECT_EQ(FileBytes(Path()), expected);
}

TEST_F(SessionFileTest, TwoSessionsCountTwoRecordsAndReadBack)
{
    {
        SessionFile file(Path());
        // Two records of 944 bytes give the 1888 expected in the entry. The second session fills
        // all hundred log slots.
        file.SessionDataList().SetValue({MakeSession("a", 1), MakeSession("b", 2, std::vector<int>(100, 9))});
    }
    EXPECT_NE(FileBytes(Path()).find("SESSIONDATALIST 1888 0"), std::string::npos);
    SessionFile file(Path());
    auto list = file.SessionDataList().GetValue();
    ASSERT_EQ(list.size(), 2u);
    EXPECT_STREQ(list[1].Name, "b");
    EXPECT_EQ(list[1].Logs().size(), 100u);   // no 0 terminator: all are taken
    EXPECT_EQ(list[0].Start, (SwToolkit::time_type{2008, 5, 1, 12, 30, 45, 500}));
}

TEST_F(SessionFileTest, OpeningWithoutChangeLeavesTheFileAsItWas)
{
    {
        SessionFile file(Path());
        file.SessionDataList().SetValue({MakeSession("a", 1, {3})});
    }
    const std::string before = FileBytes(Path());
    {
        SessionFile file(Path());
        file.SessionDataList().GetValue();
    }
    EXPECT_EQ(FileBytes(Path()), before);
}

// Damaged files: a wrong record size, a cut file and plain garbage all read
// as an empty list.
TEST_F(SessionFileTest, DamagedFileReadsAsEmpty)
{
    // Mark, offset and entry are well formed here; only the size is wrong, since 1000 bytes are
    // one 944-byte record and 56 left over.
    const std::string entry = std::string("@BYTEVECTOR SESSIONDATALIST 1000 0") + '\x1E';
    std::string wrongSize = "$VLF";
    const unsigned offset = 8 + entry.size();
    for (int shift = 0; shift < 32; shift += 8)
        wrongSize.push_back(static_cast<char>((offset >> shift) & 0xFF));
    wrongSize += entry + std::string(1000, 'x');
    std::string good;
    {
        SessionFile file(Path());
        file.SessionDataList().SetValue({MakeSession("a", 1)});
    }
    good = FileBytes(Path());
    // The cut file still announces 944 bytes but holds only 934 of them.
    for (const std::string& bytes : {wrongSize, good.substr(0, good.size() - 10), std::string("garbage")}) {
        Testing::WriteFileBytes(Path(), bytes);
        SessionFile file(Path());
        EXPECT_TRUE(file.SessionDataList().GetValue().empty());
    }
}

class SessionManagerTest : public Testing::LogFolderTest {
protected:
    void SetUp() override
    {
        LogFolderTest::SetUp();
        m_manager = std::make_unique<SessionManager>(m_folder / "Session.dat");
    }
    std::vector<std::string> Names()
    {
        std::vector<std::string> names;
        for (const auto& session : m_manager->Sessions().GetValue())
            names.push_back(session->Name);
        return names;
    }
    std::unique_ptr<SessionManager> m_manager;
};

struct ListObserver : ModelToolkit::IValueModel<SessionManager::SessionList>::Observer {
    void Notify(const ModelToolkit::IValueModel<SessionManager::SessionList>::Event&) override { ++count; }
    int count = 0;
};

TEST_F(SessionManagerTest, ListsOnlyTheCurrentCoachsSessionsInFileOrder)
{
    m_manager->SetCoach(5);
    m_manager->AddSession(MakeSession("first", 5));
    m_manager->AddSession(MakeSession("other coach", 6));
    m_manager->AddSession(MakeSession("100% effort", 5));
    EXPECT_EQ(Names(), (std::vector<std::string>{"first", "100% effort"}));

    ListObserver observer;
    m_manager->Sessions().Subscribe(&observer);
    m_manager->SetCoach(7);
    EXPECT_TRUE(Names().empty());
    EXPECT_EQ(observer.count, 1);
    // The observer is a local while the manager lives on in the fixture, so it must be
    // unsubscribed before it goes out of scope.
    m_manager->Sessions().Unsubscribe(&observer);

    // The first manager is still alive, so finding the session here shows that AddSession had
    // already brought it to the file.
    SessionManager fresh(m_folder / "Session.dat");
    fresh.SetCoach(6);
    // Still empty, because the coach is kept per manager: this one stays at 7 while the fresh one
    // is at 6.
    EXPECT_EQ(Names().size(), 0u);
    ASSERT_EQ(fresh.Sessions().GetValue().size(), 1u);
}

TEST_F(SessionManagerTest, SelectionStartsAsNoNameAndCopiesTheChosenSession)
{
    EXPECT_FALSE(m_manager->IsSessionSelected());
    EXPECT_STREQ(m_manager->SelectedSession().Name, "no name");
    EXPECT_EQ(m_manager->SelectedSession().Start, (SwToolkit::time_type{2007, 1, 1, 0, 0, 0, 0}));

    m_manager->SetCoach(5);
    m_manager->AddSession(MakeSession("a", 5, {21, 22}));
    m_manager->AddSession(MakeSession("b", 5, {31}));
    // Positions count from 0, so 1 picks "b".
    m_manager->SelectSession(1);
    EXPECT_TRUE(m_manager->IsSessionSelected());
    EXPECT_EQ(m_manager->SelectedSession().Logs(), (std::vector<int>{31}));
    m_manager->SelectSession(9);   // outside the list: nothing changes
    EXPECT_STREQ(m_manager->SelectedSession().Name, "b");
    m_manager->SetSessionSelected(false);
    EXPECT_FALSE(m_manager->IsSessionSelected());
}

TEST_F(SessionManagerTest, AddingToADamagedListReplacesIt)
{
    Testing::WriteFileBytes(m_folder / "Session.dat", "$VLF\x02\0\0\0broken");
    m_manager->SetCoach(1);
    m_manager->AddSession(MakeSession("only", 1));
    // Read through SessionFile to see the whole list, without the manager's filter by coach.
    SessionFile file((m_folder / "Session.dat").string());
    ASSERT_EQ(file.SessionDataList().GetValue().size(), 1u);
}

} // namespace
} // namespace Vaskel::Training
