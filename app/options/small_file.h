#pragma once

#include <cstddef>
#include <string>

// Reading and writing the viewer's own small files with plain POSIX calls, so
// that every failure has its errno.

// The whole file if it holds at most limit bytes; false with errno set
// otherwise (ENOENT: there is none, EFBIG: it is larger).
bool readSmallFile(const std::string& path, std::size_t limit, std::string& text);

// All of size bytes to fd, through short writes and signals; false with errno set.
bool writeAllBytes(int fd, const void* data, std::size_t size);
