/*
 * Maps texture ids to OpenGL textures and refreshes them on demand. Get creates a missing copy and
 * uploads pixels only when the version differs from the one last uploaded, while Sweep drops
 * entries whose id no longer finds a texture. Calls need the OpenGL context current, and those
 * that create or upload change the 2D texture binding of the active unit.
 */
#include "engine/render/gl_texture_cache.hpp"

#include <epoxy/gl.h>

#include "engine/render/texture.hpp"

namespace engine {

namespace {

void Upload(GLuint name, int width, int height, const void* rgba, bool sameSize) {
    glBindTexture(GL_TEXTURE_2D, name);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // Pixels of the same size overwrite the existing storage; a new or resized texture needs
    // glTexImage2D to allocate it first.
    if (sameSize) {
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    } else {
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    }
    // The minifying filter reads the smaller levels, which would keep showing the old pixels if
    // they were not rebuilt after each upload.
    glGenerateMipmap(GL_TEXTURE_2D);
}

GLuint Create() {
    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    return name;
}

}  // namespace

GlTextureCache::~GlTextureCache() {
    for (auto& [id, entry] : entries_) glDeleteTextures(1, &entry.name);
    if (white_) glDeleteTextures(1, &white_);
}

unsigned int GlTextureCache::Get(const Texture& texture) {
    // One lookup both finds and inserts. A new entry starts at version 0, so the added flag forces
    // its first upload even for a texture whose version is also 0.
    auto [it, added] = entries_.try_emplace(texture.id());
    Entry& entry = it->second;
    if (added) entry.name = Create();
    if (added || entry.version != texture.version()) {
        // Compared before the entry's size is overwritten below, while it still describes the
        // storage OpenGL holds.
        bool sameSize = !added && entry.width == texture.width() && entry.height == texture.height();
        Upload(entry.name, texture.width(), texture.height(), texture.pixels().data(), sameSize);
        entry.version = texture.version();
        entry.width = texture.width();
        entry.height = texture.height();
    }
    return entry.name;
}

unsigned int GlTextureCache::White() {
    if (!white_) {
        const unsigned char pixel[4] = {255, 255, 255, 255};
        white_ = Create();
        Upload(white_, 1, 1, pixel, false);
    }
    return white_;
}

void GlTextureCache::Sweep() {
    for (auto it = entries_.begin(); it != entries_.end();) {
        if (Texture::FindById(it->first)) {
            ++it;
        } else {
            glDeleteTextures(1, &it->second.name);
            // Erasing invalidates the iterator, so the loop goes on from the one erase returns.
            it = entries_.erase(it);
        }
    }
}

}  // namespace engine
