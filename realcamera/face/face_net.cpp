// The dnn side of a BlazeFace network: the ONNX file read into OpenCV's
// dnn, the input tensor, and its four outputs joined in anchor order.
#include "realcamera/face/face_net.h"

#include <opencv2/core/utility.hpp>
#include <opencv2/dnn.hpp>
#include <opencv2/imgproc.hpp>

#include "realcamera/face/face_decode.h"

namespace face {

struct FaceNet::Impl {
    cv::dnn::Net net;
    std::vector<std::string> outputs;
};

void limitOpenCvThreads() { cv::setNumThreads(kNetThreads); }

FaceNet::FaceNet(std::unique_ptr<Impl> impl, int inputSize)
    : m_impl(std::move(impl)), m_inputSize(inputSize) {}

FaceNet::~FaceNet() = default;

std::unique_ptr<FaceNet> FaceNet::load(const std::string& onnxPath, int inputSize,
                                       std::string& error) {
    auto impl = std::make_unique<Impl>();
    try {
        impl->net = cv::dnn::readNetFromONNX(onnxPath);
    } catch (const cv::Exception& e) {
        error = "cannot read " + onnxPath + ": " + e.what();
        return nullptr;
    }
    if (impl->net.empty()) {
        error = "cannot read " + onnxPath;
        return nullptr;
    }
    impl->net.setPreferableBackend(cv::dnn::DNN_BACKEND_OPENCV);
    impl->net.setPreferableTarget(cv::dnn::DNN_TARGET_CPU);
    impl->outputs = impl->net.getUnconnectedOutLayersNames();
    return std::unique_ptr<FaceNet>(new FaceNet(std::move(impl), inputSize));
}

cv::Mat netInput(const cv::Mat& square) {
    cv::Mat rgb;
    cv::cvtColor(square, rgb, cv::COLOR_BGR2RGB);
    const int shape[] = {1, square.rows, square.cols, 3};
    cv::Mat tensor(4, shape, CV_32F);
    cv::Mat asImage(square.rows, square.cols, CV_32FC3, tensor.ptr<float>());
    rgb.convertTo(asImage, CV_32FC3, 2.0 / 255.0, -1.0);
    return tensor;
}

RawOutputs FaceNet::run(const cv::Mat& square) {
    m_impl->net.setInput(netInput(square));
    std::vector<cv::Mat> outs;
    m_impl->net.forward(outs, m_impl->outputs);
    // Each output is 1 x rows x values: two score tensors (one value) and
    // two regressor tensors; the layer with more rows (the finer stride)
    // comes first in anchor order.
    std::vector<cv::Mat> scores, regressors;
    for (const cv::Mat& out : outs) {
        const int rows = out.size[1], values = out.size[2];
        cv::Mat flat(rows, values, CV_32F, const_cast<float*>(out.ptr<float>()));
        (values == 1 ? scores : regressors).push_back(flat);
    }
    auto byRowsDescending = [](const cv::Mat& a, const cv::Mat& b) { return a.rows > b.rows; };
    std::sort(scores.begin(), scores.end(), byRowsDescending);
    std::sort(regressors.begin(), regressors.end(), byRowsDescending);
    RawOutputs raw;
    cv::vconcat(scores, raw.scores);
    cv::vconcat(regressors, raw.regressors);
    return raw;
}

}  // namespace face
