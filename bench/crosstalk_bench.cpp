// Crosstalk of every anaglyph method, modelled: the share of each eye's image
// that reaches the other eye through the glasses, on stereo pairs.
//
// Two leaks, as stereo/crosstalk.h defines them exactly. "Alone": the
// luminance (CIE Y) the left filter passes from the anaglyph of the right
// image alone, over what it passes from the anaglyph of the left image alone,
// summed over the image. "In the anaglyph": the per-pixel change the right
// image makes to what the left eye sees of the real anaglyph, summed as
// absolute values, over the same own light; it credits a mix for the light its
// negative weights cancel. Likewise into the right eye. Drawn values light
// the display's primaries at v^2.2.
//
// Two models of display and glasses (stereo/eye_filters.h):
//   measured: a CRT and REEL3D 7003 red/cyan glasses (Sanders & McAllister,
//     SPIE 5006, 2003), for the methods meant for red/cyan glasses and for
//     the red/green mask as such glasses see it;
//   ideal: the same CRT behind block lenses of each method's own colours,
//     where only the mix itself leaks (no measured data at hand for
//     amber/blue or green/magenta glasses).
//
//   crosstalk_bench [NAME LEFT_IMAGE RIGHT_IMAGE]...
// Without pairs: OpenCV's aloe pair from opencv-doc. scripts/crosstalk renders
// the viewer's own models from both eyes and passes them too.
#include <cmath>
#include <cstdio>
#include <opencv2/imgcodecs.hpp>
#include <string>
#include <vector>

#include "stereo/crosstalk.h"

namespace {

using namespace stereo;

constexpr const char* kAloeLeft = "/usr/share/doc/opencv-doc/examples/data/aloeL.jpg";
constexpr const char* kAloeRight = "/usr/share/doc/opencv-doc/examples/data/aloeR.jpg";

struct Pair {
    std::string name;
    cv::Mat left, right;  // BGR bytes, as imread gives them
};

struct Method {
    std::string value;
    const StereoMix* mix;
    Glasses glasses;
    bool measured;  // the measured red/cyan glasses suit it
};

std::vector<Method> allMethods() {
    std::vector<Method> methods;
    for (ColourMask mask : {ColourMask::RedGreen, ColourMask::RedCyan, ColourMask::FullColour}) {
        methods.push_back(
            {std::string("mask ") + maskValue(mask), &maskMix(mask), glassesFor(mask), true});
    }
    for (const AnaglyphMethodName& name : anaglyphMethodNames()) {
        const Glasses glasses = glassesFor(name.method);
        methods.push_back({name.value, &mixFor(name.method), glasses, glasses == Glasses::RedCyan});
    }
    return methods;
}

std::string percent(double share) {
    if (std::isinf(share)) return "inf";
    char text[32];
    std::snprintf(text, sizeof text, "%.1f%%", 100.0 * share);
    return text;
}

void printPair(const Pair& pair, const std::vector<Method>& methods) {
    std::printf("\n%s (%dx%d)\n", pair.name.c_str(), pair.left.cols, pair.left.rows);
    std::printf("  %-22s  %-27s  %-27s  %-27s\n", "", "measured, alone",
                "measured, in the anaglyph", "ideal, in the anaglyph");
    std::printf("  %-22s  %-13s %-13s  %-13s %-13s  %-13s %-13s\n", "method", "into left",
                "into right", "into left", "into right", "into left", "into right");
    const auto leaks = [&](const StereoMix& mix, const EyeFilters& filters, bool alone) {
        return alone ? leaksAlone(pair.left, pair.right, ChannelOrder::Bgr, mix, filters)
                     : leaksInAnaglyph(pair.left, pair.right, ChannelOrder::Bgr, mix, filters);
    };
    for (const Method& m : methods) {
        std::string cells[4] = {"-", "-", "-", "-"};
        if (m.measured) {
            const EyeLeaks alone = leaks(*m.mix, measuredRedCyanCrt(), true);
            const EyeLeaks mixed = leaks(*m.mix, measuredRedCyanCrt(), false);
            cells[0] = percent(alone.intoLeft);
            cells[1] = percent(alone.intoRight);
            cells[2] = percent(mixed.intoLeft);
            cells[3] = percent(mixed.intoRight);
        }
        const EyeLeaks ideal = leaks(*m.mix, idealFilters(m.glasses), false);
        std::printf("  %-22s  %-13s %-13s  %-13s %-13s  %-13s %-13s\n", m.value.c_str(),
                    cells[0].c_str(), cells[1].c_str(), cells[2].c_str(), cells[3].c_str(),
                    percent(ideal.intoLeft).c_str(), percent(ideal.intoRight).c_str());
    }
    // What the Dubois red/cyan mix is for: its leak into each eye against the
    // viewer's red/cyan and red/green masks', measured, both ways.
    const StereoMix& dubois = mixFor(AnaglyphMethod::RedCyanDubois);
    for (bool alone : {false, true}) {
        const EyeLeaks d = leaks(dubois, measuredRedCyanCrt(), alone);
        for (ColourMask mask : {ColourMask::RedCyan, ColourMask::RedGreen}) {
            const EyeLeaks m = leaks(maskMix(mask), measuredRedCyanCrt(), alone);
            std::printf("  red-cyan-dubois over mask %-9s %-17s into left %.2f, into right %.2f\n",
                        maskValue(mask),
                        alone ? "(alone):" : "(in the anaglyph):", d.intoLeft / m.intoLeft,
                        d.intoRight / m.intoRight);
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<Pair> pairs;
    if (argc == 1) {
        pairs.push_back({"aloe", cv::imread(kAloeLeft), cv::imread(kAloeRight)});
    } else if ((argc - 1) % 3 != 0) {
        std::fprintf(stderr, "usage: %s [NAME LEFT_IMAGE RIGHT_IMAGE]...\n", argv[0]);
        return 2;
    } else {
        for (int i = 1; i + 2 < argc; i += 3) {
            pairs.push_back({argv[i], cv::imread(argv[i + 1]), cv::imread(argv[i + 2])});
        }
    }
    const std::vector<Method> methods = allMethods();
    std::printf("leak: share of one eye's image seen by the other eye, in luminance\n");
    for (const Pair& pair : pairs) {
        if (pair.left.empty() || pair.right.empty() || pair.left.size() != pair.right.size()) {
            std::fprintf(stderr, "%s: the two images are missing or differ in size\n",
                         pair.name.c_str());
            return 1;
        }
        printPair(pair, methods);
    }
    return 0;
}
