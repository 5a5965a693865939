/*
 * Builds three preset looks and runs the particles made from such settings. Awake may call Play,
 * which resets the emission clock and emits the burst; after that Update feeds scaled frame time
 * to Simulate. Simulate first ages, moves and removes the particles already alive, then turns
 * elapsed time into a whole number of births through Emit. Emission and playing are two separate
 * flags, so an effect that has stopped emitting by itself still counts as playing until its last
 * particle is gone. Births draw their random numbers from one seeded state, so the order of the
 * draws is part of the result.
 */
#include "platform/render/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Time.h"
#include "platform/core/Transform.h"

namespace rb {

namespace particles {

namespace {

// Works on its own copy of the preset. Gravity is scaled with speed and sizes so that the path
// keeps its shape: at scale 2 a particle rises twice as far in the same lifetime, which stays
// unscaled.
ParticleSettings Apply(ParticleSettings s, const Overrides& o) {
    s.playOnAwake = o.playOnAwake;
    s.loop = o.loop;
    s.startSize *= o.scale;
    s.endSize *= o.scale;
    s.speed *= o.scale;
    s.radius *= o.scale;
    s.gravity *= o.scale;
    // Both ends of the fade take the given colour but keep the preset's alpha, so Fire still goes
    // from 0.95 to 0 and the override's own alpha is ignored.
    if (o.color) {
        s.startColor = {o.color->r, o.color->g, o.color->b, s.startColor.a};
        s.endColor = {o.color->r, o.color->g, o.color->b, s.endColor.a};
    }
    return s;
}

}  // namespace

ParticleSettings Fire(Overrides overrides) {
    return Apply({.emissionRate = 45,
                  .lifetime = 0.7f,
                  .speed = 1.6f,
                  .spread = 12,
                  .radius = 0.25f,
                  .gravity = {0, 0.6f, 0},
                  .startSize = 0.5f,
                  .endSize = 0.12f,
                  .startColor = {1, 0.85f, 0.3f, 0.95f},
                  .endColor = {0.9f, 0.15f, 0, 0}},
                 overrides);
}

ParticleSettings Smoke(Overrides overrides) {
    return Apply({.emissionRate = 14,
                  .lifetime = 2.2f,
                  .speed = 0.9f,
                  .spread = 18,
                  .radius = 0.15f,
                  .startSize = 0.35f,
                  .endSize = 1.4f,
                  .startColor = {0.30f, 0.30f, 0.32f, 0.75f},
                  .endColor = {0.55f, 0.55f, 0.58f, 0}},
                 overrides);
}

ParticleSettings Sparkles(Overrides overrides) {
    return Apply({.emissionRate = 30,
                  .lifetime = 0.9f,
                  .speed = 2.4f,
                  .spread = 60,
                  .radius = 0.3f,
                  .gravity = {0, -2.0f, 0},
                  .startSize = 0.2f,
                  .endSize = 0.05f,
                  .startColor = {1, 1, 0.7f, 1},
                  .endColor = {1, 0.8f, 0.2f, 0}},
                 overrides);
}

}  // namespace particles

// Xorshift never leaves zero, so a seed of 0 is replaced by 1; otherwise Random01 would return 0
// for ever.
ParticleSystem::ParticleSystem(const Desc& desc) : settings(desc), random_(desc.seed ? desc.seed : 1) {}

void ParticleSystem::Awake() {
    if (settings.playOnAwake) Play();
}

void ParticleSystem::Play() {
    playing_ = true;
    emitting_ = true;
    playTime_ = 0;
    emitDebt_ = 0;
    // The share is applied before rounding, and halves round away from zero: a burst of 5 at a
    // share of 0.5 gives 3 particles.
    Emit(static_cast<int>(std::lround(static_cast<float>(settings.burst) * emissionShare)));
}

void ParticleSystem::Stop() {
    playing_ = false;
    emitting_ = false;
}

void ParticleSystem::Clear() {
    particles_.clear();
}

Color ParticleSystem::ColorOf(const Particle& p) const {
    return Lerp(settings.startColor, settings.endColor, p.age / p.lifetime);
}

float ParticleSystem::SizeOf(const Particle& p) const {
    return Lerp(settings.startSize, settings.endSize, p.age / p.lifetime);
}

void ParticleSystem::Simulate(float seconds) {
    if (seconds <= 0) return;
    for (Particle& p : particles_) {
        p.age += seconds;
        // Velocity is updated before position, so this step's gravity already counts in this
        // step's move.
        p.velocity += settings.gravity * seconds;
        p.position += p.velocity * seconds;
    }
    std::erase_if(particles_, [](const Particle& p) { return p.age >= p.lifetime; });

    if (emitting_) {
        float emitSeconds = seconds;
        if (!settings.loop) {
            // A one-shot emits only for the part of the step inside its duration: with a duration
            // of 1, 0.9 played and a step of 0.25, it emits for 0.1 seconds and then stops.
            emitSeconds = std::min(seconds, std::max(0.0f, settings.duration - playTime_));
            if (playTime_ + seconds >= settings.duration) emitting_ = false;
        }
        playTime_ += seconds;
        emitDebt_ += settings.emissionRate * emissionShare * emitSeconds;
        // The small allowance keeps sums like 20 * 0.2 from falling a hair short of 4.
        const int count = static_cast<int>(emitDebt_ + 1e-4f);
        // The fraction is carried to the next step: 45 per second at 60 steps gives 0.75 a step,
        // so births run 0, 1, 1, 1. The allowance can push the count just above the debt, hence
        // the floor at zero.
        emitDebt_ = std::max(0.0f, emitDebt_ - static_cast<float>(count));
        const std::size_t first = particles_.size();
        Emit(count);
        // Spread the newcomers over the step, so a long frame does not release them in one clump.
        for (std::size_t i = first; i < particles_.size(); ++i) {
            Particle& p = particles_[i];
            p.age = Random01() * emitSeconds;
            p.position += p.velocity * p.age;
        }
    }
    // Checked last, after removals and births, so a one-shot ends in the step that removes its
    // last particle.
    if (playing_ && !emitting_ && particles_.empty()) playing_ = false;
}

void ParticleSystem::Update() {
    Simulate(Time::deltaTime());
}

float ParticleSystem::Random01() {
    // xorshift32: cheap, and the same seed replays the same effect.
    random_ ^= random_ << 13;
    random_ ^= random_ >> 17;
    random_ ^= random_ << 5;
    // The top 24 bits fit a float exactly, so the result lies in 0 to 1 and never reaches 1.
    return static_cast<float>(random_ >> 8) / static_cast<float>(1u << 24);
}

void ParticleSystem::Emit(int count) {
    // Births beyond the free room under maxParticles are dropped, not postponed, as Simulate has
    // already taken them off the debt.
    count = std::min(count, settings.maxParticles - static_cast<int>(particles_.size()));
    if (count <= 0) return;
    const Transform& t = transform();
    const Vector3 origin = t.position();
    Vector3 axis = t.rotation() * settings.direction;
    axis = glm::length(axis) > 1e-6f ? glm::normalize(axis) : axes::Up;
    // Any vector not parallel to the axis will do to build the two sideways directions. Up would
    // give a zero cross product for an upright axis, so Right takes over there.
    const Vector3 helper = std::abs(axis.y) < 0.9f ? axes::Up : axes::Right;
    const Vector3 side = glm::normalize(glm::cross(axis, helper));
    const Vector3 other = glm::cross(axis, side);
    const float cosSpread = std::cos(Radians(std::clamp(settings.spread, 0.0f, 180.0f)));
    for (int i = 0; i < count; ++i) {
        // Uniform over the spherical cap of the cone.
        const float cosAngle = 1 - Random01() * (1 - cosSpread);
        const float sinAngle = std::sqrt(std::max(0.0f, 1 - cosAngle * cosAngle));
        const float turn = Radians(360 * Random01());
        const Vector3 direction =
            axis * cosAngle + (side * std::cos(turn) + other * std::sin(turn)) * sinAngle;
        const Vector3 offset =
            Vector3{Random01() * 2 - 1, Random01() * 2 - 1, Random01() * 2 - 1} * settings.radius;
        const float speed = settings.speed * (0.75f + 0.5f * Random01());
        // The floor keeps lifetime above zero, because ColorOf and SizeOf divide by it.
        const float lifetime = std::max(0.01f, settings.lifetime * (0.8f + 0.4f * Random01()));
        particles_.push_back({origin + offset, direction * speed, 0, lifetime});
    }
}

}  // namespace rb
