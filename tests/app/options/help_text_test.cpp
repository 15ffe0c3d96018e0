// --help's list of environment variables against the man page's ENVIRONMENT section: every
// variable the man page describes is named in the list (the window view's three as "the
// window view's variables"), so neither forgets one the other has.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "app/options/command_line.h"

namespace {

std::set<std::string> variablesIn(const std::string& text) {
    std::set<std::string> names;
    const std::regex variable("ANAGLYPH_[A-Z_]*[A-Z]");
    for (std::sregex_iterator it(text.begin(), text.end(), variable), end; it != end; ++it) {
        names.insert(it->str());
    }
    return names;
}

std::string between(const std::string& text, const std::string& from, const std::string& to) {
    const std::size_t start = text.find(from);
    if (start == std::string::npos) return "";
    const std::size_t stop = text.find(to, start);
    return text.substr(start, stop == std::string::npos ? std::string::npos : stop - start);
}

TEST(HelpText, NamesEveryVariableTheManPageDescribes) {
    std::ifstream page(std::string(ANAGLYPH_SOURCE_DIR) + "/docs/anaglyph.1");
    ASSERT_TRUE(page) << "docs/anaglyph.1 not found";
    std::stringstream manText;
    manText << page.rdbuf();
    const std::set<std::string> described =
        variablesIn(between(manText.str(), ".SH ENVIRONMENT", ".SH DIAGNOSTICS"));
    ASSERT_GT(described.size(), 15u);

    const CommandLine help = parseCommandLine({"anaglyph", "--help"}, ViewerOptions{});
    const std::string list = between(help.out, "Environment:", "Keys:");
    ASSERT_NE(list.find("the window view's variables"), std::string::npos) << help.out;
    std::set<std::string> named = variablesIn(list);
    for (const char* windowView : {"ANAGLYPH_SCREEN_MM", "ANAGLYPH_CAMERA_FOV", "ANAGLYPH_IPD"}) {
        named.insert(windowView);
    }
    for (const std::string& name : described) EXPECT_EQ(named.count(name), 1u) << name;
    for (const std::string& name : named) EXPECT_EQ(described.count(name), 1u) << name;
}

}  // namespace
