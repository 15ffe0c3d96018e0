#pragma once
// A running viewer's standard output read as it grows, each line stamped with
// when the test saw it: the outside clock the timing tests judge by.

#include <chrono>
#include <fstream>
#include <string>
#include <vector>

struct TimedLine {
    std::chrono::steady_clock::time_point at;
    std::string text;
};

class LineReader {
  public:
    explicit LineReader(const std::string& path);
    // Appends the lines completed since the last call.
    void poll(std::vector<TimedLine>& lines);

  private:
    std::ifstream m_in;
    std::string m_partial;
};

// A drawn frame's red-lens offset line (the first of its pair) and when it was seen.
struct TimedOffset {
    std::chrono::steady_clock::time_point at;
    float x, y;
};

// The red-lens lines among lines: every other "x:y" line, from the first.
std::vector<TimedOffset> redOffsets(const std::vector<TimedLine>& lines);
