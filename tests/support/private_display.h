#pragma once

#include <memory>
#include <string>

class ChildProcess;

// An Xvfb server of a test's own. End-to-end tests that run side by side each
// open a window with the same title; on separate servers they cannot take
// each other's window or send keys to it. While it lives, DISPLAY points to it.
class PrivateDisplay {
  public:
    PrivateDisplay();
    ~PrivateDisplay();
    PrivateDisplay(const PrivateDisplay&) = delete;
    PrivateDisplay& operator=(const PrivateDisplay&) = delete;

    bool ok() const { return !m_name.empty(); }
    const std::string& name() const { return m_name; }  // such as ":7"

  private:
    std::unique_ptr<ChildProcess> m_server;
    std::string m_name;
    std::string m_previous;
    bool m_hadPrevious = false;
};
