// Writing a screenshot: the PNG holds the painted pixels, a second one in the
// same second takes the next name, and a folder that cannot be made says why.
#include "app/home/screenshot.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include "tests/support/artifacts.h"
#include "tests/support/model_files.h"

namespace {

std::tm fixedTime() {
    std::tm t{};
    t.tm_year = 2026 - 1900;
    t.tm_mon = 11;
    t.tm_mday = 24;
    t.tm_hour = 23;
    t.tm_min = 59;
    t.tm_sec = 58;
    return t;
}

cv::Mat painted(cv::Scalar colour) {
    cv::Mat image(48, 64, CV_8UC3, cv::Scalar(0, 0, 0));
    cv::rectangle(image, cv::Rect(8, 4, 20, 30), colour, cv::FILLED);
    return image;
}

TEST(Screenshot, WritesTheImageAndNeverOverAnEarlierOne) {
    const std::string folder = scratchFolder("screenshots") + "/made/below";
    const cv::Mat first = painted(cv::Scalar(0, 0, 255));
    const cv::Mat second = painted(cv::Scalar(255, 255, 0));
    const SavedScreenshot a = saveScreenshot(first, folder, "teapot", fixedTime());
    const SavedScreenshot b = saveScreenshot(second, folder, "teapot", fixedTime());
    ASSERT_EQ(a.error, "");
    ASSERT_EQ(b.error, "");
    EXPECT_EQ(a.path, folder + "/teapot-20261224-235958.png");
    EXPECT_EQ(b.path, folder + "/teapot-20261224-235958-2.png");
    for (const auto& [path, image] : {std::pair{a.path, first}, std::pair{b.path, second}}) {
        const cv::Mat read = cv::imread(path, cv::IMREAD_UNCHANGED);
        ASSERT_EQ(read.type(), CV_8UC3) << path;
        ASSERT_EQ(read.size(), image.size()) << path;
        EXPECT_EQ(cv::norm(read, image, cv::NORM_INF), 0.0) << path;
        dumpImageIfFailed(read);
    }
}

TEST(Screenshot, AFolderThatCannotBeMadeSaysWhy) {
    const std::string base = scratchFolder("screenshots_blocked");
    writeTextFile(base + "/file", "not a folder");
    const SavedScreenshot saved =
        saveScreenshot(painted(cv::Scalar(0, 255, 0)), base + "/file/anaglyph", "box", fixedTime());
    EXPECT_EQ(saved.path, "");
    EXPECT_NE(saved.error.find(base + "/file"), std::string::npos) << saved.error;
    EXPECT_NE(saved.error.find("Not a directory"), std::string::npos) << saved.error;
}

// Root writes into any folder, so as root the save runs in a child that has
// become nobody; the folder is then one that nobody may not write into.
constexpr uid_t kNobody = 65534;

TEST(Screenshot, AFolderWithoutWritePermissionSaysWhy) {
    char base[] = "/tmp/anaglyph_screenshot_locked_XXXXXX";
    ASSERT_NE(::mkdtemp(base), nullptr);
    ASSERT_EQ(::chmod(base, 0755), 0);
    const std::string locked = std::string(base) + "/locked";
    ASSERT_EQ(::mkdir(locked.c_str(), 0555), 0);
    int pipeEnds[2];
    ASSERT_EQ(::pipe(pipeEnds), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::close(pipeEnds[0]);
        if (::geteuid() == 0 && (::setgid(kNobody) != 0 || ::setuid(kNobody) != 0)) ::_exit(3);
        const SavedScreenshot saved =
            saveScreenshot(painted(cv::Scalar(0, 255, 0)), locked, "box", fixedTime());
        const std::string report = saved.path + "\n" + saved.error;
        const bool written = ::write(pipeEnds[1], report.data(), report.size()) ==
                             static_cast<ssize_t>(report.size());
        ::_exit(written ? 0 : 4);
    }
    ::close(pipeEnds[1]);
    std::string report;
    char chunk[256];
    for (ssize_t n; (n = ::read(pipeEnds[0], chunk, sizeof chunk)) > 0;) report.append(chunk, n);
    ::close(pipeEnds[0]);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ::rmdir(locked.c_str());
    ::rmdir(base);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "child status " << status;
    const std::size_t newline = report.find('\n');
    ASSERT_NE(newline, std::string::npos) << report;
    EXPECT_EQ(report.substr(0, newline), "") << "no file may be written";
    EXPECT_NE(report.find("Permission denied", newline), std::string::npos) << report;
}

}  // namespace
