#pragma once

#include <cstddef>
#include <string>

// Reading and writing the viewer's own small files with plain POSIX calls, so
// that every failure has its errno.

// The whole file if it is a regular file of at most limit bytes. Otherwise
// false, errno set (ENOENT: there is none) and why in words: strerror's,
// "not a regular file" or "larger than N KiB". A FIFO or a device is refused
// at once: the open does not wait for a writer and nothing is read from it.
bool readSmallFile(const std::string& path, std::size_t limit, std::string& text, std::string& why);

// All of size bytes to fd, through short writes and signals; false with errno set.
bool writeAllBytes(int fd, const void* data, std::size_t size);
