#include "engine/render/render_queue.hpp"

#include <algorithm>
#include <glm/ext/matrix_transform.hpp>

#include "engine/core/transform.hpp"
#include "engine/core/world.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/sprite_renderer.hpp"
#include "engine/render/texture.hpp"

namespace engine {

void RenderQueue::Build(const World& world, const Camera& camera) {
    items_.clear();
    const Vector3 eye = camera.transform().position();
    const Vector3 forward = camera.transform().forward();
    auto depthOf = [&](const Transform& t) { return glm::dot(t.position() - eye, forward); };

    for (const MeshRenderer* renderer : world.FindObjectsOfType<MeshRenderer>()) {
        if (!renderer->visible()) continue;
        const Material& material = *renderer->sharedMaterial();
        Item item;
        item.source = renderer;
        item.shape = renderer->shape();
        item.model = renderer->transform().localToWorldMatrix();
        item.color = material.color();
        item.texture = material.mainTexture().get();
        item.transparent = material.transparent();
        item.sortingOrder = renderer->sortingOrder();
        item.depth = depthOf(renderer->transform());
        items_.push_back(item);
    }
    for (const SpriteRenderer* sprite : world.FindObjectsOfType<SpriteRenderer>()) {
        // Without a picture a sprite renderer has nothing to show.
        if (!sprite->enabled() || !sprite->gameObject().activeInHierarchy() || !sprite->sprite()) continue;
        const Texture& picture = *sprite->sprite();
        Vector3 size{static_cast<float>(picture.width()) / kSpritePixelsPerUnit,
                     static_cast<float>(picture.height()) / kSpritePixelsPerUnit, 1.0f};
        if (sprite->flipX()) size.x = -size.x;
        Item item;
        item.source = sprite;
        item.sprite = true;
        item.model = glm::scale(sprite->transform().localToWorldMatrix(), size);
        item.color = sprite->color();
        item.texture = &picture;
        // Pictures carry their own cut-outs, so sprites always blend.
        item.transparent = true;
        item.lit = false;
        item.depth = depthOf(sprite->transform());
        items_.push_back(item);
    }

    auto firstTransparent = std::stable_partition(items_.begin(), items_.end(), [](const Item& i) { return !i.transparent; });
    opaqueCount_ = static_cast<std::size_t>(firstTransparent - items_.begin());
    std::stable_sort(items_.begin(), firstTransparent, [](const Item& a, const Item& b) { return a.depth < b.depth; });
    std::stable_sort(firstTransparent, items_.end(), [](const Item& a, const Item& b) {
        if (a.sortingOrder != b.sortingOrder) return a.sortingOrder < b.sortingOrder;
        return a.depth > b.depth;
    });
}

}  // namespace engine
