#include "Programs/Trevalo/LogLists/Model/GridTexts.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Vaskel::ZkTools {
namespace {

std::vector<std::string> All(const GridTexts& texts)
{
    std::vector<std::string> all;
    for (std::size_t i = 0; i < texts.size(); ++i)
        all.emplace_back(texts[i]);
    return all;
}

TEST(GridTextsTest, TextsComeBackAsGivenWhateverTheirLengthOrPosition)
{
    const std::string longText(70000, 'a');   // more than 16 bits of offset
    GridTexts texts = {"", "152 bpm", "", "Jürgen"};
    texts.push_back(longText);
    texts.push_back("x");
    EXPECT_EQ(All(texts), (std::vector<std::string>{"", "152 bpm", "", "Jürgen", longText, "x"}));

    GridTexts copy = texts;
    EXPECT_EQ(copy, texts);
    copy.push_back("");
    EXPECT_FALSE(copy == texts);   // one more (empty) text
}

TEST(GridTextsTest, TheBuilderGivesTheSameTextsAgainAndAgain)
{
    GridTextsBuilder builder;
    for (const auto& set : {std::vector<std::string>{"1:00:00", "", "152 bpm"}, std::vector<std::string>{"x"}}) {
        builder.Clear();
        for (const std::string& text : set)
            builder.Add(text);
        GridTexts texts = {"old"};
        builder.AssignTo(texts);
        EXPECT_EQ(All(texts), set);
        GridTexts pushed;
        for (const std::string& text : set)
            pushed.push_back(text);
        EXPECT_EQ(texts, pushed);
    }
}

TEST(GridTextsTest, ResizeAddsEmptyTextsOrDropsTheLast)
{
    GridTexts texts = {"a", "bc", "def"};
    texts.resize(5);
    EXPECT_EQ(All(texts), (std::vector<std::string>{"a", "bc", "def", "", ""}));
    texts.resize(2);
    EXPECT_EQ(All(texts), (std::vector<std::string>{"a", "bc"}));
    texts.push_back("g");
    EXPECT_EQ(All(texts), (std::vector<std::string>{"a", "bc", "g"}));
    texts.resize(0);
    EXPECT_TRUE(texts.empty());
    EXPECT_EQ(texts, GridTexts());
}

} // namespace
} // namespace Vaskel::ZkTools
