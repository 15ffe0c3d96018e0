// The remembered state's text: one table of keys, each with its reader, writer and range.
#include "app/home/remembered_state.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "app/options/viewer_options.h"
#include "stereo/stereo_layout.h"

namespace {

// A rest box is in frame units; beyond this it is no box the tracker gave.
constexpr float kBoxLimit = 2.0f;
// No screen is this many pixels from the origin or this wide.
constexpr int kWindowLimit = 32767;

struct Field {
    const char* key;
    bool required;
    std::string (*write)(const RememberedState&);
    bool (*read)(const std::string&, RememberedState&);
    // Written only when on: a setting of a later round that files of runs
    // which never used it go without, as they did before it came.
    bool writtenOnlyOn = false;
};

// The whole text as one whole number in [lo, hi].
bool readInt(const std::string& text, int lo, int hi, int& value) {
    if (text.empty()) return false;
    char* end = nullptr;
    errno = 0;
    const long parsed = std::strtol(text.c_str(), &end, 10);
    if (errno != 0 || *end != '\0' || parsed < lo || parsed > hi) return false;
    value = static_cast<int>(parsed);
    return true;
}

bool readBool(const std::string& text, bool& value) {
    int number = 0;
    if (!readInt(text, 0, 1, number)) return false;
    value = number == 1;
    return true;
}

// Four finite numbers within the box limit, separated by spaces.
bool readBox(const std::string& text, TrackBox& box) {
    std::istringstream in(text);
    float parts[4];
    for (float& part : parts) {
        std::string word;
        if (!(in >> word)) return false;
        char* end = nullptr;
        const double parsed = std::strtod(word.c_str(), &end);
        if (*end != '\0' || !std::isfinite(parsed) || std::fabs(parsed) > kBoxLimit) return false;
        part = static_cast<float>(parsed);
    }
    std::string extra;
    if (in >> extra) return false;
    box = {parts[0], parts[1], parts[2], parts[3]};
    return true;
}

// The shortest text that reads back as the same float (nine digits always do).
std::string writeFloat(float value) {
    char text[32];
    for (int digits = 6;; ++digits) {
        std::snprintf(text, sizeof text, "%.*g", digits, static_cast<double>(value));
        if (digits == 9 || std::strtof(text, nullptr) == value) return text;
    }
}

std::string writeBox(const TrackBox& box) {
    return writeFloat(box.x) + " " + writeFloat(box.y) + " " + writeFloat(box.w) + " " +
           writeFloat(box.h);
}

std::string writeBool(bool value) { return value ? "1" : "0"; }

// The same for a double (seventeen digits always do).
std::string writeDouble(double value) {
    char text[40];
    for (int digits = 6;; ++digits) {
        std::snprintf(text, sizeof text, "%.*g", digits, value);
        if (digits == 17 || std::strtod(text, nullptr) == value) return text;
    }
}

// A whole text of count finite numbers, separated by spaces, each within its bounds.
bool readNumbers(const std::string& text, int count, const double* lo, const double* hi,
                 double* values) {
    std::istringstream in(text);
    for (int i = 0; i < count; ++i) {
        std::string word;
        if (!(in >> word)) return false;
        char* end = nullptr;
        values[i] = std::strtod(word.c_str(), &end);
        if (*end != '\0' || !std::isfinite(values[i]) || values[i] < lo[i] || values[i] > hi[i]) {
            return false;
        }
    }
    std::string extra;
    return !(in >> extra);
}

// The rest as x y z in desk mm and the roll in degrees: the eyes' depths the
// window view takes, across and up no farther than that, a roll of a half turn.
constexpr double kRestLow[4] = {-kFarthestEyeDepthMm, -kFarthestEyeDepthMm, kNearestEyeDepthMm,
                                -180.0};
constexpr double kRestHigh[4] = {kFarthestEyeDepthMm, kFarthestEyeDepthMm, kFarthestEyeDepthMm,
                                 180.0};

bool readPoseRest(const std::string& text, RememberedState& s) {
    double values[4];
    if (!readNumbers(text, 4, kRestLow, kRestHigh, values)) return false;
    s.poseRest.centre = {static_cast<float>(values[0]), static_cast<float>(values[1]),
                         static_cast<float>(values[2])};
    s.poseRest.rollDeg = values[3];
    return true;
}

std::string writePoseRest(const RememberedState& s) {
    const HeadRest& rest = s.poseRest;
    return writeFloat(rest.centre.x) + " " + writeFloat(rest.centre.y) + " " +
           writeFloat(rest.centre.z) + " " + writeDouble(rest.rollDeg);
}

bool readWindow(const std::string& text, RememberedState& s) {
    if (text == "unknown") {
        s.hasWindow = false;
        return true;
    }
    std::istringstream in(text);
    std::string words[4];
    std::string extra;
    if (!(in >> words[0] >> words[1] >> words[2] >> words[3]) || (in >> extra)) return false;
    s.hasWindow = true;
    return readInt(words[0], -kWindowLimit, kWindowLimit, s.windowX) &&
           readInt(words[1], -kWindowLimit, kWindowLimit, s.windowY) &&
           readInt(words[2], 1, kWindowLimit, s.windowWidth) &&
           readInt(words[3], 1, kWindowLimit, s.windowHeight);
}

std::string writeWindow(const RememberedState& s) {
    if (!s.hasWindow) return "unknown";
    return std::to_string(s.windowX) + " " + std::to_string(s.windowY) + " " +
           std::to_string(s.windowWidth) + " " + std::to_string(s.windowHeight);
}

// "none learned", or the five numbers of a learned colour (hue offset,
// reach, saturation floor, lightness band), within the lens's safe bounds.
constexpr const char* kNoneLearned = "none learned";
// Far beyond any bound: only here so that a huge number is refused as text.
constexpr int kColourNumberLimit = 999;

bool readLensColour(const std::string& text, colours::Lens lens,
                    std::optional<colours::LensColour>& colour) {
    if (text == kNoneLearned) {
        colour.reset();
        return true;
    }
    std::istringstream in(text);
    std::string words[5];
    std::string extra;
    if (!(in >> words[0] >> words[1] >> words[2] >> words[3] >> words[4]) || (in >> extra)) {
        return false;
    }
    colours::LensColour read;
    int* const parts[5] = {&read.hueCentre, &read.hueReach, &read.minSaturation, &read.lightLow,
                           &read.lightHigh};
    for (int i = 0; i < 5; ++i) {
        if (!readInt(words[i], -kColourNumberLimit, kColourNumberLimit, *parts[i])) return false;
    }
    if (!colours::withinSafeBounds(read, lens)) return false;
    colour = read;
    return true;
}

std::string writeLensColour(const std::optional<colours::LensColour>& colour) {
    if (!colour) return kNoneLearned;
    return std::to_string(colour->hueCentre) + " " + std::to_string(colour->hueReach) + " " +
           std::to_string(colour->minSaturation) + " " + std::to_string(colour->lightLow) + " " +
           std::to_string(colour->lightHigh);
}

#define LENS_COLOUR_FIELD(key, lens, member)                                            \
    Field {                                                                             \
        key, false, [](const RememberedState& s) { return writeLensColour(s.member); }, \
            [](const std::string& t, RememberedState& s) {                              \
                return readLensColour(t, colours::Lens::lens, s.member);                \
            }                                                                           \
    }
#define BOX_FIELD(key, member)                                                            \
    Field {                                                                               \
        key, true, [](const RememberedState& s) { return writeBox(s.member); },           \
            [](const std::string& t, RememberedState& s) { return readBox(t, s.member); } \
    }
#define INT_FIELD(key, member, lo, hi)                                                            \
    Field {                                                                                       \
        key, true, [](const RememberedState& s) { return std::to_string(s.member); },             \
            [](const std::string& t, RememberedState& s) { return readInt(t, lo, hi, s.member); } \
    }
// A flag a file need not have, written only when on.
#define LATER_FLAG_FIELD(key, member)                                                            \
    Field {                                                                                      \
        key, false, [](const RememberedState& s) { return writeBool(s.member); },                \
            [](const std::string& t, RememberedState& s) { return readBool(t, s.member); }, true \
    }
#define BOOL_FIELD(key, member)                                                            \
    Field {                                                                                \
        key, true, [](const RememberedState& s) { return writeBool(s.member); },           \
            [](const std::string& t, RememberedState& s) { return readBool(t, s.member); } \
    }

#define LATER_INT_FIELD(key, member, lo, hi)                                                      \
    Field {                                                                                       \
        key, false, [](const RememberedState& s) { return std::to_string(s.member); },            \
            [](const std::string& t, RememberedState& s) { return readInt(t, lo, hi, s.member); } \
    }
#define LATER_BOOL_FIELD(key, member)                                                      \
    Field {                                                                                \
        key, false, [](const RememberedState& s) { return writeBool(s.member); },          \
            [](const std::string& t, RememberedState& s) { return readBool(t, s.member); } \
    }

// In the order written. A later key that an older file lacks is added with
// required = false, the version staying the same.
// A plain array: it outlives every static destructor, as the exit path needs.
constexpr Field kFields[] = {
    BOX_FIELD("calibration-cyan", calibCyan),
    BOX_FIELD("calibration-red", calibRed),
    BOX_FIELD("calibration-glasses", calibGlasses),
    Field{"pose-rest", false, writePoseRest, readPoseRest},
    INT_FIELD("model", model, 0, 3),
    INT_FIELD("draw-mode", drawMode, 0, 1),
    INT_FIELD("eye-filter", eyeFilter, 0, kEyeFilterCount - 1),
    INT_FIELD("camera-output", cameraOutput, 0, 3),
    INT_FIELD("camera-filter", cameraFilter, 0, 2),
    BOOL_FIELD("animate", animate),
    BOOL_FIELD("lighting", lighting),
    BOOL_FIELD("centered", centered),
    BOOL_FIELD("smooth", smooth),
    BOOL_FIELD("glasses-tracker", glassesTracker),
    LATER_FLAG_FIELD("face-tracker", faceTracker),
    BOOL_FIELD("window-view", windowView),
    Field{"window", true, writeWindow, readWindow},
    LENS_COLOUR_FIELD("lens-colour-cyan", Cyan, lensColours.cyan),
    LENS_COLOUR_FIELD("lens-colour-red", Red, lensColours.red),
    LATER_INT_FIELD("stereo-output", stereoOutput, 0, stereo::kStereoOutputCount - 1),
    LATER_BOOL_FIELD("swap-eyes", swapEyes),
};

std::string trimmed(const std::string& text) {
    const std::size_t first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos) return "";
    return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

StateRead damaged(const std::string& why) {
    StateRead read;
    read.error = why;
    return read;
}

}  // namespace

bool operator==(const RememberedState& a, const RememberedState& b) {
    return stateText(a) == stateText(b);
}

std::string stateText(const RememberedState& state) {
    std::string text = "# anaglyph --remember: written by the viewer at each change\n";
    text += "version = " + std::to_string(kStateVersion) + "\n";
    for (const Field& field : kFields) {
        const std::string value = field.write(state);
        if (field.writtenOnlyOn && value == writeBool(false)) continue;
        text += std::string(field.key) + " = " + value + "\n";
    }
    return text;
}

StateRead parseStateText(const std::string& text) {
    // getline and the readers would take a NUL for an end or part of a value.
    if (text.find('\0') != std::string::npos) return damaged("a NUL byte");
    RememberedState state;
    std::vector<std::string> seen;
    bool versioned = false;
    std::istringstream lines(text);
    int number = 0;
    for (std::string line; std::getline(lines, line);) {
        ++number;
        line = trimmed(line);
        if (line.empty() || line.front() == '#') continue;
        const std::size_t equals = line.find('=');
        const std::string where = "line " + std::to_string(number) + ": ";
        if (equals == std::string::npos) return damaged(where + "not key = value");
        const std::string key = trimmed(line.substr(0, equals));
        const std::string value = trimmed(line.substr(equals + 1));
        for (const std::string& earlier : seen) {
            if (earlier == key) return damaged(where + key + " twice");
        }
        seen.push_back(key);
        if (key == "version") {
            int version = 0;
            if (!readInt(value, 0, kWindowLimit, version) || version != kStateVersion) {
                return damaged(where + "version " + value + ", not " +
                               std::to_string(kStateVersion));
            }
            versioned = true;
            continue;
        }
        const Field* field = nullptr;
        for (const Field& f : kFields) {
            if (key == f.key) field = &f;
        }
        if (field == nullptr) return damaged(where + "unknown key " + key);
        if (!field->read(value, state)) return damaged(where + "bad " + key + " " + value);
    }
    if (!versioned) return damaged("no version");
    for (const Field& field : kFields) {
        bool found = false;
        for (const std::string& key : seen) found = found || key == field.key;
        if (field.required && !found) return damaged("no " + std::string(field.key));
    }
    StateRead read;
    read.ok = true;
    read.state = state;
    return read;
}
