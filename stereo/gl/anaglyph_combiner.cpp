// The combining pass: its shaders, their uniforms, and a quad over the whole window drawn with
// every state that could touch it (depth, lighting, line mode, the colour mask) set aside.
#include "stereo/gl/anaglyph_combiner.h"

#include "stereo/gl/gl_extensions.h"

namespace stereo {

namespace {

// Fixed-function vertices through: the quad is given in clip coordinates.
const char* const kVertexSource = R"(#version 120
void main() {
    gl_TexCoord[0] = gl_MultiTexCoord0;
    gl_Position = gl_Vertex;
}
)";

const char* const kFragmentSource = R"(#version 120
uniform sampler2D leftEye;
uniform sampler2D rightEye;
uniform mat3 leftMatrix;
uniform mat3 rightMatrix;
uniform float redGamma;
uniform int interleave;
uniform float leftParity;
void main() {
    vec3 left = texture2D(leftEye, gl_TexCoord[0].st).rgb;
    vec3 right = texture2D(rightEye, gl_TexCoord[0].st).rgb;
    vec3 colour;
    if (interleave != 0) {
        colour = mod(floor(gl_FragCoord.y), 2.0) == leftParity ? left : right;
    } else {
        colour = clamp(leftMatrix * left + rightMatrix * right, 0.0, 1.0);
        if (redGamma != 1.0) colour.r = pow(colour.r, 1.0 / redGamma);
    }
    gl_FragColor = vec4(colour, 1.0);
}
)";

// The first line of a shader's or program's log: enough to say what failed.
std::string firstLine(const std::string& log) {
    const std::size_t end = log.find('\n');
    return end == std::string::npos ? log : log.substr(0, end);
}

std::string compile(GLenum kind, const std::string& source, GLuint& shader) {
    shader = glCreateShader(kind);
    const char* text = source.c_str();
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok == GL_TRUE) return "";
    char log[512] = {0};
    glGetShaderInfoLog(shader, sizeof log - 1, nullptr, log);
    glDeleteShader(shader);
    shader = 0;
    const std::string what = kind == GL_VERTEX_SHADER ? "vertex" : "fragment";
    return "the " + what + " shader does not compile: " + firstLine(log);
}

}  // namespace

AnaglyphCombiner::~AnaglyphCombiner() { release(); }

const char* AnaglyphCombiner::fragmentSource() { return kFragmentSource; }

std::string AnaglyphCombiner::build(const std::string& fragment) {
    if (ready()) return "";
    const std::string missing = missingFramebufferOrShaders();
    if (!missing.empty()) return missing;
    GLuint vertexShader = 0;
    GLuint fragmentShader = 0;
    std::string error = compile(GL_VERTEX_SHADER, kVertexSource, vertexShader);
    if (error.empty()) error = compile(GL_FRAGMENT_SHADER, fragment, fragmentShader);
    if (!error.empty()) {
        if (vertexShader != 0) glDeleteShader(vertexShader);
        return error;
    }
    const GLuint program = glCreateProgram();
    glAttachShader(program, vertexShader);
    glAttachShader(program, fragmentShader);
    glLinkProgram(program);
    glDeleteShader(vertexShader);  // flagged: they go with the program
    glDeleteShader(fragmentShader);
    GLint ok = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (ok != GL_TRUE) {
        char log[512] = {0};
        glGetProgramInfoLog(program, sizeof log - 1, nullptr, log);
        glDeleteProgram(program);
        return "the combining shaders do not link: " + firstLine(log);
    }
    m_program = program;
    glUseProgram(m_program);
    glUniform1i(glGetUniformLocation(m_program, "leftEye"), 0);
    glUniform1i(glGetUniformLocation(m_program, "rightEye"), 1);
    glUseProgram(0);
    return "";
}

void AnaglyphCombiner::release() {
    if (m_program != 0) glDeleteProgram(m_program);
    m_program = 0;
}

void AnaglyphCombiner::combine(GLuint leftTexture, GLuint rightTexture, const StereoMix& mix,
                               int width, int height) const {
    glUseProgram(m_program);
    // The matrices come row by row; GL_TRUE turns them into GLSL's columns.
    glUniformMatrix3fv(glGetUniformLocation(m_program, "leftMatrix"), 1, GL_TRUE,
                       mix.left[0].data());
    glUniformMatrix3fv(glGetUniformLocation(m_program, "rightMatrix"), 1, GL_TRUE,
                       mix.right[0].data());
    glUniform1f(glGetUniformLocation(m_program, "redGamma"), mix.redGamma);
    glUniform1i(glGetUniformLocation(m_program, "interleave"), 0);
    draw(leftTexture, rightTexture, width, height);
}

void AnaglyphCombiner::interleaveRows(GLuint leftTexture, GLuint rightTexture, int leftParity,
                                      int width, int height) const {
    glUseProgram(m_program);
    glUniform1i(glGetUniformLocation(m_program, "interleave"), 1);
    glUniform1f(glGetUniformLocation(m_program, "leftParity"), static_cast<float>(leftParity));
    draw(leftTexture, rightTexture, width, height);
}

void AnaglyphCombiner::draw(GLuint leftTexture, GLuint rightTexture, int width, int height) const {
    glPushAttrib(GL_ENABLE_BIT | GL_POLYGON_BIT | GL_VIEWPORT_BIT | GL_COLOR_BUFFER_BIT |
                 GL_DEPTH_BUFFER_BIT | GL_TEXTURE_BIT | GL_SCISSOR_BIT);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_LIGHTING);
    glDisable(GL_CULL_FACE);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glViewport(0, 0, width, height);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, rightTexture);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, leftTexture);
    glBegin(GL_QUADS);
    glTexCoord2f(0.0f, 0.0f);
    glVertex2f(-1.0f, -1.0f);
    glTexCoord2f(1.0f, 0.0f);
    glVertex2f(1.0f, -1.0f);
    glTexCoord2f(1.0f, 1.0f);
    glVertex2f(1.0f, 1.0f);
    glTexCoord2f(0.0f, 1.0f);
    glVertex2f(-1.0f, 1.0f);
    glEnd();
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, 0);
    glActiveTexture(GL_TEXTURE0);
    glPopAttrib();
    glUseProgram(0);
}

}  // namespace stereo
