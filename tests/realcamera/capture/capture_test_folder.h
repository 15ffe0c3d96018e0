/*
 * Gives the capture tests a place on disk and pictures to put there. TempFolder ties a folder to
 * the life of an object, makeScenes draws repeatable images that can be told apart, and sameBytes
 * compares what came back with what was drawn. A TempFolder has to be made while a test is
 * running, because its name comes from that test.
 */
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#include <random>
#include <string>
#include <vector>

#include "realcamera/frames/frame_source.h"
#include "tests/support/scripted_source.h"

// A fresh folder per test under the system's temp folder, removed afterwards.
class TempFolder {
  public:
    TempFolder() {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string(info->test_suite_name()) + "-" + info->name();
        for (char& c : name) {
            // Names of parameterized tests contain slashes, which would otherwise make nested
            // folders.
            if (c == '/') c = '_';
        }
        m_path = std::filesystem::temp_directory_path() /
                 ("anaglyph-" + name + "-" + std::to_string(::getpid()));
        // A process id can come round again, so leftovers under the same name are cleared first.
        std::filesystem::remove_all(m_path);
        std::filesystem::create_directories(m_path);
    }
    ~TempFolder() { std::filesystem::remove_all(m_path); }
    std::string path() const { return m_path.string(); }
    std::string file(const std::string& name) const { return (m_path / name).string(); }

  private:
    std::filesystem::path m_path;
};

// Distinct scenes: a noisy background with a few shapes that move per index.
inline std::vector<cv::Mat> makeScenes(int count, cv::Size size, unsigned seed) {
    std::mt19937 rng(seed);
    std::vector<cv::Mat> scenes;
    for (int i = 0; i < count; ++i) {
        cv::Mat m(size, CV_8UC3);
        // Background bytes stay in 0 to 63, so the shapes drawn at 255 stand out.
        for (size_t b = 0; b < m.total() * 3; ++b) m.data[b] = static_cast<uchar>(rng() % 64);
        cv::rectangle(m, cv::Rect(5 + 7 * i, 10, 30, 20), cv::Scalar(0, 0, 255), cv::FILLED);
        cv::circle(m, cv::Point(size.width - 30, 20 + 5 * i), 12, cv::Scalar(255, 255, 0),
                   cv::FILLED);
        scenes.push_back(m);
    }
    return scenes;
}

inline bool sameBytes(const cv::Mat& a, const cv::Mat& b) {
    // Type and size are checked first, since norm needs them to match.
    return a.type() == b.type() && a.size() == b.size() && cv::norm(a, b, cv::NORM_INF) == 0;
}
