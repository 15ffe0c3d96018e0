#pragma once

#include <sys/types.h>

#include <chrono>
#include <string>
#include <utility>
#include <vector>

// A child process for end-to-end tests: the real binary, with its standard
// output and standard error captured to files that can be read while it runs.
class ChildProcess {
  public:
    using Env = std::vector<std::pair<std::string, std::string>>;
    // Merged sends standard error into the standard output file, so the order
    // in which the child wrote to the two streams can be checked.
    enum class Output { Separate, Merged };

    // Starts path with args (argv[0] is added); env entries are set on top of
    // this process's environment. Standard input is /dev/null.
    ChildProcess(const std::string& path, const std::vector<std::string>& args = {},
                 const Env& env = {});
    ChildProcess(const std::string& path, const std::vector<std::string>& args, const Env& env,
                 Output output);
    ~ChildProcess();  // kills the child if it still runs
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    pid_t pid() const { return m_pid; }
    bool running();
    // True when the child exited within the timeout.
    bool waitExit(std::chrono::milliseconds timeout);
    // The exit status after a normal exit; -1 when it died from a signal.
    int exitStatus() const { return m_status; }
    // SIGTERM, then SIGKILL if it does not go.
    void terminate();

    std::string stdoutText() const;
    // The file standard output goes to, for tests that read it as it grows.
    const std::string& stdoutPath() const { return m_outPath; }
    std::string stderrText() const;  // empty with Output::Merged
    // Polls standard output until it contains needle; false on timeout.
    bool waitForStdout(const std::string& needle, std::chrono::milliseconds timeout);

  private:
    pid_t m_pid = -1;
    int m_status = -1;
    bool m_exited = false;
    std::string m_outPath;
    std::string m_errPath;
};
