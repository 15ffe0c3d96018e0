// Where each eye lands for each stereo output; see stereo_passes.h.
#include "stereo/gl/stereo_passes.h"

#include "stereo/gl/gl_extensions.h"

namespace stereo {

namespace {

// One eye's picture copied as it is.
const StereoMix kAsDrawn{{{{1.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f}, {0.0f, 0.0f, 1.0f}}}, {}};

}  // namespace

std::string StereoPasses::draw(const StereoFrame& frame, const DrawEye& drawEye) {
    switch (frame.output) {
        case StereoOutput::Anaglyph:
        case StereoOutput::Rows:
            if (m_failure.empty()) m_failure = prepareBuffers(frame.width, frame.height);
            if (!m_failure.empty()) return m_failure;
            drawIntoBuffers(frame, drawEye);
            return "";
        case StereoOutput::SideBySide:
        case StereoOutput::TopBottom:
            drawSplit(frame, drawEye);
            return "";
        case StereoOutput::Quad:
            return drawQuadBuffered(drawEye, frame.swapEyes);
        case StereoOutput::Left:
        case StereoOutput::Right:
            break;
    }
    // One eye goes through its framebuffer too, so that it is the very picture
    // the mixes and rows are made of (Mesa draws a few pixels of a framebuffer
    // object a level apart from the window); without one, straight in.
    if (m_failure.empty()) m_failure = prepareBuffers(frame.width, frame.height);
    if (m_failure.empty()) {
        drawIntoBuffers(frame, drawEye);
    } else {
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);  // the frame left it to the quad
        drawEye(eyeShownAt(placesDrawn(frame.output).front(), frame.swapEyes));
    }
    return "";
}

std::string StereoPasses::prepareBuffers(int width, int height) {
    std::string error = m_combiner.build(m_fragmentSource);
    if (error.empty()) error = m_eyes.resize(width, height);
    if (!error.empty()) release();
    return error;
}

void StereoPasses::drawIntoBuffers(const StereoFrame& frame, const DrawEye& drawEye) {
    for (StereoEye place : placesDrawn(frame.output)) {
        m_eyes.bind(place);
        glViewport(0, 0, frame.width, frame.height);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        drawEye(eyeShownAt(place, frame.swapEyes));
    }
    m_eyes.finish();
    const GLuint left = m_eyes.texture(StereoEye::Left);
    const GLuint right = m_eyes.texture(StereoEye::Right);
    if (frame.output == StereoOutput::Rows) {
        m_combiner.interleaveRows(left, right, leftPlaceRowParity(frame.height), frame.width,
                                  frame.height);
    } else if (frame.output != StereoOutput::Anaglyph) {
        const GLuint alone = m_eyes.texture(placesDrawn(frame.output).front());
        m_combiner.combine(alone, alone, kAsDrawn, frame.width, frame.height);
    } else {
        m_combiner.combine(left, right, frame.mix, frame.width, frame.height);
    }
    glViewport(0, 0, frame.width, frame.height);
}

void StereoPasses::drawSplit(const StereoFrame& frame, const DrawEye& drawEye) const {
    // Lines at a half's edge could touch the other half without the scissor.
    glEnable(GL_SCISSOR_TEST);
    for (StereoEye place : placesDrawn(frame.output)) {
        const EyeViewport v = eyeViewport(frame.output, place, frame.width, frame.height);
        glViewport(v.x, v.y, v.width, v.height);
        glScissor(v.x, v.y, v.width, v.height);
        glClear(GL_DEPTH_BUFFER_BIT);
        drawEye(eyeShownAt(place, frame.swapEyes));
    }
    glDisable(GL_SCISSOR_TEST);
    glViewport(0, 0, frame.width, frame.height);
}

std::string StereoPasses::drawQuadBuffered(const DrawEye& drawEye, bool swapEyes) const {
    GLboolean stereo = GL_FALSE;
    glGetBooleanv(GL_STEREO, &stereo);
    if (stereo != GL_TRUE) return "the window has no quad-buffered stereo visual";
    const GLenum buffers[2] = {GL_BACK_LEFT, GL_BACK_RIGHT};
    for (StereoEye place : placesDrawn(StereoOutput::Quad)) {
        glDrawBuffer(buffers[place == StereoEye::Left ? 0 : 1]);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        drawEye(eyeShownAt(place, swapEyes));
    }
    glDrawBuffer(GL_BACK);  // both back buffers: the panel and overlays land in each
    return "";
}

void StereoPasses::release() {
    m_eyes.release();
    m_combiner.release();
}

}  // namespace stereo
