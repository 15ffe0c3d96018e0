#pragma once

#include <GL/gl.h>

#include <cstddef>

#include "model/model_mesh.h"

// A prepared mesh in GL 1.5 buffer objects: one array buffer with the
// positions, normals and texture coordinates one after the other, and one
// index buffer. Drawing is a single glDrawElements, so a mesh of millions of
// triangles stays interactive. Needs a current GL context for every call.
class MeshBuffers {
  public:
    MeshBuffers() = default;
    ~MeshBuffers() = default;  // like the camera texture, left to the process end
    MeshBuffers(const MeshBuffers&) = delete;
    MeshBuffers& operator=(const MeshBuffers&) = delete;

    // Replaces what was uploaded before. False (and nothing to draw) when GL
    // could not take the arrays, such as when it runs out of memory.
    bool upload(const ModelMesh& mesh);
    void release();
    bool ready() const { return m_indexCount > 0; }
    std::size_t triangleCount() const { return static_cast<std::size_t>(m_indexCount) / 3; }

    // Draws the triangles with the current colour, material, polygon mode and
    // texture state; leaves the vertex arrays disabled and no buffer bound.
    void draw() const;

  private:
    GLuint m_vertexBuffer = 0;
    GLuint m_indexBuffer = 0;
    GLsizei m_indexCount = 0;
    std::size_t m_normalOffset = 0;    // bytes into the array buffer
    std::size_t m_texCoordOffset = 0;  // bytes into the array buffer
};
