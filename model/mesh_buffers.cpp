// GL 1.5 entry points (buffer objects) come straight from Mesa's libGL.
#define GL_GLEXT_PROTOTYPES 1
#include "model/mesh_buffers.h"

#include <GL/glext.h>

namespace {

// Offsets into a bound buffer are passed where GL takes a pointer.
const void* bufferOffset(std::size_t bytes) { return reinterpret_cast<const void*>(bytes); }

template <typename T>
std::size_t bytesOf(const std::vector<T>& values) {
    return values.size() * sizeof(T);
}

}  // namespace

// The old buffers go first and m_indexCount is set last, so a false return at any point leaves
// ready() false and draw() doing nothing.
bool MeshBuffers::upload(const ModelMesh& mesh) {
    release();
    if (mesh.indices.empty()) return false;
    // Byte offsets of the three blocks: 4 vertices give 48 bytes of positions, 48 of normals and
    // 32 of texture coordinates, so the normals start at 48, the texture coordinates at 96, and
    // total is 128.
    m_normalOffset = bytesOf(mesh.positions);
    m_texCoordOffset = m_normalOffset + bytesOf(mesh.normals);
    const std::size_t total = m_texCoordOffset + bytesOf(mesh.texCoords);
    glGenBuffers(1, &m_vertexBuffer);
    glBindBuffer(GL_ARRAY_BUFFER, m_vertexBuffer);
    // A null pointer only reserves the storage; the three glBufferSubData calls below fill it
    // block by block.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(total), nullptr, GL_STATIC_DRAW);
    // Asked rather than read from glGetError, whose queue check_gl_error reports.
    GLint vertexBytes = 0;
    glGetBufferParameteriv(GL_ARRAY_BUFFER, GL_BUFFER_SIZE, &vertexBytes);
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytesOf(mesh.positions)),
                    mesh.positions.data());
    glBufferSubData(GL_ARRAY_BUFFER, static_cast<GLintptr>(m_normalOffset),
                    static_cast<GLsizeiptr>(bytesOf(mesh.normals)), mesh.normals.data());
    glBufferSubData(GL_ARRAY_BUFFER, static_cast<GLintptr>(m_texCoordOffset),
                    static_cast<GLsizeiptr>(bytesOf(mesh.texCoords)), mesh.texCoords.data());
    glBindBuffer(GL_ARRAY_BUFFER, 0);

    glGenBuffers(1, &m_indexBuffer);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_indexBuffer);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(bytesOf(mesh.indices)),
                 mesh.indices.data(), GL_STATIC_DRAW);
    GLint indexBytes = 0;
    glGetBufferParameteriv(GL_ELEMENT_ARRAY_BUFFER, GL_BUFFER_SIZE, &indexBytes);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);

    // A buffer whose reported size differs from what was asked did not get its storage; either one
    // failing drops both.
    if (static_cast<std::size_t>(vertexBytes) != total ||
        static_cast<std::size_t>(indexBytes) != bytesOf(mesh.indices)) {
        release();
        return false;
    }
    m_indexCount = static_cast<GLsizei>(mesh.indices.size());
    return true;
}

// Zeroed names make a second call delete nothing, and the zero count turns ready() false. The
// offsets may keep their old values, as draw() returns before using them.
void MeshBuffers::release() {
    if (m_vertexBuffer != 0) glDeleteBuffers(1, &m_vertexBuffer);
    if (m_indexBuffer != 0) glDeleteBuffers(1, &m_indexBuffer);
    m_vertexBuffer = 0;
    m_indexBuffer = 0;
    m_indexCount = 0;
}

void MeshBuffers::draw() const {
    if (!ready()) return;
    glBindBuffer(GL_ARRAY_BUFFER, m_vertexBuffer);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_indexBuffer);
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_NORMAL_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    // With an array buffer bound, the pointer arguments are byte offsets into it; stride 0 means
    // the elements are tightly packed.
    glVertexPointer(3, GL_FLOAT, 0, bufferOffset(0));
    glNormalPointer(GL_FLOAT, 0, bufferOffset(m_normalOffset));
    glTexCoordPointer(2, GL_FLOAT, 0, bufferOffset(m_texCoordOffset));
    glDrawElements(GL_TRIANGLES, m_indexCount, GL_UNSIGNED_INT, bufferOffset(0));
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    glDisableClientState(GL_NORMAL_ARRAY);
    glDisableClientState(GL_VERTEX_ARRAY);
    // If these stayed bound, GL would take client-memory pointers passed by later drawing code as
    // offsets into this mesh.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
}
