// Whole-file reads with a size limit and whole writes, with errno kept for the message.
#include "app/options/small_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

bool readSmallFile(const std::string& path, std::size_t limit, std::string& text) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    text.clear();
    char buffer[4096];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0 || text.size() + static_cast<std::size_t>(got) > limit) {
            const int why = got < 0 ? errno : got == 0 ? 0 : EFBIG;
            ::close(fd);
            errno = why;
            return why == 0;
        }
        text.append(buffer, static_cast<std::size_t>(got));
    }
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
