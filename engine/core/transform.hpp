#pragma once

#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/math.hpp"

namespace engine {

// Position, rotation and scale of a scene object relative to its parent, and its place among
// its parent's ordered children (the sibling index is the interface's drawing order).
class Transform : public Component {
public:
    Transform() = default;

    Vector3 localPosition() const { return localPosition_; }
    void localPosition(const Vector3& value);
    Quaternion localRotation() const { return localRotation_; }
    void localRotation(const Quaternion& value);
    Vector3 localScale() const { return localScale_; }
    void localScale(const Vector3& value);
    // Local Euler angles in degrees, each in [0, 360).
    Vector3 localEulerAngles() const { return QuaternionToEuler(localRotation_); }
    void localEulerAngles(const Vector3& degrees) { localRotation(EulerToQuaternion(degrees)); }

    Vector3 position() const;
    void position(const Vector3& value);
    Quaternion rotation() const;
    void rotation(const Quaternion& value);
    // World Euler angles in degrees, each in [0, 360).
    Vector3 eulerAngles() const { return QuaternionToEuler(rotation()); }
    void eulerAngles(const Vector3& degrees) { rotation(EulerToQuaternion(degrees)); }
    // World scale as far as a scale can be read off a rotated, scaled hierarchy.
    Vector3 lossyScale() const;

    Vector3 forward() const { return rotation() * Vector3(0, 0, 1); }
    Vector3 right() const { return rotation() * Vector3(1, 0, 0); }
    Vector3 up() const { return rotation() * Vector3(0, 1, 0); }

    void Translate(const Vector3& delta) { position(position() + delta); }
    // Rotates by Euler angles in degrees about the object's own axes.
    void Rotate(const Vector3& degrees) { localRotation(localRotation_ * EulerToQuaternion(degrees)); }

    const Matrix4& localToWorldMatrix() const;
    Vector3 TransformPoint(const Vector3& point) const;
    Vector3 InverseTransformPoint(const Vector3& point) const;

    // Hierarchy, kept by the scene object; a parent of null makes the object a root.
    Transform* parent() const;
    void SetParent(Transform* parent, bool worldPositionStays = true);
    std::size_t childCount() const;
    // The child at index, or null when out of range.
    Transform* GetChild(std::size_t index) const;
    // The direct child of that name, or null.
    Transform* Find(std::string_view childName) const;
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling();
    bool IsChildOf(const Transform& other) const;

    // Whether this is an interface element's rectangle transform (engine/ui), known without a
    // cast: the interface asks it of every element and parent in every frame.
    bool isRectTransform() const { return isRect_; }

protected:
    // For the rectangle transform's constructor.
    explicit Transform(bool rect) : isRect_(rect) {}

private:
    friend class World;
    friend class GameObject;

    void Invalidate() const;

    bool isRect_ = false;
    Vector3 localPosition_{0.0f};
    Quaternion localRotation_{1.0f, 0.0f, 0.0f, 0.0f};
    Vector3 localScale_{1.0f};
    mutable Matrix4 worldMatrix_{1.0f};
    mutable bool worldDirty_ = true;
};

}  // namespace engine
