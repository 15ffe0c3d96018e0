// Running the real binaries for the end-to-end tests, their output captured to files.
#include "tests/support/process.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

// POSIX leaves it to the program to declare this variable.
extern char** environ;

namespace {

constexpr std::chrono::milliseconds kPollInterval{10};
constexpr std::chrono::milliseconds kTermGrace{2000};  // before SIGTERM becomes SIGKILL

// mkstemp writes the chosen name over the X's, so it needs a writable, null-terminated copy. The
// file stays behind, empty, for the child to open by name; the caller has to delete it.
std::string makeTempFile(const char* tag) {
    std::string pattern = std::string("/tmp/anaglyph-") + tag + "-XXXXXX";
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    const int fd = mkstemp(buffer.data());
    if (fd < 0) throw std::runtime_error("mkstemp failed for " + pattern);
    close(fd);
    return buffer.data();
}

std::string readFile(const std::string& path) {
    // With Output::Merged there is no error file and its path stays empty.
    if (path.empty()) return {};
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The parent's environment with the overrides applied, as "NAME=value" strings.
std::vector<std::string> buildEnvironment(const ChildProcess::Env& overrides) {
    std::vector<std::string> result;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const std::string line = *entry;
        // An inherited variable that is overridden is dropped, not just followed by the new value:
        // with two DISPLAY entries the child could find the old one first.
        const std::string name = line.substr(0, line.find('='));
        bool overridden = false;
        for (const auto& [key, value] : overrides) overridden = overridden || key == name;
        if (!overridden) result.push_back(line);
    }
    for (const auto& [key, value] : overrides) result.push_back(key + "=" + value);
    return result;
}

// The result points into strings, which must stay alive and unchanged until posix_spawn returns.
// The null pointer marks the end of the array.
std::vector<char*> pointers(std::vector<std::string>& strings) {
    std::vector<char*> result;
    for (auto& s : strings) result.push_back(s.data());
    result.push_back(nullptr);
    return result;
}

}  // namespace

ChildProcess::ChildProcess(const std::string& path, const std::vector<std::string>& args,
                           const Env& env)
    : ChildProcess(path, args, env, Output::Separate) {}

ChildProcess::ChildProcess(const std::string& path, const std::vector<std::string>& args,
                           const Env& env, Output output) {
    // The files must exist before the spawn, because the child opens them without O_CREAT.
    m_outPath = makeTempFile("stdout");
    if (output == Output::Separate) m_errPath = makeTempFile("stderr");

    std::vector<std::string> argvStrings{path};
    argvStrings.insert(argvStrings.end(), args.begin(), args.end());
    std::vector<std::string> envStrings = buildEnvironment(env);
    std::vector<char*> argv = pointers(argvStrings);
    std::vector<char*> envp = pointers(envStrings);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, m_outPath.c_str(), O_WRONLY | O_TRUNC,
                                     0);
    if (output == Output::Merged) {
        // Has to follow the opening of standard output, as the actions run in order. Sharing one
        // open file means one write position, so the streams append in turn; opening the file
        // twice would let them overwrite each other.
        posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    } else {
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, m_errPath.c_str(),
                                         O_WRONLY | O_TRUNC, 0);
    }
    // The path is used as it is, without a search of PATH. Errors come back as the return value,
    // not in errno, hence strerror(rc).
    const int rc = posix_spawn(&m_pid, path.c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) {
        m_pid = -1;
        throw std::runtime_error("posix_spawn " + path + ": " + std::strerror(rc));
    }
}

ChildProcess::~ChildProcess() {
    // The child is stopped before its output files are unlinked.
    if (running()) terminate();
    if (!m_outPath.empty()) unlink(m_outPath.c_str());
    if (!m_errPath.empty()) unlink(m_errPath.c_str());
}

// Also collects the exit status, so exitStatus() has a value only after this, or a method that
// calls it, has seen the child gone. m_exited then prevents a second waitpid on a pid the system
// may have given to another process.
bool ChildProcess::running() {
    if (m_pid <= 0 || m_exited) return false;
    int status = 0;
    const pid_t done = waitpid(m_pid, &status, WNOHANG);
    // Zero means the child still runs. Its own pid, or an error, counts as gone; after death by a
    // signal m_status keeps its -1.
    if (done == 0) return true;
    m_exited = true;
    if (done == m_pid && WIFEXITED(status)) m_status = WEXITSTATUS(status);
    return false;
}

// Asks running() before it looks at the clock, so a child that has already exited gives true even
// with a zero timeout.
bool ChildProcess::waitExit(std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (running()) {
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(kPollInterval);
    }
    return true;
}

// Does nothing once the exit has been seen, so no signal goes to a reused pid. Each wait also
// reaps the child, and both together can take about four seconds.
void ChildProcess::terminate() {
    if (!running()) return;
    kill(m_pid, SIGTERM);
    if (waitExit(kTermGrace)) return;
    kill(m_pid, SIGKILL);
    waitExit(kTermGrace);
}

std::string ChildProcess::stdoutText() const { return readFile(m_outPath); }

std::string ChildProcess::stderrText() const { return readFile(m_errPath); }

// Reads the whole file anew each time, so text that arrives in several writes is still found. The
// child's exit does not end the wait; only the text or the timeout does.
bool ChildProcess::waitForStdout(const std::string& needle, std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        if (stdoutText().find(needle) != std::string::npos) return true;
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(kPollInterval);
    }
}
