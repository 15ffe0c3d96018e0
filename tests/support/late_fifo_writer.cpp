// The late FIFO writer: a wait that the destructor cuts short, then an open.
#include "tests/support/late_fifo_writer.h"

#include <fcntl.h>
#include <unistd.h>

#include <chrono>

namespace {

// Far longer than a read that does not wait takes, far shorter than a test's timeout.
constexpr std::chrono::seconds kWriterComesAfter{3};

}  // namespace

LateFifoWriter::LateFifoWriter(std::string path)
    : m_thread([this, path = std::move(path)] {
          {
              std::unique_lock<std::mutex> lock(m_mutex);
              m_wake.wait_for(lock, kWriterComesAfter, [this] { return m_done; });
          }
          // Without a reader, O_NONBLOCK makes this fail at once (ENXIO).
          const int fd = ::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
          if (fd >= 0) ::close(fd);
      }) {}

LateFifoWriter::~LateFifoWriter() {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_done = true;
    }
    m_wake.notify_one();
    m_thread.join();
}
