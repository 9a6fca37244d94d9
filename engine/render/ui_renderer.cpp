/*
 * Turns a UiDrawList into OpenGL draw calls. Init must succeed once before Draw; it builds the
 * program, the vertex layout and a sampler. Draw checks the indices, sets the blending state,
 * uploads the list's vertices and indices whole, then walks the batches in order, finding a
 * texture and a scissor for those it can draw. Atlas pages go through AtlasTexture, which keeps
 * one GL texture per page in pages_, while other ids are looked up among the live textures and
 * handed to the GlTextureCache.
 */
#include "engine/render/ui_renderer.hpp"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "engine/core/debug.hpp"
#include "engine/render/gl_texture_cache.hpp"
#include "engine/render/texture.hpp"
#include "engine/render/ui_draw_list.hpp"

namespace engine {

namespace {

// The attribute locations must match the pointers set in Init, and the factor 0.25 must stay the
// inverse of UiVertex::kShapeUnit. Positions map from pixels to -1..1: on a screen 800 wide, x =
// 200 becomes 0.25 * 2 - 1 = -0.5.
const char* kVertexSource = R"(#version 330 core
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec2 aShape;
layout(location = 4) in vec4 aShapeSize;
uniform vec2 uScreenSize;
out vec2 vUv;
out vec4 vColor;
out vec2 vShape;
out vec4 vShapeSize;
void main() {
    vUv = aUv;
    vColor = aColor;
    // The shape arrives in quarter pixels.
    vShape = aShape * 0.25;
    vShapeSize = aShapeSize * 0.25;
    gl_Position = vec4(aPosition / uScreenSize * 2.0 - 1.0, 0.0, 1.0);
}
)";

// Coverage scales alpha alone, which suits the blend in Draw, where the source colour is
// multiplied by its alpha. With a crisp edge, a pixel centre exactly on the outline has d = 0 and
// is half covered; half a pixel further in it is full.
const char* kFragmentSource = R"(#version 330 core
in vec2 vUv;
in vec4 vColor;
in vec2 vShape;
in vec4 vShapeSize;
uniform sampler2D uTexture;
out vec4 fragColor;
// A rounded rectangle by its signed distance (as RoundedRectDistance and ShapeCoverage do on the
// CPU): a one-pixel edge at any size, or a soft one as wide as the softness.
float Coverage() {
    if (vShapeSize.x <= 0.0) return 1.0;
    float radius = clamp(vShapeSize.z, 0.0, min(vShapeSize.x, vShapeSize.y));
    vec2 q = abs(vShape) - vShapeSize.xy + radius;
    float d = length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - radius;
    float soft = vShapeSize.w;
    if (soft <= 0.5) return clamp(0.5 - d, 0.0, 1.0);
    return 1.0 - smoothstep(-soft, soft, d);
}
void main() {
    fragColor = texture(uTexture, vUv) * vColor;
    fragColor.a *= Coverage();
}
)";

}  // namespace

// The drawing context must still be current here. The zero tests skip handles that were not
// created, as after a failed Init.
UiRenderer::~UiRenderer() {
    for (Page& page : pages_) {
        if (page.texture) glDeleteTextures(1, &page.texture);
    }
    if (sampler_) glDeleteSamplers(1, &sampler_);
    if (ebo_) glDeleteBuffers(1, &ebo_);
    if (vbo_) glDeleteBuffers(1, &vbo_);
    if (vao_) glDeleteVertexArrays(1, &vao_);
}

bool UiRenderer::Init(std::string& error) {
    if (!shader_.Build(kVertexSource, kFragmentSource, error)) return false;
    screenSizeUniform_ = shader_.Uniform("uScreenSize");
    // glUniform1i writes to the program in use, so Use comes first. Unit 0 is the one Draw
    // activates.
    shader_.Use();
    glUniform1i(shader_.Uniform("uTexture"), 0);

    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &vbo_);
    glGenBuffers(1, &ebo_);
    // The vertex array records the element buffer and, for each attribute, the buffer bound when
    // its pointer is set. It therefore has to be bound before the lines below.
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ebo_);
    const auto stride = static_cast<GLsizei>(sizeof(UiVertex));
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offsetof(UiVertex, x)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offsetof(UiVertex, u)));
    glEnableVertexAttribArray(2);
    // GL_TRUE scales the bytes 0..255 to 0..1 for the shader.
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, reinterpret_cast<const void*>(offsetof(UiVertex, r)));
    glEnableVertexAttribArray(3);
    // Not normalised: the shader gets the stored number itself, so 10.5 pixels arrive as 42.
    glVertexAttribPointer(3, 2, GL_SHORT, GL_FALSE, stride, reinterpret_cast<const void*>(offsetof(UiVertex, shapeX)));
    glEnableVertexAttribArray(4);
    // One vec4 reads halfWidth, halfHeight, radius and softness together, so these four fields
    // must stay adjacent and in this order.
    glVertexAttribPointer(4, 4, GL_UNSIGNED_SHORT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(UiVertex, halfWidth)));
    glBindVertexArray(0);

    // Interface pictures are not tiled: clamping keeps the far edge from bleeding in.
    glGenSamplers(1, &sampler_);
    // While bound, a sampler object overrides the filtering and wrapping of the texture itself, so
    // cached pictures are drawn this way without their own settings being changed.
    glSamplerParameteri(sampler_, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glSamplerParameteri(sampler_, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glSamplerParameteri(sampler_, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glSamplerParameteri(sampler_, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    return true;
}

unsigned int UiRenderer::AtlasTexture(const UiAtlasImage* atlas, std::uint32_t index, GlTextureCache& textures) {
    // The size test keeps GL from reading beyond rgba during the upload. The fallback returns
    // before pages_ grows, so an unusable page takes up no slot.
    bool usable = atlas && atlas->width > 0 && atlas->height > 0 &&
                  atlas->rgba.size() >= static_cast<std::size_t>(atlas->width) * static_cast<std::size_t>(atlas->height) * 4u;
    if (!usable) return textures.White();
    if (index >= pages_.size()) pages_.resize(index + 1);
    Page& page = pages_[index];
    // The source is compared as well as the version, since two different atlases can carry the
    // same version number.
    bool changed = atlas != page.source || atlas->version != page.version || !page.texture;
    if (!changed) return page.texture;
    if (!page.texture) glGenTextures(1, &page.texture);
    glBindTexture(GL_TEXTURE_2D, page.texture);
    // The alignment is global state that other code may have changed. At 8, rows of a page 3 wide
    // (12 bytes) would be read as if padded to 16.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // An unchanged size reuses the existing storage. A new Page is 0 x 0, which no usable atlas
    // matches, so its first upload allocates.
    if (atlas->width == page.width && atlas->height == page.height) {
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, atlas->width, atlas->height, GL_RGBA, GL_UNSIGNED_BYTE, atlas->rgba.data());
    } else {
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, atlas->width, atlas->height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     atlas->rgba.data());
        // There is one mip level. Without this limit, sampling with a mipmap filter would treat
        // the texture as incomplete.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    }
    page.source = atlas;
    page.version = atlas->version;
    page.width = atlas->width;
    page.height = atlas->height;
    return page.texture;
}

int UiRenderer::Draw(const UiDrawList& list, const UiAtlasImage* atlas, GlTextureCache& textures, int width, int height) {
    // This returns before any GL state is touched, and max_element below needs at least one index
    // to point at.
    if (list.batches.empty() || list.indices.empty() || width <= 0 || height <= 0) return 0;
    std::uint32_t highest = *std::max_element(list.indices.begin(), list.indices.end());
    if (highest >= list.vertices.size()) {
        // The GPU would read past the vertices; such a list is a bug upstream, not a picture.
        if (!warnedBadList_) Debug::LogWarning("Interface draw list names a vertex it does not have; not drawn");
        // The flag is shared with the batch check below, so whichever problem comes first uses up
        // the one warning.
        warnedBadList_ = true;
        return 0;
    }

    glViewport(0, 0, width, height);
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    // Alpha has its own factors so that coverage adds up in the framebuffer: 0.5 over 0.5 gives
    // 0.5 + 0.5 * 0.5 = 0.75, where GL_SRC_ALPHA would leave 0.5.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);

    shader_.Use();
    glUniform2f(screenSizeUniform_, static_cast<float>(width), static_cast<float>(height));
    glBindVertexArray(vao_);
    // The vertex array does not restore the GL_ARRAY_BUFFER binding, but it does restore the
    // element buffer.
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(list.vertices.size() * sizeof(UiVertex)), list.vertices.data(),
                 GL_STREAM_DRAW);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(list.indices.size() * sizeof(std::uint32_t)),
                 list.indices.data(), GL_STREAM_DRAW);
    glActiveTexture(GL_TEXTURE0);
    glBindSampler(0, sampler_);

    int drawCalls = 0;
    for (const UiBatch& batch : list.batches) {
        if (batch.indexCount == 0) continue;
        // The sum is widened first: in 32 bits, a start of 4294967290 plus 12 would wrap to 6 and
        // pass.
        if (static_cast<std::size_t>(batch.firstIndex) + batch.indexCount > list.indices.size()) {
            if (!warnedBadList_) Debug::LogWarning("Interface batch reaches past its draw list; skipped");
            warnedBadList_ = true;
            continue;
        }
        unsigned int texture = 0;
        if (batch.texture == UiDrawList::kAtlasTexture) {
            // Without a page list only page 0 exists. A page out of range becomes null, which
            // AtlasTexture answers with the white texture, so the batch is still drawn.
            const UiAtlasImage* page = list.atlasPages.empty() ? (batch.page == 0 ? atlas : nullptr)
                                       : batch.page < list.atlasPages.size() ? list.atlasPages[batch.page]
                                                                             : nullptr;
            texture = AtlasTexture(page, batch.page, textures);
        } else if (const Texture* picture = Texture::FindById(batch.texture)) {
            texture = textures.Get(*picture);
        } else {
            // insert reports true for a new id only, which limits the log to one line per missing
            // texture instead of one per frame.
            if (warnedTextures_.insert(batch.texture).second) {
                Debug::LogWarning("Interface batch names texture " + std::to_string(batch.texture) +
                                  ", which does not exist; skipped");
            }
            continue;
        }
        // AtlasTexture returns an unchanged page without binding it, so the bind is needed here.
        glBindTexture(GL_TEXTURE_2D, texture);

        const Rect& clip = batch.clip;
        if (clip.width > 0.0f && clip.height > 0.0f) {
            // Rounding outwards keeps partly covered pixels: x from 10.4 to 15.6 becomes 10 to 16.
            // Both the list and glScissor count from the bottom left, so y is not flipped.
            auto x0 = static_cast<GLint>(std::floor(clip.x)), y0 = static_cast<GLint>(std::floor(clip.y));
            auto x1 = static_cast<GLint>(std::ceil(clip.xMax())), y1 = static_cast<GLint>(std::ceil(clip.yMax()));
            glEnable(GL_SCISSOR_TEST);
            glScissor(x0, y0, std::max(x1 - x0, 0), std::max(y1 - y0, 0));
        } else {
            glDisable(GL_SCISSOR_TEST);
        }
        // With an element buffer bound, the last argument is a byte offset: index 6 starts at byte
        // 24.
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(batch.indexCount), GL_UNSIGNED_INT,
                       reinterpret_cast<const void*>(static_cast<std::size_t>(batch.firstIndex) * sizeof(std::uint32_t)));
        ++drawCalls;
    }
    // A scissor left on would clip later clears, and the sampler would override later textures.
    // Depth, culling and blending stay as set above, so a following pass must choose its own.
    glDisable(GL_SCISSOR_TEST);
    glBindSampler(0, 0);
    glBindVertexArray(0);
    return drawCalls;
}

}  // namespace engine
