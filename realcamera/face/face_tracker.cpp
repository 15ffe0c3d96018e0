// Search, follow, search again: the face tracker's steps over the two nets.
#include "realcamera/face/face_tracker.h"

#include <filesystem>

#include "realcamera/face/face_choice.h"
#include "realcamera/face/face_crop.h"
#include "realcamera/face/face_decode.h"
#include "realcamera/face/face_model_files.h"
#include "realcamera/face/face_net.h"
#include "realcamera/face/face_overlap.h"

namespace face {

namespace {

std::vector<FaceDetection> runOn(FaceNet& net, const std::vector<Anchor>& anchors,
                                 const cv::Mat& bgr, const CropSquare& crop, float minScore) {
    const int inputSize = net.inputSize();
    const RawOutputs raw = net.run(cropPixels(bgr, crop, inputSize));
    if (raw.scores.rows != static_cast<int>(anchors.size()) ||
        raw.regressors.cols != kRegressorValues) {
        return {};
    }
    std::vector<FaceDetection> faces = mergeOverlaps(decodeFaces(
        raw.scores.ptr<float>(), raw.regressors.ptr<float>(), anchors, inputSize, minScore));
    std::vector<FaceDetection> inFrame;
    for (const FaceDetection& face : faces) {
        const FaceDetection mapped = toFrame(crop, face);
        if (eyeDistance(mapped) >= kMinEyeDistancePx) inFrame.push_back(mapped);
    }
    return inFrame;
}

}  // namespace

FaceTracker::FaceTracker(std::unique_ptr<FaceNet> search, std::unique_ptr<FaceNet> follow)
    : m_search(std::move(search)),
      m_follow(std::move(follow)),
      m_searchAnchors(ssdAnchors(detectModelShape().inputSize, detectModelShape().strides)),
      m_followAnchors(ssdAnchors(followModelShape().inputSize, followModelShape().strides)) {}

FaceTracker::~FaceTracker() = default;

std::unique_ptr<FaceTracker> FaceTracker::load(const std::string& modelDirectory,
                                               std::string& error) {
    limitOpenCvThreads();
    const std::filesystem::path dir(modelDirectory);
    auto search =
        FaceNet::load((dir / kDetectModelFile.name).string(), detectModelShape().inputSize, error);
    if (!search) return nullptr;
    auto follow =
        FaceNet::load((dir / kFollowModelFile.name).string(), followModelShape().inputSize, error);
    if (!follow) return nullptr;
    return std::unique_ptr<FaceTracker>(new FaceTracker(std::move(search), std::move(follow)));
}

std::vector<FaceDetection> FaceTracker::searchFrame(const cv::Mat& bgr) {
    return runOn(*m_search, m_searchAnchors, bgr, wholeFrameSquare(bgr.size()), kSearchMinScore);
}

std::optional<FaceDetection> FaceTracker::followFace(const cv::Mat& bgr,
                                                     const FaceDetection& last) {
    m_crop = steadyCrop(m_crop, followSquare(last));
    const std::vector<FaceDetection> faces =
        runOn(*m_follow, m_followAnchors, bgr, m_crop, kFollowMinScore);
    if (faces.empty()) return std::nullopt;
    return faces.front();
}

void FaceTracker::reset() {
    m_crop = {};
    m_schedule.reset();
    m_face.reset();
    m_lastRun = {};
}

std::optional<FaceDetection> FaceTracker::track(const cv::Mat& bgr, double frameMillis) {
    m_lastRun = {};
    if (bgr.empty() || bgr.type() != CV_8UC3) return std::nullopt;
    const Step step = m_schedule.next(frameMillis, m_face.has_value());
    if (step == Step::Wait) return std::nullopt;
    std::vector<FaceDetection> found;
    if (step == Step::Search) {
        m_lastRun.searched = true;
        m_schedule.searched(frameMillis);
        found = searchFrame(bgr);
        // The search's own keypoints: the next frame's crop is cut around
        // them. While following, it keeps the same viewer; one it does not
        // see there (a face too small for the whole-frame model) is still
        // followed.
        if (!m_face) return m_face = found.empty() ? std::nullopt : std::optional(found.front());
        if (auto same = sameViewer(found, *m_face)) return m_face = same;
    }
    m_lastRun.followed = true;
    m_face = followFace(bgr, *m_face);
    if (m_face) return m_face;
    // Lost in the crop: the whole frame, at once when the rate allows.
    if (!m_lastRun.searched) {
        if (!m_schedule.maySearchAfterLoss(frameMillis)) return std::nullopt;
        m_lastRun.searched = true;
        m_schedule.searched(frameMillis);
        found = searchFrame(bgr);
    }
    if (!found.empty()) m_face = found.front();
    return m_face;
}

}  // namespace face
