// Reading a child's growing output line by line, with the time each line was seen.
#include "tests/support/timed_lines.h"

#include "tests/support/tracking_sequence.h"

LineReader::LineReader(const std::string& path) : m_in(path, std::ios::binary) {}

void LineReader::poll(std::vector<TimedLine>& lines) {
    char buffer[65536];
    m_in.clear();
    while (m_in.read(buffer, sizeof buffer) || m_in.gcount() > 0) {
        const auto now = std::chrono::steady_clock::now();
        m_partial.append(buffer, std::size_t(m_in.gcount()));
        for (std::size_t end; (end = m_partial.find('\n')) != std::string::npos;) {
            lines.push_back({now, m_partial.substr(0, end)});
            m_partial.erase(0, end + 1);
        }
        m_in.clear();
    }
}

std::vector<TimedOffset> redOffsets(const std::vector<TimedLine>& lines) {
    std::vector<TimedOffset> red;
    int offsetLines = 0;
    for (const TimedLine& line : lines) {
        float x = 0, y = 0;
        if (!parseOffsetLine(line.text, x, y)) continue;
        if (offsetLines++ % 2 == 0) red.push_back({line.at, x, y});
    }
    return red;
}
