#include "platform/physics/Physics.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Handle.h"
#include "platform/core/Scene.h"

namespace rb {
namespace {

// A collider in world space: an oriented box or a sphere, and the radius of a sphere round it.
struct Shape {
    bool isBox = false;
    Vector3 centre{0, 0, 0};
    Vector3 axis[3] = {axes::Right, axes::Up, axes::Forward};
    Vector3 half{0, 0, 0};
    float radius = 0;
    float bound = 0;
};

// A live collider with its concrete shape, found once when it goes live, and its last world shape,
// kept while its transform's world version and its own centre, size and radius stay the same.
struct Registered {
    Collider* collider;
    const BoxCollider* box;
    const SphereCollider* sphere;
    std::uint64_t worldVersion = 0;
    Vector3 center{0, 0, 0};
    Vector3 size{0, 0, 0};
    float radius = 0;
    Shape shape;
    bool oriented = false;
    // The collider's body, found while the bodies were as they were at bodyEpoch and the collider's
    // world version was bodyVersion: it changes only with one of them, so it is looked up again only
    // then.
    KinematicBody* body = nullptr;
    std::uint64_t bodyVersion = 0;
    std::uint64_t bodyEpoch = 0;
};

// Every live collider (active and enabled), in creation order, and every woken body. A collider
// enters on OnEnable and leaves on OnDisable, so that a step never reads the many that sit on the
// targets' hidden models; bodies enter when they wake and leave when they are freed. Only one engine,
// and so one scene, exists at a time.
std::vector<Registered>& Colliders() {
    static std::vector<Registered> colliders;
    return colliders;
}

void ForgetCollider(const Collider* collider) {
    std::erase_if(Colliders(),
                  [collider](const Registered& registered) { return registered.collider == collider; });
}
std::vector<KinematicBody*>& Bodies() {
    static std::vector<KinematicBody*> bodies;
    return bodies;
}

// Where the collider is and how far it reaches; a box's axes wait for Orient, since most pairs
// are told apart by their bounding spheres alone.
Shape PlacedShape(const Collider& collider, const BoxCollider* box, const SphereCollider* sphere) {
    const Transform& transform = collider.transform();
    const Vector3 scale = glm::abs(transform.lossyScale());
    Shape shape;
    shape.centre = transform.TransformPoint(collider.center);
    if (box) {
        shape.isBox = true;
        shape.half = glm::abs(box->size) * 0.5f * scale;
        shape.bound = glm::length(shape.half);
    } else if (sphere) {
        shape.radius = std::abs(sphere->radius) * std::max({scale.x, scale.y, scale.z});
        shape.bound = shape.radius;
    }
    return shape;
}

void Orient(Shape& shape, const Collider& collider) {
    if (!shape.isBox) return;
    const Quaternion rotation = collider.transform().rotation();
    shape.axis[0] = rotation * axes::Right;
    shape.axis[1] = rotation * axes::Up;
    shape.axis[2] = rotation * axes::Forward;
}

// The collider's placed shape, rebuilt only when something it depends on changed.
void Place(Registered& registered) {
    const Collider& collider = *registered.collider;
    const std::uint64_t version = collider.transform().worldVersion();
    const Vector3 size = registered.box ? registered.box->size : Vector3(0);
    const float radius = registered.sphere ? registered.sphere->radius : 0;
    if (version == registered.worldVersion && collider.center == registered.center &&
        size == registered.size && radius == registered.radius)
        return;
    registered.shape = PlacedShape(collider, registered.box, registered.sphere);
    registered.worldVersion = version;
    registered.center = collider.center;
    registered.size = size;
    registered.radius = radius;
    registered.oriented = false;
}

Shape WorldShape(const Collider& collider) {
    Shape shape = PlacedShape(collider, dynamic_cast<const BoxCollider*>(&collider),
                              dynamic_cast<const SphereCollider*>(&collider));
    Orient(shape, collider);
    return shape;
}

// Shapes whose bounding spheres are apart cannot touch. The margin keeps rounding, and the
// separating-axis test's allowance for parallel edges, from rejecting a pair that touches.
bool BoundsApart(const Shape& a, const Shape& b) {
    const Vector3 offset = b.centre - a.centre;
    const float reach = (a.bound + b.bound) * (1 + 1e-4f) + 1e-4f;
    return glm::dot(offset, offset) > reach * reach;
}

Vector3 ClosestPointInBox(const Shape& box, Vector3 point) {
    const Vector3 offset = point - box.centre;
    Vector3 closest = box.centre;
    for (int i = 0; i < 3; ++i)
        closest += box.axis[i] * std::clamp(glm::dot(offset, box.axis[i]), -box.half[i], box.half[i]);
    return closest;
}

// Separating-axis test over the 15 candidate axes of two oriented boxes. The extents are read as
// plain arrays: a glm vector indexed by a variable goes through a switch on every read.
bool BoxesOverlap(const Shape& a, const Shape& b) {
    constexpr float kParallel = 1e-6f;  // keeps near-parallel edge axes from reading as separating
    constexpr int kNext[3] = {1, 2, 0};
    constexpr int kAfterNext[3] = {2, 0, 1};
    const float ah[3] = {a.half.x, a.half.y, a.half.z};
    const float bh[3] = {b.half.x, b.half.y, b.half.z};
    float r[3][3], absR[3][3];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            r[i][j] = glm::dot(a.axis[i], b.axis[j]);
            absR[i][j] = std::abs(r[i][j]) + kParallel;
        }
    const Vector3 d = b.centre - a.centre;
    const float t[3] = {glm::dot(d, a.axis[0]), glm::dot(d, a.axis[1]), glm::dot(d, a.axis[2])};

    for (int i = 0; i < 3; ++i) {
        const float rb = bh[0] * absR[i][0] + bh[1] * absR[i][1] + bh[2] * absR[i][2];
        if (std::abs(t[i]) > ah[i] + rb) return false;
    }
    for (int j = 0; j < 3; ++j) {
        const float ra = ah[0] * absR[0][j] + ah[1] * absR[1][j] + ah[2] * absR[2][j];
        const float distance = t[0] * r[0][j] + t[1] * r[1][j] + t[2] * r[2][j];
        if (std::abs(distance) > ra + bh[j]) return false;
    }
    for (int i = 0; i < 3; ++i) {
        const int i1 = kNext[i], i2 = kAfterNext[i];
        for (int j = 0; j < 3; ++j) {
            const int j1 = kNext[j], j2 = kAfterNext[j];
            const float ra = ah[i1] * absR[i2][j] + ah[i2] * absR[i1][j];
            const float rb = bh[j1] * absR[i][j2] + bh[j2] * absR[i][j1];
            const float distance = t[i2] * r[i1][j] - t[i1] * r[i2][j];
            if (std::abs(distance) > ra + rb) return false;
        }
    }
    return true;
}

std::optional<Vector3> ShapesOverlap(const Shape& a, const Shape& b) {
    if (!a.isBox && !b.isBox) {
        const Vector3 offset = b.centre - a.centre;
        const float distance = glm::length(offset);
        if (distance > a.radius + b.radius) return std::nullopt;
        if (distance < 1e-6f) return b.centre;
        // The middle of the stretch of the centre line that lies in both spheres.
        const float from = std::max(-a.radius, distance - b.radius);
        const float to = std::min(a.radius, distance + b.radius);
        return a.centre + offset * ((from + to) * 0.5f / distance);
    }
    if (a.isBox != b.isBox) {
        const Shape& box = a.isBox ? a : b;
        const Shape& sphere = a.isBox ? b : a;
        const Vector3 closest = ClosestPointInBox(box, sphere.centre);
        const Vector3 gap = closest - sphere.centre;
        if (glm::dot(gap, gap) > sphere.radius * sphere.radius) return std::nullopt;
        return closest;
    }
    if (!BoxesOverlap(a, b)) return std::nullopt;
    // Alternating projections onto two convex sets approach a point of their intersection.
    Vector3 point = b.centre;
    for (int i = 0; i < 16; ++i)
        point = ClosestPointInBox(b, ClosestPointInBox(a, point));
    return point;
}

// Whether two shapes touch, without the cost of finding where two boxes do.
bool ShapesTouch(const Shape& a, const Shape& b) {
    if (a.isBox && b.isBox) return BoxesOverlap(a, b);
    return ShapesOverlap(a, b).has_value();
}

// A body as a step found it: the object that holds it, and whether it was switched on.
struct SeenBody {
    const KinematicBody* body;
    const GameObject* object;
    bool active;
    bool operator==(const SeenBody&) const = default;
};

// The nearest active, enabled body on the object or above it; on each object only its first body
// counts. `bodies` are every body, as this step sees them.
KinematicBody* BodyOf(const Collider& collider, const std::vector<SeenBody>& bodies) {
    if (bodies.empty()) return nullptr;
    for (GameObject* object = &collider.gameObject(); object; object = object->parent()) {
        const bool holdsBody = std::any_of(bodies.begin(), bodies.end(),
                                           [object](const SeenBody& body) { return body.object == object; });
        if (!holdsBody) continue;
        if (auto* body = object->GetComponent<KinematicBody>(); body && body->isActiveAndEnabled())
            return body;
    }
    return nullptr;
}

struct Pair {
    Handle<Collider> moving;  // a collider of a body
    Handle<Collider> other;

    bool Same(const Pair& pair) const { return moving == pair.moving && other == pair.other; }
};

enum class Call { CollisionEnter, TriggerEnter, TriggerStay };

struct Delivery {
    Handle<GameObject> receiver;
    Handle<Collider> other;
    Call call;
    Vector3 point;
};

class PhysicsWorld {
  public:
    PhysicsWorld() {
        Engine::current().AddFixedStepSystem([this] { Step(); });
    }

  private:
    struct Entry {
        Collider* collider;
        KinematicBody* body;
        Registered* registered;
        const Shape& shape() const { return registered->shape; }
    };

    void Step() {
        std::erase_if(touching_, [](const Pair& pair) { return !pair.moving || !pair.other; });

        SeeBodies();
        entries_.clear();
        for (Registered& registered : Colliders()) {
            Place(registered);
            if (registered.bodyEpoch != bodyEpoch_ || registered.bodyVersion != registered.worldVersion) {
                registered.body = BodyOf(*registered.collider, bodies_);
                registered.bodyEpoch = bodyEpoch_;
                registered.bodyVersion = registered.worldVersion;
            }
            entries_.push_back({registered.collider, registered.body, &registered});
        }

        now_.clear();
        deliveries_.clear();
        for (std::size_t i = 0; i < entries_.size(); ++i) {
            Entry& moving = entries_[i];
            if (!moving.body) continue;
            for (std::size_t j = 0; j < entries_.size(); ++j) {
                Entry& other = entries_[j];
                if (other.body == moving.body) continue;
                if (other.body && j < i) continue;  // two bodies: the pair was met from the other side
                if (BoundsApart(moving.shape(), other.shape())) continue;
                OrientOnce(moving);
                OrientOnce(other);
                const Pair pair{Handle<Collider>(moving.collider), Handle<Collider>(other.collider)};
                const bool isTrigger = moving.collider->isTrigger || other.collider->isTrigger;
                const bool began = std::none_of(touching_.begin(), touching_.end(),
                                                [&](const Pair& old) { return old.Same(pair); });
                // Only a solid contact that begins tells where it is.
                if (!isTrigger && began) {
                    if (auto point = ShapesOverlap(moving.shape(), other.shape()))
                        Touch(pair, moving, other, Call::CollisionEnter, *point);
                } else if (ShapesTouch(moving.shape(), other.shape())) {
                    if (isTrigger)
                        Touch(pair, moving, other, began ? Call::TriggerEnter : Call::TriggerStay,
                              Vector3(0));
                    else
                        now_.push_back(pair);  // a solid contact that goes on is not told again
                }
            }
        }
        std::swap(touching_, now_);

        for (const Delivery& delivery : deliveries_)
            Deliver(delivery);
    }

    // The bodies as they are now; a new epoch whenever a body came, went or was switched on or off.
    void SeeBodies() {
        seen_.clear();
        for (const KinematicBody* body : Bodies())
            seen_.push_back({body, &body->gameObject(), body->isActiveAndEnabled()});
        if (seen_ == bodies_) return;
        std::swap(seen_, bodies_);
        ++bodyEpoch_;
    }

    static void OrientOnce(Entry& entry) {
        Registered& registered = *entry.registered;
        if (registered.oriented) return;
        Orient(registered.shape, *entry.collider);
        registered.oriented = true;
    }

    void Touch(const Pair& pair, const Entry& moving, const Entry& other, Call call, Vector3 point) {
        now_.push_back(pair);
        Address(*other.collider, other.body, pair.moving, call, point);
        Address(*moving.collider, moving.body, pair.other, call, point);
    }

    // The collider's own object hears of the contact, and so does the object of its body.
    void Address(Collider& receiver, KinematicBody* body, const Handle<Collider>& other, Call call,
                 Vector3 point) {
        GameObject& own = receiver.gameObject();
        deliveries_.push_back({own.handle(), other, call, point});
        if (body && &body->gameObject() != &own)
            deliveries_.push_back({body->gameObject().handle(), other, call, point});
    }

    void Deliver(const Delivery& delivery) {
        GameObject* receiver = delivery.receiver.get();
        Collider* other = delivery.other.get();
        if (!receiver || !other || !receiver->activeInHierarchy()) return;
        const Collision collision{&other->gameObject(), other, delivery.point};
        receiver->GetComponents(receivers_);
        for (Component* component : receivers_) {
            if (!component->isActiveAndEnabled()) continue;
            switch (delivery.call) {
                case Call::CollisionEnter:
                    component->OnCollisionEnter(collision);
                    break;
                case Call::TriggerEnter:
                    component->OnTriggerEnter(*other);
                    break;
                case Call::TriggerStay:
                    component->OnTriggerStay(*other);
                    break;
            }
        }
    }

    std::vector<Pair> touching_;
    // The bodies as the last step found them, and the epoch of that finding.
    std::vector<SeenBody> bodies_;
    std::uint64_t bodyEpoch_ = 1;
    // Reused from step to step.
    std::vector<SeenBody> seen_;
    std::vector<Entry> entries_;
    std::vector<Pair> now_;
    std::vector<Delivery> deliveries_;
    std::vector<Component*> receivers_;  // the components of the object being told
};

}  // namespace

std::uint64_t Collider::NextOrder() {
    static std::uint64_t next = 0;
    return next++;
}

Collider::~Collider() {
    ForgetCollider(this);
}

void Collider::OnEnable() {
    auto& colliders = Colliders();
    const auto after = std::upper_bound(colliders.begin(), colliders.end(), order_,
                                        [](std::uint64_t order, const Registered& registered) {
                                            return order < registered.collider->order_;
                                        });
    colliders.insert(
        after, {this, dynamic_cast<const BoxCollider*>(this), dynamic_cast<const SphereCollider*>(this)});
}

void Collider::OnDisable() {
    ForgetCollider(this);
}

KinematicBody::~KinematicBody() {
    std::erase(Bodies(), this);
}

void KinematicBody::Awake() {
    Bodies().push_back(this);
    Engine::current().Subsystem<PhysicsWorld>();
}

std::optional<Vector3> Physics::Overlap(const Collider& a, const Collider& b) {
    return ShapesOverlap(WorldShape(a), WorldShape(b));
}

}  // namespace rb
