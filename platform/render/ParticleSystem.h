#pragma once
// ParticleSystem: a stream of small glowing or smoky sprites, simulated on the CPU in world space
// with the game's scaled time (a paused game freezes its effects).
//
//   fire.Add<rb::ParticleSystem>(rb::particles::Fire());
//   smoke.Add<rb::ParticleSystem>(rb::particles::Smoke({.playOnAwake = false}));
//   auto* fx = pad.transform().Find("fx_canland")->gameObject().GetComponent<rb::ParticleSystem>();
//   fx->Play();  ...  fx->Stop();  // the live particles fade out, no new ones come

#include <cstdint>
#include <optional>
#include <vector>

#include "platform/core/Component.h"
#include "platform/math/Math.h"

namespace rb {

struct ParticleSettings {
    float emissionRate = 10;       // particles per second while emitting
    int burst = 0;                 // particles emitted at once by Play
    float lifetime = 1;            // seconds each particle lives
    float speed = 1;               // world units per second at birth
    float spread = 20;             // half-angle in degrees of the cone around `direction`
    Vector3 direction = axes::Up;  // in the object's own axes
    float radius = 0;              // particles are born anywhere within this distance of the object
    Vector3 gravity{0, 0, 0};      // world units per second squared
    float startSize = 0.3f;        // world units across, at birth
    float endSize = 0.3f;          // and at the end of life
    Color startColor = colors::White;
    Color endColor{1, 1, 1, 0};
    bool additive = false;  // colours add up into a glow (fire, sparkles) instead of covering
    bool loop = true;       // false: emits for `duration` seconds, then ends
    float duration = 1;
    bool playOnAwake = true;
    int maxParticles = 200;
    std::uint32_t seed = 1;  // the same seed gives the same particles
};

// Ready-made looks; pass overrides as in Smoke({.playOnAwake = false}).
namespace particles {
struct Overrides {
    bool playOnAwake = true;
    bool loop = true;
    float scale = 1;                            // multiplies sizes, speeds and radius
    std::optional<Color> color = std::nullopt;  // tints the start colour
};
ParticleSettings Fire(Overrides overrides = {});
ParticleSettings Smoke(Overrides overrides = {});
ParticleSettings Sparkles(Overrides overrides = {});
}  // namespace particles

struct Particle {
    Vector3 position{0, 0, 0};
    Vector3 velocity{0, 0, 0};
    float age = 0;
    float lifetime = 1;
};

class ParticleSystem : public Component {
  public:
    using Desc = ParticleSettings;
    explicit ParticleSystem(const Desc& desc = {});

    ParticleSettings settings;

    // The share of every system's particles that are emitted, 1 by default: fewer for a player who asks
    // for reduced motion. Each system's own random numbers go on as they would.
    static inline float emissionShare = 1;

    // Starts emitting (again); the burst comes at once.
    void Play();
    // Stops emitting; particles alive go on to the end of their life.
    void Stop();
    // Removes every live particle.
    void Clear();
    // From Play until Stop; a system that does not loop also ends by itself once its duration is
    // over and its last particle has gone.
    bool isPlaying() const { return playing_; }
    const std::vector<Particle>& particles() const { return particles_; }

    // Colour and size of a particle at its age.
    Color ColorOf(const Particle& particle) const;
    float SizeOf(const Particle& particle) const;

    // Advances by `seconds`; Update calls it with the frame's scaled time.
    void Simulate(float seconds);
    void Awake() override;
    void Update() override;

  private:
    void Emit(int count);
    float Random01();

    std::vector<Particle> particles_;
    bool playing_ = false;
    bool emitting_ = false;
    float playTime_ = 0;
    float emitDebt_ = 0;
    std::uint32_t random_;
};

}  // namespace rb
