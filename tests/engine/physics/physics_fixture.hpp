#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/core/transform.hpp"
#include "engine/physics/box_collider.hpp"
#include "engine/physics/collider.hpp"
#include "engine/physics/collision.hpp"
#include "engine/physics/physics_world.hpp"
#include "engine/physics/rigidbody.hpp"
#include "engine/physics/sphere_collider.hpp"
#include "tests/support/world_fixture.hpp"

namespace physicstest {

// Notes every contact hook of its object as "<object>:<hook>:<other object>" in a shared
// journal and keeps the collisions it hears.
class ContactRecorder : public engine::Component {
public:
    explicit ContactRecorder(std::vector<std::string>& journal) : journal_(journal) {}

    std::vector<engine::Collision> collisions;
    std::function<void(engine::Collision&)> onCollision;
    std::function<void(engine::Collider&)> onTriggerEnter;

protected:
    void OnTriggerEnter(engine::Collider& other) override {
        Note("TriggerEnter", other.gameObject().Name());
        if (onTriggerEnter) onTriggerEnter(other);
    }
    void OnTriggerExit(engine::Collider& other) override { Note("TriggerExit", other.gameObject().Name()); }
    void OnCollisionEnter(engine::Collision& collision) override {
        Note("CollisionEnter", collision.gameObject() ? collision.gameObject()->Name() : "?");
        collisions.push_back(collision);
        if (onCollision) onCollision(collision);
    }

private:
    void Note(const char* hook, const std::string& other) {
        journal_.push_back(gameObject().Name() + ":" + hook + ":" + other);
    }
    std::vector<std::string>& journal_;
};

// A world stepped one fixed step (0.02 s) per frame, with helpers to build small scenes.
class PhysicsFixture : public testsupport::WorldFixture {
protected:
    using Journal = std::vector<std::string>;

    PhysicsFixture() { clock().SetFrameSeconds(0.02); }

    engine::PhysicsWorld& physics() { return world().Extension<engine::PhysicsWorld>(); }

    engine::GameObject& Object(const std::string& name, engine::Vector3 position, engine::GameObject* parent = nullptr) {
        engine::GameObject& object = world().CreateGameObject(name, parent);
        object.transform().position(position);
        return object;
    }

    // A static box (a trigger when asked), tagged when a tag is given.
    engine::BoxCollider& StaticBox(const std::string& name, engine::Vector3 position, engine::Vector3 size,
                                   const std::string& tag = "Untagged", bool trigger = false) {
        engine::GameObject& object = Object(name, position);
        object.tag(tag);
        auto& box = object.AddComponent<engine::BoxCollider>();
        box.size(size);
        box.isTrigger(trigger);
        return box;
    }

    // The usual ground: the top face at y = 0, wide enough for every test.
    engine::BoxCollider& Ground(float thickness = 1.0f) {
        return StaticBox("ground", {0.0f, -thickness * 0.5f, 0.0f}, {400.0f, thickness, 400.0f}, "Ground");
    }

    // A dynamic ball of radius 0.5.
    engine::Rigidbody& Ball(const std::string& name, engine::Vector3 position, bool gravity = true) {
        engine::GameObject& object = Object(name, position);
        object.AddComponent<engine::SphereCollider>();
        auto& body = object.AddComponent<engine::Rigidbody>();
        body.useGravity(gravity);
        return body;
    }

    ContactRecorder& Record(engine::GameObject& object) { return object.AddComponent<ContactRecorder>(journal); }
    ContactRecorder& Record(engine::Component& component) { return Record(component.gameObject()); }

    // The journal lines that mention a hook.
    Journal Lines(const std::string& hook) const {
        Journal out;
        for (const auto& line : journal) {
            if (line.find(":" + hook + ":") != std::string::npos) out.push_back(line);
        }
        return out;
    }

    Journal journal;
};

}  // namespace physicstest
