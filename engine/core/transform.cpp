/*
 * Stores each object's place relative to its parent and derives world values by climbing the chain
 * of parents. Local setters mark the cached matrix stale, and the next read rebuilds it; world
 * setters convert into the parent's space and end in the local ones. Child order lives in the game
 * objects and the world's root list, which the sibling methods read and rearrange. Even const
 * reads may write the cache, so concurrent reads need outside locking.
 */
#include "engine/core/transform.hpp"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>
#include <limits>

#include "engine/core/world.hpp"

namespace engine {

// A transform is only made clean by computing its matrix, which makes every ancestor clean first,
// so a dirty transform's subtree is dirty too and the walk can stop there.
void Transform::Invalidate() const {
    if (worldDirty_) return;
    worldDirty_ = true;
    for (const GameObject* child : gameObject().children()) child->transform().Invalidate();
}

void Transform::localPosition(const Vector3& value) {
    localPosition_ = value;
    Invalidate();
}

void Transform::localRotation(const Quaternion& value) {
    // Kept at unit length so that rounding from repeated turns does not build up and distort the
    // matrix.
    localRotation_ = glm::normalize(value);
    Invalidate();
}

void Transform::localScale(const Vector3& value) {
    localScale_ = value;
    Invalidate();
}

const Matrix4& Transform::localToWorldMatrix() const {
    if (worldDirty_) {
        // Applied right to left: scale, rotate, move. With scale 2 and position (1, 0, 0), the
        // point (1, 0, 0) goes to (2, 0, 0) and then (3, 0, 0).
        Matrix4 local = glm::translate(Matrix4(1.0f), localPosition_) * glm::mat4_cast(localRotation_) *
                        glm::scale(Matrix4(1.0f), localScale_);
        const Transform* p = parent();
        worldMatrix_ = p ? p->localToWorldMatrix() * local : local;
        worldDirty_ = false;
    }
    return worldMatrix_;
}

// GLM stores columns, and the fourth is where the object's origin lands.
Vector3 Transform::position() const { return Vector3(localToWorldMatrix()[3]); }

void Transform::position(const Vector3& value) {
    const Transform* p = parent();
    // Under an unrotated parent at (10, 0, 0) with scale 2, the world point (14, 0, 0) becomes
    // local (2, 0, 0). A parent scaled to zero on an axis has no inverse.
    localPosition(p ? Vector3(glm::inverse(p->localToWorldMatrix()) * Vector4(value, 1.0f)) : value);
}

Quaternion Transform::rotation() const {
    const Transform* p = parent();
    // Built from the rotations rather than the matrix, so scale cannot skew it; nothing is cached,
    // and each call climbs to the root.
    return p ? glm::normalize(p->rotation() * localRotation_) : localRotation_;
}

void Transform::rotation(const Quaternion& value) {
    const Transform* p = parent();
    localRotation(p ? glm::inverse(p->rotation()) * value : value);
}

Vector3 Transform::lossyScale() const {
    const Transform* p = parent();
    // Multiplies axis by axis and ignores rotation: (2, 1, 1) over (3, 1, 1) gives (6, 1, 1)
    // however the child is turned.
    return p ? p->lossyScale() * localScale_ : localScale_;
}

Vector3 Transform::TransformPoint(const Vector3& point) const {
    return Vector3(localToWorldMatrix() * Vector4(point, 1.0f));
}

Vector3 Transform::InverseTransformPoint(const Vector3& point) const {
    return Vector3(glm::inverse(localToWorldMatrix()) * Vector4(point, 1.0f));
}

Transform* Transform::parent() const {
    GameObject* p = gameObject().parent();
    return p ? &p->transform() : nullptr;
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    gameObject().SetParent(parent ? &parent->gameObject() : nullptr, worldPositionStays);
}

std::size_t Transform::childCount() const { return gameObject().children().size(); }

Transform* Transform::GetChild(std::size_t index) const {
    const auto& children = gameObject().children();
    return index < children.size() ? &children[index]->transform() : nullptr;
}

Transform* Transform::Find(std::string_view childName) const {
    for (GameObject* child : gameObject().children()) {
        // With duplicate names the first in sibling order wins.
        if (child->Name() == childName) return &child->transform();
    }
    return nullptr;
}

int Transform::GetSiblingIndex() const {
    const GameObject& self = gameObject();
    const auto& siblings = self.parent() ? self.parent()->children() : self.world().RootObjects();
    auto it = std::find(siblings.begin(), siblings.end(), &self);
    // An object missing from the list reports 0, the same as the first one.
    return it == siblings.end() ? 0 : static_cast<int>(it - siblings.begin());
}

void Transform::SetSiblingIndex(int index) {
    GameObject& self = gameObject();
    auto& siblings = self.parent() ? self.parent()->children_ : self.world().roots_;
    auto it = std::find(siblings.begin(), siblings.end(), &self);
    if (it == siblings.end()) return;
    siblings.erase(it);
    // Clamped after the removal, so the index counts among the others: moving A to 1 in A, B, C
    // gives B, A, C. Negatives become 0 before the cast, which would otherwise turn them into huge
    // values.
    std::size_t at = std::clamp<std::size_t>(static_cast<std::size_t>(std::max(index, 0)), 0, siblings.size());
    siblings.insert(siblings.begin() + static_cast<std::ptrdiff_t>(at), &self);
}

void Transform::SetAsLastSibling() { SetSiblingIndex(std::numeric_limits<int>::max()); }

// The walk starts at this transform, so it counts as a child of itself.
bool Transform::IsChildOf(const Transform& other) const {
    for (const Transform* t = this; t; t = t->parent()) {
        if (t == &other) return true;
    }
    return false;
}

}  // namespace engine
