/*
 * Draws a world's frame with OpenGL. AttachContext builds the shaders and the streamed buffers
 * into one Gpu object, which RenderFrame needs before it draws anything and which DetachContext
 * destroys. For each enabled camera, RenderFrame rebuilds the render queue, streams its instance
 * data into one buffer, and draws opaque batches, sky, transparent batches and effects in that
 * order. The passes share GL state (program in use, depth mask, blending, culling), so each relies
 * on what the one before left or sets it again. The interface comes last over the whole screen,
 * and a requested screenshot is read back after it.
 */
#include "engine/render/renderer3d.hpp"

#include <epoxy/gl.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/debug.hpp"
#include "engine/core/screen.hpp"
#include "engine/core/transform.hpp"
#include "engine/core/world.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/effect_geometry.hpp"
#include "engine/render/environment.hpp"
#include "engine/render/frame_stats.hpp"
#include "engine/render/gl_shader.hpp"
#include "engine/render/gl_texture_cache.hpp"
#include "engine/render/light.hpp"
#include "engine/render/material.hpp"
#include "engine/render/mesh.hpp"
#include "engine/render/render_queue.hpp"
#include "engine/render/texture.hpp"
#include "engine/render/ui_draw_list.hpp"
#include "engine/render/ui_renderer.hpp"

namespace engine {

namespace {

// A GLSL attribute holds at most a vec4, so the model matrix takes four locations and the normal
// matrix three. Locations 0 to 3 must match the attributes set in MeshFor, and 4 to 11 those set
// in DrawBatches. The texture transform carries the scale in xy and the offset in zw.
const char* kMeshVertexSource = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aColor;
layout(location = 4) in vec4 iModel0;
layout(location = 5) in vec4 iModel1;
layout(location = 6) in vec4 iModel2;
layout(location = 7) in vec4 iModel3;
layout(location = 8) in vec3 iNormal0;
layout(location = 9) in vec3 iNormal1;
layout(location = 10) in vec3 iNormal2;
layout(location = 11) in vec4 iColor;
uniform mat4 uViewProjection;
uniform vec4 uUvTransform;
out vec3 vNormal;
out vec2 vUv;
out vec4 vColor;
out vec3 vWorld;
void main() {
    vec4 world = mat4(iModel0, iModel1, iModel2, iModel3) * vec4(aPosition, 1.0);
    vWorld = world.xyz;
    vNormal = mat3(iNormal0, iNormal1, iNormal2) * aNormal;
    vUv = aUv * uUvTransform.xy + uUvTransform.zw;
    vColor = aColor * iColor;
    gl_Position = uViewProjection * world;
}
)";

// The fog every pass shares: linear in the distance from the eye, as Environment::FogAmount.
#define ZC_FOG_GLSL                                                                   \
    "uniform vec4 uFog;\n"                                                            \
    "uniform vec2 uFogRange;\n"                                                       \
    "vec3 Fogged(vec3 rgb, float distance) {\n"                                       \
    "    if (uFog.a == 0.0) return rgb;\n"                                            \
    "    float span = max(uFogRange.y - uFogRange.x, 1e-4);\n"                        \
    "    return mix(rgb, uFog.rgb, clamp((distance - uFogRange.x) / span, 0.0, 1.0));\n" \
    "}\n"

// Lambert light from one directional light over a hemisphere ambient (sky above, ground below),
// a rim light on the silhouette, emission, cut-out and fog.
const char* kMeshFragmentSource = "#version 330 core\n" ZC_FOG_GLSL R"(
in vec3 vNormal;
in vec2 vUv;
in vec4 vColor;
in vec3 vWorld;
uniform sampler2D uTexture;
uniform int uLit;
uniform vec3 uToLight;
uniform vec3 uLightColor;
uniform vec3 uSkyAmbient;
uniform vec3 uGroundAmbient;
uniform vec3 uEmission;
uniform vec4 uRim;
uniform float uRimPower;
uniform float uCutoff;
uniform vec3 uEye;
out vec4 fragColor;
void main() {
    vec4 albedo = texture(uTexture, vUv) * vColor;
    if (uCutoff > 0.0 && albedo.a < uCutoff) discard;
    vec3 rgb = albedo.rgb;
    vec3 toEye = uEye - vWorld;
    float distance = length(toEye);
    if (uLit != 0) {
        vec3 n = normalize(vNormal);
        vec3 ambient = mix(uGroundAmbient, uSkyAmbient, n.y * 0.5 + 0.5);
        float diffuse = max(dot(n, uToLight), 0.0);
        rgb *= ambient + uLightColor * diffuse;
        float facing = max(dot(n, toEye / max(distance, 1e-4)), 0.0);
        rgb += uRim.rgb * (pow(1.0 - facing, uRimPower) * uRim.a);
    }
    rgb += uEmission;
    fragColor = vec4(Fogged(rgb, distance), albedo.a);
}
)";

// The sky: a triangle over the whole viewport, coloured by view direction as Environment::SkyColor.
const char* kSkyVertexSource = R"(#version 330 core
out vec2 vNdc;
void main() {
    vec2 corner = vec2(float((gl_VertexID & 1) << 2) - 1.0, float((gl_VertexID & 2) << 1) - 1.0);
    vNdc = corner;
    // On the far plane: drawn after the opaque surfaces, it shades only the pixels they left.
    gl_Position = vec4(corner, 1.0, 1.0);
}
)";

// Unprojects the pixel's point on the far plane and subtracts the eye to get the view direction.
// Above the horizon uShape.x bends the blend to the zenith; below it the ground colour is full
// once -d.y reaches uShape.y. With a sun size of 2 and a glow of 8 degrees, the disc is solid up
// to 1.7 and gone at 2, where the glow is 0.35; that fades to 0.175 at 6 degrees and to nothing at
// 10.
const char* kSkyFragmentSource = R"(#version 330 core
in vec2 vNdc;
uniform mat4 uInverseViewProjection;
uniform vec3 uEye;
uniform vec3 uZenith;
uniform vec3 uHorizon;
uniform vec3 uGround;
uniform vec2 uShape;
uniform vec4 uSun;
uniform vec3 uSunColor;
uniform vec2 uSunSize;
out vec4 fragColor;
void main() {
    vec4 far = uInverseViewProjection * vec4(vNdc, 1.0, 1.0);
    vec3 d = normalize(far.xyz / far.w - uEye);
    vec3 sky = d.y >= 0.0 ? mix(uHorizon, uZenith, pow(d.y, uShape.x))
                          : mix(uHorizon, uGround, clamp(-d.y / max(uShape.y, 1e-4), 0.0, 1.0));
    if (uSun.w > 0.0) {
        float angle = degrees(acos(clamp(dot(d, uSun.xyz), -1.0, 1.0)));
        float disc = 1.0 - smoothstep(uSunSize.x * 0.85, uSunSize.x, angle);
        float glow = 0.35 * (1.0 - smoothstep(uSunSize.x, uSunSize.x + uSunSize.y, angle));
        sky = mix(sky, uSunColor, clamp(disc + glow * (1.0 - disc), 0.0, 1.0));
    }
    fragColor = vec4(sky, 1.0);
}
)";

// Particles and trails: unlit, coloured per corner, shaped by their texture, fogged.
const char* kEffectVertexSource = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProjection;
out vec2 vUv;
out vec4 vColor;
out vec3 vWorld;
void main() {
    vUv = aUv;
    vColor = aColor;
    vWorld = aPosition;
    gl_Position = uViewProjection * vec4(aPosition, 1.0);
}
)";

// Fog changes the colour and leaves alpha alone, so a faint particle stays faint at any distance.
const char* kEffectFragmentSource = "#version 330 core\n" ZC_FOG_GLSL R"(
in vec2 vUv;
in vec4 vColor;
in vec3 vWorld;
uniform sampler2D uTexture;
uniform vec3 uEye;
out vec4 fragColor;
void main() {
    vec4 c = texture(uTexture, vUv) * vColor;
    if (c.a <= 0.0) discard;
    fragColor = vec4(Fogged(c.rgb, length(uEye - vWorld)), c.a);
}
)";

// Plain OpenGL names with no destructor: the holder must call DeleteMesh. A vao of 0 means nothing
// has been uploaded yet.
struct GpuMesh {
    GLuint vao = 0, vbo = 0, ebo = 0;
    GLsizei indexCount = 0;
    // The value of Gpu::frame when the mesh was last asked for; SweepMeshes measures idleness from
    // it.
    std::uint64_t lastUsed = 0;
};

// Measured from the lower left corner, as glViewport and glScissor take it.
struct PixelBox {
    GLint x = 0, y = 0;
    GLsizei width = 0, height = 0;
};

// The camera's viewport in whole pixels, cut to the screen.
PixelBox ToPixels(const Rect& r, int screenWidth, int screenHeight) {
    // The edges are rounded rather than the size, so viewports that share an edge meet without a
    // gap or overlap. On a screen 801 pixels wide, halves meeting at 400.5 both round that edge to
    // 401 and become 401 and 400 pixels wide.
    auto x0 = std::clamp(static_cast<int>(std::lround(r.x)), 0, screenWidth);
    auto y0 = std::clamp(static_cast<int>(std::lround(r.y)), 0, screenHeight);
    auto x1 = std::clamp(static_cast<int>(std::lround(r.xMax())), 0, screenWidth);
    auto y1 = std::clamp(static_cast<int>(std::lround(r.yMax())), 0, screenHeight);
    // A rectangle wholly off the screen has both edges clamped to the same value and comes out
    // with zero size, which RenderFrame skips.
    return {x0, y0, std::max(x1 - x0, 0), std::max(y1 - y0, 0)};
}

// Names that are 0 are skipped and the struct is reset afterwards, so a second call does nothing.
// The context that made the names must be current.
void DeleteMesh(GpuMesh& m) {
    if (m.ebo) glDeleteBuffers(1, &m.ebo);
    if (m.vbo) glDeleteBuffers(1, &m.vbo);
    if (m.vao) glDeleteVertexArrays(1, &m.vao);
    m = {};
}

// Records the attribute in the vertex array bound now, reading from the buffer bound to
// GL_ARRAY_BUFFER now, so both must be bound before the call. Stride and offset are in bytes.
void Attribute(GLuint index, GLint size, std::size_t stride, std::size_t offset) {
    glEnableVertexAttribArray(index);
    glVertexAttribPointer(index, size, GL_FLOAT, GL_FALSE, static_cast<GLsizei>(stride), reinterpret_cast<const void*>(offset));
}

// Uploads of meshes unused for this many frames are freed.
constexpr std::uint64_t kMeshIdleFrames = 600;

}  // namespace

// Every OpenGL object the renderer owns; made when a context is attached, gone with it.
struct Renderer3D::Gpu {
    GlShader meshShader;
    // OpenGL silently ignores a glUniform call on location -1, so a slot that was never filled
    // causes no error.
    int uViewProjection = -1, uUvTransform = -1, uLit = -1, uToLight = -1, uLightColor = -1, uSkyAmbient = -1;
    int uGroundAmbient = -1, uEmission = -1, uRim = -1, uRimPower = -1, uCutoff = -1, uEye = -1, uFog = -1, uFogRange = -1;
    GlShader skyShader;
    int uSkyInverse = -1, uSkyEye = -1, uZenith = -1, uHorizon = -1, uGround = -1, uShape = -1, uSun = -1, uSunColor = -1,
        uSunSize = -1;
    GlShader effectShader;
    int uEffectViewProjection = -1, uEffectEye = -1, uEffectFog = -1, uEffectFogRange = -1;
    // Keyed by mesh id, so an entry holds no pointer to its Mesh and can outlast it until
    // SweepMeshes frees it.
    std::unordered_map<std::uint64_t, GpuMesh> meshes;
    // Holds the instances of the whole queue for the camera being drawn; refilled for each camera.
    GLuint instanceBuffer = 0;
    // The core profile refuses to draw without a bound vertex array, even when the vertex shader
    // reads no attributes, as the sky's does.
    GLuint emptyVao = 0;
    GpuMesh effects{};
    GlTextureCache textures;
    UiRenderer ui;
    RenderQueue queue;
    EffectGeometry effectGeometry;
    // Error codes already logged, so that a fault repeating every frame does not flood the log.
    std::set<GLenum> reportedErrors;
    std::uint64_t frame = 0;

    // Deletes OpenGL names, so the context must still be current when a Gpu is destroyed.
    ~Gpu() {
        DeleteMesh(effects);
        for (auto& [id, m] : meshes) DeleteMesh(m);
        if (instanceBuffer) glDeleteBuffers(1, &instanceBuffer);
        if (emptyVao) glDeleteVertexArrays(1, &emptyVao);
    }

    // The mesh's buffers, uploaded on first use.
    const GpuMesh& MeshFor(const Mesh& mesh) {
        // A missing id gets a zeroed entry here, whose vao of 0 leads to the upload below. The
        // returned reference survives later insertions into the map, but not the erasing of its
        // entry.
        GpuMesh& m = meshes[mesh.id()];
        // Stamped before the early return, so a mesh that is already uploaded also counts as used.
        m.lastUsed = frame;
        // The vertices are read only at upload: a mesh whose geometry changes under the same id
        // keeps drawing the old data while its entry lives.
        if (m.vao) return m;
        glGenVertexArrays(1, &m.vao);
        glGenBuffers(1, &m.vbo);
        glGenBuffers(1, &m.ebo);
        glBindVertexArray(m.vao);
        glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.vertices.size() * sizeof(Mesh::Vertex)),
                     mesh.vertices.data(), GL_STATIC_DRAW);
        // The element buffer binding is part of the vertex array's state, so it must be made while
        // the vertex array is bound; drawing then needs only the vertex array.
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.ebo);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.indices.size() * sizeof(std::uint32_t)),
                     mesh.indices.data(), GL_STATIC_DRAW);
        const std::size_t stride = sizeof(Mesh::Vertex);
        Attribute(0, 3, stride, offsetof(Mesh::Vertex, position));
        Attribute(1, 3, stride, offsetof(Mesh::Vertex, normal));
        Attribute(2, 2, stride, offsetof(Mesh::Vertex, uv));
        Attribute(3, 4, stride, offsetof(Mesh::Vertex, color));
        // The per-instance attributes advance once per instance; they are pointed into the
        // instance buffer batch by batch.
        for (GLuint a = 4; a <= 11; ++a) {
            glEnableVertexAttribArray(a);
            glVertexAttribDivisor(a, 1);
        }
        // Unbound so that a later element buffer binding cannot replace the one this mesh
        // recorded.
        glBindVertexArray(0);
        m.indexCount = static_cast<GLsizei>(mesh.indices.size());
        return m;
    }

    // Frees the uploads no renderer has drawn for a while (their meshes may be gone).
    void SweepMeshes() {
        for (auto it = meshes.begin(); it != meshes.end();) {
            // The stamp never exceeds the current frame, so the unsigned difference cannot wrap. A
            // mesh last drawn in frame 100 is kept through frame 700 and freed in frame 701.
            if (frame - it->second.lastUsed > kMeshIdleFrames) {
                DeleteMesh(it->second);
                // erase returns the next entry, which is why this branch does not advance the
                // iterator itself.
                it = meshes.erase(it);
            } else {
                ++it;
            }
        }
    }

    // The streamed buffers the effects are drawn from.
    void InitBuffers() {
        // The effects' vertex array keeps its attribute layout and element buffer from here on;
        // DrawEffects only replaces the buffers' contents. The instance buffer gets no layout
        // here, because each batch points its mesh's attributes into it.
        glGenBuffers(1, &instanceBuffer);
        glGenVertexArrays(1, &emptyVao);
        glGenVertexArrays(1, &effects.vao);
        glGenBuffers(1, &effects.vbo);
        glGenBuffers(1, &effects.ebo);
        glBindVertexArray(effects.vao);
        glBindBuffer(GL_ARRAY_BUFFER, effects.vbo);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, effects.ebo);
        const std::size_t stride = sizeof(EffectVertex);
        Attribute(0, 3, stride, offsetof(EffectVertex, position));
        Attribute(1, 2, stride, offsetof(EffectVertex, uv));
        Attribute(2, 4, stride, offsetof(EffectVertex, color));
        glBindVertexArray(0);
    }

    // Writes to the program in use, so the shader that owns these two locations must be made
    // current first.
    static void SetFog(int fog, int range, const Environment* environment) {
        if (!environment || !environment->fog) {
            // An alpha of 0 turns fog off in the shader, which then returns before reading the
            // range, so the range can keep its old values.
            glUniform4f(fog, 0.0f, 0.0f, 0.0f, 0.0f);
            return;
        }
        const Color c = environment->fogColor;
        // The fog colour's own alpha is replaced by 1, because the shader reads alpha as the on
        // switch.
        glUniform4f(fog, c.r, c.g, c.b, 1.0f);
        glUniform2f(range, environment->fogStart, environment->fogEnd);
    }

    // Must follow the opaque batches, whose depth keeps the sky off the pixels they cover. Leaves
    // the sky program in use, so the caller has to select its own again.
    void DrawSky(const Environment& e, const Matrix4& viewProjection, const Vector3& eye) {
        skyShader.Use();
        const Matrix4 inverse = glm::inverse(viewProjection);
        glUniformMatrix4fv(uSkyInverse, 1, GL_FALSE, &inverse[0][0]);
        glUniform3f(uSkyEye, eye.x, eye.y, eye.z);
        glUniform3f(uZenith, e.zenith.r, e.zenith.g, e.zenith.b);
        glUniform3f(uHorizon, e.horizon.r, e.horizon.g, e.horizon.b);
        glUniform3f(uGround, e.ground.r, e.ground.g, e.ground.b);
        glUniform2f(uShape, e.skyExponent, e.groundBlend);
        // Normalising a zero vector would give NaN, so a direction of zero length falls back to
        // straight up.
        const Vector3 sun = glm::length(e.sunDirection) > 0.0f ? glm::normalize(e.sunDirection) : Vector3(0.0f, 1.0f, 0.0f);
        glUniform4f(uSun, sun.x, sun.y, sun.z, e.sun ? 1.0f : 0.0f);
        glUniform3f(uSunColor, e.sunColor.r, e.sunColor.g, e.sunColor.b);
        glUniform2f(uSunSize, e.sunSize, e.sunGlow);
        glEnable(GL_DEPTH_TEST);
        // The triangle lies at depth 1, the same value a cleared depth buffer holds; with GL_LESS
        // it would fail the test everywhere.
        glDepthFunc(GL_LEQUAL);
        glDepthMask(GL_FALSE);
        glDisable(GL_BLEND);
        // The winding left by the last batch varies, so culling could drop the triangle.
        glDisable(GL_CULL_FACE);
        glBindVertexArray(emptyVao);
        glDrawArrays(GL_TRIANGLES, 0, 3);
        glBindVertexArray(0);
        // The transparent batches and effects that follow expect the usual test and do not set it
        // themselves.
        glDepthFunc(GL_LESS);
        glDepthMask(GL_TRUE);
    }

    // Draws the camera's particles and trails over the scene drawn so far (blending on, depth
    // writes off); returns the draw calls made.
    int DrawEffects(const Matrix4& viewProjection, const Vector3& eye, const Environment* environment) {
        if (effectGeometry.empty()) return 0;
        effectShader.Use();
        glUniformMatrix4fv(uEffectViewProjection, 1, GL_FALSE, &viewProjection[0][0]);
        glUniform3f(uEffectEye, eye.x, eye.y, eye.z);
        SetFog(uEffectFog, uEffectFogRange, environment);
        // Particles and trails have no inside, so both faces are drawn.
        glDisable(GL_CULL_FACE);
        glBindVertexArray(effects.vao);
        glBindBuffer(GL_ARRAY_BUFFER, effects.vbo);
        const auto& vertices = effectGeometry.vertices();
        const auto& indices = effectGeometry.indices();
        // Specifying the whole store again lets the driver hand out new memory instead of waiting
        // for draws that still read the old contents.
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(EffectVertex)), vertices.data(),
                     GL_STREAM_DRAW);
        // Reaches the effects' index buffer through the vertex array bound above, so that binding
        // must come first.
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(std::uint32_t)),
                     indices.data(), GL_STREAM_DRAW);
        int calls = 0;
        for (const EffectGeometry::Batch& batch : effectGeometry.batches()) {
            if (batch.indexCount == 0) continue;
            // White leaves the corner colours unchanged when multiplied, so one shader serves
            // textured and untextured batches.
            glBindTexture(GL_TEXTURE_2D, batch.texture ? textures.Get(*batch.texture) : textures.White());
            // firstIndex counts indices while OpenGL wants bytes: a batch starting at index 6
            // begins at byte 24.
            glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(batch.indexCount), GL_UNSIGNED_INT,
                           reinterpret_cast<const void*>(static_cast<std::size_t>(batch.firstIndex) * sizeof(std::uint32_t)));
            ++calls;
        }
        glBindVertexArray(0);
        return calls;
    }

    // Draws the batches [first, last) of the queue, one instanced call each; returns the calls made.
    int DrawBatches(std::size_t first, std::size_t last) {
        // Expects the mesh shader in use and the queue's instances already in instanceBuffer.
        // Blending and depth writes are the caller's choice, which lets the opaque and transparent
        // passes share this method.
        int calls = 0;
        for (std::size_t b = first; b < last; ++b) {
            const RenderQueue::Batch& batch = queue.batches()[b];
            // The first item speaks for the whole batch, because items of one group differ only in
            // placement and colour, and those come from the instance buffer.
            const RenderQueue::Item& item = queue.items()[batch.first];
            // May upload, which changes the vertex array and array buffer bindings; both are
            // therefore bound further down, after this call.
            const GpuMesh& mesh = MeshFor(*item.mesh);
            if (mesh.indexCount == 0) continue;
            // Meshes wind clockwise on screen when seen from outside; a mirroring scale turns that round.
            glFrontFace(item.mirrored ? GL_CCW : GL_CW);
            // Sprites are flat and are shown from behind as well.
            if (item.sprite) glDisable(GL_CULL_FACE);
            else glEnable(GL_CULL_FACE);
            const Material* m = item.material;
            // Sprites have no material, so here and below they get neutral values: unscaled
            // texture, no emission, no rim and no cut-out.
            const Vector2 scale = m ? m->textureScale() : Vector2(1.0f), offset = m ? m->textureOffset() : Vector2(0.0f);
            glUniform4f(uUvTransform, scale.x, scale.y, offset.x, offset.y);
            glUniform1i(uLit, item.lit ? 1 : 0);
            const Color emission = m ? m->emission() : Color::Clear();
            glUniform3f(uEmission, emission.r, emission.g, emission.b);
            const Color rim = m ? m->rimColor() : Color::Clear();
            glUniform4f(uRim, rim.r, rim.g, rim.b, m ? m->rimStrength() : 0.0f);
            // GLSL leaves pow(0, 0) undefined, and the base is 0 where the surface faces the eye,
            // so the exponent is kept above zero.
            glUniform1f(uRimPower, m ? std::max(m->rimPower(), 0.01f) : 1.0f);
            glUniform1f(uCutoff, m ? m->alphaCutoff() : 0.0f);
            glBindTexture(GL_TEXTURE_2D, item.texture ? textures.Get(*item.texture) : textures.White());

            glBindVertexArray(mesh.vao);
            glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer);
            // OpenGL 3.3 has no draw call with a base instance, so the attributes are pointed at
            // the batch's first instance instead: a batch starting at item 5 reads from byte 5 *
            // stride. The mesh's vertex array keeps these pointers, so they must be set again for
            // each batch.
            const std::size_t stride = sizeof(RenderQueue::Instance), base = batch.first * stride;
            using Instance = RenderQueue::Instance;
            // One attribute per matrix column, each a Vector4 further on; column 2 starts two of
            // them into the model matrix.
            for (GLuint c = 0; c < 4; ++c) {
                Attribute(4 + c, 4, stride, base + offsetof(Instance, model) + c * sizeof(Vector4));
            }
            for (GLuint c = 0; c < 3; ++c) {
                Attribute(8 + c, 3, stride, base + offsetof(Instance, normal) + c * sizeof(Vector3));
            }
            Attribute(11, 4, stride, base + offsetof(Instance, color));
            glDrawElementsInstanced(GL_TRIANGLES, mesh.indexCount, GL_UNSIGNED_INT, nullptr, static_cast<GLsizei>(batch.count));
            ++calls;
        }
        glBindVertexArray(0);
        return calls;
    }
};

// Makes no OpenGL calls, so a renderer can exist without a window; AttachContext does the rest.
Renderer3D::Renderer3D(World& world) : world_(world) {}

// Defined here, after Gpu, because destroying the owned Gpu needs its full type.
Renderer3D::~Renderer3D() = default;

// Keeps the pointers, not the contents: both objects must stay alive for as long as RenderFrame
// may draw them. A null list draws no interface.
void Renderer3D::SetInterface(const UiDrawList* list, const UiAtlasImage* atlas) {
    interface_ = list;
    atlas_ = atlas;
}

// Only notes the path; the picture is taken at the end of the next RenderFrame. True therefore
// means accepted, not written, and a second request before that frame replaces the first.
bool Renderer3D::RequestScreenshot(std::filesystem::path path) {
    if (!hasContext()) {
        Debug::LogWarning("Screenshot " + path.string() + " not taken: nothing is drawn without a window");
        return false;
    }
    screenshot_ = std::move(path);
    return true;
}

// Needs a current OpenGL context. Everything is built into a local Gpu that is installed only at
// the end, so a failed build leaves gpu_ untouched.
bool Renderer3D::AttachContext() {
    auto gpu = std::make_unique<Gpu>();
    std::string error;
    // Stops at the first failure, so the logged text belongs to the step that failed.
    if (!gpu->meshShader.Build(kMeshVertexSource, kMeshFragmentSource, error) ||
        !gpu->skyShader.Build(kSkyVertexSource, kSkyFragmentSource, error) ||
        !gpu->effectShader.Build(kEffectVertexSource, kEffectFragmentSource, error) || !gpu->ui.Init(error)) {
        Debug::LogError("Renderer: the shaders do not build on this OpenGL: " + error);
        return false;
    }
    // Each program's uniforms by name, into the slots the drawing reads.
    struct Slot {
        // A pointer to member, so the tables below can name the field of Gpu that receives each
        // location.
        int Gpu::*slot;
        const char* name;
    };
    auto look = [&gpu](const GlShader& shader, std::initializer_list<Slot> slots) {
        for (const Slot& s : slots) (*gpu).*(s.slot) = shader.Uniform(s.name);
    };
    look(gpu->meshShader, {{&Gpu::uViewProjection, "uViewProjection"}, {&Gpu::uUvTransform, "uUvTransform"},
                           {&Gpu::uLit, "uLit"}, {&Gpu::uToLight, "uToLight"}, {&Gpu::uLightColor, "uLightColor"},
                           {&Gpu::uSkyAmbient, "uSkyAmbient"}, {&Gpu::uGroundAmbient, "uGroundAmbient"},
                           {&Gpu::uEmission, "uEmission"}, {&Gpu::uRim, "uRim"}, {&Gpu::uRimPower, "uRimPower"},
                           {&Gpu::uCutoff, "uCutoff"}, {&Gpu::uEye, "uEye"}, {&Gpu::uFog, "uFog"}, {&Gpu::uFogRange, "uFogRange"}});
    look(gpu->skyShader, {{&Gpu::uSkyInverse, "uInverseViewProjection"}, {&Gpu::uSkyEye, "uEye"}, {&Gpu::uZenith, "uZenith"},
                          {&Gpu::uHorizon, "uHorizon"}, {&Gpu::uGround, "uGround"}, {&Gpu::uShape, "uShape"},
                          {&Gpu::uSun, "uSun"}, {&Gpu::uSunColor, "uSunColor"}, {&Gpu::uSunSize, "uSunSize"}});
    look(gpu->effectShader, {{&Gpu::uEffectViewProjection, "uViewProjection"}, {&Gpu::uEffectEye, "uEye"},
                             {&Gpu::uEffectFog, "uFog"}, {&Gpu::uEffectFogRange, "uFogRange"}});
    const GlShader& s = gpu->meshShader;
    const GlShader& fx = gpu->effectShader;
    gpu->InitBuffers();
    s.Use();
    // A sampler's unit is stored in its program, so setting it once is enough. Unit 0 is the one
    // RenderFrame makes active.
    glUniform1i(s.Uniform("uTexture"), 0);
    fx.Use();
    glUniform1i(fx.Uniform("uTexture"), 0);
    gpu_ = std::move(gpu);
    return true;
}

void Renderer3D::DetachContext() {
    // Deletes the OpenGL objects, so call this while the context is still current. RenderFrame
    // does nothing afterwards until a context is attached again.
    gpu_.reset();
    if (screenshot_) Debug::LogWarning("Screenshot " + screenshot_->string() + " not taken: the window closed first");
    screenshot_.reset();
}

void Renderer3D::RenderFrame() {
    if (!gpu_) return;
    Gpu& gpu = *gpu_;
    const int width = Screen::width(), height = Screen::height();
    // Advanced before the sweep and any drawing, so meshes drawn in this frame are stamped with
    // the new number.
    ++gpu.frame;
    gpu.textures.Sweep();
    gpu.SweepMeshes();
    drawCalls_ = 0;

    // Whatever no camera covers stays black.
    glDisable(GL_SCISSOR_TEST);
    glViewport(0, 0, width, height);
    glDepthMask(GL_TRUE);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    // glClear ignores the viewport but obeys the scissor test and the depth mask, hence the states
    // set above.
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    std::vector<Camera*> cameras;
    for (Camera* camera : world_.FindObjectsOfType<Camera>()) {
        if (camera->enabled()) cameras.push_back(camera);
    }
    // Cameras of higher depth draw later and so on top; the stable sort keeps the world's order
    // among equal ones.
    std::stable_sort(cameras.begin(), cameras.end(), [](const Camera* a, const Camera* b) { return a->depth() < b->depth(); });

    // The first enabled directional light lights the scene; without one only the ambient term does.
    Vector3 toLight{0.0f, 1.0f, 0.0f};
    // Black by default, so without a light the diffuse term is zero and the direction above has no
    // effect.
    Vector3 lightColor{0.0f};
    Color skyAmbient = Light::kDefaultAmbient, groundAmbient = Light::kDefaultAmbient;
    for (const Light* light : world_.FindObjectsOfType<Light>()) {
        if (!light->enabled() || light->type() != LightType::Directional) continue;
        // The light shines along its forward axis, while the shader wants the direction from the
        // surface to the light.
        toLight = -glm::normalize(light->transform().forward());
        Color c = light->color();
        lightColor = Vector3{c.r, c.g, c.b} * light->intensity();
        skyAmbient = light->ambient();
        groundAmbient = light->groundAmbient();
        break;
    }

    gpu.meshShader.Use();
    // Uniforms stay with their program, so the lighting, which is the same for all cameras, is set
    // once per frame.
    glUniform3f(gpu.uToLight, toLight.x, toLight.y, toLight.z);
    glUniform3f(gpu.uLightColor, lightColor.x, lightColor.y, lightColor.z);
    glUniform3f(gpu.uSkyAmbient, skyAmbient.r, skyAmbient.g, skyAmbient.b);
    glUniform3f(gpu.uGroundAmbient, groundAmbient.r, groundAmbient.g, groundAmbient.b);
    glActiveTexture(GL_TEXTURE0);
    const RenderSettings* settings = world_.FindExtension<RenderSettings>();

    for (const Camera* camera : cameras) {
        PixelBox box = ToPixels(camera->pixelRect(), width, height);
        if (box.width == 0 || box.height == 0) continue;
        glViewport(box.x, box.y, box.width, box.height);
        // The camera's own environment wins over the world's settings. With neither, the pointer
        // is null: there is no fog, and a sky is drawn from the default environment.
        const Environment* environment = camera->environment() ? &*camera->environment() : settings ? &settings->environment() : nullptr;
        static const Environment kDefaultEnvironment;
        const CameraClearFlags clear = camera->clearFlags();
        // With Nothing, the camera draws into the colour and depth that are already there.
        if (clear != CameraClearFlags::Nothing) {
            // Confines the clear to this camera's box, so the pictures of other cameras outside it
            // survive.
            glScissor(box.x, box.y, box.width, box.height);
            glEnable(GL_SCISSOR_TEST);
            Color bg = camera->backgroundColor();
            glClearColor(bg.r, bg.g, bg.b, bg.a);
            glDepthMask(GL_TRUE);
            // Modes other than SolidColor keep the colour: the sky fills what the opaque surfaces
            // leave, and without a sky the earlier picture shows through.
            glClear(clear == CameraClearFlags::SolidColor ? GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT : GL_DEPTH_BUFFER_BIT);
            glDisable(GL_SCISSOR_TEST);
        }

        const Vector3 eye = camera->transform().position();
        const Matrix4 viewProjection = camera->projectionMatrix() * camera->worldToCameraMatrix();

        // Replaces the queue's items, batches and instances, so it must come before the upload and
        // the draws that index into them.
        gpu.queue.Build(world_, *camera);
        // The previous camera may have left the effect program in use.
        gpu.meshShader.Use();
        glUniformMatrix4fv(gpu.uViewProjection, 1, GL_FALSE, &viewProjection[0][0]);
        glUniform3f(gpu.uEye, eye.x, eye.y, eye.z);
        Gpu::SetFog(gpu.uFog, gpu.uFogRange, environment);
        const auto& instances = gpu.queue.instances();
        glBindBuffer(GL_ARRAY_BUFFER, gpu.instanceBuffer);
        // One upload serves the opaque and the transparent batches, each of which finds its
        // instances by offset.
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instances.size() * sizeof(RenderQueue::Instance)),
                     instances.data(), GL_STREAM_DRAW);

        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LESS);
        glDisable(GL_BLEND);
        drawCalls_ += gpu.DrawBatches(0, gpu.queue.opaqueBatchCount());
        if (clear == CameraClearFlags::Sky) {
            gpu.DrawSky(environment ? *environment : kDefaultEnvironment, viewProjection, eye);
            // The transparent batches need the mesh program again; the uniforms set above are
            // still in it.
            gpu.meshShader.Use();
            ++drawCalls_;
        }

        // Transparent surfaces test against the opaque depth but do not hide each other.
        glDepthMask(GL_FALSE);
        glEnable(GL_BLEND);
        // Alpha is blended separately so that coverage adds up: 0.5 over 1 stays 1, where the
        // colour factors would give 0.75.
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        drawCalls_ += gpu.DrawBatches(gpu.queue.opaqueBatchCount(), gpu.queue.batches().size());
        gpu.effectGeometry.Build(world_, *camera);
        // Runs under the blending and the disabled depth writes set above, after the transparent
        // surfaces, so effects blend over them.
        drawCalls_ += gpu.DrawEffects(viewProjection, eye, environment);
        // The next depth clear would have no effect with writes off.
        glDepthMask(GL_TRUE);
    }
    glBindVertexArray(0);
    // Batches leave the winding of their last item; this puts back OpenGL's default before the
    // interface is drawn.
    glFrontFace(GL_CCW);

    if (interface_) drawCalls_ += gpu.ui.Draw(*interface_, atlas_, gpu.textures, width, height);
    // Reported after the interface, so its draw calls are counted too.
    if (FrameStats* stats = world_.FindExtension<FrameStats>()) stats->FrameDrawn(drawCalls_);

    if (screenshot_) {
        // Four bytes per pixel, multiplied as size_t so the product does not overflow int; 1920 by
        // 1080 takes 8,294,400 bytes.
        std::vector<std::uint8_t> rgba(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4u);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        // The frame is still in the back buffer here, whose contents are undefined once the
        // buffers are swapped.
        glReadBuffer(GL_BACK);
        glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
        // The picture is what the screen shows: opaque, whatever blending left in the alpha channel.
        for (std::size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 255;
        auto picture = Texture::FromPixels(width, height, std::move(rgba));
        if (picture && picture->SavePng(*screenshot_)) Debug::LogNotice("Screenshot written to " + screenshot_->string());
        // Cleared whether or not saving worked, so a failed screenshot is not tried again in the
        // next frame.
        screenshot_.reset();
    }

    // glGetError hands back one recorded error per call, so it is called until none is left.
    // insert reports whether the code is new, which limits the log to one line per code for as
    // long as this Gpu lives.
    for (GLenum error = glGetError(); error != GL_NO_ERROR; error = glGetError()) {
        if (gpu.reportedErrors.insert(error).second) Debug::LogError("Renderer: OpenGL error " + std::to_string(error));
    }
}

}  // namespace engine
