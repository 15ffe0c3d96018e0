#pragma once
// One BlazeFace network in OpenCV's dnn: a square BGR picture in, its raw
// scores and regressors out (the thin place where cv::dnn is called).
#include <memory>
#include <opencv2/core.hpp>
#include <string>

namespace face {

// The net runs on at most this many threads: the face tracker shares the
// machine with the viewer's drawing and its capture.
inline constexpr int kNetThreads = 2;

// OpenCV 4.6's dnn runs its layers through cv::parallel_for_, whose thread
// pool (Debian builds it on TBB) is the process's one: cv::setNumThreads is
// process-wide and there is no per-net setting. FaceTracker::load calls this
// once; it caps every OpenCV parallel loop of the process at kNetThreads
// (the glasses trackers run their own kernels and do not use them).
void limitOpenCvThreads();

struct RawOutputs {
    cv::Mat scores;      // anchors x 1, CV_32F, in anchor order
    cv::Mat regressors;  // anchors x kRegressorValues, CV_32F
};

class FaceNet {
  public:
    // Reads the ONNX file; nullptr and `error` set when it cannot.
    static std::unique_ptr<FaceNet> load(const std::string& onnxPath, int inputSize,
                                         std::string& error);
    // square: inputSize x inputSize, 8-bit BGR.
    RawOutputs run(const cv::Mat& square);
    int inputSize() const { return m_inputSize; }
    ~FaceNet();

  private:
    struct Impl;
    FaceNet(std::unique_ptr<Impl> impl, int inputSize);
    std::unique_ptr<Impl> m_impl;
    int m_inputSize;
};

// The model's input from an 8-bit BGR square: RGB, each value mapped to
// -1..1, laid out 1 x size x size x 3 (the ONNX graph takes NHWC).
cv::Mat netInput(const cv::Mat& square);

}  // namespace face
