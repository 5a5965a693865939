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

// A collider in world space: an oriented box or a sphere.
struct Shape {
    bool isBox = false;
    Vector3 centre{0, 0, 0};
    Vector3 axis[3] = {axes::Right, axes::Up, axes::Forward};
    Vector3 half{0, 0, 0};
    float radius = 0;
};

Shape WorldShape(const Collider& collider) {
    const Transform& transform = collider.transform();
    const Vector3 scale = glm::abs(transform.lossyScale());
    Shape shape;
    shape.centre = transform.TransformPoint(collider.center);
    if (const auto* box = dynamic_cast<const BoxCollider*>(&collider)) {
        const Quaternion rotation = transform.rotation();
        shape.isBox = true;
        shape.axis[0] = rotation * axes::Right;
        shape.axis[1] = rotation * axes::Up;
        shape.axis[2] = rotation * axes::Forward;
        shape.half = glm::abs(box->size) * 0.5f * scale;
    } else if (const auto* sphere = dynamic_cast<const SphereCollider*>(&collider)) {
        shape.radius = std::abs(sphere->radius) * std::max({scale.x, scale.y, scale.z});
    }
    return shape;
}

Vector3 ClosestPointInBox(const Shape& box, Vector3 point) {
    const Vector3 offset = point - box.centre;
    Vector3 closest = box.centre;
    for (int i = 0; i < 3; ++i)
        closest += box.axis[i] * std::clamp(glm::dot(offset, box.axis[i]), -box.half[i], box.half[i]);
    return closest;
}

// Separating-axis test over the 15 candidate axes of two oriented boxes.
bool BoxesOverlap(const Shape& a, const Shape& b) {
    constexpr float kParallel = 1e-6f;  // keeps near-parallel edge axes from reading as separating
    float r[3][3], absR[3][3];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            r[i][j] = glm::dot(a.axis[i], b.axis[j]);
            absR[i][j] = std::abs(r[i][j]) + kParallel;
        }
    const Vector3 d = b.centre - a.centre;
    const float t[3] = {glm::dot(d, a.axis[0]), glm::dot(d, a.axis[1]), glm::dot(d, a.axis[2])};

    for (int i = 0; i < 3; ++i) {
        const float rb = b.half[0] * absR[i][0] + b.half[1] * absR[i][1] + b.half[2] * absR[i][2];
        if (std::abs(t[i]) > a.half[i] + rb) return false;
    }
    for (int j = 0; j < 3; ++j) {
        const float ra = a.half[0] * absR[0][j] + a.half[1] * absR[1][j] + a.half[2] * absR[2][j];
        const float distance = t[0] * r[0][j] + t[1] * r[1][j] + t[2] * r[2][j];
        if (std::abs(distance) > ra + b.half[j]) return false;
    }
    for (int i = 0; i < 3; ++i) {
        const int i1 = (i + 1) % 3, i2 = (i + 2) % 3;
        for (int j = 0; j < 3; ++j) {
            const int j1 = (j + 1) % 3, j2 = (j + 2) % 3;
            const float ra = a.half[i1] * absR[i2][j] + a.half[i2] * absR[i1][j];
            const float rb = b.half[j1] * absR[i][j2] + b.half[j2] * absR[i][j1];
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

// The nearest active, enabled body on the object or above it.
KinematicBody* BodyOf(const Collider& collider) {
    for (GameObject* object = &collider.gameObject(); object; object = object->parent())
        if (auto* body = object->GetComponent<KinematicBody>(); body && body->isActiveAndEnabled())
            return body;
    return nullptr;
}

struct Pair {
    Handle<Collider> moving;  // a collider of a body
    Handle<Collider> other;
    bool isTrigger = false;
    Vector3 point{0, 0, 0};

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
        Shape shape;
    };

    void Step() {
        std::erase_if(touching_, [](const Pair& pair) { return !pair.moving || !pair.other; });

        std::vector<Entry> entries;
        for (Collider* collider : Engine::current().scene().FindObjectsOfType<Collider>())
            if (collider->isActiveAndEnabled())
                entries.push_back({collider, BodyOf(*collider), WorldShape(*collider)});

        std::vector<Pair> now;
        for (std::size_t i = 0; i < entries.size(); ++i) {
            if (!entries[i].body) continue;
            for (std::size_t j = 0; j < entries.size(); ++j) {
                if (entries[j].body == entries[i].body) continue;
                if (entries[j].body && j < i) continue;  // two bodies: the pair was met from the other side
                if (auto point = ShapesOverlap(entries[i].shape, entries[j].shape))
                    now.push_back({Handle<Collider>(entries[i].collider),
                                   Handle<Collider>(entries[j].collider),
                                   entries[i].collider->isTrigger || entries[j].collider->isTrigger, *point});
            }
        }

        std::vector<Delivery> deliveries;
        for (const Pair& pair : now) {
            const bool began = std::none_of(touching_.begin(), touching_.end(),
                                            [&](const Pair& old) { return old.Same(pair); });
            if (!began && !pair.isTrigger) continue;
            const Call call = !pair.isTrigger ? Call::CollisionEnter
                              : began         ? Call::TriggerEnter
                                              : Call::TriggerStay;
            Address(deliveries, *pair.other, pair.moving, call, pair.point);
            Address(deliveries, *pair.moving, pair.other, call, pair.point);
        }
        touching_ = std::move(now);

        for (const Delivery& delivery : deliveries)
            Deliver(delivery);
    }

    // The collider's own object hears of the contact, and so does the object of its body.
    static void Address(std::vector<Delivery>& deliveries, Collider& receiver, const Handle<Collider>& other,
                        Call call, Vector3 point) {
        GameObject& own = receiver.gameObject();
        deliveries.push_back({own.handle(), other, call, point});
        if (KinematicBody* body = BodyOf(receiver); body && &body->gameObject() != &own)
            deliveries.push_back({body->gameObject().handle(), other, call, point});
    }

    static void Deliver(const Delivery& delivery) {
        GameObject* receiver = delivery.receiver.get();
        Collider* other = delivery.other.get();
        if (!receiver || !other || !receiver->activeInHierarchy()) return;
        const Collision collision{&other->gameObject(), other, delivery.point};
        for (Component* component : receiver->GetComponents<Component>()) {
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
};

}  // namespace

void KinematicBody::Awake() {
    Engine::current().Subsystem<PhysicsWorld>();
}

std::optional<Vector3> Physics::Overlap(const Collider& a, const Collider& b) {
    return ShapesOverlap(WorldShape(a), WorldShape(b));
}

}  // namespace rb
