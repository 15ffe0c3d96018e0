#pragma once
// A FIFO's writer that comes after a while, or at once when it goes, and
// writes nothing. A reader that waits for a writer then ends, reading an
// empty file, and its test fails instead of hanging.

#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

class LateFifoWriter {
  public:
    explicit LateFifoWriter(std::string path);
    ~LateFifoWriter();
    LateFifoWriter(const LateFifoWriter&) = delete;
    LateFifoWriter& operator=(const LateFifoWriter&) = delete;

  private:
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_done = false;
    std::thread m_thread;
};
