// How a large model file fares: load time of a generated 1,000,000-triangle
// binary STL, and the viewer's frame rate with it in both anaglyph passes
// divided by that of a bare buffer-object draw of the same arrays.
//
//   model_bench [TRIANGLES]        (default 1000000; run under xvfb-run)
//
// The bare loop draws the same arrays as many times per frame as the viewer
// does (twice, one pass per eye, with the colour masks and the depth clear
// between), with nothing else: no tracker poll, no camera panel, no matrices.
// Batches of the two alternate, side by side, so the machine's load falls on
// both; the ratio of each pair of batches is printed, and their median.
#define GL_GLEXT_PROTOTYPES 1
#include <GL/freeglut.h>
#include <GL/glext.h>
#include <GL/glu.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/app.h"
#include "model/model_loader.h"

namespace {

constexpr int kWidth = 1024;
constexpr int kHeight = 576;
constexpr int kBatches = 7;
constexpr int kFramesPerBatch = 4;
constexpr int kFrameStepMillis = 16;

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// A sphere of stacks x slices quads, two triangles each, as a binary STL.
void writeSphereStl(const std::string& path, long triangles) {
    const int slices = static_cast<int>(std::sqrt(triangles));
    const int stacks = static_cast<int>(triangles / (2L * slices));
    const std::uint32_t count = static_cast<std::uint32_t>(2L * slices * stacks);
    std::ofstream out(path, std::ios::binary);
    std::string header(80, ' ');
    out.write(header.data(), 80);
    out.write(reinterpret_cast<const char*>(&count), 4);
    const auto point = [&](int stack, int slice, float* p) {
        const double theta = M_PI * stack / stacks;
        const double phi = 2 * M_PI * slice / slices;
        p[0] = float(std::sin(theta) * std::cos(phi));
        p[1] = float(std::cos(theta));
        p[2] = float(std::sin(theta) * std::sin(phi));
    };
    std::vector<char> facet(50, 0);
    for (int stack = 0; stack < stacks; ++stack) {
        for (int slice = 0; slice < slices; ++slice) {
            float c[4][3];
            point(stack, slice, c[0]);
            point(stack + 1, slice, c[1]);
            point(stack + 1, slice + 1, c[2]);
            point(stack, slice + 1, c[3]);
            constexpr int kHalves[2][3] = {{0, 1, 2}, {0, 2, 3}};
            for (const auto& tri : kHalves) {
                float values[12] = {};  // the facet normal stays 0: the viewer computes it
                for (int k = 0; k < 3; ++k) {
                    for (int axis = 0; axis < 3; ++axis) values[3 + 3 * k + axis] = c[tri[k]][axis];
                }
                std::copy_n(reinterpret_cast<const char*>(values), 48, facet.data());
                out.write(facet.data(), 50);
            }
        }
    }
}

// The viewer's eyes at rest: 5 units behind the model, half the eye
// separation to each side, looking at the focal point. The same pixels are
// then filled as by the viewer.
constexpr double kLeftEyeX = 0.165;
void lookFrom(double eyeX) {
    glLoadIdentity();
    gluLookAt(eyeX, 0, -5, 0, 0, 5, 0, 1, 0);
}

// The same arrays in buffers of the bench's own, drawn with nothing around them.
struct BareDraw {
    GLuint vertices = 0;
    GLuint indices = 0;
    GLsizei count = 0;
    std::size_t normalsAt = 0;

    explicit BareDraw(const ModelMesh& mesh) {
        count = static_cast<GLsizei>(mesh.indices.size());
        normalsAt = mesh.positions.size() * sizeof(float);
        glGenBuffers(1, &vertices);
        glBindBuffer(GL_ARRAY_BUFFER, vertices);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(2 * normalsAt), nullptr, GL_STATIC_DRAW);
        glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(normalsAt), mesh.positions.data());
        glBufferSubData(GL_ARRAY_BUFFER, GLintptr(normalsAt), GLsizeiptr(normalsAt),
                        mesh.normals.data());
        glGenBuffers(1, &indices);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indices);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(count * sizeof(std::uint32_t)),
                     mesh.indices.data(), GL_STATIC_DRAW);
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    }

    void frame() const {
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glBindBuffer(GL_ARRAY_BUFFER, vertices);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indices);
        glEnableClientState(GL_VERTEX_ARRAY);
        glEnableClientState(GL_NORMAL_ARRAY);
        glVertexPointer(3, GL_FLOAT, 0, nullptr);
        glNormalPointer(GL_FLOAT, 0, reinterpret_cast<const void*>(normalsAt));
        glColorMask(GL_TRUE, GL_FALSE, GL_FALSE, GL_TRUE);
        lookFrom(kLeftEyeX);
        glDrawElements(GL_TRIANGLES, count, GL_UNSIGNED_INT, nullptr);
        glClear(GL_DEPTH_BUFFER_BIT);
        glColorMask(GL_FALSE, GL_TRUE, GL_TRUE, GL_TRUE);
        lookFrom(-kLeftEyeX);
        glDrawElements(GL_TRIANGLES, count, GL_UNSIGNED_INT, nullptr);
        glLoadIdentity();
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        glDisableClientState(GL_NORMAL_ARRAY);
        glDisableClientState(GL_VERTEX_ARRAY);
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    }
};

template <typename Frame>
double framesPerSecond(Frame frame) {
    const Clock::time_point start = Clock::now();
    for (int i = 0; i < kFramesPerBatch; ++i) {
        frame();
        glutSwapBuffers();
        glFinish();
    }
    return kFramesPerBatch / secondsSince(start);
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    glutInit(&argc, argv);
    const long triangles = argc > 1 ? std::atol(argv[1]) : 1000000;
    const std::string path = "/tmp/model_bench_" + std::to_string(getpid()) + ".stl";
    writeSphereStl(path, triangles);

    const Clock::time_point loadStart = Clock::now();
    MeshResult loaded = loadModelFile(path);
    const double loadSeconds = secondsSince(loadStart);
    std::remove(path.c_str());
    if (!loaded.ok()) {
        std::fprintf(stderr, "%s\n", modelLoadMessage(path, loaded.error).c_str());
        return 1;
    }
    std::printf("model: %zu triangles, %zu vertices; load %.2f s (Assimp and preparation)\n",
                loaded.mesh.triangleCount(), loaded.mesh.vertexCount(), loadSeconds);

    glutInitDisplayMode(GLUT_RGB | GLUT_DOUBLE | GLUT_DEPTH);
    glutInitWindowSize(kWidth, kHeight);
    glutCreateWindow("model bench");
    std::printf("GL: %s\n", reinterpret_cast<const char*>(glGetString(GL_RENDERER)));

    App app;
    std::ostringstream discarded;  // fps, head-offset and no-capture lines
    app.m_out = &discarded;
    app.m_realCamera.m_err = &discarded;
    app.m_realCamera.m_out = &discarded;
    int clockMillis = 1000;
    app.m_elapsedMillis = [&clockMillis] { return clockMillis; };
    app.setup_gl();
    app.resize(kWidth, kHeight);
    const BareDraw bare(loaded.mesh);
    app.m_modelMesh = std::move(loaded.mesh);
    if (!app.upload_model()) {
        std::fprintf(stderr, "the GL could not take the model\n");
        return 1;
    }
    // The viewer as a user would run it on this model: red/cyan, solid, lit,
    // turning, with the camera panel.
    app.m_model = kLoadedModel;
    app.set_eye_filter(1);
    app.set_draw_mode(1);

    const auto viewerFrame = [&] {
        clockMillis += kFrameStepMillis;
        app.draw_frame(app.now_millis());
        glPolygonMode(GL_FRONT_AND_BACK, app.m_polygonMode);
    };
    viewerFrame();  // the first frames warm caches up
    bare.frame();
    std::vector<double> ratios;
    std::printf("batch  viewer fps  bare fps  ratio\n");
    for (int batch = 0; batch < kBatches; ++batch) {
        const double viewer = framesPerSecond(viewerFrame);
        const double plain = framesPerSecond([&] { bare.frame(); });
        ratios.push_back(viewer / plain);
        std::printf("%5d  %10.2f  %8.2f  %5.3f\n", batch, viewer, plain, viewer / plain);
    }
    std::printf(
        "median ratio viewer / bare VBO draw: %.3f (1.00: the viewer adds nothing to the"
        " draw itself)\n",
        median(ratios));
    return 0;
}
