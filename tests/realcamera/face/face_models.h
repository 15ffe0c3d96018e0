#pragma once
// The face tests' model folder: the build tree's, found as the viewer finds
// it; a test without it skips (shown as Skipped) and says how to get it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "realcamera/face/face_model_files.h"

inline face::ModelLookup testModelLookup() {
    char path[4096];
    const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    return face::faceModelDirectory(n > 0 ? std::string(path, static_cast<size_t>(n)) : "");
}

// In a test body: `name` is the model folder, or the test skips.
#define FACE_MODELS_OR_SKIP(name)                              \
    const face::ModelLookup name##_lookup = testModelLookup(); \
    if (!name##_lookup.problem.empty()) {                      \
        GTEST_SKIP() << name##_lookup.problem;                 \
    }                                                          \
    const std::string name = name##_lookup.directory
