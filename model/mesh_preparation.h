#pragma once

#include <vector>

#include "model/model_mesh.h"

// Turns the meshes of a model file into what the viewer draws, without any
// GL call, so tests and the fuzzer run it directly:
//  - joins every part's triangles (indices out of a part's range are dropped,
//    vertices no triangle uses are left out);
//  - rejects coordinates that are not finite or too large, and a model with
//    no triangles or no size;
//  - centres the bounding box on the origin and scales it to the teapot's
//    bounding-box diagonal;
//  - turns it half round the vertical axis, so that a model's front (+z, as
//    glTF defines it) faces the viewer, who looks along +z;
//  - keeps unit normals the part has, and computes the others from the
//    triangles (area-weighted, so flat faces stay flat where the file does
//    not share their vertices);
//  - keeps the part's texture coordinates (flipped to the texture's rows),
//    and projects the others from the front: the image upright and not
//    mirrored as the viewer sees the model at rest.
MeshResult prepareMesh(const std::vector<MeshPart>& parts);

// Limits a file must stay within.
constexpr float kMaxCoordinate = 1e12f;  // beyond this a coordinate comes from a corrupt file
// glDrawElements counts indices in a GLsizei.
constexpr std::size_t kMaxIndices = 0x7fffffff;
