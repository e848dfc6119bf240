/*
 * Checks how PropertyInfo splits a descriptor of the form scope;type;access;ranges, using a table
 * that mixes well-formed texts with truncated and malformed ones. Malformed input is expected to
 * leave fields empty rather than to fail.
 */
#include "SDK/PropertyInfo.h"

#include <gtest/gtest.h>

namespace {

using Vaskel::Training::PropertyInfo;

struct Case {
    const char* descriptor;
    const char* scope;
    const char* type;
    // A bit mask: R adds 1 and W adds 2, so RW and WR both give 3 and a missing field gives 0.
    unsigned access;
    std::vector<std::string> ranges;
};

TEST(PropertyInfoTest, DescriptorsParseIntoScopeTypeAccessAndRanges)
{
    const Case cases[] = {
        {"DEVICE;SELECTION;RW;[Off][On]", "DEVICE", "SELECTION", 3, {"Off", "On"}},
        {"LOG;INTVECTOR;R", "LOG", "INTVECTOR", 1, {}},
        {"DEVICE;INT;RW;[30...240]", "DEVICE", "INT", 3, {"30...240"}},
        {"DEVICE;COMMAND;W", "DEVICE", "COMMAND", 2, {}},
        {"SDK;TEXT;", "SDK", "TEXT", 0, {}},
        {"DEVICE", "DEVICE", "", 0, {}},                       // no ';' at all
        {"DEVICE;INT;WR", "DEVICE", "INT", 3, {}},              // letters anywhere in the field
        {"DEVICE;INT;RW;[a", "DEVICE", "INT", 3, {}},           // no closing bracket
        {"DEVICE;INT;RW;[]", "DEVICE", "INT", 3, {}},           // empty range: no entry
        {"DEVICE;INT;RW;[a][][b]", "DEVICE", "INT", 3, {"a", "b"}},
        {"DEVICE;INT;RW;[a];[b]", "DEVICE", "INT", 3, {"a", "b"}},   // text between ranges skipped
        {"DEVICE;INT;RW;x]y[z]", "DEVICE", "INT", 3, {"z"}},
        {"DEVICE;INT;RW;[a][b", "DEVICE", "INT", 3, {"a"}},
        {";;;", "", "", 0, {}},
        {"", "", "", 0, {}},
    };
    for (const Case& c : cases) {
        // The descriptor is streamed into the checks below because the loop would not otherwise
        // show which row failed.
        const PropertyInfo info(c.descriptor);
        EXPECT_EQ(info.descriptor, c.descriptor);
        EXPECT_EQ(info.scope, c.scope) << c.descriptor;
        EXPECT_EQ(info.type, c.type) << c.descriptor;
        EXPECT_EQ(info.access, c.access) << c.descriptor;
        EXPECT_EQ(info.ranges, c.ranges) << c.descriptor;
    }
}

TEST(PropertyInfoTest, TheEmptyDescriptorEqualsADefaultInfo)
{
    // Equality with the default lets callers treat an unknown property, whose descriptor is empty,
    // like one that was never described.
    EXPECT_EQ(PropertyInfo(""), PropertyInfo());
    EXPECT_FALSE(PropertyInfo().readable());
    EXPECT_FALSE(PropertyInfo().writable());
}

} // namespace
