/*
 * Keeps a collider's Box2D fixtures in step with its component. OnEnable registers with the world,
 * and Resolve looks up the hierarchy for the nearest RigidBody. Attach then puts the fixtures on
 * that body, or on a static body made for this collider, and Detach undoes it. BuildShapes
 * supplies the geometry in body space. `rt_` holds this run-time state, and its `simulated` flag
 * gates updates to live fixtures.
 */
#include "engine/physics/Collider.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/physics/Effector.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/detail/Box2DGlue.h"

namespace kvx {

using detail::Affine2;
using detail::FromB2;
using detail::ToB2;

namespace {
// The flag is shared by all colliders, so one warning appears per run and names the first one
// affected.
void WarnNoWorld(const char* what) {
    static bool warned = false;
    if (!warned) {
        warned = true;
        Log::Warning(std::string(what) + " enabled without a PhysicsWorld system; it is not simulated");
    }
}
} // namespace

Collider::~Collider() = default;

void Collider::SetOffset(Vector2 offset) {
    if (offset_ == offset) return;
    offset_ = offset;
    GeometryChanged();
}

void Collider::SetIsTrigger(bool trigger) {
    if (isTrigger_ == trigger) return;
    isTrigger_ = trigger;
    if (!rt_.simulated) return;
    // Tile maps change representation; other shapes only switch their sensor flag, which
    // keeps contacts alive (they are re-evaluated at the next step).
    if (OwnsStaticBodies()) {
        GeometryChanged();
        return;
    }
    // A trigger adds no mass, so its density goes to 0 and comes back as 1, the values
    // CreateFixtures uses. SetDensity alone does not recompute the mass in Box2D, hence the call
    // to the body afterwards.
    for (b2Fixture* f : rt_.fixtures) {
        f->SetSensor(trigger);
        f->SetDensity(trigger ? 0.0f : 1.0f);
    }
    if (rt_.body) rt_.body->AfterFixturesChanged(true);
}

// Caches the first active effector on the same object, by the same rule as OnEnable. The pointer
// is cleared first, so it stays null when the flag is off or none is found.
void Collider::SetUsedByEffector(bool used) {
    usedByEffector_ = used;
    rt_.effector = nullptr;
    if (used && isActiveAndEnabled())
        for (Effector* e : gameObject().GetComponents<Effector>())
            if (e->isActiveAndEnabled()) {
                rt_.effector = e;
                break;
            }
}

void Collider::SetSharedMaterial(PhysicsMaterialRef material) {
    material_ = std::move(material);
    ApplyMaterial();
}

// The collider's own material outranks the body's. `rt_.body` is null while detached, so the
// body's material counts during attachment alone.
float Collider::friction() const {
    if (material_) return material_->friction;
    if (rt_.body && rt_.body->sharedMaterial()) return rt_.body->sharedMaterial()->friction;
    return 0.4f;
}

float Collider::bounciness() const {
    if (material_) return material_->bounciness;
    if (rt_.body && rt_.body->sharedMaterial()) return rt_.body->sharedMaterial()->bounciness;
    return 0.0f;
}

void Collider::ApplyMaterial() {
    if (!rt_.simulated) return;
    std::vector<b2Fixture*> fixtures;
    CollectFixtures(fixtures);
    const float f = friction(), r = bounciness();
    // Every fixture gets its new values before a contact is mixed again, because mixing reads the
    // fixtures.
    for (b2Fixture* fx : fixtures) {
        fx->SetFriction(f);
        fx->SetRestitution(r);
    }
    // Contacts already touching mixed the old values; mix again.
    for (b2Fixture* fx : fixtures)
        for (b2ContactEdge* ce = fx->GetBody()->GetContactList(); ce; ce = ce->next)
            if (ce->contact->GetFixtureA() == fx || ce->contact->GetFixtureB() == fx) {
                ce->contact->ResetFriction();
                ce->contact->ResetRestitution();
            }
}

void Collider::SetIncludeLayers(std::uint32_t mask) {
    includeLayers_ = mask;
    Refilter();
}

void Collider::SetExcludeLayers(std::uint32_t mask) {
    excludeLayers_ = mask;
    Refilter();
}

void Collider::Refilter() {
    rt_.layer = gameObject().layer();
    if (!rt_.simulated) return;
    std::vector<b2Fixture*> fixtures;
    CollectFixtures(fixtures);
    // Makes Box2D judge existing contacts again at the next step, so a changed mask also affects
    // colliders already touching.
    for (b2Fixture* f : fixtures) f->Refilter();
}

void Collider::SetUseFullStaticContacts(bool on) {
    fullStaticContacts_ = on;
    if (rt_.world) rt_.world->UpdateStaticWatch(*this);
}

RigidBody* Collider::attachedRigidbody() const { return rt_.simulated ? rt_.body : nullptr; }

bool Collider::simulated() const { return rt_.simulated; }

void Collider::GeometryChanged() {
    // Cleared below only if the refresh happens now. A collider that is not simulated, or that
    // owns its static bodies, keeps the mark.
    rt_.geometryDirty = true;
    if (rt_.world && rt_.simulated && !OwnsStaticBodies()) {
        // Simple shapes are cheap: refresh now so queries and mass see the new size.
        RefreshGeometry();
        rt_.geometryDirty = false;
    }
}

// Maps collider space to body space: out to the world by the full matrix, then back through the
// frame's position and angle. Scale stays in the result because a Box2D body has none. With the
// body at (10, 0) and the collider at (12, 0), unrotated and scaled by 2, local (1, 0) is world
// (14, 0) and body (4, 0).
Affine2 Collider::ComputeToBody() const {
    const Transform& frame = rt_.body ? rt_.body->transform() : transform();
    const detail::Pose2 pose = detail::PoseOf(frame);
    return Affine2::Pose(pose.position, pose.angle).inverse() * Affine2::FromMatrix(transform().localToWorldMatrix());
}

// ---- lifecycle ------------------------------------------------------------------------

void Collider::OnEnable() {
    PhysicsWorld* world = PhysicsWorld::Current();
    if (!world) {
        WarnNoWorld(TypeName());
        return;
    }
    // Must come before Resolve, which returns at once without a world or with a negative index.
    world->Register(*this);
    rt_.effector = nullptr;
    if (usedByEffector_)
        for (Effector* e : gameObject().GetComponents<Effector>())
            if (e->isActiveAndEnabled()) {
                rt_.effector = e;
                break;
            }
    Resolve();
}

void Collider::OnDisable() {
    if (!rt_.world) return;
    // Detach still uses the world, so it comes before Unregister.
    Detach();
    rt_.world->Unregister(*this);
}

void Collider::OnDestroy() {
    if (rt_.world) rt_.world->ColliderDestroyed(*this);
}

// Takes the first RigidBody not destroyed, from this object up to the root, so one on the same
// object beats a parent's. A switched-off body still counts as the nearest; the search does not go
// past it to a higher one.
void Collider::Resolve() {
    rt_.resolveDirty = false;
    if (!rt_.world || rt_.index < 0) return;
    RigidBody* body = nullptr;
    for (const Transform* t = &transform(); t; t = t->parent()) {
        for (const auto& comp : t->gameObject().components()) {
            auto* rb = dynamic_cast<RigidBody*>(comp.get());
            if (rb && !rb->destroyed()) {
                body = rb;
                break;
            }
        }
        if (body) break;
    }
    const bool bodyLive = body && body->rt_.b2body != nullptr;
    if (body && !bodyLive) {
        // The nearest body is switched off: so is this collider.
        Detach();
        return;
    }
    // Keeping the fixtures also keeps their contacts. Two null pointers match as well, which
    // covers a collider that stays static.
    if (rt_.simulated && rt_.body == body) return;
    Detach();
    Attach(body);
}

void Collider::Attach(RigidBody* body) {
    PhysicsWorld& w = *rt_.world;
    // Set before ComputeToBody and friction(), which both look at `rt_.body`.
    rt_.body = body;
    rt_.simulated = true;
    rt_.layer = gameObject().layer();
    rt_.ownBody = false;
    rt_.b2body = nullptr;
    if (body) {
        rt_.b2body = body->rt_.b2body;
    } else if (!OwnsStaticBodies()) {
        // Without a RigidBody the collider gets a static body at its own pose, and `ownBody` tells
        // Detach to destroy it. A collider that owns its static bodies leaves `b2body` null, and
        // CreateFixtures here then adds nothing.
        const detail::Pose2 pose = detail::PoseOf(transform());
        b2BodyDef def;
        def.type = b2_staticBody;
        def.position = ToB2(pose.position);
        def.angle = pose.angle;
        rt_.b2body = w.b2world().CreateBody(&def);
        rt_.ownBody = true;
    }
    const Affine2 a = ComputeToBody();
    const float m[6] = {a.a, a.b, a.c, a.d, a.tx, a.ty};
    std::copy(m, m + 6, rt_.toBody);
    CreateFixtures();
    rt_.geometryDirty = false;
    // Records which state of the transform the shapes were built from.
    rt_.syncedVersion = transform().version();
    if (body) {
        body->rt_.colliders.push_back(this);
        body->AfterFixturesChanged(true);
    }
    w.UpdateStaticWatch(*this);
}

void Collider::Detach() {
    if (!rt_.simulated) return;
    // Fixtures go first: DestroyBody would free them with the body and leave dangling pointers in
    // `rt_.fixtures`.
    DestroyFixtures();
    if (rt_.ownBody && rt_.b2body) rt_.world->b2world().DestroyBody(rt_.b2body);
    if (RigidBody* body = rt_.body) {
        auto& list = body->rt_.colliders;
        // Leaves the body's list before the body is told, so the body no longer finds this
        // collider there.
        list.erase(std::remove(list.begin(), list.end(), this), list.end());
        body->AfterFixturesChanged(true);
    }
    rt_.b2body = nullptr;
    rt_.ownBody = false;
    rt_.body = nullptr;
    rt_.simulated = false;
    // The world is told last, when `simulated` is already false.
    rt_.world->UpdateStaticWatch(*this);
    rt_.world->ColliderLeft(*this);
}

// ---- fixtures -------------------------------------------------------------------------

namespace {
// The order must match the one in which Attach and RefreshGeometry fill `rt_.toBody`.
Affine2 StoredToBody(const float* m) { return {m[0], m[1], m[2], m[3], m[4], m[5]}; }
} // namespace

void Collider::CreateFixtures() {
    if (!rt_.b2body) return;
    std::vector<detail::ShapeSpec> shapes;
    detail::ShapeBuilder builder(shapes);
    BuildShapes(builder, StoredToBody(rt_.toBody));
    detail::ShapeStorage storage;
    b2FixtureDef def;
    def.density = isTrigger_ ? 0.0f : 1.0f;
    def.friction = friction();
    def.restitution = bounciness();
    def.isSensor = isTrigger_;
    def.userData.pointer = reinterpret_cast<uintptr_t>(this);
    for (const auto& s : shapes) {
        // CreateFixture clones the shape, so one storage and one definition can serve the whole
        // loop.
        def.shape = storage.Make(s);
        rt_.fixtures.push_back(rt_.b2body->CreateFixture(&def));
    }
}

void Collider::DestroyFixtures() {
    // Comes first, while the fixtures still exist.
    if (rt_.world) rt_.world->ForgetExtraTouches(*this);
    for (b2Fixture* f : rt_.fixtures) f->GetBody()->DestroyFixture(f);
    rt_.fixtures.clear();
}

// Tries to change the shapes in place, because destroying a fixture ends its contacts. That needs
// the same number of shapes and matching kinds in the same order. A capsule that shrinks from two
// circles and a box to one circle fails the count and is rebuilt.
void Collider::RefreshGeometry() {
    if (!rt_.simulated || !rt_.b2body) return;
    const Affine2 a = ComputeToBody();
    const float m[6] = {a.a, a.b, a.c, a.d, a.tx, a.ty};
    std::copy(m, m + 6, rt_.toBody);
    std::vector<detail::ShapeSpec> shapes;
    detail::ShapeBuilder builder(shapes);
    BuildShapes(builder, a);
    bool inPlace = shapes.size() == rt_.fixtures.size();
    for (std::size_t i = 0; i < shapes.size() && inPlace; ++i) {
        const b2Shape::Type t = rt_.fixtures[i]->GetType();
        const auto k = shapes[i].kind;
        inPlace = (k == detail::ShapeSpec::Circle && t == b2Shape::e_circle) ||
                  (k == detail::ShapeSpec::Polygon && t == b2Shape::e_polygon) ||
                  (k == detail::ShapeSpec::Edge && t == b2Shape::e_edge);
    }
    if (inPlace) {
        for (std::size_t i = 0; i < shapes.size(); ++i) detail::UpdateShapeInPlace(rt_.fixtures[i], shapes[i]);
        // Moves the broad-phase proxies to the new bounds; contacts survive.
        rt_.b2body->SetTransform(rt_.b2body->GetPosition(), rt_.b2body->GetAngle());
        return;
    }
    DestroyFixtures();
    CreateFixtures();
    if (rt_.body) rt_.body->AfterFixturesChanged(false);
}

// Handles position and angle alone; a changed scale alters the shapes and needs RefreshGeometry.
// An unchanged pose returns early, which spares the broad phase an update.
void Collider::MoveStaticBodies() {
    if (!rt_.ownBody || !rt_.b2body) return;
    const detail::Pose2 pose = detail::PoseOf(transform());
    const b2Vec2 p = ToB2(pose.position);
    if (p == rt_.b2body->GetPosition() && pose.angle == rt_.b2body->GetAngle()) return;
    rt_.b2body->SetTransform(p, pose.angle);
}

// Appends without clearing, so `out` may already hold other fixtures.
void Collider::CollectFixtures(std::vector<b2Fixture*>& out) const {
    out.insert(out.end(), rt_.fixtures.begin(), rt_.fixtures.end());
}

// An edge has no inside in Box2D, so a collider made of edges alone contains no point.
bool Collider::ContainsPoint(Vector2 p) const {
    for (b2Fixture* f : rt_.fixtures)
        if (f->TestPoint(ToB2(p))) return true;
    return false;
}

// ---- queries on one collider ------------------------------------------------------------

Rect Collider::bounds() const {
    if (rt_.world) rt_.world->PrepareQueries();
    std::vector<b2Fixture*> fixtures;
    CollectFixtures(fixtures);
    bool any = false;
    b2AABB box;
    for (b2Fixture* f : fixtures) {
        const b2Shape* s = f->GetShape();
        for (int i = 0; i < s->GetChildCount(); ++i) {
            b2AABB a;
            // Computed from the shape itself, since the boxes kept by the broad phase are enlarged
            // by a margin.
            s->ComputeAABB(&a, f->GetBody()->GetTransform(), i);
            // A new b2AABB is uninitialised, so the first box is copied rather than combined.
            if (any) box.Combine(a);
            else box = a;
            any = true;
        }
    }
    if (!any) return {};
    return Rect::MinMaxRect(box.lowerBound.x, box.lowerBound.y, box.upperBound.x, box.upperBound.y);
}

bool Collider::OverlapPoint(Vector2 point) const {
    if (rt_.world) rt_.world->PrepareQueries();
    return rt_.simulated && ContainsPoint(point);
}

Vector2 Collider::ClosestPoint(Vector2 position) const {
    if (!rt_.simulated) return position;
    if (rt_.world) rt_.world->PrepareQueries();
    // A point inside is its own closest point; the distance search below is for points outside.
    if (ContainsPoint(position)) return position;
    std::vector<b2Fixture*> fixtures;
    CollectFixtures(fixtures);
    // The position becomes a circle of radius 0, so the general shape distance can measure it
    // against each child shape.
    b2CircleShape point;
    point.m_radius = 0;
    point.m_p = ToB2(position);
    b2Transform identity;
    identity.SetIdentity();
    // A negative value means nothing has been measured yet. Without fixtures the position itself
    // comes back.
    float best = -1;
    Vector2 result = position;
    for (b2Fixture* f : fixtures) {
        const b2Shape* s = f->GetShape();
        for (int i = 0; i < s->GetChildCount(); ++i) {
            b2Vec2 pa, pb;
            const float d = detail::ShapeDistance(s, i, f->GetBody()->GetTransform(), &point, 0, identity, pa, pb);
            if (best < 0 || d < best) {
                best = d;
                result = FromB2(pa);
            }
        }
    }
    return result;
}

int Collider::GetContacts(std::span<ContactPoint> results) const {
    if (!rt_.world || results.empty()) return 0;
    return rt_.world->CollectContacts(*this, results);
}

} // namespace kvx
