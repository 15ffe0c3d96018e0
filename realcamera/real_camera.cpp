#include "realcamera/real_camera.h"

#include <iostream>

RealCamera::RealCamera() : m_out(&std::cout), m_err(&std::cerr) {}

RealCamera::~RealCamera() = default;

void RealCamera::setCapture(std::unique_ptr<FrameSource> source) { m_capture = std::move(source); }
