// What the stereo outputs cost a frame: the viewer itself at 1280x720 drawing
// a solid, lit teapot with the camera panel, in batches that take turns (the
// colour masks, then each other choice, again and again), so that the
// machine's load falls on every choice alike. Each frame is timed from the
// start of its drawing to the end of its swap (glFinish after the swap); the
// median frame of every choice is printed, and the median over the rounds of
// each choice's batch against the colour masks' batch beside it.
//
//   stereo_bench [ROUNDS]     (default 15; run under xvfb-run -s "-screen 0 1920x1080x24")
#include <GL/freeglut.h>
#include <sched.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "app/app.h"

namespace {

constexpr int kWidth = 1280;
constexpr int kHeight = 720;
constexpr int kFramesPerBatch = 10;
constexpr int kFrameStepMillis = 16;
constexpr int kRedCyanFilter = 1;
constexpr int kRedCyanDuboisFilter = 3;
constexpr int kAmberBlueDuboisFilter = 6;

struct Choice {
    const char* name;
    int filter;
    stereo::StereoOutput output;
};
// The first is the colour masks that every other is set against.
const Choice kChoices[] = {
    {"--filter red-cyan (colour masks)", kRedCyanFilter, stereo::StereoOutput::Anaglyph},
    {"--filter red-cyan-dubois", kRedCyanDuboisFilter, stereo::StereoOutput::Anaglyph},
    {"--filter amber-blue-dubois", kAmberBlueDuboisFilter, stereo::StereoOutput::Anaglyph},
    {"--stereo side-by-side", kRedCyanFilter, stereo::StereoOutput::SideBySide},
    {"--stereo rows", kRedCyanFilter, stereo::StereoOutput::Rows},
    {"--stereo left", kRedCyanFilter, stereo::StereoOutput::Left},
};
constexpr int kChoiceCount = sizeof kChoices / sizeof kChoices[0];

using Clock = std::chrono::steady_clock;

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : 0.5 * (values[n / 2 - 1] + values[n / 2]);
}

}  // namespace

int main(int argc, char** argv) {
    glutInit(&argc, argv);
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 15;
    glutInitDisplayMode(GLUT_RGB | GLUT_DOUBLE | GLUT_DEPTH);
    glutInitWindowSize(kWidth, kHeight);
    glutCreateWindow("stereo bench");
    std::printf("GL: %s, %dx%d\n", reinterpret_cast<const char*>(glGetString(GL_RENDERER)),
                glutGet(GLUT_WINDOW_WIDTH), glutGet(GLUT_WINDOW_HEIGHT));

    App app;
    std::ostringstream discarded;  // fps, head-offset and no-capture lines
    app.m_out = &discarded;
    app.m_err = &discarded;
    app.m_realCamera.m_err = &discarded;
    app.m_realCamera.m_out = &discarded;
    int clockMillis = 1000;
    app.m_elapsedMillis = [&clockMillis] { return clockMillis; };
    app.setup_gl();
    app.resize(kWidth, kHeight);
    app.set_model(0);
    app.set_draw_mode(1);
    app.m_animate = false;
    app.m_angle = 30.0f;

    std::vector<std::vector<double>> frames(kChoiceCount);  // ms, every frame
    std::vector<std::vector<double>> ratios(kChoiceCount);  // batch medians over the masks'
    for (int round = 0; round < rounds; ++round) {
        double masks = 0.0;
        for (int c = 0; c < kChoiceCount; ++c) {
            app.set_eye_filter(kChoices[c].filter);
            app.set_stereo_output(static_cast<int>(kChoices[c].output));
            std::vector<double> batch;
            for (int i = -1; i < kFramesPerBatch; ++i) {  // frame -1 settles the choice
                const Clock::time_point start = Clock::now();
                clockMillis += kFrameStepMillis;
                app.draw_frame(app.now_millis());
                glutSwapBuffers();
                glFinish();
                const double ms =
                    std::chrono::duration<double, std::milli>(Clock::now() - start).count();
                if (i >= 0) batch.push_back(ms);
            }
            frames[c].insert(frames[c].end(), batch.begin(), batch.end());
            const double batchMedian = median(batch);
            if (c == 0) masks = batchMedian;
            ratios[c].push_back(batchMedian / masks);
        }
    }
    cpu_set_t cpus;
    CPU_ZERO(&cpus);
    const int cores = sched_getaffinity(0, sizeof cpus, &cpus) == 0 ? CPU_COUNT(&cpus) : 0;
    std::printf("%d rounds of %d frames each, on %d cores\n", rounds, kFramesPerBatch, cores);
    for (int c = 0; c < kChoiceCount; ++c) {
        std::printf("  %-34s frame p50 %6.2f ms   %.2fx the colour masks (median of rounds)\n",
                    kChoices[c].name, median(frames[c]), median(ratios[c]));
    }
    return 0;
}
