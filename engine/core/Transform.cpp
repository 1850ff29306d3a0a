/*
 * Keeps a transform's pose and its place in the object tree consistent. World values are not
 * cached: each read walks the parent_ chain, and each world setter converts its argument to parent
 * space and goes through the matching local setter. Those setters also stamp a new version, which
 * is how version() notices movement. SetParent edits both ends of the link, parent_ and the
 * parent's children_, and then lets the engine wake or disable the object to match its new parent.
 */
#include "engine/core/Transform.h"

#include <algorithm>
#include <atomic>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace kvx {

namespace {
// One counter serves all transforms, so a new stamp is larger than any issued here before it.
std::uint64_t NextVersion() {
    static std::uint64_t counter = 0;
    return ++counter;
}
} // namespace

void Transform::SetLocalPosition(Vector3 p) {
    localPosition_ = p;
    localVersion_ = NextVersion();
}
void Transform::SetLocalRotation(Quaternion q) {
    // Normalizing on each write keeps repeated Rotate calls from drifting away from unit length.
    localRotation_ = q.normalized();
    localVersion_ = NextVersion();
}
void Transform::SetLocalScale(Vector3 s) {
    localScale_ = s;
    localVersion_ = NextVersion();
}

std::uint64_t Transform::version() const {
    std::uint64_t v = 0;
    // The newest stamp in the chain wins: with 5 here and 3 on the parent, a parent write stamped
    // 9 moves the result from 5 to 9.
    for (const Transform* t = this; t; t = t->parent_) v = std::max(v, t->localVersion_);
    return v;
}

Matrix4x4 Transform::localToWorldMatrix() const {
    Matrix4x4 m = Matrix4x4::TRS(localPosition_, localRotation_, localScale_);
    // Each ancestor multiplies on the left, so a point passes through the local transform first
    // and the root's last.
    for (const Transform* p = parent_; p; p = p->parent_)
        m = Matrix4x4::TRS(p->localPosition_, p->localRotation_, p->localScale_) * m;
    return m;
}

Vector3 Transform::position() const {
    // localPosition_ is already in parent space, so this object's own rotation and scale play no
    // part.
    return parent_ ? parent_->localToWorldMatrix().MultiplyPoint3x4(localPosition_) : localPosition_;
}

void Transform::SetPosition(Vector3 p) {
    SetLocalPosition(parent_ ? parent_->worldToLocalMatrix().MultiplyPoint3x4(p) : p);
}

Quaternion Transform::rotation() const {
    Quaternion q = localRotation_;
    for (const Transform* p = parent_; p; p = p->parent_) q = p->localRotation_ * q;
    return q;
}

void Transform::SetRotation(Quaternion q) {
    // World rotation is parent * local, so the parent's inverse goes on the left to solve for
    // local.
    SetLocalRotation(parent_ ? Quaternion::Inverse(parent_->rotation()) * q : q);
}

Vector3 Transform::lossyScale() const {
    Vector3 s = localScale_;
    // A per-axis product that ignores rotation, hence only approximate for a rotated child under a
    // non-uniformly scaled parent.
    for (const Transform* p = parent_; p; p = p->parent_) s = Vector3::Scale(p->localScale_, s);
    return s;
}

// Replaces the whole rotation, so any earlier turn about the up axis is lost.
void Transform::SetUp(Vector3 up) { SetRotation(Quaternion::FromToRotation(Vector3::up(), up)); }
void Transform::SetRight(Vector3 right) { SetRotation(Quaternion::FromToRotation(Vector3::right(), right)); }

void Transform::Translate(Vector3 delta, bool worldSpace) {
    // A local delta is rotated but not scaled, so its length is in world units.
    SetPosition(position() + (worldSpace ? delta : TransformDirection(delta)));
}

void Transform::Rotate(Vector3 eulers, bool worldSpace) {
    const Quaternion r = Quaternion::Euler(eulers);
    if (worldSpace) SetRotation(r * rotation());
    else SetLocalRotation(localRotation_ * r);
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    if (parent == parent_) return;
    // The walk starts at the new parent itself, so parenting to this is rejected too; a cycle
    // would make the chain loops endless.
    for (Transform* p = parent; p; p = p->parent_)
        if (p == this) {
            Log::Error("a transform cannot become a child of its own subtree");
            return;
        }
    GameObject& self = gameObject();
    if (parent && parent->gameObject().isTemplate() != self.isTemplate()) {
        Log::Error("templates and scene objects cannot be parented to each other");
        return;
    }
    // Read before relinking, because these getters follow parent_.
    const Vector3 wp = position();
    const Quaternion wr = rotation();
    const Vector3 ws = lossyScale();
    if (parent_) {
        auto& sib = parent_->children_;
        sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
    }
    parent_ = parent;
    if (parent_) parent_->children_.push_back(this);
    if (worldPositionStays) {
        SetPosition(wp);
        SetRotation(wr);
        const Vector3 ps = parent_ ? parent_->lossyScale() : Vector3::one();
        // World scale 6 under parent scale 2 gives local 3; a zero parent axis keeps the world
        // value instead of dividing.
        auto div = [](float a, float b) { return b != 0 ? a / b : a; };
        SetLocalScale({div(ws.x, ps.x), div(ws.y, ps.y), div(ws.z, ps.z)});
    } else {
        // Local values are unchanged here, but the world pose may not be, so the version must
        // still move.
        localVersion_ = NextVersion();
    }
    if (self.isTemplate() || self.destroyed()) return;
    // Moving under an active or inactive parent may change the subtree's active state.
    const bool active = self.activeSelf() && (!parent_ || parent_->gameObject().activeInHierarchy());
    if (active && !self.activeInHierarchy()) self.engine_->AwakeAndEnable(self);
    else if (!active && self.activeInHierarchy()) self.engine_->DisableTree(self);
    else if (!active && !self.activeInHierarchy()) {
        // First placement of a new object under an inactive parent: nothing to wake.
    }
}

Transform* Transform::Find(std::string_view path) const {
    const Transform* t = this;
    while (!path.empty()) {
        const auto slash = path.find('/');
        const std::string_view part = path.substr(0, slash);
        const Transform* next = nullptr;
        // The first child with a matching name is taken, with no backtracking if the rest of the
        // path fails below it. An empty path returns this transform.
        for (Transform* c : t->children_)
            if (c->gameObject().name() == part) {
                next = c;
                break;
            }
        if (!next) return nullptr;
        t = next;
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return const_cast<Transform*>(t);
}

bool Transform::IsChildOf(const Transform* other) const {
    // Starts at this, so a transform counts as its own child; a null other gives false.
    for (const Transform* t = this; t; t = t->parent_)
        if (t == other) return true;
    return false;
}

Transform* Transform::root() {
    Transform* t = this;
    while (t->parent_) t = t->parent_;
    return t;
}

int Transform::GetSiblingIndex() const {
    if (!parent_) return 0;
    auto& sib = parent_->children_;
    return static_cast<int>(std::find(sib.begin(), sib.end(), this) - sib.begin());
}

void Transform::SetAsFirstSibling() {
    if (!parent_) return;
    auto& sib = parent_->children_;
    sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
    sib.insert(sib.begin(), this);
}

void Transform::SetAsLastSibling() {
    if (!parent_) return;
    auto& sib = parent_->children_;
    sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
    sib.push_back(this);
}

void Transform::DetachChildren() {
    // Iterates over a copy, since SetParent erases from children_ during the loop.
    auto kids = children_;
    for (Transform* c : kids) c->SetParent(nullptr, true);
}

} // namespace kvx
