/*
 * Mirrors the scene's 2D bodies and colliders in a Box2D world. Components register through Add
 * and Remove, and their edits mostly just set dirty flags on entries. Sync later turns the flags
 * into Box2D bodies, fixtures and masses, and also picks up objects moved by code. A fixed step
 * runs Sync, then the Box2D step, then WriteBack, which copies poses and velocities to the
 * components. Overlap queries run Sync first as well, so they see the scene as it is now.
 */
#include "engine/physics/physics2d.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>

#include <box2d/b2_distance.h>
#include <box2d/box2d.h>

#include "engine/core/debug.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/transform.hpp"
#include "engine/physics/collider2d.hpp"
#include "engine/physics/physics_registry.hpp"
#include "engine/physics/rigidbody2d.hpp"

namespace engine {

namespace {

// Box2D's usual iteration counts.
constexpr int kVelocityIterations = 8;
constexpr int kPositionIterations = 3;

bool Finite(const Vector2& v) { return std::isfinite(v.x) && std::isfinite(v.y); }

bool Near(const Vector2& a, const Vector2& b) { return glm::all(glm::lessThanEqual(glm::abs(a - b), Vector2(1e-5f))); }

// An object's pose in the plane: world x-y and the angle of its x axis about z (radians).
void PlanePose(const Transform& t, Vector2& position, float& angle) {
    position = Vector2(t.position());
    const Vector3 right = t.rotation() * Vector3(1.0f, 0.0f, 0.0f);
    // A quarter turn about z takes the x axis to (0, 1, 0), and atan2(1, 0) gives pi/2. For an
    // object tilted out of the plane, this is the angle of the axis as projected onto x-y.
    angle = std::atan2(right.y, right.x);
}

b2BodyType ToBox2D(RigidbodyType2D type) {
    switch (type) {
        case RigidbodyType2D::Kinematic: return b2_kinematicBody;
        case RigidbodyType2D::Static: return b2_staticBody;
        default: return b2_dynamicBody;
    }
}

// Whether two shapes share a point. Box2D gives polygons a thin skin that is not part of the
// rectangle asked for, so only a circle's radius counts.
bool Overlaps(const b2Shape& a, const b2Transform& xa, const b2Shape& b, const b2Transform& xb) {
    b2DistanceInput input;
    input.proxyA.Set(&a, 0);
    input.proxyB.Set(&b, 0);
    if (a.GetType() == b2Shape::e_polygon) input.proxyA.m_radius = 0.0f;
    if (b.GetType() == b2Shape::e_polygon) input.proxyB.m_radius = 0.0f;
    input.transformA = xa;
    input.transformB = xb;
    input.useRadii = true;
    b2SimplexCache cache;
    // b2Distance reads the cache as a starting guess, so the count must be zero for a first call.
    cache.count = 0;
    b2DistanceOutput output;
    b2Distance(&output, &cache, &input);
    // The small tolerance, about 1.2e-6, makes shapes that merely touch count as overlapping
    // despite rounding.
    return output.distance < 10.0f * b2_epsilon;
}

// Links a Rigidbody2D to its Box2D body, which stays null until the first Sync builds it. position
// and angle hold the object pose last exchanged with Box2D; a difference from the transform means
// that code moved the object.
struct BodyEntry2D {
    Rigidbody2D* rigidbody = nullptr;
    b2Body* body = nullptr;
    bool dirty = true;
    bool massDirty = true;
    Vector2 position{0.0f};
    float angle = 0.0f;
};

// Links a collider to its fixture, which sits on the attached body or on ownBody. scale and
// trigger record what the fixture was built with, so that Sync can spot changes. The fixture's
// user data points at this entry, so the entry must keep its address while the fixture exists.
struct ColliderEntry2D {
    Collider2D* collider = nullptr;
    std::uint64_t serial = 0;
    BodyEntry2D* body = nullptr;
    b2Body* ownBody = nullptr;  // the static body of a collider without a Rigidbody2D
    b2Fixture* fixture = nullptr;
    bool dirty = true;
    bool trigger = false;
    Vector3 scale{0.0f};
    // Own body: the object pose last synced. On a body: the pose relative to its object.
    Vector2 position{0.0f};
    float angle = 0.0f;
};

}  // namespace

// The registry base supplies the entry lists and attachmentsDirty; this struct adds the Box2D side
// of each entry.
struct Physics2D::Impl : PhysicsRegistry<Collider2D, ColliderEntry2D, Rigidbody2D, BodyEntry2D> {
    using BodyEntry = BodyEntry2D;
    using ColliderEntry = ColliderEntry2D;

    // Gathers the fixtures whose boxes overlap a query box.
    struct Candidates final : b2QueryCallback {
        bool ReportFixture(b2Fixture* fixture) override {
            fixtures.push_back(fixture);
            return true;
        }
        std::vector<b2Fixture*> fixtures;
    };

    // Box2D does not wake a sleeping body when gravity or its gravity scale changes, so with sleep
    // on a resting body would ignore the new value.
    Impl() { world.SetAllowSleeping(false); }

    ~Impl() {
        // The world destroys its bodies and fixtures; entries only point into it.
        colliders.clear();
        bodies.clear();
    }

    void DropFixture(ColliderEntry& c) {
        if (c.fixture) {
            c.fixture->GetBody()->DestroyFixture(c.fixture);
            // Box2D recomputes the body's mass from the remaining shapes here, which overwrites
            // the mass set by UpdateMass.
            if (c.body) c.body->massDirty = true;
        }
        c.fixture = nullptr;
    }

    void DropOwnBody(ColliderEntry& c) {
        // Destroying the body frees its fixtures, so the pointer is cleared first, while GetBody
        // can still be asked.
        if (c.fixture && c.fixture->GetBody() == c.ownBody) c.fixture = nullptr;
        if (c.ownBody) world.DestroyBody(c.ownBody);
        c.ownBody = nullptr;
    }

    void ResolveAttachments() {
        attachmentsDirty = false;
        for (auto& c : colliders) {
            BodyEntry* body = NearestBody(*c->collider);
            if (body == c->body) continue;
            // Must come before c->body changes, so that the old body is the one marked for a mass
            // update.
            DropFixture(*c);
            c->body = body;
            c->dirty = true;
        }
    }

    static void RelativePose(const ColliderEntry& c, Vector2& position, float& angle) {
        Vector2 bodyPosition, ownPosition;
        float bodyAngle = 0.0f, ownAngle = 0.0f;
        PlanePose(c.body->rigidbody->transform(), bodyPosition, bodyAngle);
        PlanePose(c.collider->transform(), ownPosition, ownAngle);
        // Turns the world offset back by the body's angle. With the body at (1, 0) turned 90
        // degrees and the collider at (1, 2), the offset (0, 2) becomes (2, 0) in the body's
        // frame.
        const b2Vec2 local = b2MulT(b2Rot(bodyAngle), b2Vec2(ownPosition.x - bodyPosition.x, ownPosition.y - bodyPosition.y));
        position = {local.x, local.y};
        angle = ownAngle - bodyAngle;
    }

    void Build(BodyEntry& b) {
        Rigidbody2D& rb = *b.rigidbody;
        PlanePose(rb.transform(), b.position, b.angle);
        if (!b.body) {
            b2BodyDef def;
            def.type = ToBox2D(rb.bodyType_);
            def.position.Set(b.position.x, b.position.y);
            def.angle = b.angle;
            b.body = world.CreateBody(&def);
        } else {
            // An existing body is altered in place, which keeps the fixtures attached to it.
            b.body->SetType(ToBox2D(rb.bodyType_));
            b.body->SetTransform(b2Vec2(b.position.x, b.position.y), b.angle);
        }
        // Velocities follow SetType because Box2D ignores them on a body that is still static. The
        // component keeps degrees per second and Box2D takes radians.
        b.body->SetLinearVelocity(b2Vec2(rb.velocity_.x, rb.velocity_.y));
        b.body->SetAngularVelocity(glm::radians(rb.angularVelocity_));
        b.dirty = false;
        b.massDirty = true;
    }

    void Build(ColliderEntry& c) {
        Collider2D& collider = *c.collider;
        DropFixture(c);
        c.scale = collider.transform().lossyScale();
        c.trigger = collider.isTrigger_;
        // Cleared before the shape is made, so a collider that yields no shape is not retried at
        // each Sync but waits for its next change.
        c.dirty = false;
        b2Body* target = nullptr;
        Vector2 framePosition(0.0f);
        float frameAngle = 0.0f;
        if (c.body) {
            DropOwnBody(c);
            // Sync builds bodies before colliders, so the Box2D body exists by now.
            target = c.body->body;
            // On the body's own object the two frames coincide, and the zero frame pose set above
            // is right.
            if (!OnBodyObject(c)) {
                RelativePose(c, c.position, c.angle);
                framePosition = c.position;
                frameAngle = c.angle;
            }
        } else {
            PlanePose(collider.transform(), c.position, c.angle);
            if (!c.ownBody) {
                b2BodyDef def;
                def.type = b2_staticBody;
                c.ownBody = world.CreateBody(&def);
            }
            c.ownBody->SetTransform(b2Vec2(c.position.x, c.position.y), c.angle);
            target = c.ownBody;
        }
        const std::unique_ptr<b2Shape> shape = collider.CreateShape(Vector2(c.scale), framePosition, frameAngle);
        if (!shape || !target) return;
        b2FixtureDef def;
        def.shape = shape.get();
        def.density = 1.0f;
        def.isSensor = c.trigger;
        def.userData.pointer = reinterpret_cast<std::uintptr_t>(&c);
        // CreateFixture copies the shape, so the local one may be freed on return. The density of
        // 1 only gives a provisional mass for UpdateMass to rescale.
        c.fixture = target->CreateFixture(&def);
        if (c.body) c.body->massDirty = true;
    }

    void UpdateMass(BodyEntry& b) {
        b.massDirty = false;
        if (b.body->GetType() != b2_dynamicBody) return;
        // Starts from the mass the shapes have at density 1, undoing any earlier rescaling. If
        // they give mass 4 and inertia 2 and the component asks for 10, the inertia becomes 2 * 10
        // / 4 = 5.
        b.body->ResetMassData();
        b2MassData data;
        b.body->GetMassData(&data);
        const float mass = b.rigidbody->mass_;
        if (data.mass > 0.0f) {
            // The shapes keep their proportions; only the density changes.
            data.I *= mass / data.mass;
        } else {
            // Without shape mass the body acts as a point mass at its origin, and zero inertia
            // keeps torques from turning it.
            data.I = 0.0f;
            data.center.SetZero();
        }
        data.mass = mass;
        b.body->SetMassData(&data);
    }

    // The order matters. Attachments decide which body each collider builds on, bodies must exist
    // before fixtures are put on them, and masses come after the fixtures because adding or
    // destroying one resets the mass. Poses moved by code are applied last.
    void Sync() {
        if (attachmentsDirty) ResolveAttachments();
        for (auto& b : bodies) {
            if (b->dirty) Build(*b);
        }
        for (auto& c : colliders) {
            if (c->dirty) continue;
            const Transform& t = c->collider->transform();
            if (t.lossyScale() != c->scale || c->trigger != c->collider->isTrigger_) {
                c->dirty = true;
            } else if (c->body && !OnBodyObject(*c)) {
                Vector2 p;
                float a = 0.0f;
                RelativePose(*c, p, a);
                // Both poses pass through float maths as the body moves, so a small tolerance
                // keeps rounding from rebuilding the fixture at every Sync.
                if (!Near(p, c->position) || std::abs(a - c->angle) > 1e-5f) c->dirty = true;
            }
        }
        for (auto& c : colliders) {
            if (c->dirty) Build(*c);
        }
        for (auto& b : bodies) {
            if (b->massDirty) UpdateMass(*b);
        }

        // Poses moved by code.
        for (auto& c : colliders) {
            // Colliders on a body have no own body by now and move with their fixture's body.
            if (!c->ownBody) continue;
            Vector2 p;
            float a = 0.0f;
            PlanePose(c->collider->transform(), p, a);
            if (p == c->position && a == c->angle) continue;
            c->position = p;
            c->angle = a;
            c->ownBody->SetTransform(b2Vec2(p.x, p.y), a);
        }
        for (auto& b : bodies) {
            Vector2 p;
            float a = 0.0f;
            PlanePose(b->rigidbody->transform(), p, a);
            // Exact comparison works because Build and WriteBack store the pose as read from the
            // transform.
            if (p != b->position || a != b->angle) {
                b->position = p;
                b->angle = a;
                b->body->SetTransform(b2Vec2(p.x, p.y), a);
            }
            // Pushed on each Sync, so a new gravity scale needs no dirty flag.
            b->body->SetGravityScale(b->rigidbody->gravityScale_);
        }
    }

    void WriteBack() {
        for (auto& b : bodies) {
            if (b->body->GetType() == b2_staticBody) continue;
            Rigidbody2D& rb = *b->rigidbody;
            const b2Vec2 p = b->body->GetPosition();
            rb.position(Vector2(p.x, p.y));
            rb.rotation(glm::degrees(b->body->GetAngle()));
            // Read back from the transform, not from Box2D, so that rounding in the transform does
            // not look like a move by code at the next Sync.
            PlanePose(rb.transform(), b->position, b->angle);
            const b2Vec2 v = b->body->GetLinearVelocity();
            rb.velocity_ = Vector2(v.x, v.y);
            rb.angularVelocity_ = glm::degrees(b->body->GetAngularVelocity());
        }
    }

    // Narrows in two stages: the broad phase returns fixtures whose boxes meet the query's box,
    // then Overlaps tests the real shapes. The layer is read from the object at query time, so a
    // layer change needs no rebuild.
    std::vector<Collider2D*> Overlap(const b2Shape& shape, const b2Transform& xf, int layerMask) {
        Sync();
        b2AABB box;
        shape.ComputeAABB(&box, xf, 0);
        Candidates candidates;
        world.QueryAABB(&candidates, box);
        std::vector<ColliderEntry*> found;
        for (b2Fixture* fixture : candidates.fixtures) {
            auto* entry = reinterpret_cast<ColliderEntry*>(fixture->GetUserData().pointer);
            if (!entry || !LayerMask::Contains(layerMask, entry->collider->gameObject().layer())) continue;
            if (!Overlaps(shape, xf, *fixture->GetShape(), fixture->GetBody()->GetTransform())) continue;
            // Box2D reports a fixture once per proxy, and some shapes have several, so repeats are
            // filtered out.
            if (std::find(found.begin(), found.end(), entry) == found.end()) found.push_back(entry);
        }
        return InJoinOrder(std::move(found));
    }

    b2World world{b2Vec2(0.0f, -9.81f)};
};

Physics2D::Physics2D(World& world) : world_(world), impl_(std::make_unique<Impl>()) {
    stepSystem_ = world.AddSystem(FramePhase::Physics, "physics 2d", [this] { Step(); });
}

Physics2D::~Physics2D() {
    // The step callback captures this, so it must be gone before the object is.
    world_.RemoveSystem(stepSystem_);
    // Components may outlive the simulation; with physics_ null, their later calls do nothing
    // here.
    for (auto& c : impl_->colliders) c->collider->physics_ = nullptr;
    for (auto& b : impl_->bodies) b->rigidbody->physics_ = nullptr;
}

Physics2D* Physics2D::Current() {
    World* world = World::Current();
    if (!world) {
        Debug::LogError("2D physics was asked for outside any world");
        return nullptr;
    }
    return &world->Extension<Physics2D>();
}

Vector2 Physics2D::gravity() const {
    const b2Vec2 g = impl_->world.GetGravity();
    return {g.x, g.y};
}

void Physics2D::gravity(const Vector2& value) { impl_->world.SetGravity(b2Vec2(value.x, value.y)); }

void Physics2D::Step() {
    impl_->Sync();
    impl_->world.Step(world_.time().fixedDeltaTime(), kVelocityIterations, kPositionIterations);
    impl_->WriteBack();
}

void Physics2D::SyncTransforms() { impl_->Sync(); }

std::vector<Collider2D*> Physics2D::OverlapBox(const Vector2& center, const Vector2& size, float angle, int layerMask) {
    if (!Finite(center) || !Finite(size) || !std::isfinite(angle)) {
        Debug::LogError("A box overlap needs a finite centre, size and angle");
        return {};
    }
    // Negative sizes count by magnitude, and a flat box is given a tiny thickness because Box2D
    // polygons need area: size (2, 0) gives half extents (1, 1e-6).
    const Vector2 half = glm::max(glm::abs(size) * 0.5f, Vector2(1e-6f));
    b2PolygonShape box;
    box.SetAsBox(half.x, half.y);
    const b2Transform xf(b2Vec2(center.x, center.y), b2Rot(glm::radians(angle)));
    return impl_->Overlap(box, xf, layerMask);
}

std::vector<Collider2D*> Physics2D::OverlapCircle(const Vector2& center, float radius, int layerMask) {
    if (!Finite(center) || !std::isfinite(radius) || radius < 0.0f) {
        Debug::LogError("A circle overlap needs a finite centre and a radius of 0 or more");
        return {};
    }
    b2CircleShape circle;
    // A radius of 0 is allowed and makes the query a point test.
    circle.m_radius = radius;
    const b2Transform xf(b2Vec2(center.x, center.y), b2Rot(0.0f));
    return impl_->Overlap(circle, xf, layerMask);
}

void Physics2D::Add(Collider2D& collider) {
    if (collider.physics_) return;
    impl_->Add(collider);
    collider.physics_ = this;
}

void Physics2D::Remove(Collider2D& collider) {
    collider.physics_ = nullptr;
    Impl::ColliderEntry* entry = impl_->Find(collider);
    if (!entry) return;
    // Fixtures go before the entry is erased, since their user data points at it.
    impl_->DropFixture(*entry);
    impl_->DropOwnBody(*entry);
    impl_->Erase(entry);
}

void Physics2D::Changed(Collider2D& collider) {
    // Several edits between two syncs cost a single rebuild.
    if (Impl::ColliderEntry* entry = impl_->Find(collider)) entry->dirty = true;
}

Rigidbody2D* Physics2D::AttachedBody(const Collider2D& collider) {
    // Resolves attachments without a full Sync, so the answer is current even before the next
    // step.
    if (impl_->attachmentsDirty) impl_->ResolveAttachments();
    return impl_->AttachedBody(collider);
}

void Physics2D::Add(Rigidbody2D& body) {
    if (body.physics_) return;
    impl_->Add(body);
    body.physics_ = this;
}

void Physics2D::Remove(Rigidbody2D& body) {
    body.physics_ = nullptr;
    Impl::BodyEntry* entry = impl_->Find(body);
    if (!entry) return;
    for (auto& c : impl_->colliders) {
        if (c->body != entry) continue;
        // Destroying the body destroys its fixtures.
        c->fixture = nullptr;
        c->body = nullptr;
        // The next Sync rebuilds these colliders on whichever body they then belong to, or on a
        // static one of their own.
        c->dirty = true;
    }
    if (entry->body) impl_->world.DestroyBody(entry->body);
    impl_->Erase(entry);
}

void Physics2D::Changed(Rigidbody2D& body) {
    if (Impl::BodyEntry* entry = impl_->Find(body)) entry->dirty = true;
}

void Physics2D::VelocityChanged(Rigidbody2D& body) {
    Impl::BodyEntry* entry = impl_->Find(body);
    // With a build pending there is nothing to push, because Build reads the velocities itself.
    // Otherwise they go straight to Box2D, as Sync does not compare them.
    if (!entry || !entry->body || entry->dirty) return;
    entry->body->SetLinearVelocity(b2Vec2(body.velocity_.x, body.velocity_.y));
    entry->body->SetAngularVelocity(glm::radians(body.angularVelocity_));
}

}  // namespace engine
