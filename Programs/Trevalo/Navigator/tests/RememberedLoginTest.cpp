/*
 * Checks who may be logged in at the start without being asked, how that choice is kept in the ini
 * file, and what a login announces. The tests write the settings to the fixture's ini file,
 * directly or through WriteRememberedUser, and then ask RememberedLoginUser, which answers with
 * the user's id or with -1 when the login has to ask. For a user with a password, a keyring store
 * passed as a third argument decides.
 */
#include "Programs/Trevalo/Navigator/RememberedLogin.h"

#include "Common/OS/IniFile.h"
#include "Common/SWToolkit/ValueEventObserverProxy.h"
#include "Programs/Trevalo/Navigator/tests/LoginFixture.h"

namespace Vaskel::Navigator {
namespace {

class RememberedLoginTest : public Testing::LoginFixture {};

TEST_F(RememberedLoginTest, OnlyARememberedUserWithoutPasswordLogsInUnasked)
{
    const int open = NewUser("Open");
    const int locked = NewUser("Locked", "secret");
    LogIn(open);
    const int athleteOfOpen = NewAthlete("Pupil", open);
    // The athlete needed a coach to be created under; afterwards nobody is current, so the cases
    // do not run with Open still set as coach.
    m_data->SetCurrentCoach(-1);
    // Only the first case meets every condition; each of the others breaks one of them. An id that
    // belongs to an athlete or to nobody, such as 9999, gives -1 just as a password does.
    struct Case {
        const char* name;
        bool remember;
        int user;
        int expected;
    } cases[] = {
        {"remembered, no password", true, open, open},
        {"remembered, with a password", true, locked, -1},
        {"not remembered", false, open, -1},
        {"an athlete", true, athleteOfOpen, -1},
        {"a user who is gone", true, 9999, -1},
    };
    for (const Case& c : cases) {
        SwToolkit::TIniFile ini(m_ini);
        ini.WriteBool("Settings", "Remember", c.remember);
        ini.WriteInteger("Settings", "UserToRemember", c.user);
        EXPECT_EQ(RememberedLoginUser(*m_data, m_ini), c.expected) << c.name;
    }
    // Without the file there is nothing remembered, and that must be an ordinary -1 and not an
    // error.
    std::filesystem::remove(m_ini);
    EXPECT_EQ(RememberedLoginUser(*m_data, m_ini), -1) << "no ini file";
}

// A remembered user with a password starts straight in when the keyring
// (a running secret service, here kept in memory) holds that password, and
// is asked when it does not: none kept, a password changed since, or no
// secret service at all.
TEST_F(RememberedLoginTest, AUserWithAPasswordIsLetInUnaskedOnlyWithItsPasswordInTheKeyring)
{
    const int locked = NewUser("Locked", "secret");
    WriteRememberedUser(m_ini, true, locked);
    Vaskel::Testing::MemoryKvStore keyring;
    EXPECT_EQ(RememberedLoginUser(*m_data, m_ini, &keyring), -1) << "nothing kept";
    ASSERT_TRUE(keyring.Store(locked, "secret"));
    EXPECT_EQ(RememberedLoginUser(*m_data, m_ini, &keyring), locked);
    // Storing again for the same user replaces the kept password. It no longer matches the
    // account's, so the user has to be asked.
    ASSERT_TRUE(keyring.Store(locked, "changed since"));
    EXPECT_EQ(RememberedLoginUser(*m_data, m_ini, &keyring), -1);

    // A store built with false plays the missing secret service: it refuses to keep anything, and
    // the login falls back to asking.
    Vaskel::Testing::MemoryKvStore noService(false);
    EXPECT_FALSE(noService.Store(locked, "secret"));
    EXPECT_EQ(RememberedLoginUser(*m_data, m_ini, &noService), -1);
    EXPECT_EQ(RememberedLoginUser(*m_data, m_ini), -1);
}

TEST_F(RememberedLoginTest, KeysAreWrittenAsTheLoginSays)
{
    WriteRememberedUser(m_ini, true, 7);
    TRememberedUser read = ReadRememberedUser(m_ini);
    EXPECT_TRUE(read.Remember);
    EXPECT_EQ(read.UserToRemember, 7);
    EXPECT_EQ(read.LastLoggedIn, 7);

    // Logging in without being remembered changes the flag and the last user but leaves
    // UserToRemember alone, so 7 stays there while LastLoggedIn becomes 9.
    WriteRememberedUser(m_ini, false, 9);
    read = ReadRememberedUser(m_ini);
    EXPECT_FALSE(read.Remember);
    EXPECT_EQ(read.UserToRemember, 7);
    EXPECT_EQ(read.LastLoggedIn, 9);
    // Reads the raw text, because the flag has to be written as a digit and not as a word.
    EXPECT_EQ(SwToolkit::TIniFile(m_ini).ReadString("Settings", "Remember", ""), "0");
}

// Notes, when the logged-in user is announced, what the login has done by then.
struct HolderListener {
    std::function<std::string(int id)> describe;
    std::vector<std::string> heard;
    // The text is made while the event is being delivered, so it shows the state at that moment
    // and not the state after the login has finished.
    void OnCoachHolder(const ValueEvents::CoachHolderEvent& event) { heard.push_back(describe(event.Value().ID)); }
    // Declared last, so it is created after the members the callback uses and destroyed before
    // them. It holds the address of this object, so a listener must stay where it was made.
    SwToolkit::TValueEventObserverProxy<HolderListener, ValueEvents::CoachHolderEvent> proxy{
        this, &HolderListener::OnCoachHolder};
};

TEST_F(RememberedLoginTest, LoggingInMakesTheUserCurrentAndAnnouncesIt)
{
    const int user = NewUser("Open");
    HolderListener listener;
    // Must be set before the login, since calling an empty std::function throws.
    listener.describe = [this](int id) {
        return std::to_string(id) + " prepared " + std::to_string(m_prepared) + " current " +
               std::to_string(m_data->CurrentCoachId()) + " " + Handler().GetLoggedUser().Name;
    };
    LogInUser(*m_data, user);
    // Exactly one entry is expected, so the user is announced once, and only after the preparation
    // has run and the user has become current.
    EXPECT_EQ(listener.heard, std::vector<std::string>{std::to_string(user) + " prepared 1 current " +
                                                       std::to_string(user) + " Open"});
}

} // namespace
} // namespace Vaskel::Navigator
