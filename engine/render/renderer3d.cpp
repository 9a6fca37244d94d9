#include "engine/render/renderer3d.hpp"

#include <epoxy/gl.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <set>
#include <string>
#include <vector>

#include "engine/core/debug.hpp"
#include "engine/core/screen.hpp"
#include "engine/core/transform.hpp"
#include "engine/core/world.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/effect_geometry.hpp"
#include "engine/render/gl_shader.hpp"
#include "engine/render/gl_texture_cache.hpp"
#include "engine/render/light.hpp"
#include "engine/render/mesh.hpp"
#include "engine/render/render_queue.hpp"
#include "engine/render/texture.hpp"
#include "engine/render/ui_draw_list.hpp"
#include "engine/render/ui_renderer.hpp"

namespace engine {

namespace {

const char* kMeshVertexSource = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
uniform mat4 uModel;
uniform mat4 uViewProjection;
uniform mat3 uNormalMatrix;
out vec3 vNormal;
out vec2 vUv;
void main() {
    vNormal = uNormalMatrix * aNormal;
    vUv = aUv;
    gl_Position = uViewProjection * (uModel * vec4(aPosition, 1.0));
}
)";

// Lambert lighting from one directional light plus an ambient term.
const char* kMeshFragmentSource = R"(#version 330 core
in vec3 vNormal;
in vec2 vUv;
uniform sampler2D uTexture;
uniform vec4 uColor;
uniform int uLit;
uniform vec3 uToLight;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
out vec4 fragColor;
void main() {
    vec4 albedo = texture(uTexture, vUv) * uColor;
    vec3 rgb = albedo.rgb;
    if (uLit != 0) {
        float diffuse = max(dot(normalize(vNormal), uToLight), 0.0);
        rgb *= uAmbient + uLightColor * diffuse;
    }
    fragColor = vec4(rgb, albedo.a);
}
)";

// Particles and trails: unlit, coloured per corner; particles are rounded off with a soft edge.
const char* kEffectVertexSource = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProjection;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = aUv;
    vColor = aColor;
    gl_Position = uViewProjection * vec4(aPosition, 1.0);
}
)";

const char* kEffectFragmentSource = R"(#version 330 core
in vec2 vUv;
in vec4 vColor;
uniform int uRound;
out vec4 fragColor;
void main() {
    float alpha = vColor.a;
    if (uRound != 0) {
        float d = length(vUv - vec2(0.5)) * 2.0;
        alpha *= 1.0 - smoothstep(0.6, 1.0, d);
    }
    if (alpha <= 0.0) discard;
    fragColor = vec4(vColor.rgb, alpha);
}
)";

constexpr std::size_t kQuadSlot = 5;

struct GpuMesh {
    GLuint vao = 0, vbo = 0, ebo = 0;
    GLsizei indexCount = 0;
};

struct PixelBox {
    GLint x = 0, y = 0;
    GLsizei width = 0, height = 0;
};

// The camera's viewport in whole pixels, cut to the screen.
PixelBox ToPixels(const Rect& r, int screenWidth, int screenHeight) {
    auto x0 = std::clamp(static_cast<int>(std::lround(r.x)), 0, screenWidth);
    auto y0 = std::clamp(static_cast<int>(std::lround(r.y)), 0, screenHeight);
    auto x1 = std::clamp(static_cast<int>(std::lround(r.xMax())), 0, screenWidth);
    auto y1 = std::clamp(static_cast<int>(std::lround(r.yMax())), 0, screenHeight);
    return {x0, y0, std::max(x1 - x0, 0), std::max(y1 - y0, 0)};
}

}  // namespace

// Every OpenGL object the renderer owns; made when a context is attached, gone with it.
struct Renderer3D::Gpu {
    GlShader meshShader;
    int uModel = -1, uViewProjection = -1, uNormalMatrix = -1, uColor = -1, uLit = -1;
    int uToLight = -1, uLightColor = -1, uAmbient = -1;
    std::array<GpuMesh, 6> meshes{};
    GlShader effectShader;
    int uEffectViewProjection = -1, uEffectRound = -1;
    GpuMesh effects{};
    GlTextureCache textures;
    UiRenderer ui;
    RenderQueue queue;
    EffectGeometry effectGeometry;
    std::set<GLenum> reportedErrors;

    ~Gpu() {
        if (effects.ebo) glDeleteBuffers(1, &effects.ebo);
        if (effects.vbo) glDeleteBuffers(1, &effects.vbo);
        if (effects.vao) glDeleteVertexArrays(1, &effects.vao);
        for (GpuMesh& m : meshes) {
            if (m.ebo) glDeleteBuffers(1, &m.ebo);
            if (m.vbo) glDeleteBuffers(1, &m.vbo);
            if (m.vao) glDeleteVertexArrays(1, &m.vao);
        }
    }

    // The shape's buffers, uploaded on first use.
    const GpuMesh& MeshFor(std::size_t slot, const Mesh& mesh) {
        GpuMesh& m = meshes[slot];
        if (m.vao) return m;
        glGenVertexArrays(1, &m.vao);
        glGenBuffers(1, &m.vbo);
        glGenBuffers(1, &m.ebo);
        glBindVertexArray(m.vao);
        glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.vertices.size() * sizeof(Mesh::Vertex)),
                     mesh.vertices.data(), GL_STATIC_DRAW);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.ebo);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.indices.size() * sizeof(std::uint32_t)),
                     mesh.indices.data(), GL_STATIC_DRAW);
        const auto stride = static_cast<GLsizei>(sizeof(Mesh::Vertex));
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offsetof(Mesh::Vertex, position)));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offsetof(Mesh::Vertex, normal)));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offsetof(Mesh::Vertex, uv)));
        glBindVertexArray(0);
        m.indexCount = static_cast<GLsizei>(mesh.indices.size());
        return m;
    }

    // The streamed buffers the effects are drawn from.
    void InitEffects() {
        glGenVertexArrays(1, &effects.vao);
        glGenBuffers(1, &effects.vbo);
        glGenBuffers(1, &effects.ebo);
        glBindVertexArray(effects.vao);
        glBindBuffer(GL_ARRAY_BUFFER, effects.vbo);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, effects.ebo);
        const auto stride = static_cast<GLsizei>(sizeof(EffectVertex));
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offsetof(EffectVertex, position)));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offsetof(EffectVertex, uv)));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offsetof(EffectVertex, color)));
        glBindVertexArray(0);
    }

    // Draws the camera's particles and trails over the scene drawn so far (blending on, depth
    // writes off); returns the draw calls made.
    int DrawEffects(const Matrix4& viewProjection) {
        if (effectGeometry.empty()) return 0;
        effectShader.Use();
        glUniformMatrix4fv(uEffectViewProjection, 1, GL_FALSE, &viewProjection[0][0]);
        glDisable(GL_CULL_FACE);
        glBindVertexArray(effects.vao);
        glBindBuffer(GL_ARRAY_BUFFER, effects.vbo);
        const auto& vertices = effectGeometry.vertices();
        const auto& indices = effectGeometry.indices();
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(EffectVertex)), vertices.data(),
                     GL_STREAM_DRAW);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(std::uint32_t)),
                     indices.data(), GL_STREAM_DRAW);
        int calls = 0;
        for (const EffectGeometry::Batch& batch : effectGeometry.batches()) {
            if (batch.indexCount == 0) continue;
            glUniform1i(uEffectRound, batch.round ? 1 : 0);
            glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(batch.indexCount), GL_UNSIGNED_INT,
                           reinterpret_cast<const void*>(static_cast<std::size_t>(batch.firstIndex) * sizeof(std::uint32_t)));
            ++calls;
        }
        glBindVertexArray(0);
        meshShader.Use();
        return calls;
    }

    // Draws the items [first, last) of the queue; returns the draw calls made.
    int DrawItems(std::size_t first, std::size_t last) {
        int calls = 0;
        for (std::size_t i = first; i < last; ++i) {
            const RenderQueue::Item& item = queue.items()[i];
            glm::mat3 linear(item.model);
            float determinant = glm::determinant(linear);
            // A surface scaled to nothing has no area to draw and no normal to light.
            if (std::fabs(determinant) < 1e-12f) continue;
            glm::mat3 normalMatrix = glm::transpose(glm::inverse(linear));
            const GpuMesh& mesh = item.sprite ? MeshFor(kQuadSlot, Mesh::SharedQuad())
                                              : MeshFor(static_cast<std::size_t>(item.shape), Mesh::Shared(item.shape));
            // Meshes wind clockwise on screen when seen from outside; a mirroring scale turns that round.
            glFrontFace(determinant < 0.0f ? GL_CCW : GL_CW);
            if (item.sprite) glDisable(GL_CULL_FACE);
            else glEnable(GL_CULL_FACE);
            glUniformMatrix4fv(uModel, 1, GL_FALSE, &item.model[0][0]);
            glUniformMatrix3fv(uNormalMatrix, 1, GL_FALSE, &normalMatrix[0][0]);
            glUniform4f(uColor, item.color.r, item.color.g, item.color.b, item.color.a);
            glUniform1i(uLit, item.lit ? 1 : 0);
            glBindTexture(GL_TEXTURE_2D, item.texture ? textures.Get(*item.texture) : textures.White());
            glBindVertexArray(mesh.vao);
            glDrawElements(GL_TRIANGLES, mesh.indexCount, GL_UNSIGNED_INT, nullptr);
            ++calls;
        }
        return calls;
    }
};

Renderer3D::Renderer3D(World& world) : world_(world) {}

Renderer3D::~Renderer3D() = default;

void Renderer3D::SetInterface(const UiDrawList* list, const UiAtlasImage* atlas) {
    interface_ = list;
    atlas_ = atlas;
}

bool Renderer3D::RequestScreenshot(std::filesystem::path path) {
    if (!hasContext()) {
        Debug::LogWarning("Screenshot " + path.string() + " not taken: nothing is drawn without a window");
        return false;
    }
    screenshot_ = std::move(path);
    return true;
}

bool Renderer3D::AttachContext() {
    auto gpu = std::make_unique<Gpu>();
    std::string error;
    if (!gpu->meshShader.Build(kMeshVertexSource, kMeshFragmentSource, error) ||
        !gpu->effectShader.Build(kEffectVertexSource, kEffectFragmentSource, error) || !gpu->ui.Init(error)) {
        Debug::LogError("Renderer: the shaders do not build on this OpenGL: " + error);
        return false;
    }
    const GlShader& s = gpu->meshShader;
    gpu->uModel = s.Uniform("uModel");
    gpu->uViewProjection = s.Uniform("uViewProjection");
    gpu->uNormalMatrix = s.Uniform("uNormalMatrix");
    gpu->uColor = s.Uniform("uColor");
    gpu->uLit = s.Uniform("uLit");
    gpu->uToLight = s.Uniform("uToLight");
    gpu->uLightColor = s.Uniform("uLightColor");
    gpu->uAmbient = s.Uniform("uAmbient");
    gpu->uEffectViewProjection = gpu->effectShader.Uniform("uViewProjection");
    gpu->uEffectRound = gpu->effectShader.Uniform("uRound");
    gpu->InitEffects();
    s.Use();
    glUniform1i(s.Uniform("uTexture"), 0);
    gpu_ = std::move(gpu);
    return true;
}

void Renderer3D::DetachContext() {
    gpu_.reset();
    if (screenshot_) Debug::LogWarning("Screenshot " + screenshot_->string() + " not taken: the window closed first");
    screenshot_.reset();
}

void Renderer3D::RenderFrame() {
    if (!gpu_) return;
    Gpu& gpu = *gpu_;
    const int width = Screen::width(), height = Screen::height();
    gpu.textures.Sweep();
    drawCalls_ = 0;

    // Whatever no camera covers stays black.
    glDisable(GL_SCISSOR_TEST);
    glViewport(0, 0, width, height);
    glDepthMask(GL_TRUE);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    std::vector<Camera*> cameras;
    for (Camera* camera : world_.FindObjectsOfType<Camera>()) {
        if (camera->enabled()) cameras.push_back(camera);
    }
    std::stable_sort(cameras.begin(), cameras.end(), [](const Camera* a, const Camera* b) { return a->depth() < b->depth(); });

    // The first enabled directional light lights the scene; without one only the ambient term does.
    Vector3 toLight{0.0f, 1.0f, 0.0f};
    Vector3 lightColor{0.0f};
    Color ambient = Light::kDefaultAmbient;
    for (const Light* light : world_.FindObjectsOfType<Light>()) {
        if (!light->enabled() || light->type() != LightType::Directional) continue;
        toLight = -glm::normalize(light->transform().forward());
        Color c = light->color();
        lightColor = Vector3{c.r, c.g, c.b} * light->intensity();
        ambient = light->ambient();
        break;
    }

    gpu.meshShader.Use();
    glUniform3f(gpu.uToLight, toLight.x, toLight.y, toLight.z);
    glUniform3f(gpu.uLightColor, lightColor.x, lightColor.y, lightColor.z);
    glUniform3f(gpu.uAmbient, ambient.r, ambient.g, ambient.b);
    glActiveTexture(GL_TEXTURE0);

    for (const Camera* camera : cameras) {
        PixelBox box = ToPixels(camera->pixelRect(), width, height);
        if (box.width == 0 || box.height == 0) continue;
        glViewport(box.x, box.y, box.width, box.height);
        glScissor(box.x, box.y, box.width, box.height);
        glEnable(GL_SCISSOR_TEST);
        Color bg = camera->backgroundColor();
        glClearColor(bg.r, bg.g, bg.b, bg.a);
        glDepthMask(GL_TRUE);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glDisable(GL_SCISSOR_TEST);

        Matrix4 viewProjection = camera->projectionMatrix() * camera->worldToCameraMatrix();
        gpu.meshShader.Use();
        glUniformMatrix4fv(gpu.uViewProjection, 1, GL_FALSE, &viewProjection[0][0]);
        gpu.queue.Build(world_, *camera);

        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LESS);
        glDisable(GL_BLEND);
        drawCalls_ += gpu.DrawItems(0, gpu.queue.opaqueCount());

        // Transparent surfaces test against the opaque depth but do not hide each other.
        glDepthMask(GL_FALSE);
        glEnable(GL_BLEND);
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        drawCalls_ += gpu.DrawItems(gpu.queue.opaqueCount(), gpu.queue.items().size());
        gpu.effectGeometry.Build(world_, *camera);
        drawCalls_ += gpu.DrawEffects(viewProjection);
        glDepthMask(GL_TRUE);
    }
    glBindVertexArray(0);
    glFrontFace(GL_CCW);

    if (interface_) drawCalls_ += gpu.ui.Draw(*interface_, atlas_, gpu.textures, width, height);

    if (screenshot_) {
        std::vector<std::uint8_t> rgba(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4u);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadBuffer(GL_BACK);
        glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
        // The picture is what the screen shows: opaque, whatever blending left in the alpha channel.
        for (std::size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 255;
        auto picture = Texture::FromPixels(width, height, std::move(rgba));
        if (picture && picture->SavePng(*screenshot_)) Debug::Log("Screenshot written to " + screenshot_->string());
        screenshot_.reset();
    }

    for (GLenum error = glGetError(); error != GL_NO_ERROR; error = glGetError()) {
        if (gpu.reportedErrors.insert(error).second) Debug::LogError("Renderer: OpenGL error " + std::to_string(error));
    }
}

}  // namespace engine
