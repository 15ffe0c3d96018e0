// cv::VideoCapture properties as they are, and V4L2's exposure priority
// through VIDIOC_S_CTRL / VIDIOC_G_CTRL on the device node.
#include "realcamera/capture/video_capture_properties.h"

#include <fcntl.h>
#include <linux/videodev2.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <limits>
#include <string>

namespace {

// The device node of a V4L2 index; the index is a number the program made,
// so the path cannot name anything else.
std::string deviceNode(int index) { return "/dev/video" + std::to_string(index); }

// Runs one control ioctl on the device node; false when the node does not
// open or the driver refuses.
bool controlIoctl(int index, unsigned long request, v4l2_control& control) {
    const int fd = ::open(deviceNode(index).c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0) return false;
    int result;
    do {
        result = ::ioctl(fd, request, &control);
    } while (result < 0 && errno == EINTR);
    ::close(fd);
    return result == 0;
}

}  // namespace

bool VideoCaptureProperties::set(int id, double value) {
    if (id != camera_lock::kExposureAutoPriority) return m_capture.set(id, value);
    v4l2_control control{};
    control.id = V4L2_CID_EXPOSURE_AUTO_PRIORITY;
    control.value = static_cast<int>(value);
    return controlIoctl(m_deviceIndex, VIDIOC_S_CTRL, control);
}

double VideoCaptureProperties::get(int id) {
    if (id != camera_lock::kExposureAutoPriority) return m_capture.get(id);
    v4l2_control control{};
    control.id = V4L2_CID_EXPOSURE_AUTO_PRIORITY;
    if (!controlIoctl(m_deviceIndex, VIDIOC_G_CTRL, control)) {
        return std::numeric_limits<double>::quiet_NaN();
    }
    return control.value;
}
