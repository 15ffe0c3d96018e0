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

// One source, three programs: a define after the version line picks the
// rows, or the mix with or without its red gamma, so that no pixel runs a
// branch it does not need.
const char* const kFragmentSource = R"(#version 120
uniform sampler2D leftEye;
uniform sampler2D rightEye;
#ifdef ROWS
uniform float leftParity;
void main() {
    vec2 at = gl_TexCoord[0].st;
    bool leftRow = mod(floor(gl_FragCoord.y), 2.0) == leftParity;
    gl_FragColor = vec4(leftRow ? texture2D(leftEye, at).rgb : texture2D(rightEye, at).rgb, 1.0);
}
#else
uniform mat3 leftMatrix;
uniform mat3 rightMatrix;
uniform float redGamma;
void main() {
    vec2 at = gl_TexCoord[0].st;
    vec3 left = texture2D(leftEye, at).rgb;
    vec3 right = texture2D(rightEye, at).rgb;
    vec3 colour = clamp(leftMatrix * left + rightMatrix * right, 0.0, 1.0);
#ifdef RED_GAMMA
    colour.r = pow(colour.r, 1.0 / redGamma);
#endif
    gl_FragColor = vec4(colour, 1.0);
}
#endif
)";

// Each program's define, in AnaglyphCombiner's order of programs.
const char* const kDefines[] = {"", "#define RED_GAMMA\n", "#define ROWS\n"};

// The source with a define after its first line, where GLSL wants #version alone.
std::string withDefine(const std::string& source, const char* define) {
    const std::size_t lineEnd = source.find('\n');
    if (lineEnd == std::string::npos) return source;
    return source.substr(0, lineEnd + 1) + define + source.substr(lineEnd + 1);
}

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
    for (int program = 0; program < kPrograms; ++program) {
        const std::string error = link(withDefine(fragment, kDefines[program]), m_program[program]);
        if (!error.empty()) {
            release();
            return error;
        }
    }
    return "";
}

std::string AnaglyphCombiner::link(const std::string& fragment, GLuint& program) {
    GLuint vertexShader = 0;
    GLuint fragmentShader = 0;
    std::string error = compile(GL_VERTEX_SHADER, kVertexSource, vertexShader);
    if (error.empty()) error = compile(GL_FRAGMENT_SHADER, fragment, fragmentShader);
    if (!error.empty()) {
        if (vertexShader != 0) glDeleteShader(vertexShader);
        return error;
    }
    program = glCreateProgram();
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
        program = 0;
        return "the combining shaders do not link: " + firstLine(log);
    }
    glUseProgram(program);
    glUniform1i(glGetUniformLocation(program, "leftEye"), 0);
    glUniform1i(glGetUniformLocation(program, "rightEye"), 1);
    glUseProgram(0);
    return "";
}

void AnaglyphCombiner::release() {
    for (GLuint& program : m_program) {
        if (program != 0) glDeleteProgram(program);
        program = 0;
    }
}

void AnaglyphCombiner::combine(GLuint leftTexture, GLuint rightTexture, const StereoMix& mix,
                               int width, int height) const {
    const GLuint program = m_program[mix.redGamma != 1.0f ? kRedGammaProgram : kMixProgram];
    glUseProgram(program);
    // The matrices come row by row; GL_TRUE turns them into GLSL's columns.
    glUniformMatrix3fv(glGetUniformLocation(program, "leftMatrix"), 1, GL_TRUE, mix.left[0].data());
    glUniformMatrix3fv(glGetUniformLocation(program, "rightMatrix"), 1, GL_TRUE,
                       mix.right[0].data());
    glUniform1f(glGetUniformLocation(program, "redGamma"), mix.redGamma);
    draw(leftTexture, rightTexture, width, height);
}

void AnaglyphCombiner::interleaveRows(GLuint leftTexture, GLuint rightTexture, int leftParity,
                                      int width, int height) const {
    glUseProgram(m_program[kRowsProgram]);
    glUniform1f(glGetUniformLocation(m_program[kRowsProgram], "leftParity"),
                static_cast<float>(leftParity));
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
