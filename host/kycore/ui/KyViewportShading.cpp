/*
 * Draws a mesh in two passes: the depths seen from the light go into a texture, then surfaces and
 * strands are shaded while comparing against it. kyDrawLit must run them in this order, because
 * drawShadowMap leaves its texture bound for the second pass. The camera is whatever the current
 * projection and modelview matrices hold, so the first pass saves and restores them. Both passes
 * send the same vertices through drawVertices.
 */
#include "kycore/ui/KyViewportShading.h"

#include "kycore/ui/KyViewportMesh.h"

#include <GL/gl.h>

#include <stdexcept>

namespace {

constexpr int shadowMapSize = 2048;

// Positions and normals pass through in world space, where all lighting is done; the camera's
// matrices only affect gl_Position. Colours are made linear here, and the fragment shader encodes
// them again at its end.
constexpr const char* vertexShader = R"(#version 120
varying vec3 position;
varying vec3 direction;
varying vec3 albedo;

void main()
{
    position = gl_Vertex.xyz;
    direction = gl_Normal;
    albedo = pow(gl_Color.rgb, vec3(2.2));
    gl_Position = ftransform();
})";

// exposure maps the light's -1 to 1 range to the 0 to 1 of texture coordinates and depth, then
// averages nine comparisons to soften the edge. Its offsets are counted in shadow texels, so they
// grow with the framed radius.
constexpr const char* fragmentShader = R"(#version 120
uniform vec3 eye;
uniform vec3 towardsLight;
uniform mat4 worldToLight;
uniform sampler2DShadow shadowMap;
uniform float shadowTexel; // centimetres
uniform float shadowBlur;  // texture coordinates
uniform bool isStrand;
varying vec3 position;
varying vec3 direction;
varying vec3 albedo;

const vec3 keyLight = vec3(0.72, 0.69, 0.63);
const vec3 skyLight = vec3(0.17, 0.19, 0.23);
const vec3 groundLight = vec3(0.06, 0.055, 0.05);
const float headLight = 0.16;

// The share of the key light that arrives. The offset keeps a surface from shadowing itself.
float exposure(vec3 offset)
{
    vec3 point = (worldToLight * vec4(position + offset * shadowTexel, 1.0)).xyz * 0.5 + 0.5;
    float sum = 0.0;
    for (int x = -1; x <= 1; ++x)
        for (int y = -1; y <= 1; ++y)
            sum += shadow2D(shadowMap, point + vec3(x, y, 0) * shadowBlur).r;
    return sum / 9.0;
}

vec3 shadeSurface(vec3 view, vec3 halfway)
{
    vec3 normal = normalize(gl_FrontFacing ? direction : -direction);
    float key = max(dot(normal, towardsLight), 0.0) * exposure(3.0 * normal + towardsLight);
    vec3 ambient = mix(groundLight, skyLight, 0.5 + 0.5 * normal.y) + headLight * abs(dot(normal, view));
    float sheen = 0.06 * pow(max(dot(normal, halfway), 0.0), 30.0);
    return (gl_FrontFacing ? 1.0 : 0.7) * albedo * (ambient + keyLight * key) + sheen * key;
}

float sineToStrand(vec3 towards)
{
    float cosine = dot(normalize(direction), towards);
    return sqrt(max(1.0 - cosine * cosine, 0.0));
}

// A thin cylinder, as Kajiya and Kay shade it. Hair lets some light through, so its shadows are never full.
vec3 shadeStrand(vec3 halfway)
{
    float key = mix(0.2, 1.0, exposure(8.0 * towardsLight));
    float highlight = 0.12 * pow(sineToStrand(halfway), 90.0);
    return albedo * (skyLight + keyLight * key * sineToStrand(towardsLight)) + highlight * key;
}

void main()
{
    vec3 view = normalize(eye - position);
    vec3 halfway = normalize(view + towardsLight);
    vec3 color = isStrand ? shadeStrand(halfway) : shadeSurface(view, halfway);
    gl_FragColor = vec4(pow(color, vec3(1.0 / 2.2)), 1.0);
})";

// Programs, textures and framebuffers go with the context, which lives for one picture.

GLuint linkProgram()
{
    const GLuint program = glCreateProgram();
    for (const auto& [kind, source] :
         {std::pair{GL_VERTEX_SHADER, vertexShader}, {GL_FRAGMENT_SHADER, fragmentShader}}) {
        const GLuint shader = glCreateShader(kind);
        glShaderSource(shader, 1, &source, nullptr);
        glCompileShader(shader);
        glAttachShader(program, shader);
    }
    glLinkProgram(program);
    GLint linked = GL_FALSE;
    // A shader that fails to compile also makes the link fail, so this one check covers both
    // steps.
    glGetProgramiv(program, GL_LINK_STATUS, &linked);
    if (!linked)
        throw std::runtime_error("OpenGL cannot build the viewport's shaders");
    return program;
}

void drawVertices(GLenum primitive, const std::vector<KyViewportMesh::Vertex>& vertices)
{
    if (vertices.empty())
        return;
    constexpr GLsizei stride = sizeof(KyViewportMesh::Vertex);
    glPushClientAttrib(GL_CLIENT_VERTEX_ARRAY_BIT);
    for (const GLenum array : {GL_VERTEX_ARRAY, GL_NORMAL_ARRAY, GL_COLOR_ARRAY})
        glEnableClientState(array);
    // The pointers lead straight into the vector, which OpenGL reads during glDrawArrays. This
    // relies on each KyVec3 holding its three floats side by side.
    glVertexPointer(3, GL_FLOAT, stride, &vertices.front().position);
    glNormalPointer(GL_FLOAT, stride, &vertices.front().direction);
    glColorPointer(3, GL_FLOAT, stride, &vertices.front().color);
    glDrawArrays(primitive, 0, GLsizei(vertices.size()));
    glPopClientAttrib();
}

/// Makes and binds a depth texture that compares on reading, and is lit everywhere beyond its edges.
GLuint bindShadowTexture()
{
    // Depth 1 is the farthest there is, so the default less-or-equal comparison passes in the
    // border.
    constexpr GLfloat farthest[] = {1, 1, 1, 1};
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, shadowMapSize, shadowMapSize, 0, GL_DEPTH_COMPONENT, GL_FLOAT,
                 nullptr);
    // The default filter wants mipmaps, and without them the texture would be incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_BORDER);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_BORDER);
    glTexParameterfv(GL_TEXTURE_2D, GL_TEXTURE_BORDER_COLOR, farthest);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_R_TO_TEXTURE);
    return texture;
}

// Imath keeps the translation in the last row, which in memory is the column-major layout that
// OpenGL reads, so nothing is transposed. The matrix mode is left at modelview.
void loadMatrices(const Imath::M44f& projection, const Imath::M44f& modelView)
{
    glMatrixMode(GL_PROJECTION);
    glLoadMatrixf(projection.getValue());
    glMatrixMode(GL_MODELVIEW);
    glLoadMatrixf(modelView.getValue());
}

/// Leaves the depths that the light sees in the bound texture, and the picture's state as it was.
void drawShadowMap(const KyViewportMesh& mesh, const Imath::M44f& worldToLight)
{
    // The attributes pushed below cover neither the framebuffer binding nor the matrices, so these
    // are saved by hand.
    GLint picture = 0;
    Imath::M44f projection;
    Imath::M44f modelView;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &picture);
    glGetFloatv(GL_PROJECTION_MATRIX, projection.getValue());
    glGetFloatv(GL_MODELVIEW_MATRIX, modelView.getValue());
    glPushAttrib(GL_VIEWPORT_BIT | GL_ENABLE_BIT);

    GLuint framebuffer = 0;
    glGenFramebuffers(1, &framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, bindShadowTexture(), 0);
    // There is no colour attachment to write or read. Both settings belong to the new framebuffer,
    // so the picture's own are untouched.
    glDrawBuffer(GL_NONE);
    glReadBuffer(GL_NONE);
    glViewport(0, 0, shadowMapSize, shadowMapSize);
    // Geometry before or behind the light's depth range is flattened onto its limits instead of
    // clipped, so something between the light and the ball still casts its shadow. The depth test
    // must already be on, as no depths are written without it.
    glEnable(GL_DEPTH_CLAMP);
    glClear(GL_DEPTH_BUFFER_BIT);
    loadMatrices(worldToLight, {});
    drawVertices(GL_TRIANGLES, mesh.triangles);
    drawVertices(GL_LINES, mesh.lines);

    glBindFramebuffer(GL_FRAMEBUFFER, GLuint(picture));
    glPopAttrib();
    loadMatrices(projection, modelView);
}

} // namespace

void kyDrawLit(const KyViewportMesh& mesh, const Imath::V3f& eye, const Imath::V3f& towardsLight,
               const Imath::V3f& centre, float radius, float strandWidth)
{
    // Imath multiplies row vectors, so the steps apply from left to right: centre to the origin,
    // light direction to +Z, ball to the range -1 to 1. Z is negated so that what is nearer to the
    // light has less depth: with a radius of 50, the point 50 towards the light lands at -1, and
    // the opposite one at 1.
    const Imath::M44f worldToLight = Imath::M44f().setTranslation(-centre) * kyViewRotation(towardsLight) *
                                     Imath::M44f().setScale(Imath::V3f(1, 1, -1) / radius);
    drawShadowMap(mesh, worldToLight);

    const GLuint program = linkProgram();
    const auto uniform = [program](const char* name) { return glGetUniformLocation(program, name); };
    glUseProgram(program);
    glUniform3fv(uniform("eye"), 1, eye.getValue());
    glUniform3fv(uniform("towardsLight"), 1, towardsLight.getValue());
    glUniformMatrix4fv(uniform("worldToLight"), 1, GL_FALSE, worldToLight.getValue());
    // The map spans the ball's diameter, so a radius of 102.4 gives texels of 0.1.
    glUniform1f(uniform("shadowTexel"), 2 * radius / shadowMapSize);
    glUniform1f(uniform("shadowBlur"), 1.0f / shadowMapSize);
    // isStrand and shadowMap have not been set and hold the zero that linking gives them: surface
    // shading, and texture unit 0.
    drawVertices(GL_TRIANGLES, mesh.triangles);

    glUniform1i(uniform("isStrand"), GL_TRUE);
    glLineWidth(strandWidth);
    drawVertices(GL_LINES, mesh.lines);

    glUseProgram(0);
    glBindTexture(GL_TEXTURE_2D, 0);
}

Imath::M44f kyViewRotation(const Imath::V3f& back)
{
    // This is Y cross `back`. It vanishes when looking straight up or down, where X is taken
    // instead; (0, 1, 0) then gives an up of (0, 0, -1). `back` must have unit length, or `up`
    // would not.
    const Imath::V3f level(back.z, 0, -back.x);
    const Imath::V3f right = level.length2() > 0 ? level.normalized() : Imath::V3f(1, 0, 0);
    const Imath::V3f up = back.cross(right);
    // The axes stand in the columns, so a row vector times this matrix yields its dot products
    // with right, up and back.
    return {right.x, up.x, back.x, 0, right.y, up.y, back.y, 0, right.z, up.z, back.z, 0, 0, 0, 0, 1};
}
