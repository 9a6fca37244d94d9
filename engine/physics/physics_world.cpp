/*
 * Runs the 3D simulation of a world's colliders and rigidbodies on Bullet and answers ray and
 * overlap queries against it. Changes to registered components mostly just mark their entries;
 * Sync, run before a step or a query, rebuilds what is marked and copies scene poses into Bullet.
 * A fixed step is Sync, one Bullet step, WriteBack of dynamic poses and velocities, then Collect,
 * which compares the touching pairs with those of the step before and queues events. The events
 * reach component hooks later, in the Contacts phase; hooks may remove colliders, so pairs are
 * looked up again by serial.
 */
#include "engine/physics/physics_world.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>

#include <btBulletDynamicsCommon.h>

#include "engine/core/debug.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/lifecycle_hooks.hpp"
#include "engine/core/transform.hpp"
#include "engine/physics/collider.hpp"
#include "engine/physics/collision.hpp"
#include "engine/physics/mesh_collider.hpp"
#include "engine/physics/physics_registry.hpp"
#include "engine/physics/rigidbody.hpp"

namespace engine {

namespace {

btVector3 ToBullet(const Vector3& v) { return {v.x, v.y, v.z}; }
// Bullet's constructor takes x, y, z, w while Quaternion's takes w first, so the order has to
// change in both directions.
btQuaternion ToBullet(const Quaternion& q) { return {q.x, q.y, q.z, q.w}; }
Vector3 FromBullet(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
Quaternion FromBullet(const btQuaternion& q) { return {q.w(), q.x(), q.y(), q.z()}; }
// A Bullet transform holds a rotation and a translation but no scale. An object's scale is built
// into its shape instead, which is why a change of scale means a new shape.
btTransform Pose(const Vector3& position, const Quaternion& rotation) {
    return btTransform(ToBullet(rotation), ToBullet(position));
}
btTransform Offset(const Vector3& offset) { return btTransform(btQuaternion::getIdentity(), ToBullet(offset)); }

bool Finite(const Vector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// The tolerance is for poses worked out anew from other poses, where rounding alone would make an
// exact comparison fail.
bool Near(const Vector3& a, const Vector3& b) { return glm::all(glm::lessThanEqual(glm::abs(a - b), Vector3(1e-5f))); }
// A quaternion and its negation are the same rotation but have a dot product of -1, so the
// absolute value is compared.
bool Near(const Quaternion& a, const Quaternion& b) { return std::abs(glm::dot(a, b)) > 1.0f - 1e-7f; }

// What a Bullet object stands for, kept in its user index.
constexpr int kColliderObject = 1;
// The user pointer goes with the index: a BodyEntry3D for this one, a ColliderEntry3D for
// kColliderObject. Describe and Resolve cast by it, so the two have to be set together.
constexpr int kBodyObject = 2;

// Solid surfaces nearer than this count as touching: resting contacts hover about zero.
constexpr float kTouchDistance = 0.01f;
// The tunnelling guard sweeps a sphere a little inside the shape, so that a body sliding along
// a surface does not start its sweep already touching it (and get stopped).
constexpr float kSweptSphereShare = 0.9f;
// A body with no solid collider still flies; this stands in for its shape's inertia.
constexpr float kStandInRadius = 0.5f;

struct BodyEntry3D;

// A registered collider and its part in the simulation: its own Bullet object (a static
// collider or a trigger) or a solid part of its body's shape.
struct ColliderEntry3D {
    Collider* collider = nullptr;
    std::uint64_t serial = 0;
    BodyEntry3D* body = nullptr;
    // The flag the collider was last built with; Sync compares it with the collider's current one
    // to notice a change.
    bool trigger = false;
    // True while the shape is a solid piece of its body's shape. Such an entry has no Bullet
    // object of its own, and its body has to be set by the time Sync gathers the parts.
    bool part = false;
    bool shapeDirty = true;
    Vector3 scale{0.0f};
    // Owned here, but the own object or the body's shape refers to it by raw pointer, so the user
    // has to leave the world before the shape is replaced.
    std::unique_ptr<btCollisionShape> shape;
    std::unique_ptr<btCollisionObject> object;
    bool inWorld = false;
    // Own objects: the object pose last synced. Parts on another object than their body's:
    // the pose relative to the body's object.
    Vector3 position{0.0f};
    Quaternion rotation{1.0f, 0.0f, 0.0f, 0.0f};
    // Own objects: the shape's frame in the object's frame. Parts: in the body object's frame.
    btTransform frame = btTransform::getIdentity();
};

struct BodyEntry3D {
    Rigidbody* rigidbody = nullptr;
    std::unique_ptr<btRigidBody> body;
    std::unique_ptr<btCollisionShape> ownShape;
    // Not owned. In a compound the part at index i is child i, which is how Resolve turns a child
    // index from Bullet into a collider.
    std::vector<ColliderEntry3D*> parts;
    // The Bullet body's frame in the object's frame (a single part's offset).
    btTransform offset = btTransform::getIdentity();
    btTransform offsetInverse = btTransform::getIdentity();
    bool compound = false;
    bool kinematic = false;
    bool dirty = true;
    bool inWorld = false;
    // The object's world pose as last synced or written back. A scene pose that differs from it
    // was changed by something other than the simulation.
    Vector3 position{0.0f};
    Quaternion rotation{1.0f, 0.0f, 0.0f, 0.0f};
    // Bullet's velocity as Sync found it, before the solver of the coming step changes it;
    // collision reports take their speeds from this.
    btVector3 velocityBefore{0.0f, 0.0f, 0.0f};
    // The drag and step length that the current damping was computed for. Drag is clamped to 0 or
    // more, so -1 matches nothing and forces the computation after a rebuild.
    float dampingFor = -1.0f;
    float dampingStep = 0.0f;
};

}  // namespace

// Bullet's world together with the bookkeeping around it. The registry base owns the entries, and
// Bullet's objects point back at them through their user pointers. The entries are held by
// unique_ptr, so these addresses stay good while the registry's vectors grow.
struct PhysicsWorld::Impl : PhysicsRegistry<Collider, ColliderEntry3D, Rigidbody, BodyEntry3D> {
    using BodyEntry = BodyEntry3D;
    using ColliderEntry = ColliderEntry3D;

    // A pair of colliders touching after the last step, keyed by their serials (lo < hi).
    struct PairState {
        // Serials identify the pair, not Bullet objects, so a collider that is rebuilt between two
        // steps and still touches is the same pair and is not entered a second time.
        std::uint64_t lo = 0, hi = 0;
        Ref<Collider> a, b;
        bool trigger = false;
        // Set by Deliver when the enter event goes out. Exits are sent for announced trigger pairs
        // alone, so no exit goes out without an enter before it.
        bool announced = false;
    };

    // Solid pairs have an enter but no exit; trigger pairs have both.
    enum class EventKind { TriggerExit, TriggerEnter, CollisionEnter };

    struct Event {
        EventKind kind = EventKind::TriggerEnter;
        std::uint64_t lo = 0, hi = 0;
        // Refs, as a hook may destroy a collider while later events still wait. forA is what a's
        // side hears and so describes b; forB is the reverse.
        Ref<Collider> a, b;
        Collision forA, forB;
    };

    // A pair whose shapes are within Bullet's contact margin without touching yet. Bullet's solver
    // already slows such a pair in that step (a speculative contact), so the velocities they meet
    // with are the ones from before the step in which they first came this near.
    struct Approach {
        std::uint64_t lo = 0, hi = 0;
        Vector3 first{0.0f}, second{0.0f};
    };

    // One manifold (or, for compound bodies, one point of it) that joins two colliders.
    struct Touch {
        std::uint64_t lo = 0, hi = 0;
        ColliderEntry* first = nullptr;
        ColliderEntry* second = nullptr;
        bool trigger = false;
        // Whether first, the collider with the lower serial, is also the manifold's body 0. It
        // decides which way Bullet's normal has to be turned.
        bool firstIsBody0 = true;
        // Belongs to Bullet's dispatcher, which may release it once the boxes part or an object
        // leaves the world. It is read within the Collect that stored it and not later.
        const btPersistentManifold* manifold = nullptr;
        int point = -1;  // -1: every touching point of the manifold
    };

    // Decides which pairs the broadphase keeps: it is asked for each new overlap of boxes.
    struct PairFilter final : btOverlapFilterCallback {
        bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
            return ShouldMeet(*static_cast<const btCollisionObject*>(p0->m_clientObject),
                              *static_cast<const btCollisionObject*>(p1->m_clientObject));
        }
    };

    Impl() : dispatcher(&configuration), world(&dispatcher, &broadphase, &solver, &configuration) {
        world.getPairCache()->setOverlapFilterCallback(&filter);
        // Static boxes are refreshed by hand when they move.
        world.setForceUpdateAllAabbs(false);
        // Each body gets its own gravity (or none).
        world.setGravity(btVector3(0.0f, 0.0f, 0.0f));
    }

    // The registry's vectors belong to the base class and would be destroyed after the Bullet
    // world, which points at the objects they own. Taking the objects out here, while the world
    // still exists, keeps it from holding pointers to freed ones.
    ~Impl() {
        for (auto& b : bodies) {
            if (b->inWorld) world.removeRigidBody(b->body.get());
        }
        for (auto& c : colliders) {
            if (c->inWorld) world.removeCollisionObject(c->object.get());
        }
        // Bodies go first, because their shapes point at shapes that the collider entries own.
        bodies.clear();
        colliders.clear();
    }

    // ---- what meets what ---------------------------------------------------------------------

    struct Side {
        const BodyEntry* body = nullptr;
        bool trigger = false;
        bool solid = true;  // false for a body with no solid part
        bool dynamic = false;
    };

    // Reduces a Bullet object to what ShouldMeet asks about. A trigger riding a body names that
    // body but leaves dynamic false, and a collider without a body leaves body null.
    static Side Describe(const btCollisionObject& object) {
        Side side;
        if (object.getUserIndex() == kBodyObject) {
            const auto* b = static_cast<const BodyEntry*>(object.getUserPointer());
            side.body = b;
            side.solid = !b->parts.empty();
            side.dynamic = !b->kinematic;
        } else if (object.getUserIndex() == kColliderObject) {
            const auto* c = static_cast<const ColliderEntry*>(object.getUserPointer());
            side.body = c->body;
            side.trigger = c->trigger;
        }
        return side;
    }

    // A trigger meets both dynamic and kinematic bodies, while solid things meet when at least one
    // side is dynamic, so two kinematic bodies pass through each other. Bullet asks when two boxes
    // begin to overlap and then keeps the answer, so an object whose kind changes has to be taken
    // out and added again, as the Build functions do.
    static bool ShouldMeet(const btCollisionObject& x, const btCollisionObject& y) {
        const Side a = Describe(x), b = Describe(y);
        if (!a.solid || !b.solid) return false;
        if (!a.body && !b.body) return false;  // two static colliders
        // A body's solid shape and a trigger riding the same body would otherwise report each
        // other.
        if (a.body && a.body == b.body) return false;
        if (a.trigger || b.trigger) return true;
        return a.dynamic || b.dynamic;
    }

    static bool IsCompound(const btCollisionObject& object) {
        return object.getUserIndex() == kBodyObject && static_cast<const BodyEntry*>(object.getUserPointer())->compound;
    }

    // The collider behind a Bullet object; for a compound body, the part at a child index.
    static ColliderEntry* Resolve(const btCollisionObject& object, int index) {
        if (object.getUserIndex() == kColliderObject) return static_cast<ColliderEntry*>(object.getUserPointer());
        if (object.getUserIndex() != kBodyObject) return nullptr;
        auto* b = static_cast<BodyEntry*>(object.getUserPointer());
        if (b->parts.empty()) return nullptr;
        if (b->compound && index >= 0 && index < static_cast<int>(b->parts.size())) {
            return b->parts[static_cast<std::size_t>(index)];
        }
        // Reached with a single part, and for a compound when the index names no child.
        return b->parts.front();
    }

    // ---- registration ------------------------------------------------------------------------

    void TakeOut(BodyEntry& b) {
        if (b.inWorld) world.removeRigidBody(b.body.get());
        b.inWorld = false;
        // A body that was taken out comes back by being rebuilt in the next Sync. The overload for
        // colliders sets no such mark and leaves that to its caller.
        b.dirty = true;
    }

    void TakeOut(ColliderEntry& c) {
        if (c.inWorld) world.removeCollisionObject(c.object.get());
        c.inWorld = false;
    }

    // Matches each collider with the nearest registered body up its parents and acts just where
    // the answer changed. The old body leaves the world because its shape may still include the
    // collider, and the new one is marked so that its shape takes the collider in. The rebuilding
    // itself waits for Sync.
    void ResolveAttachments() {
        attachmentsDirty = false;
        for (auto& c : colliders) {
            BodyEntry* body = c->collider->StaticOnly() ? nullptr : NearestBody(*c->collider);
            if (body == c->body) continue;
            if (c->body) {
                TakeOut(*c->body);
                std::erase(c->body->parts, c.get());
            }
            c->body = body;
            c->shapeDirty = true;
            if (body) body->dirty = true;
        }
    }

    // ---- bringing the simulation up to date --------------------------------------------------

    // The pose of a part's object relative to its body's object.
    static void RelativePose(const ColliderEntry& c, const Vector3& bodyPosition, const Quaternion& bodyRotation,
                             Vector3& position, Quaternion& rotation) {
        // The body's rotation is undone from the offset too, which leaves the part's place as seen
        // from the body, still in world units. With the body at (1, 0, 0), turned 90 degrees about
        // y, and the part at (1, 0, -2), the position is (2, 0, 0).
        const Transform& t = c.collider->transform();
        const Quaternion inverse = glm::inverse(bodyRotation);
        position = inverse * (t.position() - bodyPosition);
        rotation = glm::normalize(inverse * t.rotation());
    }

    // Brings Bullet in line with the scene in a fixed order: attachments, dirty marks, collider
    // shapes, body shapes, then poses. Each stage leans on the ones before it: a body is marked
    // before its parts are gathered, and a part's shape exists before its body is built. When
    // nothing is marked, nothing is rebuilt and just poses and gravity are passed on.
    void Sync(const Vector3& gravity, float step) {
        if (attachmentsDirty) ResolveAttachments();

        // What changed since the last sync: scale, trigger flag, a part's place on its body.
        for (auto& c : colliders) {
            const Transform& t = c->collider->transform();
            // The comparison is exact. An entry starts with shapeDirty set, so the first build
            // does not depend on it.
            if (t.lossyScale() != c->scale) c->shapeDirty = true;
            if (c->trigger != c->collider->isTrigger_) c->shapeDirty = true;
            if (!c->body) continue;
            if (c->shapeDirty) {
                // The body's shape may point at the shape that is about to be replaced, so the two
                // are rebuilt together.
                c->body->dirty = true;
            } else if (c->part && !c->body->dirty && !OnBodyObject(*c)) {
                // A part on a child object can be moved relative to its body. Its relative pose is
                // worked out from two world poses and carries rounding noise as the body travels,
                // hence Near: an exact comparison could rebuild the body step after step.
                const Transform& bt = c->body->rigidbody->transform();
                Vector3 p;
                Quaternion q;
                RelativePose(*c, bt.position(), bt.rotation(), p, q);
                if (!Near(p, c->position) || !Near(q, c->rotation)) c->body->dirty = true;
            }
        }

        // Rebuilds: out of the world first, as a body's shape refers to its parts' shapes.
        bool rebuildBodies = false;
        for (auto& b : bodies) {
            if (b->dirty) {
                TakeOut(*b);
                // The parts are gathered again below from the registry, so their order follows the
                // registry and not the order in which they changed.
                b->parts.clear();
                rebuildBodies = true;
            }
        }
        for (auto& c : colliders) {
            if (c->shapeDirty) Build(*c);
        }
        if (rebuildBodies) {
            for (auto& c : colliders) {
                // The changed colliders have been built by now, so part is current, and an entry
                // that lost its body or got no shape is left out.
                if (c->part && c->body->dirty) c->body->parts.push_back(c.get());
            }
            for (auto& b : bodies) {
                if (b->dirty) Build(*b);
            }
        }

        // Poses moved by code.
        for (auto& c : colliders) {
            // Parts have no object of their own and move with their body.
            if (!c->inWorld) continue;
            const Transform& t = c->collider->transform();
            const Vector3 p = t.position();
            const Quaternion q = t.rotation();
            if (c->body) {
                // A trigger riding a body follows the body's last written pose.
                c->object->setWorldTransform(Pose(p, q) * c->frame);
            } else if (p != c->position || q != c->rotation) {
                c->position = p;
                c->rotation = q;
                c->object->setWorldTransform(Pose(p, q) * c->frame);
                // A static object sleeps, and the step skips the broadphase box of a sleeping
                // object, so without this a moved collider would still be looked for at its old
                // place.
                world.updateSingleAabb(c->object.get());
            }
        }
        for (auto& b : bodies) {
            if (!b->inWorld) continue;
            Rigidbody& rb = *b->rigidbody;
            btRigidBody& body = *b->body;
            const Transform& t = rb.transform();
            const Vector3 p = t.position();
            const Quaternion q = t.rotation();
            if (b->kinematic) {
                // Bullet derives the kinematic velocity from the move, so that it pushes properly.
                body.setWorldTransform(Pose(p, q) * b->offset);
            } else {
                // WriteBack stores the pose it wrote, so a difference here means that the object
                // was placed elsewhere since. The body is put there at once and keeps its
                // velocity.
                if (p != b->position || q != b->rotation) {
                    const btTransform frame = Pose(p, q) * b->offset;
                    body.setWorldTransform(frame);
                    body.setInterpolationWorldTransform(frame);
                }
                // Set on each sync, so a change of useGravity_ or of the world's gravity takes
                // effect without a rebuild.
                body.setGravity(rb.useGravity_ ? ToBullet(gravity) : btVector3(0.0f, 0.0f, 0.0f));
                const float drag = rb.drag_ > 0.0f ? rb.drag_ : 0.0f;
                // The power is computed again when drag or step length has changed. For a drag of
                // 2 and a step of 0.02, d is 1 - 1.04^-50, about 0.859. Bullet's (1 - d)^0.02 then
                // gives 1 / 1.04, so a speed of 10 becomes about 9.62 in one step.
                if (drag != b->dampingFor || step != b->dampingStep) {
                    // Bullet scales velocity by (1 - d)^dt; drag asks for 1 / (1 + drag dt) per step.
                    const float d = drag > 0.0f ? 1.0f - std::pow(1.0f + drag * step, -1.0f / step) : 0.0f;
                    body.setDamping(d, 0.0f);
                    b->dampingFor = drag;
                    b->dampingStep = step;
                }
            }
            b->position = p;
            b->rotation = q;
            b->velocityBefore = body.getLinearVelocity();
        }
    }

    // Gives a collider a new shape and, unless it is a part, a new Bullet object in the world.
    // Scale, trigger flag and part are recorded on the entry as the state this build stands for,
    // and Sync later compares the scene with them.
    void Build(ColliderEntry& c) {
        Collider& collider = *c.collider;
        const Transform& t = collider.transform();
        // The world points at the object and the object at the shape, so the object leaves the
        // world and is destroyed before the shape is replaced.
        TakeOut(c);
        c.object.reset();
        c.scale = t.lossyScale();
        c.trigger = collider.isTrigger_;
        c.part = c.body && !c.trigger;
        // The second argument says whether the shape joins a body; a mesh then has to give its
        // convex hull.
        c.shape = collider.CreateShape(c.scale, c.part);
        c.shapeDirty = false;
        // Without a shape the collider stays out of the simulation, and clearing part keeps its
        // body from taking in a null shape. As shapeDirty is already cleared, the next try comes
        // when something marks the entry again, such as a new scale.
        if (!c.shape) {
            c.part = false;
            return;
        }
        // A part's frame, friction and bounciness are dealt with when its body is built.
        if (c.part) return;

        c.object = std::make_unique<btCollisionObject>();
        btCollisionObject& object = *c.object;
        object.setCollisionShape(c.shape.get());
        object.setFriction(collider.friction_);
        object.setRestitution(collider.bounciness_);
        object.setUserIndex(kColliderObject);
        object.setUserPointer(&c);
        // With this flag Bullet still finds the contact points that Collect reads, but its solver
        // does not push the objects apart.
        int flags = c.trigger ? btCollisionObject::CF_NO_CONTACT_RESPONSE : 0;
        if (c.body) {
            // A trigger riding a body is moved every step and must stay awake to be checked.
            flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
            object.forceActivationState(DISABLE_DEACTIVATION);
        } else {
            flags |= btCollisionObject::CF_STATIC_OBJECT;
            object.forceActivationState(ISLAND_SLEEPING);
        }
        object.setCollisionFlags(flags);
        c.frame = Offset(collider.ShapeOffset(c.scale));
        c.position = t.position();
        c.rotation = t.rotation();
        object.setWorldTransform(Pose(c.position, c.rotation) * c.frame);
        // Group and mask are left wide, because PairFilter decides what meets.
        world.addCollisionObject(&object, btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
        c.inWorld = true;
    }

    // Builds a Bullet body from the parts that Sync gathered, so their shapes must be ready. Pose
    // and velocity come from the scene's components, which WriteBack keeps current, so a rebuild
    // in mid-flight does not stop a dynamic body.
    void Build(BodyEntry& b) {
        Rigidbody& rb = *b.rigidbody;
        const Transform& t = rb.transform();
        const Vector3 p = t.position();
        const Quaternion q = t.rotation();
        b.kinematic = rb.isKinematic_;
        b.ownShape.reset();
        b.compound = false;
        b.offset = btTransform::getIdentity();

        for (ColliderEntry* part : b.parts) {
            const Vector3 offset = part->collider->ShapeOffset(part->scale);
            if (OnBodyObject(*part)) {
                part->frame = Offset(offset);
            } else {
                // Kept on the entry as the pose that Sync compares with to notice a part that
                // moved on its body.
                RelativePose(*part, p, q, part->position, part->rotation);
                part->frame = Pose(part->position, part->rotation) * Offset(offset);
            }
        }

        btCollisionShape* shape = nullptr;
        if (b.parts.size() == 1) {
            // One part: the body's frame is the part's, which keeps the shape convex for the
            // tunnelling guard (Bullet sweeps only convex bodies).
            shape = b.parts.front()->shape.get();
            // Bullet takes a body's origin as its centre of mass. With one part that is the part's
            // offset; with several, where the offset stays the identity, it is the object's own
            // origin.
            b.offset = b.parts.front()->frame;
        } else if (b.parts.size() > 1) {
            auto compound = std::make_unique<btCompoundShape>();
            // Children go in by the order of parts, which Resolve depends on. The compound just
            // points at the shapes; the entries go on owning them.
            for (ColliderEntry* part : b.parts) compound->addChildShape(part->frame, part->shape.get());
            shape = compound.get();
            b.ownShape = std::move(compound);
            b.compound = true;
        } else {
            b.ownShape = std::make_unique<btSphereShape>(kStandInRadius);
            shape = b.ownShape.get();
        }
        b.offsetInverse = b.offset.inverse();

        // Bullet takes a mass of 0 as a body that forces and impacts cannot move.
        const float mass = b.kinematic ? 0.0f : rb.mass_;
        btVector3 inertia(0.0f, 0.0f, 0.0f);
        if (!b.kinematic) shape->calculateLocalInertia(mass, inertia);
        btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, shape, inertia);
        b.body = std::make_unique<btRigidBody>(info);
        btRigidBody& body = *b.body;
        body.setUserIndex(kBodyObject);
        body.setUserPointer(&b);
        // A body of several parts takes the surface of its first.
        if (!b.parts.empty()) {
            body.setFriction(b.parts.front()->collider->friction_);
            body.setRestitution(b.parts.front()->collider->bounciness_);
        }
        // Keeps addRigidBody from giving the body the world's gravity of zero; Sync sets the
        // gravity of each dynamic body itself.
        body.setFlags(body.getFlags() | BT_DISABLE_WORLD_GRAVITY);
        if (b.kinematic) body.setCollisionFlags(body.getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
        // Bodies never sleep: a sleeping pair would keep reporting a stale contact.
        body.forceActivationState(DISABLE_DEACTIVATION);
        const btTransform frame = Pose(p, q) * b.offset;
        body.setWorldTransform(frame);
        // Bullet derives a kinematic body's velocity from the difference between these two poses,
        // so they start equal. Otherwise the first step would see a jump from the identity pose
        // and push things with it.
        body.setInterpolationWorldTransform(frame);
        if (!b.kinematic) {
            if (rb.freezePositionX_) body.setLinearFactor(btVector3(0.0f, 1.0f, 1.0f));
            body.setLinearVelocity(ToBullet(rb.velocity_));
            body.setAngularVelocity(ToBullet(rb.angularVelocity_));
            if (!b.compound && b.parts.size() == 1) {
                btVector3 lo, hi;
                shape->getAabb(btTransform::getIdentity(), lo, hi);
                const btVector3 size = hi - lo;
                // Half the smallest side of the shape's box is how far the body may move in a step
                // before Bullet sweeps it. A box of 2 by 1 by 4 gives 0.5, so with a step of 0.02
                // the sweep starts above a speed of 25 and uses a sphere of radius 0.45.
                const float inner = 0.5f * std::min({size.x(), size.y(), size.z()});
                body.setCcdMotionThreshold(inner);
                body.setCcdSweptSphereRadius(kSweptSphereShare * inner);
            }
        }
        b.dampingFor = -1.0f;
        world.addRigidBody(&body, btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
        b.inWorld = true;
        b.dirty = false;
        b.position = p;
        b.rotation = q;
    }

    // Dynamic bodies hand their pose and velocity back to the scene.
    void WriteBack() {
        for (auto& b : bodies) {
            // Kinematic bodies are led by the scene, so their pose flows the other way, in Sync.
            if (!b->inWorld || b->kinematic) continue;
            Rigidbody& rb = *b->rigidbody;
            // Undoes the offset that Sync applies, as Bullet's pose is the object's pose times the
            // offset. With an offset of (0, 1, 0), no rotation and the Bullet body at (0, 3, 0),
            // the object goes to (0, 2, 0).
            const btTransform frame = b->body->getWorldTransform() * b->offsetInverse;
            Transform& t = rb.transform();
            t.position(FromBullet(frame.getOrigin()));
            t.rotation(FromBullet(frame.getRotation()));
            // Read back from the transform and not taken from Bullet, because passing through a
            // parent's transform can round the values. Storing what the next Sync will read keeps
            // it from taking that rounding for a move.
            b->position = t.position();
            b->rotation = t.rotation();
            rb.velocity_ = FromBullet(b->body->getLinearVelocity());
            rb.angularVelocity_ = FromBullet(b->body->getAngularVelocity());
        }
    }

    // ---- contacts ----------------------------------------------------------------------------

    void AddTouch(ColliderEntry* x, ColliderEntry* y, bool xIsBody0, bool trigger, const btPersistentManifold* m, int point) {
        Touch touch;
        // Putting the lower serial first gives a pair one key, whichever way round Bullet lists
        // it. If x has serial 7 and is body 0 while y has serial 3, first is y and firstIsBody0
        // comes out false.
        const bool xFirst = x->serial < y->serial;
        touch.first = xFirst ? x : y;
        touch.second = xFirst ? y : x;
        touch.lo = touch.first->serial;
        touch.hi = touch.second->serial;
        touch.trigger = trigger;
        touch.firstIsBody0 = xFirst == xIsBody0;
        touch.manifold = m;
        touch.point = point;
        touches.push_back(touch);
    }

    // A trigger pair has to meet or overlap, while a solid pair may be a little apart: a gap of
    // 0.005 counts for the solid pair and not for the trigger.
    static float Limit(bool trigger) { return trigger ? 0.0f : kTouchDistance; }

    void AddNear(const ColliderEntry* x, const ColliderEntry* y) {
        // The stored velocities serve collision reports, which trigger pairs do not get.
        if (x->trigger || y->trigger) return;
        const bool xFirst = x->serial < y->serial;
        const ColliderEntry* first = xFirst ? x : y;
        const ColliderEntry* second = xFirst ? y : x;
        nearNow.push_back({first->serial, second->serial, VelocityOf(*first), VelocityOf(*second)});
    }

    const Approach* FindApproach(std::uint64_t lo, std::uint64_t hi) const {
        // A binary search, so approaching has to stay sorted by (lo, hi); RememberApproaches fills
        // it from a sorted list.
        auto it = std::lower_bound(approaching.begin(), approaching.end(), std::pair(lo, hi), [](const Approach& s, const auto& key) {
            return s.lo != key.first ? s.lo < key.first : s.hi < key.second;
        });
        return it != approaching.end() && it->lo == lo && it->hi == hi ? &*it : nullptr;
    }

    // Keeps, for each pair near without touching after this step, the velocities from before the
    // step in which it first came near; a pair that touches or parted is dropped.
    void RememberApproaches() {
        const auto byPair = [](const Approach& x, const Approach& y) { return x.lo != y.lo ? x.lo < y.lo : x.hi < y.hi; };
        std::sort(nearNow.begin(), nearNow.end(), byPair);
        // A compound body can bring the same two colliders near with several points. Their entries
        // carry the same velocities, so one is enough.
        nearNow.erase(std::unique(nearNow.begin(), nearNow.end(),
                                  [](const Approach& x, const Approach& y) { return x.lo == y.lo && x.hi == y.hi; }),
                      nearNow.end());
        std::vector<Approach> next;
        for (const Approach& a : nearNow) {
            // touching already holds this step's pairs at this point, so a pair that has met is
            // dropped here. Its enter event was made earlier and has used the record.
            if (FindPair(a.lo, a.hi)) continue;
            // The earlier record wins. A pair that comes near at a speed of 5 and is slowed to 2
            // in that step still reports 5 when it touches in the next one.
            const Approach* earlier = FindApproach(a.lo, a.hi);
            next.push_back(earlier ? *earlier : a);
        }
        approaching.swap(next);
        nearNow.clear();
    }

    // Which pairs touch after the step, compared with the last step: the ends and begins.
    void Collect() {
        touches.clear();
        nearNow.clear();
        const int manifolds = dispatcher.getNumManifolds();
        for (int i = 0; i < manifolds; ++i) {
            const btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
            const int points = m->getNumContacts();
            // Bullet can keep a manifold for two objects whose boxes overlap while the shapes
            // themselves have no contact.
            if (points == 0) continue;
            const btCollisionObject& o0 = *m->getBody0();
            const btCollisionObject& o1 = *m->getBody1();
            if (!IsCompound(o0) && !IsCompound(o1)) {
                ColliderEntry* a = Resolve(o0, -1);
                ColliderEntry* b = Resolve(o1, -1);
                if (!a || !b || a == b) continue;
                const bool trigger = a->trigger || b->trigger;
                AddNear(a, b);
                for (int j = 0; j < points; ++j) {
                    if (m->getContactPoint(j).getDistance() <= Limit(trigger)) {
                        // One touch with point -1 stands for the whole manifold, as without a
                        // compound its points belong to the same two colliders.
                        AddTouch(a, b, true, trigger, m, -1);
                        break;
                    }
                }
                continue;
            }
            // With a compound involved, the points of one manifold may belong to different parts,
            // so each is resolved by its child index and recorded as a touch of its own.
            for (int j = 0; j < points; ++j) {
                const btManifoldPoint& pt = m->getContactPoint(j);
                ColliderEntry* a = Resolve(o0, pt.m_index0);
                ColliderEntry* b = Resolve(o1, pt.m_index1);
                if (!a || !b || a == b) continue;
                const bool trigger = a->trigger || b->trigger;
                AddNear(a, b);
                if (pt.getDistance() <= Limit(trigger)) AddTouch(a, b, true, trigger, m, j);
            }
        }
        // Sorting brings the touches of one pair together and puts them in the same order as
        // touching, which the merge below needs.
        std::sort(touches.begin(), touches.end(),
                  [](const Touch& x, const Touch& y) { return x.lo != y.lo ? x.lo < y.lo : x.hi < y.hi; });

        // Exits go into pending as the merge finds them while enters wait here, so a step's exits
        // are delivered before its enters.
        std::vector<Event> enters;
        scratch.clear();
        std::size_t i = 0, j = 0;
        // Walks both sorted lists at once. With (1,2) and (1,5) in touching and (1,5) and (3,4) in
        // touches, the pair (1,2) has ended, (1,5) goes on and (3,4) begins.
        while (i < touching.size() || j < touches.size()) {
            const bool oldFirst = j == touches.size() ||
                                  (i < touching.size() && (touching[i].lo != touches[j].lo ? touching[i].lo < touches[j].lo
                                                                                           : touching[i].hi < touches[j].hi));
            if (oldFirst) {
                Ended(touching[i]);
                ++i;
                continue;
            }
            std::size_t end = j + 1;
            while (end < touches.size() && touches[end].lo == touches[j].lo && touches[end].hi == touches[j].hi) ++end;
            const Touch& t = touches[j];
            PairState state;
            const bool persisting = i < touching.size() && touching[i].lo == t.lo && touching[i].hi == t.hi;
            // A pair that goes on keeps its state and so is not announced again. If its trigger
            // flag changed, that counts as the end of one contact and the start of another.
            if (persisting && touching[i].trigger == t.trigger) {
                state = std::move(touching[i]);
            } else {
                if (persisting) Ended(touching[i]);
                state.lo = t.lo;
                state.hi = t.hi;
                state.a = Ref<Collider>(t.first->collider);
                state.b = Ref<Collider>(t.second->collider);
                state.trigger = t.trigger;
            }
            if (persisting) ++i;
            // The event is filled in now, while the manifolds behind the touches are still there
            // to read.
            if (!state.announced) enters.push_back(Begun(j, end));
            scratch.push_back(std::move(state));
            j = end;
        }
        // scratch was filled in key order, so touching stays sorted for FindPair. The swap comes
        // before RememberApproaches, which looks for this step's pairs, and that in turn comes
        // after the enter events, which read the approaches it replaces.
        touching.swap(scratch);
        RememberApproaches();
        for (Event& e : enters) pending.push_back(std::move(e));
    }

    // Queues an exit for an announced trigger pair; a solid or unannounced pair ends in silence.
    // The refs are moved out of the state, so the caller must not use them afterwards.
    void Ended(PairState& state) {
        if (!state.announced || !state.trigger) return;
        Event e;
        e.kind = EventKind::TriggerExit;
        e.lo = state.lo;
        e.hi = state.hi;
        e.a = std::move(state.a);
        e.b = std::move(state.b);
        pending.push_back(std::move(e));
    }

    // A collider without a body in the world counts as standing still.
    Vector3 VelocityOf(const ColliderEntry& c) const {
        return c.body && c.body->inWorld ? FromBullet(c.body->velocityBefore) : Vector3(0.0f);
    }

    // The enter event of the pair whose touches are [from, to).
    Event Begun(std::size_t from, std::size_t to) const {
        const Touch& t = touches[from];
        Event e;
        e.kind = t.trigger ? EventKind::TriggerEnter : EventKind::CollisionEnter;
        e.lo = t.lo;
        e.hi = t.hi;
        e.a = Ref<Collider>(t.first->collider);
        e.b = Ref<Collider>(t.second->collider);
        // A trigger event carries no contact data, so forA and forB stay empty.
        if (t.trigger) return e;

        e.forA.collider_ = Ref<Collider>(t.second->collider);
        e.forA.rigidbody_ = Ref<Rigidbody>(t.second->body ? t.second->body->rigidbody : nullptr);
        e.forB.collider_ = Ref<Collider>(t.first->collider);
        e.forB.rigidbody_ = Ref<Rigidbody>(t.first->body ? t.first->body->rigidbody : nullptr);
        // Without a record the pair was not near after the step before, so the velocities from
        // before the current step are the ones they met with.
        const Approach* approach = FindApproach(t.lo, t.hi);
        const Vector3 va = approach ? approach->first : VelocityOf(*t.first);
        const Vector3 vb = approach ? approach->second : VelocityOf(*t.second);
        // Each side gets its own velocity minus the other's. If first falls at (0, -5, 0) onto a
        // static collider, forA holds (0, -5, 0) and forB holds (0, 5, 0).
        e.forA.relativeVelocity_ = va - vb;
        e.forB.relativeVelocity_ = vb - va;
        for (std::size_t k = from; k < to; ++k) {
            const Touch& touch = touches[k];
            const btPersistentManifold& m = *touch.manifold;
            // A point of -1 covers the manifold from its first contact to its last; a number
            // covers just that one.
            const int first = touch.point < 0 ? 0 : touch.point;
            const int last = touch.point < 0 ? m.getNumContacts() : touch.point + 1;
            for (int p = first; p < last; ++p) {
                const btManifoldPoint& pt = m.getContactPoint(p);
                // A manifold that touches can also hold points that are merely near, and these
                // stay out of the report.
                if (pt.getDistance() > kTouchDistance) continue;
                // Bullet's normal points from body 1 towards body 0.
                const Vector3 normal0 = glm::normalize(FromBullet(pt.m_normalWorldOnB));
                const Vector3 point = FromBullet((pt.getPositionWorldOnA() + pt.getPositionWorldOnB()) * 0.5f);
                // Each side wants the normal that points towards itself. It is turned round for
                // first when first is body 1, and second gets the opposite one.
                const Vector3 normalA = touch.firstIsBody0 ? normal0 : -normal0;
                e.forA.contacts_.push_back({point, normalA, pt.getDistance()});
                e.forB.contacts_.push_back({point, -normalA, pt.getDistance()});
            }
        }
        return e;
    }

    PairState* FindPair(std::uint64_t lo, std::uint64_t hi) {
        auto it = std::lower_bound(touching.begin(), touching.end(), std::pair(lo, hi), [](const PairState& s, const auto& key) {
            return s.lo != key.first ? s.lo < key.first : s.hi < key.second;
        });
        return it != touching.end() && it->lo == lo && it->hi == hi ? &*it : nullptr;
    }

    // The components that hear a collider's contacts: its object's, then its body object's.
    std::vector<Ref<Component>> ReceiversOf(const Collider& c) const {
        // A list of refs taken beforehand, because hooks may add or destroy components while
        // Notify goes through it.
        std::vector<Ref<Component>> out;
        for (const auto& component : c.gameObject().Components()) out.emplace_back(component.get());
        const ColliderEntry* entry = Find(c);
        if (entry && entry->body) {
            const GameObject& bodyObject = entry->body->rigidbody->gameObject();
            // Without this check a collider on its body's own object would have its components
            // told twice.
            if (&bodyObject != &c.gameObject()) {
                for (const auto& component : bodyObject.Components()) out.emplace_back(component.get());
            }
        }
        return out;
    }

    void Notify(EventKind kind, Collider& self, Collider& other, Collision* collision) {
        const Ref<Collider> otherRef(&other);
        for (const Ref<Component>& ref : ReceiversOf(self)) {
            Component* component = ref.Get();
            Collider* o = otherRef.Get();
            // A hook may have destroyed the other collider, and then there is nothing left to
            // report to the rest. A receiver that is gone or disabled is merely skipped.
            if (!o) return;
            if (!component || !component->isActiveAndEnabled()) continue;
            switch (kind) {
                case EventKind::TriggerEnter: LifecycleHooks::OnTriggerEnter(*component, *o); break;
                case EventKind::TriggerExit: LifecycleHooks::OnTriggerExit(*component, *o); break;
                case EventKind::CollisionEnter: LifecycleHooks::OnCollisionEnter(*component, *collision); break;
            }
        }
    }

    void Deliver(Event& e) {
        // Side 0 tells a about b, side 1 tells b about a. The pair and the refs are looked up for
        // each side, since hooks of the first can remove or destroy either collider.
        for (int side = 0; side < 2; ++side) {
            if (e.kind != EventKind::TriggerExit) {
                // A pair that ended meanwhile (a collider left during a hook) is not entered.
                PairState* state = FindPair(e.lo, e.hi);
                if (!state) return;
                // Marked before the hooks run: if one of them removes a collider of a trigger
                // pair, Remove finds the pair announced and can send the exit that goes with this
                // enter.
                state->announced = true;
            }
            Collider* self = (side == 0 ? e.a : e.b).Get();
            Collider* other = (side == 0 ? e.b : e.a).Get();
            if (!self || !other) return;
            Notify(e.kind, *self, *other, side == 0 ? &e.forA : &e.forB);
        }
    }

    // ---- queries -----------------------------------------------------------------------------

    // Gathers every hit of a ray on the layers of a mask, with the collider behind it.
    struct RayCollector final : btCollisionWorld::RayResultCallback {
        struct Hit {
            ColliderEntry* entry;
            float fraction;
            btVector3 normal;
        };

        // Borrows the caller's vector and clears it, so its room serves one cast after another.
        RayCollector(int mask, std::vector<Hit>& into) : hits(into), mask_(mask) { hits.clear(); }

        // Skips Bullet's group test; the layer mask is applied once the collider behind a hit is
        // known.
        bool needsCollision(btBroadphaseProxy* /*proxy*/) const override { return true; }

        btScalar addSingleResult(btCollisionWorld::LocalRayResult& result, bool normalInWorldSpace) override {
            // For a compound body Bullet names the child in the triangle index.
            const int index = result.m_localShapeInfo ? result.m_localShapeInfo->m_triangleIndex : -1;
            ColliderEntry* entry = Resolve(*result.m_collisionObject, index);
            if (!entry || !LayerMask::Contains(mask_, entry->collider->gameObject().layer())) return m_closestHitFraction;
            const btVector3 normal = normalInWorldSpace ? result.m_hitNormalLocal
                                                        : result.m_collisionObject->getWorldTransform().getBasis() *
                                                              result.m_hitNormalLocal;
            hits.push_back({entry, result.m_hitFraction, normal});
            // Bullet takes the returned fraction as the new limit of the ray. It stays at its
            // starting value, so a near hit does not hide the ones behind it.
            return m_closestHitFraction;
        }

        std::vector<Hit>& hits;

    private:
        int mask_;
    };
    // A ray cast's hits and the colliders already reported, kept with their room between casts.
    std::vector<RayCollector::Hit> rayHits;
    // Both buffers are shared by the casts of this world, so two casts must not run at the same
    // time.
    std::vector<const ColliderEntry*> raySeen;

    // Gathers the colliders a probe object overlaps.
    struct OverlapCollector final : btCollisionWorld::ContactResultCallback {
        explicit OverlapCollector(const btCollisionObject& probe) : probe_(probe) {}

        bool needsCollision(btBroadphaseProxy* /*proxy*/) const override { return true; }

        btScalar addSingleResult(btManifoldPoint& point, const btCollisionObjectWrapper* w0, int /*part0*/, int index0,
                                 const btCollisionObjectWrapper* w1, int /*part1*/, int index1) override {
            // Points where the surfaces are still apart can be reported too; an overlap needs a
            // distance of 0 or less.
            if (point.getDistance() > 0.0f) return 0.0f;
            // The probe may come as either object, and the child index has to be taken from the
            // other one's side.
            const bool probeFirst = w0->getCollisionObject() == &probe_;
            const btCollisionObject& other = *(probeFirst ? w1 : w0)->getCollisionObject();
            ColliderEntry* entry = Resolve(other, probeFirst ? index1 : index0);
            // Several points can lead to the same collider, which is listed once.
            if (entry && std::find(found.begin(), found.end(), entry) == found.end()) found.push_back(entry);
            return 0.0f;
        }

        std::vector<ColliderEntry*> found;

    private:
        const btCollisionObject& probe_;
    };

    // Members are made in this order and destroyed in reverse, so the world has to stay below the
    // dispatcher, broadphase, solver and configuration that it uses.
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher;
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    PairFilter filter;
    btDiscreteDynamicsWorld world;

    std::vector<PairState> touching;  // sorted by (lo, hi)
    std::vector<PairState> scratch;
    std::vector<Touch> touches;
    std::vector<Event> pending;
    std::vector<Approach> approaching;  // sorted by (lo, hi)
    std::vector<Approach> nearNow;
};

// ---- the extension ----------------------------------------------------------------------------

PhysicsWorld::PhysicsWorld(World& world) : world_(world), impl_(std::make_unique<Impl>()) {
    stepSystem_ = world.AddSystem(FramePhase::Physics, "physics", [this] { Step(); });
    // Hooks run from a system of their own, so none is called while Collect is still reading
    // Bullet's manifolds.
    contactSystem_ = world.AddSystem(FramePhase::Contacts, "physics contacts", [this] { DispatchContacts(); });
}

// The systems hold this object's address and have to go. Components can outlive the extension, so
// their physics_ is cleared to keep them from calling into it.
PhysicsWorld::~PhysicsWorld() {
    world_.RemoveSystem(stepSystem_);
    world_.RemoveSystem(contactSystem_);
    for (auto& c : impl_->colliders) c->collider->physics_ = nullptr;
    for (auto& b : impl_->bodies) b->rigidbody->physics_ = nullptr;
}

// Sync goes first, so that the step starts from the scene as it now stands. Collect goes last, as
// it compares the contacts that the step found with those of the step before.
void PhysicsWorld::Step() {
    const float step = world_.time().fixedDeltaTime();
    impl_->Sync(gravity_, step);
    // One Bullet step of exactly the fixed step: no substeps, no interpolation.
    impl_->world.stepSimulation(step, 0, step);
    impl_->WriteBack();
    impl_->Collect();
}

void PhysicsWorld::DispatchContacts() {
    std::vector<Impl::Event> events;
    // pending is emptied before the first hook runs, so the loop below walks a list that hooks
    // cannot change.
    events.swap(impl_->pending);
    for (Impl::Event& e : events) impl_->Deliver(e);
}

void PhysicsWorld::SyncTransforms() { impl_->Sync(gravity_, world_.time().fixedDeltaTime()); }

// A set physics_ means that the collider is already registered, and a second entry would simulate
// it twice. The new entry gets its shape in the next Sync.
void PhysicsWorld::Add(Collider& collider) {
    if (collider.physics_) return;
    impl_->Add(collider);
    collider.physics_ = this;
}

// Drops a collider and the pairs it was in. With notify set, the other side of each announced
// trigger pair hears an exit at once, while the removed collider's own components hear nothing.
void PhysicsWorld::Remove(Collider& collider, bool notify) {
    collider.physics_ = nullptr;
    Impl& impl = *impl_;
    Impl::ColliderEntry* entry = impl.Find(collider);
    if (!entry) return;
    // Copied, because the entry is gone by the time the pairs are searched.
    const std::uint64_t serial = entry->serial;
    if (entry->body) {
        // The body's shape still refers to this part's shape: out of the world until rebuilt.
        if (entry->part) impl.TakeOut(*entry->body);
        std::erase(entry->body->parts, entry);
    }
    impl.TakeOut(*entry);
    impl.Erase(entry);

    std::vector<Impl::PairState> ended;
    for (auto& state : impl.touching) {
        if (state.lo == serial || state.hi == serial) ended.push_back(state);
    }
    // The pairs go before the hooks below run, so an enter event still waiting for one of them
    // finds no pair in Deliver and is dropped.
    std::erase_if(impl.touching, [serial](const Impl::PairState& s) { return s.lo == serial || s.hi == serial; });
    std::erase_if(impl.approaching, [serial](const Impl::Approach& a) { return a.lo == serial || a.hi == serial; });
    if (!notify) return;
    for (auto& state : ended) {
        if (!state.announced || !state.trigger) continue;
        // a goes with lo and b with hi, so the other side is the one whose serial does not match.
        if (Collider* other = (state.lo == serial ? state.b : state.a).Get()) {
            impl.Notify(Impl::EventKind::TriggerExit, *other, collider, nullptr);
        }
    }
}

void PhysicsWorld::Changed(Collider& collider) {
    // Just a mark: several changes between two syncs cost one rebuild.
    if (Impl::ColliderEntry* entry = impl_->Find(collider)) entry->shapeDirty = true;
}

Rigidbody* PhysicsWorld::AttachedBody(const Collider& collider) {
    // Resolved here as well as in Sync, so that the answer takes in colliders and bodies
    // registered since the last sync.
    if (impl_->attachmentsDirty) impl_->ResolveAttachments();
    return impl_->AttachedBody(collider);
}

void PhysicsWorld::Add(Rigidbody& body) {
    if (body.physics_) return;
    impl_->Add(body);
    body.physics_ = this;
}

void PhysicsWorld::Remove(Rigidbody& body) {
    body.physics_ = nullptr;
    Impl& impl = *impl_;
    Impl::BodyEntry* entry = impl.Find(body);
    if (!entry) return;
    impl.TakeOut(*entry);
    // Each collider lets go of the entry before Erase frees it. part is cleared along with body,
    // and the shape is marked because a collider without a body needs a Bullet object of its own.
    for (auto& c : impl.colliders) {
        if (c->body != entry) continue;
        c->body = nullptr;
        c->part = false;
        c->shapeDirty = true;
    }
    impl.Erase(entry);
}

void PhysicsWorld::Changed(Rigidbody& body) {
    // Mass, the kinematic flag and the frozen axis are read when the body is built, so a change to
    // them needs a rebuild.
    if (Impl::BodyEntry* entry = impl_->Find(body)) entry->dirty = true;
}

void PhysicsWorld::VelocityChanged(Rigidbody& body) {
    Impl::BodyEntry* entry = impl_->Find(body);
    // A body waiting for its rebuild takes the velocity then; a kinematic one keeps it for later.
    if (!entry || !entry->inWorld || entry->dirty || entry->kinematic) return;
    // Passed on at once, since WriteBack would otherwise replace the new values with Bullet's old
    // ones after the next step.
    entry->body->setLinearVelocity(ToBullet(body.velocity_));
    entry->body->setAngularVelocity(ToBullet(body.angularVelocity_));
}

// ---- queries ----------------------------------------------------------------------------------

std::vector<RaycastHit> PhysicsWorld::RaycastAll(const Vector3& origin, const Vector3& direction, float maxDistance,
                                                 int layerMask) {
    std::vector<RaycastHit> out;
    RaycastAll(origin, direction, maxDistance, out, layerMask);
    return out;
}

void PhysicsWorld::RaycastAll(const Vector3& origin, const Vector3& direction, float maxDistance,
                              std::vector<RaycastHit>& out, int layerMask) {
    out.clear();
    // The distance test is written as a negation so that NaN fails it too. Infinity passes and is
    // cut down below.
    if (!Finite(origin) || !Finite(direction) || glm::length(direction) < 1e-12f || !(maxDistance >= 0.0f)) {
        Debug::LogError("A ray needs a finite origin, a direction other than zero and a distance of 0 or more");
        return;
    }
    // Bullet takes a ray as two end points, so an infinite distance has to become a finite length.
    const float distance = std::min(maxDistance, kMaxRayDistance);
    if (distance <= 0.0f) return;
    SyncTransforms();

    const Vector3 dir = glm::normalize(direction);
    const btVector3 from = ToBullet(origin), to = ToBullet(origin + dir * distance);
    Impl::RayCollector collector(layerMask, impl_->rayHits);
    impl_->world.rayTest(from, to, collector);

    // Stable, nearest first; an insertion sort, as a ray meets a handful of colliders and
    // std::stable_sort would take a buffer from the heap.
    using Hit = Impl::RayCollector::Hit;
    std::vector<Hit>& hits = collector.hits;
    // Just strictly smaller fractions move forward, so equal ones keep the order in which Bullet
    // reported them: 0.5, 0.2, 0.5 becomes 0.2 and then the two 0.5 as they were.
    for (std::size_t i = 1; i < hits.size(); ++i) {
        for (std::size_t j = i; j > 0 && hits[j].fraction < hits[j - 1].fraction; --j) std::swap(hits[j], hits[j - 1]);
    }
    std::vector<const Impl::ColliderEntry*>& seen = impl_->raySeen;
    seen.clear();
    for (const Hit& h : collector.hits) {
        // One hit per collider: the nearest (a triangle mesh can be met more than once).
        if (std::find(seen.begin(), seen.end(), h.entry) != seen.end()) continue;
        seen.push_back(h.entry);
        RaycastHit hit;
        // The fraction runs from 0 at the origin to 1 at the far end, so 0.25 on a ray of length
        // 10 is a distance of 2.5.
        hit.distance = h.fraction * distance;
        hit.point = origin + dir * hit.distance;
        const Vector3 normal = FromBullet(h.normal);
        // Normalising a zero vector would give NaN, so such a hit faces back along the ray.
        hit.normal = glm::length(normal) > 0.0f ? glm::normalize(normal) : -dir;
        hit.collider_ = Ref<Collider>(h.entry->collider);
        out.push_back(std::move(hit));
    }
}

std::optional<RaycastHit> PhysicsWorld::Raycast(const Vector3& origin, const Vector3& direction, float maxDistance,
                                                int layerMask) {
    // The list is sorted, so its first hit is the nearest one.
    std::vector<RaycastHit> hits = RaycastAll(origin, direction, maxDistance, layerMask);
    if (hits.empty()) return std::nullopt;
    return std::move(hits.front());
}

std::vector<Collider*> PhysicsWorld::OverlapSphere(const Vector3& center, float radius, int layerMask) {
    if (!Finite(center) || !std::isfinite(radius) || radius < 0.0f) {
        Debug::LogError("A sphere overlap needs a finite centre and a radius of 0 or more");
        return {};
    }
    SyncTransforms();
    // A radius of 0 is allowed and becomes a tiny sphere, so that Bullet has something to test.
    btSphereShape sphere(std::max(radius, 1e-4f));
    btCollisionObject probe;
    probe.setCollisionShape(&sphere);
    probe.setWorldTransform(Offset(center));
    Impl::OverlapCollector collector(probe);
    // The probe is not added to the world; contactTest checks it against the objects there and
    // reports each contact to the collector.
    impl_->world.contactTest(&probe, collector);

    std::vector<Impl::ColliderEntry*> entries;
    for (Impl::ColliderEntry* entry : collector.found) {
        if (LayerMask::Contains(layerMask, entry->collider->gameObject().layer())) entries.push_back(entry);
    }
    return Impl::InJoinOrder(std::move(entries));
}

namespace {

// Whether a ray from origin along dir crosses the triangle (a, b, c) ahead of the origin.
bool RayCrosses(const Vector3& origin, const Vector3& dir, const Vector3& a, const Vector3& b, const Vector3& c) {
    // Solves for the crossing as a + u * e1 + v * e2, which lies in the triangle when u and v are
    // 0 or more and their sum is at most 1.
    const Vector3 e1 = b - a, e2 = c - a;
    const Vector3 p = glm::cross(dir, e2);
    const float det = glm::dot(e1, p);
    // Near zero the ray runs along the triangle's plane or the triangle has no area. Either sign
    // is accepted, so the winding of a face does not matter.
    if (std::abs(det) < 1e-12f) return false;
    const float inv = 1.0f / det;
    const Vector3 s = origin - a;
    const float u = glm::dot(s, p) * inv;
    if (u < 0.0f || u > 1.0f) return false;
    const Vector3 q = glm::cross(s, e1);
    const float v = glm::dot(dir, q) * inv;
    if (v < 0.0f || u + v > 1.0f) return false;
    // This is the distance along dir, so a crossing behind the origin does not count.
    return glm::dot(e2, q) * inv > 0.0f;
}

// A triangle mesh encloses a point its faces surround: a ray out of it crosses them an odd number
// of times. The ray leans off the axes, so that it does not run along the faces of an extrusion.
bool MeshEncloses(const MeshCollider& mesh, const Vector3& point) {
    // Taking the one point into the mesh's frame saves moving each vertex into the world.
    const Matrix4& toWorld = mesh.transform().localToWorldMatrix();
    const Vector3 local = Vector3(glm::inverse(toWorld) * glm::vec4(point, 1.0f));
    const Bounds box = mesh.meshBounds();
    const Vector3 lo = box.min(), hi = box.max();
    // A point outside the box cannot be enclosed, which spares the walk over the triangles.
    if (local.x < lo.x || local.y < lo.y || local.z < lo.z || local.x > hi.x || local.y > hi.y || local.z > hi.z)
        return false;
    const Vector3 dir = glm::normalize(Vector3(0.0123f, 1.0f, 0.0371f));
    const std::vector<Vector3>& v = mesh.vertices();
    const std::vector<int>& t = mesh.triangles();
    const int count = static_cast<int>(v.size());
    int crossings = 0;
    for (std::size_t i = 0; i + 2 < t.size(); i += 3) {
        const int a = t[i], b = t[i + 1], c = t[i + 2];
        if (a < 0 || b < 0 || c < 0 || a >= count || b >= count || c >= count) continue;
        if (RayCrosses(local, dir, v[static_cast<std::size_t>(a)], v[static_cast<std::size_t>(b)], v[static_cast<std::size_t>(c)]))
            ++crossings;
    }
    // From the middle of a closed cube the ray leaves once, and 1 is odd: inside. From a gap
    // between two arms of a mesh it may enter and leave one arm, and 2 is even: outside.
    return crossings % 2 == 1;
}

}  // namespace

// Combines two tests: a tiny sphere for shapes that Bullet treats as solid, and a count of
// crossings for triangle meshes. OverlapSphere also syncs the scene, so the part flags read below
// are current.
std::vector<Collider*> PhysicsWorld::OverlapPoint(const Vector3& point, int layerMask) {
    if (!Finite(point)) {
        Debug::LogError("A point overlap needs a finite point");
        return {};
    }
    // A probe too small to see: the convex shapes and planes that hold it touch it.
    std::vector<Collider*> touched = OverlapSphere(point, 1e-3f, layerMask);
    std::vector<Impl::ColliderEntry*> entries;
    for (const auto& entry : impl_->colliders) {
        Collider* collider = entry->collider;
        if (collider->isTrigger() || !LayerMask::Contains(layerMask, collider->gameObject().layer())) continue;
        const auto* mesh = dynamic_cast<const MeshCollider*>(collider);
        // A triangle mesh is only its faces to the probe: inside it, nothing touches.
        const bool holds = mesh && !mesh->convex() && !entry->part
                               ? MeshEncloses(*mesh, point)
                               : std::find(touched.begin(), touched.end(), collider) != touched.end();
        if (holds) entries.push_back(entry.get());
    }
    // Sorted by serial, the collider's instance id, as in OverlapSphere.
    return Impl::InJoinOrder(std::move(entries));
}

}  // namespace engine

