// Reading the settings file at start: a FIFO or device is refused at once, a
// bad line is found without reading the file once per line, and the messages
// say what is wrong in the file's own words, one line each.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "app/options/settings_file.h"
#include "app/options/xdg_paths.h"
#include "tests/support/clean_environment.h"
#include "tests/support/late_fifo_writer.h"
#include "tests/support/model_files.h"
#include "tests/support/start_options.h"

namespace {

using Args = std::vector<std::string>;

TEST(SettingsFileReading, AFifoOrADeviceIsRefusedAtOnce) {
    const std::string folder = scratchFolder("settings_fifo");
    const std::string fifo = folder + "/anaglyph/anaglyph.conf";
    makeFolders(folder + "/anaglyph", 0700);
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    struct Case {
        const char* name;
        Args args;
        std::string path;
    };
    const Case cases[] = {
        {"the default file is a FIFO", {}, fifo},
        {"--config names a FIFO", {"--config", fifo}, fifo},
        {"--config names a device", {"--config", "/dev/zero"}, "/dev/zero"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CleanEnvironment clean({{"XDG_CONFIG_HOME", folder}});
        LateFifoWriter writer(fifo);
        const CommandLine result = startWith(c.args);
        EXPECT_TRUE(result.exitNow);
        EXPECT_EQ(result.exitCode, kUsageErrorExit);
        EXPECT_EQ(result.err,
                  "anaglyph: cannot read settings file " + c.path + ": not a regular file\n");
    }
}

// The old search read every prefix of the file: 28 s for 60 KiB of comments
// whose last line is bad, some 15,000 reads of the whole file. The bound is
// relative to one read of the same file measured here, so it holds on a busy
// machine or under a sanitizer: halving needs about 16 reads, and the bound
// allows 60. The lines that say nothing are comments, blank lines and lines
// too short for a key, which the file's reader passes over.
double secondsToStartWith(const std::vector<std::string>& args, CommandLine& result) {
    const auto began = std::chrono::steady_clock::now();
    result = startWith(args);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
}

TEST(SettingsFileReading, ABadLastLineAfterManyEmptyLinesIsFoundQuickly) {
    constexpr double kMostWholeReads = 60.0;
    const std::string folder = scratchFolder("settings_long");
    CleanEnvironment clean({{"XDG_CONFIG_HOME", folder}});
    constexpr std::size_t kFillerBytes = 60 * 1024;
    for (const char* filler : {"#\n", "ab\n", "\n", "  ;\n"}) {
        SCOPED_TRACE(filler);
        std::string text;
        int lines = 0;
        while (text.size() < kFillerBytes) {
            text += lines % 100 == 0 ? "# a comment, as people write them\n" : filler;
            ++lines;
        }
        text += "poll-ms = 20\n";
        const std::string goodPath = writeTextFile(folder + "/good.conf", text);
        const std::string path = writeTextFile(folder + "/long.conf", text + "frobnicate = 1\n");
        CommandLine good;
        std::vector<double> wholeReads;
        for (int i = 0; i < 3; ++i)
            wholeReads.push_back(secondsToStartWith({"--config", goodPath}, good));
        std::sort(wholeReads.begin(), wholeReads.end());
        ASSERT_FALSE(good.exitNow) << good.err;
        CommandLine result;
        const double seconds = secondsToStartWith({"--config", path}, result);
        EXPECT_EQ(result.err,
                  path + ":" + std::to_string(lines + 2) + ": unknown key frobnicate\n");
        EXPECT_LT(seconds, kMostWholeReads * wholeReads[1])
            << "the file was read once per line: " << seconds << " s against " << wholeReads[1]
            << " s for one read";
    }
}

// The first bad line wins, wherever the later ones are.
TEST(SettingsFileReading, TheFirstOfManyBadLinesIsNamed) {
    const std::string folder = scratchFolder("settings_first_bad");
    CleanEnvironment clean({{"XDG_CONFIG_HOME", folder}});
    for (int bad : {1, 2, 37, 500, 998, 999}) {
        std::string text;
        for (int line = 1; line <= 999; ++line) {
            text += line == bad ? "poll-ms = slow\n" : line > bad ? "nonsense = 1\n" : "#\n";
        }
        const std::string path = writeTextFile(folder + "/bad.conf", text);
        EXPECT_EQ(startWith({"--config", path}).err,
                  path + ":" + std::to_string(bad) +
                      ": poll-ms: 'slow' is not a whole number from 0 to 10000\n");
    }
}

TEST(SettingsFileReading, MessagesSayWhatIsWrongOnOneLine) {
    const std::string folder = scratchFolder("settings_messages");
    CleanEnvironment clean({{"XDG_CONFIG_HOME", folder}});
    const std::string path = folder + "/bad.conf";
    struct Case {
        std::string text;
        std::string err;  // after "PATH:"
    };
    const Case cases[] = {
        {"poll-ms = abc\n", "1: poll-ms: 'abc' is not a whole number from 0 to 10000"},
        {"predict-ms = 10001\n", "1: predict-ms: '10001' is not a whole number from 0 to 10000"},
        {"poll-ms = 2.5\n", "1: poll-ms: '2.5' is not a whole number from 0 to 10000"},
        // Two lines in a row as well as two lines apart.
        {"poll-ms = 5\npoll-ms = 6\n", "2: poll-ms given twice"},
        {"smooth\n# between\nstill\nsmooth\n", "4: smooth given twice"},
        // A terminal's escape sequence and a carriage return, as bytes that show.
        {"capture = x\ncolour\x1b[31m = 1\n", "2: unknown key colour\\x1b[31m"},
        {"ipd = 6\r3\n", "1: ipd: 6\\x0d3 is not a distance in millimetres up to 200"},
        {"stats\nsmooth = maybe\n",
         "2: smooth: 'maybe' is not a switch: 1/0, true/false, yes/no or on/off"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        writeTextFile(path, c.text);
        const CommandLine result = startWith({"--config", path});
        EXPECT_EQ(result.exitCode, kUsageErrorExit);
        EXPECT_EQ(result.err, path + ":" + c.err + "\n");
    }
}

TEST(SettingsFileReading, TooLargeAFileSaysItsLimit) {
    const std::string folder = scratchFolder("settings_large");
    CleanEnvironment clean({{"XDG_CONFIG_HOME", folder}});
    // One byte over 64 KiB.
    const std::string path = writeTextFile(folder + "/large.conf", std::string(65536, '#') + "\n");
    EXPECT_EQ(startWith({"--config", path}).err,
              "anaglyph: cannot read settings file " + path + ": larger than 64 KiB\n");
    const std::string fits = writeTextFile(folder + "/fits.conf", std::string(65535, '#') + "\n");
    EXPECT_FALSE(startWith({"--config", fits}).exitNow);
}

TEST(SettingsFileReading, AnEmptyConfigPathIsAnError) {
    const std::string folder = scratchFolder("settings_empty_path");
    makeFolders(folder + "/anaglyph", 0700);
    writeTextFile(folder + "/anaglyph/anaglyph.conf", "poll-ms = 7\n");
    CleanEnvironment clean({{"XDG_CONFIG_HOME", folder}});
    const CommandLine empty = startWith({"--config", ""});
    EXPECT_TRUE(empty.exitNow);
    EXPECT_EQ(empty.exitCode, kUsageErrorExit);
    EXPECT_EQ(empty.error, "--config: an empty path names no settings file");
    // An empty variable is unset, as every variable: the default file is read.
    CleanEnvironment unset({{"XDG_CONFIG_HOME", folder}, {"ANAGLYPH_CONFIG", ""}});
    const CommandLine result = startWith({});
    ASSERT_FALSE(result.exitNow) << result.err;
    EXPECT_EQ(result.options.pollMs, 7);
}

}  // namespace
