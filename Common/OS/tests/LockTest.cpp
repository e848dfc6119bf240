/*
 * Checks that a scoped lock holds its section until its block ends, also when nested or left by an
 * exception.
 */
#include "Common/OS/Lock.h"

#include <gtest/gtest.h>

#include <future>
#include <stdexcept>

using Vaskel::Os::CriticalSection;
using Vaskel::SwToolkit::TLock;

namespace {

// Whether another thread could enter the section right now.
bool FreeForOthers(CriticalSection& section)
{
    // The probe needs a thread of its own: the owner may enter again, so a try on the calling
    // thread would succeed even while the section is held. The async policy rules out a deferred
    // run inside get().
    return std::async(std::launch::async, [&] {
               if (!section.TryEnter())
                   return false;
               section.Leave();
               return true;
           }).get();
}

TEST(LockTest, HoldsTheSectionForItsScopeAndNestsOnOneThread)
{
    CriticalSection section;
    {
        TLock<CriticalSection> outer(section);
        {
            TLock<CriticalSection> inner(section);   // re-entrant for the owner
            EXPECT_FALSE(FreeForOthers(section));
        }
        EXPECT_FALSE(FreeForOthers(section));
    }
    EXPECT_TRUE(FreeForOthers(section));
}

TEST(LockTest, LeavesTheSectionWhenTheBlockEndsByAnException)
{
    CriticalSection section;
    EXPECT_THROW(
        {
            TLock<CriticalSection> lock(section);
            throw std::runtime_error("guarded block failed");
        },
        std::runtime_error);
    EXPECT_TRUE(FreeForOthers(section));
}

} // namespace
