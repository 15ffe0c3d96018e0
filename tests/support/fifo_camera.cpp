// The test-driven camera: a writer thread that paces frames into a named pipe.
#include "tests/support/fifo_camera.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>

namespace {

// How often the writer looks again for a reader, and how long one write may
// wait for the reader to drain the pipe before it checks for a stop.
constexpr int kRetryMs = 5;
constexpr int kWriteWaitMs = 50;

}  // namespace

FifoCamera::FifoCamera(const std::string& folder, cv::Size size)
    : m_path(folder + "/camera" + std::to_string(getpid()) + "_" +
             std::to_string(Clock::now().time_since_epoch().count()) + ".fifo"),
      m_size(size) {
    // A viewer that quits closes the pipe: a write must fail, not kill the test.
    std::signal(SIGPIPE, SIG_IGN);
    m_ok = mkfifo(m_path.c_str(), 0600) == 0;
}

FifoCamera::~FifoCamera() {
    m_stop = true;
    if (m_thread.joinable()) m_thread.join();
    std::remove(m_path.c_str());
}

std::string FifoCamera::pipeline() const {
    // sync=false: a frame goes to the viewer the moment it has been read.
    return "filesrc location=" + m_path +
           " ! rawvideoparse format=bgr width=" + std::to_string(m_size.width) +
           " height=" + std::to_string(m_size.height) +
           " framerate=0/1 ! appsink max-buffers=1 drop=true sync=false";
}

void FifoCamera::start(Scene scene, std::chrono::milliseconds period) {
    m_thread = std::thread([this, scene = std::move(scene), period] { run(scene, period); });
}

void FifoCamera::run(Scene scene, std::chrono::milliseconds period) {
    // A reader that closes the pipe and opens it again (the capture's first
    // look at the pipeline does) finds the writer waiting for it again.
    while (!m_stop) {
        const int fd = open(m_path.c_str(), O_WRONLY | O_NONBLOCK);
        if (fd < 0) {
            std::this_thread::sleep_for(std::chrono::milliseconds(kRetryMs));
            continue;
        }
        writeFrames(fd, scene, period);
        close(fd);
    }
}

void FifoCamera::writeFrames(int fd, const Scene& scene, std::chrono::milliseconds period) {
    Clock::time_point next = Clock::now();
    while (!m_stop) {
        const cv::Mat frame = scene(Clock::now());
        CV_Assert(frame.size() == m_size && frame.type() == CV_8UC3 && frame.isContinuous());
        const uchar* data = frame.data;
        std::size_t left = frame.total() * frame.elemSize();
        while (left > 0 && !m_stop) {
            const ssize_t n = write(fd, data, left);
            if (n > 0) {
                data += n;
                left -= std::size_t(n);
                continue;
            }
            if (n < 0 && errno != EAGAIN) return;  // the reader went away
            pollfd wait{fd, POLLOUT, 0};
            poll(&wait, 1, kWriteWaitMs);
        }
        ++m_written;
        next += period;
        std::this_thread::sleep_until(next);
    }
}
