#pragma once

// A frame source the test scripts, for every test that feeds the tracker:
// synchronous (read() per poll, as a replay) or live (take() per poll, as
// the capture thread's slot). The script lives in a shared state, so the
// test keeps feeding and counting after the tracker owns the source.

#include <deque>
#include <memory>
#include <opencv2/core.hpp>
#include <optional>
#include <utility>
#include <vector>

#include "realcamera/frames/frame_source.h"

struct SourceScript {
    // Handed out in order, one a read or take. For a live source an empty Mat
    // is a poll with nothing newer.
    std::deque<cv::Mat> frames;
    // Once frames ran out: a synchronous source reads this for ever (nothing
    // if empty); a live source has nothing newer.
    cv::Mat thereafter;
    // A live frame's arrival; none: the time of the take.
    std::optional<CaptureClock::time_point> arrival;
    int calls = 0;  // reads or takes so far
    // What a live source says of its camera's open (see FrameSource::cameraOpened).
    bool cameraOpened = true;
};

class ScriptedSource : public FrameSource {
  public:
    enum class Kind { Synchronous, Live };

    explicit ScriptedSource(std::shared_ptr<SourceScript> script, Kind kind = Kind::Synchronous)
        : m_script(std::move(script)), m_kind(kind) {}

    bool read(cv::Mat& frame) override {
        if (m_kind == Kind::Live) return false;
        ++m_script->calls;
        return next(frame);
    }

    FrameStatus take(CapturedFrame& frame) override {
        if (m_kind == Kind::Synchronous) return FrameSource::take(frame);
        ++m_script->calls;
        if (m_script->frames.empty()) return FrameStatus::NoNewer;
        const bool nothingNewer = m_script->frames.front().empty();
        if (nothingNewer) {
            m_script->frames.pop_front();
            return FrameStatus::NoNewer;
        }
        next(frame.image);
        frame.arrival = m_script->arrival.value_or(CaptureClock::now());
        ++frame.sequence;
        return FrameStatus::New;
    }

    bool cameraOpened() const override {
        return m_kind == Kind::Synchronous || m_script->cameraOpened;
    }

  private:
    bool next(cv::Mat& frame) {
        if (!m_script->frames.empty()) {
            frame = m_script->frames.front();
            m_script->frames.pop_front();
            return true;
        }
        if (m_script->thereafter.empty()) return false;
        frame = m_script->thereafter;
        return true;
    }

    std::shared_ptr<SourceScript> m_script;
    Kind m_kind;
};

// The source and its script in one step: the test keeps the script.
inline std::unique_ptr<ScriptedSource> scriptedSource(
    const std::shared_ptr<SourceScript>& script,
    ScriptedSource::Kind kind = ScriptedSource::Kind::Synchronous) {
    return std::make_unique<ScriptedSource>(script, kind);
}

// A synchronous source of a fixed list of frames, then nothing.
inline std::unique_ptr<ScriptedSource> listSource(const std::vector<cv::Mat>& frames) {
    auto script = std::make_shared<SourceScript>();
    script->frames.assign(frames.begin(), frames.end());
    return scriptedSource(script);
}
