// The stereo choices from every layer: --stereo and --swap-eyes on the command
// line, ANAGLYPH_STEREO and ANAGLYPH_SWAP_EYES beneath them, the settings
// file's keys, the mixed methods' --filter values, and the bad values refused.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/options/command_line.h"
#include "app/options/viewer_options.h"
#include "tests/support/clean_environment.h"

namespace {

CommandLine parse(const std::vector<std::string>& args,
                  const CleanEnvironment::Variables& environment = {}) {
    const CleanEnvironment clean(environment);
    std::vector<std::string> argv{"anaglyph"};
    argv.insert(argv.end(), args.begin(), args.end());
    return parseCommandLine(argv, viewerOptionsFromEnvironment());
}

struct OutputCase {
    const char* value;
    stereo::StereoOutput output;
};
const OutputCase kOutputs[] = {
    {"anaglyph", stereo::StereoOutput::Anaglyph},
    {"left", stereo::StereoOutput::Left},
    {"right", stereo::StereoOutput::Right},
    {"side-by-side", stereo::StereoOutput::SideBySide},
    {"top-bottom", stereo::StereoOutput::TopBottom},
    {"rows", stereo::StereoOutput::Rows},
    {"quad", stereo::StereoOutput::Quad},
};

TEST(StereoOptions, EveryOutputFromTheCommandLineAndTheEnvironment) {
    for (const OutputCase& c : kOutputs) {
        SCOPED_TRACE(c.value);
        const CommandLine given = parse({"--stereo", c.value});
        ASSERT_FALSE(given.exitNow) << given.err;
        EXPECT_EQ(given.options.stereoOutput, c.output);
        const CommandLine fromVariable = parse({}, {{"ANAGLYPH_STEREO", c.value}});
        ASSERT_FALSE(fromVariable.exitNow) << fromVariable.err;
        EXPECT_EQ(fromVariable.options.stereoOutput, c.output);
    }
    const CommandLine none = parse({});
    EXPECT_EQ(none.options.stereoOutput, stereo::StereoOutput::Anaglyph);
    EXPECT_FALSE(none.options.swapEyes);
}

TEST(StereoOptions, TheOptionWinsOverItsVariable) {
    const CommandLine c = parse({"--stereo", "left"}, {{"ANAGLYPH_STEREO", "rows"}});
    ASSERT_FALSE(c.exitNow) << c.err;
    EXPECT_EQ(c.options.stereoOutput, stereo::StereoOutput::Left);
    // A bad variable counts only where no option overrides it.
    const CommandLine overridden = parse({"--stereo", "rows"}, {{"ANAGLYPH_STEREO", "3d"}});
    EXPECT_FALSE(overridden.exitNow) << overridden.err;
}

TEST(StereoOptions, BadOutputsEndWithTheUsageError) {
    const CommandLine option = parse({"--stereo", "sideways"});
    EXPECT_TRUE(option.exitNow);
    EXPECT_EQ(option.exitCode, kUsageErrorExit);
    EXPECT_NE(option.error.find("sideways"), std::string::npos) << option.error;
    const CommandLine variable = parse({}, {{"ANAGLYPH_STEREO", "Side-By-Side"}});
    EXPECT_TRUE(variable.exitNow);
    EXPECT_EQ(variable.exitCode, kUsageErrorExit);
    EXPECT_EQ(variable.error.rfind("ANAGLYPH_STEREO: Side-By-Side is not one of", 0), 0u)
        << variable.error;
}

TEST(StereoOptions, SwapEyesFromTheFlagAndItsVariable) {
    EXPECT_TRUE(parse({"--swap-eyes"}).options.swapEyes);
    EXPECT_TRUE(parse({}, {{"ANAGLYPH_SWAP_EYES", "1"}}).options.swapEyes);
    EXPECT_FALSE(parse({}, {{"ANAGLYPH_SWAP_EYES", "0"}}).options.swapEyes);
}

TEST(StereoOptions, TheMixedMethodsFollowTheColourMasksInTheFilterMenu) {
    const char* const methods[] = {"red-cyan-dubois", "red-cyan-half", "red-cyan-optimized",
                                   "amber-blue-dubois", "green-magenta-dubois"};
    for (int i = 0; i < 5; ++i) {
        const CommandLine c = parse({"--filter", methods[i]});
        ASSERT_FALSE(c.exitNow) << c.err;
        EXPECT_EQ(c.options.eyeFilter, 3 + i) << methods[i];
    }
    EXPECT_EQ(parse({"--filter", "full"}).options.eyeFilter, 2);
    EXPECT_TRUE(parse({"--filter", "dubois"}).exitNow);
}

TEST(StereoOptions, TheSettingsFileHoldsThemAndWriteConfigWritesThem) {
    const CommandLine c = parseSettingsText(
        "stereo = top-bottom\nswap-eyes = true\nfilter = amber-blue-dubois\n", ViewerOptions{});
    ASSERT_FALSE(c.exitNow) << c.err;
    EXPECT_EQ(c.options.stereoOutput, stereo::StereoOutput::TopBottom);
    EXPECT_TRUE(c.options.swapEyes);
    EXPECT_EQ(c.options.eyeFilter, 6);
    const CommandLine written = parse({"--write-config", "--stereo", "rows", "--swap-eyes"});
    EXPECT_NE(written.settingsText.find("stereo = \"rows\"\n"), std::string::npos)
        << written.settingsText;
    EXPECT_NE(written.settingsText.find("swap-eyes = true\n"), std::string::npos)
        << written.settingsText;
    const CommandLine help = parse({"--help"});
    EXPECT_NE(help.out.find("--stereo"), std::string::npos);
    EXPECT_NE(help.out.find("ANAGLYPH_SWAP_EYES"), std::string::npos);
}

}  // namespace
