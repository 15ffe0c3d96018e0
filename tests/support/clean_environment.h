#pragma once
// The process environment as a test wants it: every ANAGLYPH_ and XDG_
// variable and HOME unset (so the developer's own settings, state and
// pictures folders stay out of the test), then the given ones set. The old
// values come back when it goes.

#include <string>
#include <utility>
#include <vector>

class CleanEnvironment {
  public:
    using Variables = std::vector<std::pair<std::string, std::string>>;
    explicit CleanEnvironment(const Variables& set = {});
    ~CleanEnvironment();
    CleanEnvironment(const CleanEnvironment&) = delete;
    CleanEnvironment& operator=(const CleanEnvironment&) = delete;

  private:
    Variables m_saved;
};
