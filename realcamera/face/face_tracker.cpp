// Search, follow, search again: the face tracker's steps over the two nets.
#include "realcamera/face/face_tracker.h"

#include <filesystem>

#include "realcamera/face/face_crop.h"
#include "realcamera/face/face_decode.h"
#include "realcamera/face/face_model_files.h"
#include "realcamera/face/face_net.h"
#include "realcamera/face/face_overlap.h"

namespace face {

namespace {

std::vector<FaceDetection> runOn(FaceNet& net, const ModelShape& shape, const cv::Mat& bgr,
                                 const CropSquare& crop, float minScore) {
    static const std::vector<Anchor> detectAnchors =
        ssdAnchors(detectModelShape().inputSize, detectModelShape().strides);
    static const std::vector<Anchor> followAnchors =
        ssdAnchors(followModelShape().inputSize, followModelShape().strides);
    const std::vector<Anchor>& anchors =
        shape.inputSize == detectModelShape().inputSize ? detectAnchors : followAnchors;
    const RawOutputs raw = net.run(cropPixels(bgr, crop, shape.inputSize));
    if (raw.scores.rows != static_cast<int>(anchors.size()) ||
        raw.regressors.cols != kRegressorValues) {
        return {};
    }
    std::vector<FaceDetection> faces = mergeOverlaps(decodeFaces(
        raw.scores.ptr<float>(), raw.regressors.ptr<float>(), anchors, shape.inputSize, minScore));
    for (FaceDetection& face : faces) face = toFrame(crop, face);
    return faces;
}

}  // namespace

FaceTracker::FaceTracker(std::unique_ptr<FaceNet> search, std::unique_ptr<FaceNet> follow)
    : m_search(std::move(search)), m_follow(std::move(follow)) {}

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
    return runOn(*m_search, detectModelShape(), bgr, wholeFrameSquare(bgr.size()), kSearchMinScore);
}

std::optional<FaceDetection> FaceTracker::followFace(const cv::Mat& bgr,
                                                     const FaceDetection& last) {
    const std::vector<FaceDetection> faces =
        runOn(*m_follow, followModelShape(), bgr, followSquare(last), kFollowMinScore);
    if (faces.empty()) return std::nullopt;
    return faces.front();
}

void FaceTracker::reset() {
    m_schedule.reset();
    m_face.reset();
    m_lastRun = {};
}

std::optional<FaceDetection> FaceTracker::track(const cv::Mat& bgr, double frameMillis) {
    m_lastRun = {};
    const Step step = m_schedule.next(frameMillis, m_face.has_value());
    if (step == Step::Wait) return std::nullopt;
    if (step == Step::Follow) {
        m_lastRun.followed = true;
        m_face = followFace(bgr, *m_face);
        if (m_face || !m_schedule.maySearchAfterLoss(frameMillis)) return m_face;
    }
    m_lastRun.searched = true;
    m_schedule.searched(frameMillis);
    const std::vector<FaceDetection> found = searchFrame(bgr);
    if (found.empty()) {
        m_face.reset();
        return std::nullopt;
    }
    // The search's own keypoints: the next frame's crop is cut around them.
    m_face = found.front();
    return m_face;
}

}  // namespace face
