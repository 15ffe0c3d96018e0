#pragma once

#include <functional>
#include <string>

#include "model/model_mesh.h"

// Reads a model file (whatever Assimp reads: OBJ, STL, PLY, glTF 2.0 and GLB,
// and more) and prepares it for drawing. On failure the mesh is empty and the
// error a short reason such as "no such file" or "no triangles". onSlow is
// called once if the reading takes longer than a second.
MeshResult loadModelFile(const std::string& path, const std::function<void()>& onSlow = {});

// The line that tells the user, during a slow read, what is going on.
std::string modelReadingNotice(const std::string& path);

// The line a user sees when a model file cannot be used.
std::string modelLoadMessage(const std::string& path, const std::string& reason);

// A model's entry under "Model Type": the file's base name, in Latin-1 for GLUT's menu font.
std::string modelMenuLabel(const std::string& path);
