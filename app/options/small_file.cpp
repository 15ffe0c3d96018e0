// Whole-file reads with a size limit and whole writes, with errno kept for the message.
#include "app/options/small_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {

bool failed(int fd, int error, const std::string& words, std::string& why) {
    if (fd >= 0) ::close(fd);
    errno = error;
    why = words;
    return false;
}

std::string largerThan(std::size_t limit) {
    return "larger than " + std::to_string(limit / 1024) + " KiB";
}

}  // namespace

bool readSmallFile(const std::string& path, std::size_t limit, std::string& text,
                   std::string& why) {
    // Without O_NONBLOCK the open of a FIFO waits for a writer that never comes.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return failed(-1, errno, std::strerror(errno), why);
    struct stat info {};
    if (::fstat(fd, &info) != 0) return failed(fd, errno, std::strerror(errno), why);
    if (S_ISDIR(info.st_mode)) return failed(fd, EISDIR, std::strerror(EISDIR), why);
    if (!S_ISREG(info.st_mode)) return failed(fd, EINVAL, "not a regular file", why);
    text.clear();
    char buffer[4096];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return failed(fd, errno, std::strerror(errno), why);
        if (got == 0) break;
        if (text.size() + static_cast<std::size_t>(got) > limit) {
            return failed(fd, EFBIG, largerThan(limit), why);
        }
        text.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(fd);
    return true;
}

bool writeAllBytes(int fd, const void* data, std::size_t size) {
    const char* bytes = static_cast<const char*>(data);
    std::size_t done = 0;
    while (done < size) {
        const ssize_t wrote = ::write(fd, bytes + done, size - done);
        if (wrote < 0 && errno == EINTR) continue;
        if (wrote <= 0) return false;
        done += static_cast<std::size_t>(wrote);
    }
    return true;
}
