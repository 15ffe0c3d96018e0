// The methods' command-line values and menu labels: each once, both ways.
#include "stereo/anaglyph_method.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

using stereo::AnaglyphMethod;

struct Expected {
    AnaglyphMethod method;
    const char* value;
    const char* label;
};

// The names users type and read, written out independently of the table.
const Expected kExpected[] = {
    {AnaglyphMethod::RedCyanDubois, "red-cyan-dubois", "Red/Cyan Dubois"},
    {AnaglyphMethod::RedCyanHalf, "red-cyan-half", "Red/Cyan Half Colour"},
    {AnaglyphMethod::RedCyanOptimized, "red-cyan-optimized", "Red/Cyan Optimized"},
    {AnaglyphMethod::AmberBlueDubois, "amber-blue-dubois", "Amber/Blue Dubois"},
    {AnaglyphMethod::GreenMagentaDubois, "green-magenta-dubois", "Green/Magenta Dubois"},
};

TEST(AnaglyphMethodNames, EachMethodHasItsValueAndLabelBothWays) {
    for (const Expected& e : kExpected) {
        EXPECT_STREQ(stereo::methodValue(e.method), e.value);
        EXPECT_STREQ(stereo::methodLabel(e.method), e.label);
        const auto parsed = stereo::methodFromValue(e.value);
        ASSERT_TRUE(parsed.has_value()) << e.value;
        EXPECT_EQ(*parsed, e.method) << e.value;
    }
}

TEST(AnaglyphMethodNames, TheTableListsEveryMethodOnceInMenuOrder) {
    const auto& names = stereo::anaglyphMethodNames();
    ASSERT_EQ(names.size(), std::size(kExpected));
    std::set<std::string> values, labels;
    for (size_t i = 0; i < names.size(); ++i) {
        EXPECT_EQ(names[i].method, kExpected[i].method) << i;
        values.insert(names[i].value);
        labels.insert(names[i].label);
    }
    EXPECT_EQ(values.size(), names.size());
    EXPECT_EQ(labels.size(), names.size());
}

TEST(AnaglyphMethodNames, UnknownOrNearlyRightValuesNameNoMethod) {
    for (const char* value :
         {"", "red-cyan", "Red-Cyan-Dubois", "red-cyan-dubois ", "dubois", "Red/Cyan Dubois"}) {
        EXPECT_FALSE(stereo::methodFromValue(value).has_value()) << '"' << value << '"';
    }
}

}  // namespace
