#pragma once
// The face tests' model folder: the build tree's, found as the viewer finds
// it; a test without it skips (shown as Skipped) and says how to get it.
#include <gtest/gtest.h>

#include <string>

#include "realcamera/face/face_model_files.h"

inline face::ModelLookup testModelLookup() {
    return face::faceModelDirectory(face::currentExecutablePath());
}

// In a test body: `name` is the model folder, or the test skips.
#define FACE_MODELS_OR_SKIP(name)                              \
    const face::ModelLookup name##_lookup = testModelLookup(); \
    if (!name##_lookup.problem.empty()) {                      \
        GTEST_SKIP() << name##_lookup.problem;                 \
    }                                                          \
    const std::string name = name##_lookup.directory
