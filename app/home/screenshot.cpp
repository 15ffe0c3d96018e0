// Screenshots: the window's pixels read back, encoded as PNG and written beside any earlier ones
// without replacing them.
#include "app/home/screenshot.h"

#include <GL/gl.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <fstream>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>
#include <ostream>
#include <sstream>
#include <vector>

#include "app/home/screenshot_path.h"
#include "app/options/small_file.h"
#include "app/options/xdg_paths.h"

namespace {

// More screenshots than this in one second means something is wrong.
constexpr int kMostInOneSecond = 1000;
// user-dirs.dirs is a handful of lines.
constexpr std::streamsize kLargestUserDirs = 64 * 1024;

std::string errorText(int error) { return std::strerror(error); }

}  // namespace

SavedScreenshot saveScreenshot(const cv::Mat& bgr, const std::string& folder,
                               const std::string& stem, const std::tm& localTime) {
    std::vector<unsigned char> png;
    if (bgr.empty() || !cv::imencode(".png", bgr, png)) return {"", "the image did not encode"};
    if (!makeFolders(folder, 0777)) return {"", folder + ": " + errorText(errno)};
    for (int attempt = 1; attempt <= kMostInOneSecond; ++attempt) {
        const std::string path = folder + "/" + screenshotFileName(stem, localTime, attempt);
        // O_EXCL: a name taken since the last look is never written over.
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno == EEXIST) continue;
        if (fd < 0) return {"", path + ": " + errorText(errno)};
        const bool written = writeAllBytes(fd, png.data(), png.size());
        const int writeError = errno;
        if (::close(fd) != 0 || !written) {
            ::unlink(path.c_str());
            return {"", path + ": " + errorText(written ? errno : writeError)};
        }
        return {path, ""};
    }
    return {"", folder + ": too many screenshots in one second"};
}

std::string screenshotFolder() {
    std::string userDirs;
    const std::string configFolder = configHome();
    if (!configFolder.empty()) {
        std::ifstream file(configFolder + "/user-dirs.dirs");
        std::vector<char> buffer(static_cast<std::size_t>(kLargestUserDirs));
        file.read(buffer.data(), kLargestUserDirs);
        userDirs.assign(buffer.data(), static_cast<std::size_t>(file.gcount()));
    }
    const std::string pictures =
        picturesFolder(environmentValue("XDG_PICTURES_DIR"), userDirs, homeFolder());
    return pictures.empty() ? "" : pictures + "/anaglyph";
}

cv::Mat readWindowPixels(int width, int height) {
    cv::Mat rgb(height, width, CV_8UC3);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, rgb.data);
    cv::Mat bgr;
    cv::cvtColor(rgb, bgr, cv::COLOR_RGB2BGR);
    cv::flip(bgr, bgr, 0);  // GL's row 0 is the bottom
    return bgr;
}

void takeScreenshot(int width, int height, const std::string& stem, int copies, std::ostream& out,
                    std::ostream& err) {
    const cv::Mat pixels = readWindowPixels(width, height);
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    const std::string folder = screenshotFolder();
    for (int copy = 0; copy < copies; ++copy) {
        const SavedScreenshot saved =
            folder.empty() ? SavedScreenshot{"", "no pictures folder: HOME is not set"}
                           : saveScreenshot(pixels, folder, stem, local);
        if (saved.path.empty()) {
            err << "Cannot save the screenshot: " << saved.error << std::endl;
            return;  // the next copy would fail the same way
        }
        out << "Saved " << saved.path << std::endl;
    }
}
