// The virtual camera's pose from the modelview matrix, its two eyes, and the shear that skews an
// eye's image by its lens's offset.
#include "camera/camera.h"

#include <cmath>
#include <iostream>

namespace {

// A column shorter than this is taken as degenerate and left unnormalised.
constexpr float kMinLength = 0.00001f;

void normaliseIfLong(Vec3& v) {
    const float length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    if (length > kMinLength) {
        v.x /= length;
        v.y /= length;
        v.z /= length;
    }
}

Vec3 cross(Vec3 a, Vec3 b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

}  // namespace

Camera::Camera() = default;
Camera::~Camera() = default;

void Camera::setFromModelview(const float m[16]) {
    m_side = {m[0], m[1], m[2]};
    m_up = {m[4], m[5], m[6]};
    m_direction = {m[8], m[9], m[10]};
    normaliseIfLong(m_direction);
    normaliseIfLong(m_side);
    m_up = cross(m_direction, m_side);
    m_side = cross(m_direction, m_up);
    m_position = {m[12], m[13], m[14]};
}

Vec3 Camera::target() const { return m_position + m_focalDistance * m_direction; }

Vec3 Camera::leftEye() const {
    const float half = 0.5f * m_eyeSeparation;
    return m_position - half * m_side;
}

Vec3 Camera::rightEye() const {
    const float half = 0.5f * m_eyeSeparation;
    return m_position + half * m_side;
}

void Camera::setViewport(int width, int height) {
    m_width = width;
    m_height = height;
}

void Camera::shearMatrix(float out[16], float a, float b, std::ostream& log) {
    for (int i = 0; i < 16; ++i) out[i] = (i % 5 == 0) ? 1.0f : 0.0f;
    out[2] = -2.0f * a;
    out[6] = 2.0f * b;
    log << static_cast<double>(a) << ":" << static_cast<double>(b) << "\n";
}

void Camera::shearMatrix(float out[16], float a, float b) { shearMatrix(out, a, b, std::cout); }
