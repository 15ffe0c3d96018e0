// The built-in models (teapot, box and table) and which one "Model Type" draws.
#include "app/draw/models.h"

#include <GL/freeglut.h>

#include "app/options/viewer_options.h"
#include "model/teapot_size.h"

namespace {

constexpr GLfloat kBoxCorners[8][3] = {
    {-0.5f, -0.5f, -0.5f}, {-0.5f, -0.5f, 0.5f}, {-0.5f, 0.5f, 0.5f}, {-0.5f, 0.5f, -0.5f},
    {0.5f, -0.5f, -0.5f},  {0.5f, -0.5f, 0.5f},  {0.5f, 0.5f, 0.5f},  {0.5f, 0.5f, -0.5f},
};

struct BoxFace {
    GLfloat normal[3];
    int corners[4];  // counter-clockwise seen from outside
};

constexpr BoxFace kBoxFaces[6] = {
    {{-1.0f, 0.0f, 0.0f}, {0, 1, 2, 3}}, {{0.0f, 1.0f, 0.0f}, {3, 2, 6, 7}},
    {{1.0f, 0.0f, 0.0f}, {7, 6, 5, 4}},  {{0.0f, -1.0f, 0.0f}, {4, 5, 1, 0}},
    {{0.0f, 0.0f, 1.0f}, {5, 6, 2, 1}},  {{0.0f, 0.0f, -1.0f}, {7, 4, 0, 3}},
};

// By the corner's place in its face: every face shows the whole camera image.
constexpr GLfloat kFaceTexCoords[4][2] = {{0.0f, 0.0f}, {0.0f, 1.0f}, {1.0f, 1.0f}, {1.0f, 0.0f}};

// The table is modelled in centimetre-like units and drawn a hundredth of that.
constexpr GLfloat kTableScale = 0.01f;
constexpr GLfloat kTopY = -1.5f;
constexpr GLfloat kTopSize[3] = {150.0f, 3.0f, 80.0f};
constexpr GLfloat kLegsY = -38.0f;
constexpr GLfloat kLegSize[3] = {5.0f, 70.0f, 5.0f};
constexpr GLfloat kLegPlaces[4][2] = {
    // x, z: the outer faces flush with the top's edges
    {-72.5f, 37.5f},
    {72.5f, 37.5f},
    {-72.5f, -37.5f},
    {72.5f, -37.5f},
};

constexpr double kTeapotSize = 1.0;

// The boxes the built-in models fill, as drawn below.
constexpr Bounds kTeapotBounds{
    {-1.5f, -0.5f * kTeapotExtentY, -0.5f * kTeapotExtentZ},
    {kTeapotExtentX - 1.5f, 0.5f * kTeapotExtentY, 0.5f * kTeapotExtentZ}};
constexpr Bounds kBoxBounds{{-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}};
constexpr Bounds kTableBounds{{-0.75f, -0.73f, -0.4f}, {0.75f, 0.0f, 0.4f}};

}  // namespace

void drawModelOfType(int model, const MeshBuffers& loaded) {
    glColor3f(1.0f, 1.0f, 1.0f);
    switch (model) {
        case 1:
            drawBox();
            break;
        case 2:
            drawTable();
            break;
        case kLoadedModel:
            if (loaded.ready()) {
                loaded.draw();
            } else {
                drawTeapot();  // no file was loaded: as any other unknown value
            }
            break;
        default:
            drawTeapot();
            break;
    }
}

Bounds modelBoundsOf(int model, const MeshBuffers& loaded, const Bounds& loadedBounds) {
    switch (model) {
        case 1:
            return kBoxBounds;
        case 2:
            return kTableBounds;
        case kLoadedModel:
            if (loaded.ready()) return loadedBounds;
            return kTeapotBounds;
        default:
            return kTeapotBounds;
    }
}

void drawBox() {
    for (int face = 5; face >= 0; --face) {
        glBegin(GL_QUADS);
        glNormal3fv(kBoxFaces[face].normal);
        for (int corner = 0; corner < 4; ++corner) {
            glTexCoord2f(kFaceTexCoords[corner][0], kFaceTexCoords[corner][1]);
            glVertex3fv(kBoxCorners[kBoxFaces[face].corners[corner]]);
        }
        glEnd();
    }
}

void drawTable() {
    glPushMatrix();
    glScalef(kTableScale, kTableScale, kTableScale);

    glPushMatrix();
    glTranslatef(0.0f, kTopY, 0.0f);
    glScalef(kTopSize[0], kTopSize[1], kTopSize[2]);
    drawBox();
    glPopMatrix();

    glPushMatrix();
    glTranslatef(0.0f, kLegsY, 0.0f);
    for (const auto& place : kLegPlaces) {
        glPushMatrix();
        glTranslatef(place[0], 0.0f, place[1]);
        glScalef(kLegSize[0], kLegSize[1], kLegSize[2]);
        drawBox();
        glPopMatrix();
    }
    glPopMatrix();

    glPopMatrix();
}

void drawTeapot() { glutSolidTeapot(kTeapotSize); }
