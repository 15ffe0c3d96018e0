// Reading a model file in a process of its own: spawning it, taking its reply within a deadline
// and a byte budget, and reaping or killing it whatever happens.
#include "model/isolated_import.h"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <new>
#include <thread>
#include <vector>

#include "model/import_protocol.h"
#include "model/mesh_preparation.h"
#include "model/reason_text.h"
#include "model/received_mesh_check.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// Only a read this slow is worth a word to the user.
constexpr auto kSlowNotice = 1s;
// After a reply that is broken off the process should be gone at once; one
// that lingers is killed after this.
constexpr auto kLingerAfterBrokenReply = 1s;
constexpr auto kReapPoll = 2ms;
// One wait on the pipe, at most; the deadline is looked at again after it.
constexpr long long kLongestPollMs = 1000;
// The pipe's end is moved to a number above the standard three and the
// result descriptor, so that no file action of the spawn overwrites it.
constexpr int kFirstFreeDescriptor = 10;
// An index is 32 bits wide: a mesh has no more vertices than that.
constexpr std::uint64_t kMostVertices = std::uint64_t{1} << 32;
// A mesh is read in pieces of this size: a process that announces much sends
// it before the viewer holds the memory for it.
constexpr std::size_t kPieceBytes = std::size_t{1} << 20;

const char* const kTooLong = "reading it took too long";
const char* const kBrokeDown = "Assimp's reader broke down on it";

class Descriptor {
  public:
    explicit Descriptor(int fd = -1) : m_fd(fd) {}
    ~Descriptor() { reset(); }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return m_fd; }
    void reset(int fd = -1) {
        if (m_fd >= 0) close(m_fd);
        m_fd = fd;
    }

  private:
    int m_fd;
};

// The reading process; killed and reaped on any way out that has not reaped it.
class ReadingProcess {
  public:
    explicit ReadingProcess(pid_t pid) : m_pid(pid) {}
    ~ReadingProcess() { killAndReap(); }
    ReadingProcess(const ReadingProcess&) = delete;
    ReadingProcess& operator=(const ReadingProcess&) = delete;

    // True once it has ended by itself before `until`.
    bool reapBy(Clock::time_point until) {
        while (!tryReap()) {
            if (Clock::now() >= until) return false;
            std::this_thread::sleep_for(kReapPoll);
        }
        return true;
    }
    void killAndReap() {
        if (m_reaped) return;
        kill(m_pid, SIGKILL);
        while (!m_reaped && waitpid(m_pid, &m_status, 0) < 0 && errno == EINTR) {
        }
        m_reaped = true;
    }
    // Exited with status 0; also when the status is lost (SIGCHLD ignored).
    bool succeeded() const {
        return m_statusLost || (WIFEXITED(m_status) && WEXITSTATUS(m_status) == 0);
    }
    std::string failure() const {
        // SIGPIPE: the viewer closed the pipe on a reply it refused; the
        // signal says nothing about the reader.
        if (!m_statusLost && WIFSIGNALED(m_status) && WTERMSIG(m_status) != SIGPIPE) {
            return std::string(kBrokeDown) + " (" + strsignal(WTERMSIG(m_status)) + ")";
        }
        return kBrokeDown;
    }

  private:
    bool tryReap() {
        if (m_reaped) return true;
        const pid_t got = waitpid(m_pid, &m_status, WNOHANG);
        if (got == m_pid) m_reaped = true;
        if (got < 0 && errno == ECHILD) m_reaped = m_statusLost = true;
        return m_reaped;
    }

    pid_t m_pid;
    int m_status = 0;
    bool m_reaped = false;
    bool m_statusLost = false;
};

// TooLarge: an array that a real mesh could have, beyond what is left of the budget.
enum class Read { Ok, Broken, Late, TooLarge };

// The pipe's reading end, non-blocking, with the deadline and a budget of
// bytes that the whole reply may take.
class ReplyReader {
  public:
    ReplyReader(int fd, Clock::time_point start, const ImportJob& job)
        : m_fd(fd),
          m_deadline(start + std::chrono::duration_cast<Clock::duration>(
                                 std::chrono::duration<double>(job.limits.seconds))),
          m_slowAt(start + kSlowNotice),
          m_onSlow(job.onSlow),
          m_budget(job.limits.resultBytes),
          m_memory(job.limits.memoryBytes) {}

    Clock::time_point deadline() const { return m_deadline; }
    // The bytes of the arrays announced so far, the last one's included.
    std::uint64_t announcedBytes() const { return m_announced; }
    // The element count the last array announced.
    std::uint64_t lastCount() const { return m_lastCount; }

    Read bytes(void* data, std::size_t size) {
        char* at = static_cast<char*>(data);
        while (size > 0) {
            const ssize_t got = read(m_fd, at, size);
            if (got > 0) {
                at += got;
                size -= static_cast<std::size_t>(got);
            } else if (got == 0) {
                return Read::Broken;  // the process ended or closed its end mid-reply
            } else if (errno == EAGAIN || errno == EWOULDBLOCK) {
                if (!waitReadable()) return Read::Late;
            } else if (errno != EINTR) {
                return Read::Broken;
            }
        }
        return Read::Ok;
    }

    // An array whose count is bounded by maxCount and by what is left of the
    // budget. A count within maxCount and within what the process could have
    // built in its memory, but beyond the budget, is an honest mesh too
    // large to take.
    template <typename T>
    Read array(std::vector<T>& values, std::uint64_t maxCount) {
        std::uint64_t count = 0;
        if (const Read r = bytes(&count, sizeof(count)); r != Read::Ok) return r;
        m_lastCount = count;
        if (count > maxCount) return Read::Broken;
        m_announced += count * sizeof(T);
        if (count > m_budget / sizeof(T)) {
            return m_memory != 0 && m_announced > m_memory ? Read::Broken : Read::TooLarge;
        }
        m_budget -= count * sizeof(T);
        values.clear();
        const std::size_t piece = kPieceBytes / sizeof(T);
        for (std::size_t done = 0; done < count;) {
            const std::size_t n = std::min<std::size_t>(piece, count - done);
            values.resize(done + n);
            if (const Read r = bytes(values.data() + done, n * sizeof(T)); r != Read::Ok) return r;
            done += n;
        }
        return Read::Ok;
    }

    // After the reply: nothing more, then the end of the pipe.
    Read end() {
        char extra = 0;
        const Read r = bytes(&extra, 1);
        return r == Read::Broken ? Read::Ok : (r == Read::Ok ? Read::Broken : r);
    }

  private:
    // False once the deadline has passed; the slow notice on the way.
    bool waitReadable() {
        for (;;) {
            const Clock::time_point now = Clock::now();
            if (!m_noticed && now >= m_slowAt) {
                m_noticed = true;
                if (m_onSlow) m_onSlow();
            }
            if (now >= m_deadline) return false;
            const Clock::time_point until = m_noticed ? m_deadline : std::min(m_deadline, m_slowAt);
            const auto wait = std::chrono::ceil<std::chrono::milliseconds>(until - now);
            pollfd ready{m_fd, POLLIN, 0};
            const int got =
                poll(&ready, 1,
                     static_cast<int>(std::clamp<long long>(wait.count(), 1, kLongestPollMs)));
            if (got > 0 || (got < 0 && errno != EINTR)) return true;  // read() tells what it is
        }
    }

    int m_fd;
    Clock::time_point m_deadline;
    Clock::time_point m_slowAt;
    const std::function<void()>& m_onSlow;
    bool m_noticed = false;
    std::uint64_t m_budget;
    std::uintmax_t m_memory;
    std::uint64_t m_announced = 0;  // below maxCount each, so this cannot overflow
    std::uint64_t m_lastCount = 0;
};

// vertices: what the positions announced, once they have been.
Read readReply(ReplyReader& reader, MeshResult& result, std::uint64_t& vertices) {
    ImportReply reply{};
    if (const Read r = reader.bytes(&reply, sizeof(reply)); r != Read::Ok) return r;
    if (reply == ImportReply::Error) {
        std::vector<char> text;
        const Read r = reader.array(text, kMaxReplyReasonBytes);
        result.error = printableReason(std::string(text.begin(), text.end()));
        if (r == Read::Ok && result.error.empty()) return Read::Broken;
        return r;
    }
    if (reply != ImportReply::Mesh) return Read::Broken;
    ModelMesh& m = result.mesh;
    Read r = reader.array(m.positions, 3 * kMostVertices);
    // How large it is, should it be too large: the vertices are known first.
    vertices = (r == Read::Ok ? m.positions.size() : reader.lastCount()) / 3;
    if (r == Read::Ok) r = reader.array(m.normals, 3 * kMostVertices);
    if (r == Read::Ok) r = reader.array(m.texCoords, 2 * kMostVertices);
    if (r == Read::Ok) r = reader.array(m.indices, kMaxIndices);
    return r;
}

std::string tooLarge(std::uint64_t vertices, std::uint64_t announced, std::uintmax_t budget) {
    return "the model is too large to show (" + std::to_string(vertices) + " vertices, " +
           sizeText(announced) + " or more; a file of this size may give at most " +
           sizeText(budget) + ")";
}

struct SpawnSetup {
    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;
    SpawnSetup(int resultEnd) {
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
        // What a failing reader writes (Assimp's assertions) must not reach the
        // user's terminal: the viewer says it in one line of its own.
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_adddup2(&actions, resultEnd, kImportResultFd);
        // The viewer's signal mask and handlers are none of the reader's business.
        posix_spawnattr_init(&attributes);
        sigset_t none;
        sigset_t all;
        sigemptyset(&none);
        sigfillset(&all);
        posix_spawnattr_setsigmask(&attributes, &none);
        posix_spawnattr_setsigdefault(&attributes, &all);
        posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    }
    ~SpawnSetup() {
        posix_spawn_file_actions_destroy(&actions);
        posix_spawnattr_destroy(&attributes);
    }
    SpawnSetup(const SpawnSetup&) = delete;
    SpawnSetup& operator=(const SpawnSetup&) = delete;
};

std::string cannotStart(int error) {
    return "cannot start the model reader (" + oneLine(std::strerror(error)) + ")";
}

MeshResult runChecked(const ImportJob& job) {
    if (job.program.empty()) return {{}, cannotStart(ENOENT)};
    int ends[2];
    if (pipe2(ends, O_CLOEXEC) != 0) return {{}, cannotStart(errno)};
    Descriptor readEnd(ends[0]);
    Descriptor writeEnd(ends[1]);
    writeEnd.reset(fcntl(ends[1], F_DUPFD_CLOEXEC, kFirstFreeDescriptor));
    if (writeEnd.get() < 0 || fcntl(readEnd.get(), F_SETFL, O_NONBLOCK) != 0) {
        return {{}, cannotStart(errno)};
    }

    std::vector<std::string> args = {job.program, job.file, std::to_string(job.limits.memoryBytes),
                                     std::to_string(getpid())};
    std::vector<char*> argv;
    for (std::string& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    pid_t pid = -1;
    {
        const SpawnSetup setup(writeEnd.get());
        const int error = posix_spawn(&pid, job.program.c_str(), &setup.actions, &setup.attributes,
                                      argv.data(), environ);
        if (error != 0) return {{}, cannotStart(error)};
    }
    ReadingProcess process(pid);
    writeEnd.reset();  // only the process holds it now, so its end is the pipe's end

    ReplyReader reader(readEnd.get(), Clock::now(), job);
    MeshResult result;
    std::uint64_t vertices = 0;
    Read outcome = readReply(reader, result, vertices);
    if (outcome == Read::Ok) outcome = reader.end();
    readEnd.reset();
    if (outcome == Read::Late) return {{}, kTooLong};
    if (outcome == Read::TooLarge) {
        return {{}, tooLarge(vertices, reader.announcedBytes(), job.limits.resultBytes)};
    }
    if (outcome == Read::Broken) {
        const Clock::time_point linger = Clock::now() + kLingerAfterBrokenReply;
        if (!process.reapBy(std::min(linger, reader.deadline()))) return {{}, kBrokeDown};
        return {{}, process.failure()};
    }
    if (!process.reapBy(reader.deadline())) return {{}, kTooLong};
    if (!process.succeeded()) return {{}, process.failure()};
    if (!result.ok()) return {{}, result.error};
    if (!meshCanBeDrawn(result.mesh)) return {{}, kBrokeDown};
    return result;
}

}  // namespace

MeshResult runIsolated(const ImportJob& job) {
    try {
        return runChecked(job);
    } catch (const std::bad_alloc&) {
        return {{}, "there is not enough memory to hold it"};
    }
}
