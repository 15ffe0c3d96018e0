// Reading the remembered state: a FIFO is refused at once and left where it
// is, and a text with a NUL byte is damaged, however well the rest reads.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <sstream>

#include "app/home/state_file.h"
#include "tests/support/late_fifo_writer.h"
#include "tests/support/model_files.h"

namespace {

TEST(StateFileReading, AFifoIsRefusedAtOnceAndLeftAlone) {
    const std::string folder = scratchFolder("state_fifo");
    const std::string path = folder + "/state";
    ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
    std::ostringstream err;
    {
        LateFifoWriter writer(path);
        EXPECT_TRUE(loadStateFile(path, err) == RememberedState{});
    }
    EXPECT_EQ(err.str(), "anaglyph: cannot read the remembered state " + path +
                             " (not a regular file); nothing is remembered this run\n");
    struct stat info {};
    ASSERT_EQ(::lstat(path.c_str(), &info), 0);
    EXPECT_TRUE(S_ISFIFO(info.st_mode));
    EXPECT_FALSE(std::filesystem::exists(path + ".bad"));
}

TEST(StateFileReading, ANulByteIsDamage) {
    const std::string good = stateText(RememberedState{});
    ASSERT_TRUE(parseStateText(good).ok);
    const std::string model = "model = 0\n";
    ASSERT_NE(good.find(model), std::string::npos);
    const std::string cases[] = {
        // A reader that stops at the NUL would take these for good values.
        std::string("model = 1") + '\0' + "junk\n",
        std::string("model = 1") + '\0' + "\n",
        std::string("mod") + '\0' + "el = 1\n",
        std::string("# a comment") + '\0' + "\nmodel = 1\n",
    };
    for (const std::string& line : cases) {
        std::string text = good;
        text.replace(text.find(model), model.size(), line);
        const StateRead read = parseStateText(text);
        EXPECT_FALSE(read.ok) << line.size();
        EXPECT_EQ(read.error, "a NUL byte") << line.size();
    }
}

}  // namespace
