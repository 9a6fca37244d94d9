#include "engine/render/render_queue.hpp"

#include <algorithm>
#include <cmath>
#include <glm/ext/matrix_transform.hpp>

#include "engine/core/transform.hpp"
#include "engine/core/world.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/material.hpp"
#include "engine/render/sprite_renderer.hpp"
#include "engine/render/texture.hpp"

namespace engine {

namespace {

// Two items draw in one call: same mesh, same winding, and the same surface but for colour.
bool SameGroup(const RenderQueue::Item& a, const RenderQueue::Item& b) {
    if (a.mesh != b.mesh || a.sprite != b.sprite || a.mirrored != b.mirrored || a.transparent != b.transparent) return false;
    if (a.sprite) return a.texture == b.texture;
    return a.material == b.material || (a.material && b.material && a.material->SameSurface(*b.material));
}

}  // namespace

bool RenderQueue::InView(const Matrix4& viewProjection, const Matrix4& model, const Mesh::Bounds& bounds) {
    // The box in world space: its centre moved, its half-sizes grown to hold the turned box.
    const Vector3 centre = Vector3(model * Vector4(bounds.center, 1.0f));
    const Vector3 e = bounds.extents;
    const glm::mat3 m(model);
    const Vector3 extents = glm::abs(m[0]) * e.x + glm::abs(m[1]) * e.y + glm::abs(m[2]) * e.z;
    // The six planes of clip space (-w <= x, y, z <= w), as rows of the view-projection.
    const Matrix4 t = glm::transpose(viewProjection);
    const Vector4 planes[6] = {t[3] + t[0], t[3] - t[0], t[3] + t[1], t[3] - t[1], t[3] + t[2], t[3] - t[2]};
    for (const Vector4& p : planes) {
        const Vector3 n(p);
        if (glm::dot(n, centre) + p.w + glm::dot(glm::abs(n), extents) < 0.0f) return false;
    }
    return true;
}

std::size_t RenderQueue::GroupOf(const Item& item) {
    // Scenes list their repeats together, so the last group matched is the likeliest.
    if (lastGroup_ < groups_.size() && SameGroup(groups_[lastGroup_], item)) return lastGroup_;
    for (std::size_t g = 0; g < groups_.size(); ++g) {
        if (SameGroup(groups_[g], item)) return lastGroup_ = g;
    }
    groups_.push_back(item);
    return lastGroup_ = groups_.size() - 1;
}

void RenderQueue::Add(Item item, const Matrix4& viewProjection, const Mesh::Bounds& bounds) {
    const glm::mat3 linear(item.model);
    const float determinant = glm::determinant(linear);
    // A surface scaled to nothing has no area to draw and no normal to light.
    if (std::fabs(determinant) < 1e-12f) return;
    if (!InView(viewProjection, item.model, bounds)) {
        ++culled_;
        return;
    }
    item.mirrored = determinant < 0.0f;
    item.group = GroupOf(item);
    items_.push_back(item);
}

void RenderQueue::Build(const World& world, const Camera& camera) {
    items_.clear();
    instances_.clear();
    batches_.clear();
    groups_.clear();
    lastGroup_ = 0;
    culled_ = 0;
    const Vector3 eye = camera.transform().position();
    const Vector3 forward = camera.transform().forward();
    const Matrix4 viewProjection = camera.projectionMatrix() * camera.worldToCameraMatrix();
    auto depthOf = [&](const Transform& t) { return glm::dot(t.position() - eye, forward); };

    for (const MeshRenderer* renderer : world.FindObjectsOfType<MeshRenderer>()) {
        if (!renderer->visible() || !camera.Draws(renderer->gameObject().layer())) continue;
        const Material& material = *renderer->sharedMaterial();
        Item item;
        item.source = renderer;
        item.mesh = &renderer->mesh();
        item.model = renderer->transform().localToWorldMatrix();
        item.color = material.color();
        item.material = &material;
        item.texture = material.mainTexture().get();
        item.transparent = material.transparent();
        item.lit = material.lit();
        item.sortingOrder = renderer->sortingOrder();
        item.depth = depthOf(renderer->transform());
        Add(item, viewProjection, renderer->localBounds());
    }
    static const Mesh::Bounds kQuadBounds{{0.0f, 0.0f, 0.0f}, {0.5f, 0.5f, 0.0f}};
    for (const SpriteRenderer* sprite : world.FindObjectsOfType<SpriteRenderer>()) {
        // Without a picture a sprite renderer has nothing to show.
        if (!sprite->enabled() || !sprite->gameObject().activeInHierarchy() || !sprite->sprite()) continue;
        if (!camera.Draws(sprite->gameObject().layer())) continue;
        const Texture& picture = *sprite->sprite();
        Vector3 size{static_cast<float>(picture.width()) / kSpritePixelsPerUnit,
                     static_cast<float>(picture.height()) / kSpritePixelsPerUnit, 1.0f};
        if (sprite->flipX()) size.x = -size.x;
        Item item;
        item.source = sprite;
        item.sprite = true;
        item.mesh = Mesh::SharedQuad().get();
        item.model = glm::scale(sprite->transform().localToWorldMatrix(), size);
        item.color = sprite->color();
        item.texture = &picture;
        // Pictures carry their own cut-outs, so sprites always blend.
        item.transparent = true;
        item.lit = false;
        item.depth = depthOf(sprite->transform());
        Add(item, viewProjection, kQuadBounds);
    }

    auto firstTransparent = std::stable_partition(items_.begin(), items_.end(), [](const Item& i) { return !i.transparent; });
    opaqueCount_ = static_cast<std::size_t>(firstTransparent - items_.begin());
    std::stable_sort(items_.begin(), firstTransparent, [](const Item& a, const Item& b) {
        if (a.group != b.group) return a.group < b.group;
        return a.depth < b.depth;
    });
    std::stable_sort(firstTransparent, items_.end(), [](const Item& a, const Item& b) {
        if (a.sortingOrder != b.sortingOrder) return a.sortingOrder < b.sortingOrder;
        return a.depth > b.depth;
    });

    // Runs of one group become one call each; transparent runs only where the blending order
    // already puts them side by side.
    opaqueBatchCount_ = 0;
    for (std::size_t i = 0; i < items_.size(); ++i) {
        const bool startsRun = i == 0 || i == opaqueCount_ || items_[i].group != items_[i - 1].group;
        if (startsRun) {
            batches_.push_back({i, 0});
            if (i < opaqueCount_) ++opaqueBatchCount_;
        }
        ++batches_.back().count;
    }

    instances_.resize(items_.size());
    for (std::size_t i = 0; i < items_.size(); ++i) {
        const Item& item = items_[i];
        Instance& instance = instances_[i];
        instance.model = item.model;
        const glm::mat3 normal = glm::transpose(glm::inverse(glm::mat3(item.model)));
        for (int c = 0; c < 3; ++c) instance.normal[c] = normal[c];
        instance.color = item.color;
    }
}

}  // namespace engine
