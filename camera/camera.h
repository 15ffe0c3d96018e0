#pragma once

#include <iosfwd>

#include "camera/vec3.h"

// The viewer inside the scene: the point between the two eyes, where it looks,
// which way is up and along which axis the eyes sit apart. The pose is derived
// afresh from the modelview matrix every frame.
class Camera {
  public:
    Camera();
    virtual ~Camera();

    // m: an OpenGL modelview matrix, column-major (row r, column c at 4c + r).
    void setFromModelview(const float m[16]);

    Vec3 position() const { return m_position; }
    Vec3 direction() const { return m_direction; }
    Vec3 up() const { return m_up; }
    Vec3 side() const { return m_side; }
    Vec3 target() const;    // position + focalDistance * direction
    Vec3 leftEye() const;   // position - (0.5 * eyeSeparation) * side
    Vec3 rightEye() const;  // position + (0.5 * eyeSeparation) * side

    float fovy() const { return m_fovy; }
    float focalDistance() const { return m_focalDistance; }
    float eyeSeparation() const { return m_eyeSeparation; }

    void setViewport(int width, int height);
    int viewportWidth() const { return m_width; }
    int viewportHeight() const { return m_height; }

    // The identity with a third row of (-2a, 2b, 1, 0); writes "a:b\n" to log.
    static void shearMatrix(float out[16], float a, float b, std::ostream& log);
    static void shearMatrix(float out[16], float a, float b);  // logs to std::cout

    Vec3 m_position{0.0f, 0.0f, 0.0f};
    Vec3 m_direction{0.0f, 0.0f, 1.0f};
    Vec3 m_up{0.0f, 0.0f, 0.0f};
    Vec3 m_side{0.0f, 0.0f, 0.0f};
    float m_focalDistance = 10.0f;
    float m_fovy = 45.0f;
    float m_eyeSeparation = 0.33f;
    int m_width = 1024;
    int m_height = 576;
};
