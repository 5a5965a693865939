#include "solver/HumanPilot.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <deque>
#include <memory>
#include <optional>

#include "Script/Base.h"
#include "Script/Bersagli.h"
#include "Script/Bersaglio.h"
#include "Script/CameraManagement.h"
#include "Script/GameEngine.h"
#include "Script/LoaderScene.h"
#include "Script/Move.h"
#include "Script/Strutture/StrBersaglio.h"
#include "Script/WidgetPaths.h"
#include "levels/FlightGeometry.h"
#include "levels/TargetKinds.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/Transform.h"
#include "platform/math/Math.h"
#include "platform/math/Pcg32.h"
#include "platform/physics/Physics.h"
#include "platform/render/Camera.h"
#include "platform/ui/Widgets.h"

namespace rb {
namespace {

constexpr float kFrameSeconds = 1.0f / 60.0f;
constexpr int kScreenWidth = 1280;
constexpr int kScreenHeight = 720;
constexpr float kFullTilt = -Move::angleHammerUp;
constexpr float kTiltStep = 0.1f;
constexpr float kPaceSeconds = 10;  // the pace is measured over at least this time
constexpr float kHurryTilt = 28;    // its cruise when the clock is short
constexpr int kTiltSteps = static_cast<int>(kFullTilt / kTiltStep) + 1;

// The helicopter's height above the centre at each tenth of a degree of tilt: the arm's geometry.
const std::array<float, kTiltSteps>& HeightByTilt() {
    static const std::array<float, kTiltSteps> heights = [] {
        std::array<float, kTiltSteps> h{};
        for (int i = 0; i < kTiltSteps; ++i) {
            const SineCosineF a = SinCos(Radians(static_cast<float>(i) * kTiltStep));
            h[static_cast<std::size_t>(i)] = kPivotHeight + kArmReach * a.sin - kHeliDrop * a.cos;
        }
        return h;
    }();
    return heights;
}

float HeightAt(float tilt) {
    const int i = std::clamp(static_cast<int>(std::lround(tilt / kTiltStep)), 0, kTiltSteps - 1);
    return HeightByTilt()[static_cast<std::size_t>(i)];
}

// The least tilt at which the helicopter stands `height` high (the full tilt when it never does).
float TiltAtHeight(float height) {
    const auto& h = HeightByTilt();
    const auto step = std::lower_bound(h.begin(), h.end(), height) - h.begin();
    if (step == kTiltSteps) return kFullTilt + 1;
    return static_cast<float>(step) * kTiltStep;
}

// Degrees the helicopter still travels once the button is let go, `sinceRelease` seconds ago, at this
// tilt: the game's own lowering of the arm, which a player learns by flying.
float CoastDegrees(float tilt, float sinceRelease, float degreesPerTiltSecond) {
    float travelled = 0;
    float elapsed = sinceRelease;
    for (int frame = 0; frame < 60 * 30 && tilt > 0.1f; ++frame) {
        travelled += tilt * degreesPerTiltSecond * kFrameSeconds;
        elapsed += kFrameSeconds;
        tilt -= tilt * Clamp01(elapsed * Move::speedHamerDw);
    }
    return travelled;
}

float AngleAround(Vector3 centre, Vector3 p) {
    return Degrees(Atan2(p.z - centre.z, p.x - centre.x));
}

// Degrees from `from` to `to` in the direction of flight, in (-180, 180].
float SignedAhead(float from, float to) {
    return WrapDegrees(from - to + 180.0f) - 180.0f;
}

struct Extent {
    float nearAhead = 0;  // degrees ahead of the helicopter, in the direction of flight
    float farAhead = 0;
    float bottom = 0;  // world height
    float top = 0;
};

// Where a collider reaches, round the circle from the helicopter's angle and in height.
std::optional<Extent> ExtentOf(const GameObject& object, Vector3 centre, float heliAngle) {
    const Transform& t = object.transform();
    std::array<Vector3, 8> corners{};
    if (const auto* box = object.GetComponent<BoxCollider>()) {
        for (std::size_t i = 0; i < corners.size(); ++i) {
            const Vector3 half = box->size * 0.5f;
            const Vector3 local{box->center.x + ((i & 1) ? half.x : -half.x),
                                box->center.y + ((i & 2) ? half.y : -half.y),
                                box->center.z + ((i & 4) ? half.z : -half.z)};
            corners[i] = t.TransformPoint(local);
        }
    } else if (const auto* sphere = object.GetComponent<SphereCollider>()) {
        const Vector3 scale = t.lossyScale();
        const float r = sphere->radius * std::max({std::abs(scale.x), std::abs(scale.y), std::abs(scale.z)});
        const Vector3 c = t.TransformPoint(sphere->center);
        for (std::size_t i = 0; i < corners.size(); ++i)
            corners[i] = {c.x + ((i & 1) ? r : -r), c.y + ((i & 2) ? r : -r), c.z + ((i & 4) ? r : -r)};
    } else {
        return std::nullopt;
    }
    const float middle = AngleAround(centre, t.position());
    const float middleAhead = SignedAhead(heliAngle, middle);
    Extent e{1e9f, -1e9f, 1e9f, -1e9f};
    for (const Vector3& c : corners) {
        const float ahead = middleAhead + SignedAhead(middle, AngleAround(centre, c));
        e.nearAhead = std::min(e.nearAhead, ahead);
        e.farAhead = std::max(e.farAhead, ahead);
        e.bottom = std::min(e.bottom, c.y);
        e.top = std::max(e.top, c.y);
    }
    return e;
}

// One target of the level as the pilot knows it.
struct Known {
    Bersaglio::Nome nome = Bersaglio::Nome::Fisso_Base;
    Bersaglio::Tipo tipo = Bersaglio::Tipo::nd;
    std::int32_t points = 0;
    GameObject* model = nullptr;
    Base* base = nullptr;
    bool skipped = false;
    bool seen = false;
    bool lit = false;  // as last seen
    bool onlyOn = false;
};

// A height to keep until a window round the circle is passed.
struct Aim {
    float tilt = 0;
    float windowEnd = 0;  // degrees ahead
};

class Person {
  public:
    Person(HumanIntentions intentions, std::uint64_t seed, HumanPilotTraits traits)
        : intentions_(std::move(intentions)), traits_(traits), errors_(seed, 0x5eed) {}

    bool operator()(Scene& scene) {
        if (!game_ && !Find(scene)) return false;
        Look();
        if (frame_ - lastDecision_ >= Frames(traits_.shortestPress)) {
            const bool want = Decide();
            if (want != intended_) {
                intended_ = want;
                lastDecision_ = frame_;
                if (!want) releasedAt_ = frame_;
                Schedule(want);
            }
        }
        while (!actions_.empty() && actions_.front().first <= frame_) {
            pressed_ = actions_.front().second;
            actions_.pop_front();
        }
        ++frame_;
        return pressed_;
    }

  private:
    static long Frames(float seconds) { return std::lround(seconds * 60.0f); }

    bool Find(Scene& scene) {
        game_ = scene.FindObjectOfType<GameEngine>();
        heli_ = scene.Find(widgets::kHeliPath);
        GameObject* centre = scene.Find(widgets::kCenter);
        GameObject* run = scene.Find(widgets::kRunButtonPath);
        run_ = run ? run->GetComponent<Button>() : nullptr;
        const auto* cameras = scene.FindObjectOfType<CameraManagement>();
        if (cameras && !cameras->_cam.empty()) camera_ = cameras->_cam[0].get();
        if (!game_ || !heli_ || !centre || !run_ || !camera_ || !game_->level() || !game_->factory() ||
            !game_->helicopter())
            return (game_ = nullptr, false);
        centre_ = centre->transform().position();
        const Bersagli& factory = *game_->factory();
        std::int32_t slot = 0;
        for (const StrBersaglio& record : game_->level()->BersagliData) {
            if (record._Tipo == Bersaglio::Tipo::nd) continue;
            Known k{record._NomeBersaglio, record._Tipo, record._Points};
            k.onlyOn = record._OnlyOn;
            if (GameObject* root = factory.target(slot))
                if (const auto* target = root->GetComponent<Bersaglio>()) k.model = target->model();
            if (k.model) k.base = k.model->GetComponent<Base>();
            k.skipped = std::find(intentions_.skipped.begin(), intentions_.skipped.end(), slot) !=
                        intentions_.skipped.end();
            known_.push_back(k);
            ++slot;
        }
        lastAngle_ = HeliAngle();
        return true;
    }

    float HeliAngle() const { return AngleAround(centre_, heli_->transform().position()); }

    void Look() {
        const Move::State& move = game_->helicopter()->state();
        lastAngle_ = HeliAngle();
        speed_ = move.angleTilt > 0.1f ? move.angleTilt * move.velocitaRotazione * move.velocitaRiduzione : 0;
        travelled_ += speed_ * kFrameSeconds;
        tiltRate_ = (move.angleTilt - tilt_) / kFrameSeconds;
        tilt_ = move.angleTilt;
        degreesPerTiltSecond_ = std::abs(move.velocitaRotazione) * move.velocitaRiduzione;
        heliExtent_ = ExtentOf(*heli_, centre_, lastAngle_);
        for (Known& k : known_) {
            if (!k.model || !k.model->activeInHierarchy() || !Visible(*k.model)) continue;
            k.seen = true;
            k.lit = k.base && k.base->isOn();
        }
    }

    bool Visible(const GameObject& object) const {
        const Vector3 p =
            camera_->WorldToScreenPoint(object.transform().position(), kScreenWidth, kScreenHeight);
        return p.z > 0 && p.x >= 0 && p.x <= kScreenWidth && p.y >= 0 && p.y <= kScreenHeight;
    }

    // A target that scores and the pilot means to touch.
    bool Wanted(const Known& k) const { return k.points > 0 && !k.skipped && !TargetKindOf(k.nome).destroys; }

    bool Missing() const {
        for (const Known& k : known_)
            if (k.tipo != Bersaglio::Tipo::Score && Wanted(k) && (!k.seen || !k.lit)) return true;
        return false;
    }

    // The tilt the helicopter's bottom (or top) needs to reach this height.
    float TiltForBottom(float height) const {
        return TiltAtHeight(height - (heliExtent_->bottom - HeightAt(tilt_)));
    }
    float TiltForTop(float height) const {
        return TiltAtHeight(height - (heliExtent_->top - HeightAt(tilt_)));
    }

    // How to pass or touch a target whose collider reaches `e`.
    Aim AimFor(const Extent& e, bool touch) const {
        const float over = TiltForBottom(e.top + traits_.clearance);
        const Aim window{0, e.farAhead + heliBack_};
        if (touch) {
            const float low = TiltForTop(e.bottom + traits_.clearance);
            const float high = TiltForBottom(e.top - traits_.clearance);
            const float from = std::max(low, 0.0f) + traits_.tiltBand + 0.5f;
            const float to = std::min(high, kFullTilt) - traits_.tiltBand - 0.5f;
            const float tilt = from <= to ? std::clamp(cruise_, from, to) : (from + to) * 0.5f;
            return {std::max(tilt, 4.0f), window.windowEnd};
        }
        const float under = TiltForTop(e.bottom - traits_.clearance);
        const bool canGoUnder =
            under > 1 && e.bottom - traits_.clearance > heliExtent_->top - HeightAt(tilt_) + HeightAt(0);
        const float overAim = over + traits_.tiltBand + 1;
        const float underAim = under - traits_.tiltBand - 1;
        const bool goUnder =
            canGoUnder && (overAim > kFullTilt - 2 || std::abs(tilt_ - underAim) < std::abs(tilt_ - overAim));
        return {goUnder ? std::max(underAim, 0.0f) : std::min(std::max(overAim, cruise_), kFullTilt),
                window.windowEnd};
    }

    bool Decide() {
        if (!run_->interactable() || !heliExtent_) return false;
        const GameEngine::State& state = game_->state();
        const float lead = speed_ * traits_.latency;
        const float tiltSoon = tilt_ + tiltRate_ * traits_.latency;
        // Its pace so far, as a player knows how long a lap of the level takes.
        const float pace =
            std::max(travelled_ / std::max(static_cast<float>(frame_) * kFrameSeconds, kPaceSeconds), 1.0f);

        const Known* pad = nullptr;
        std::optional<Extent> padExtent;
        for (const Known& k : known_)
            if (k.nome == Bersaglio::Nome::Fisso_Base && k.model) {
                pad = &k;
                padExtent = ExtentOf(*k.model, centre_, lastAngle_);
            }
        const bool padLit = pad && pad->base && pad->base->canLand();
        float padAhead = 360;
        if (padExtent) {
            padAhead = (padExtent->nearAhead + padExtent->farAhead) * 0.5f;
            if (padAhead < -5) padAhead += 360;
        }
        const bool lapLeft = state.timer > 360.0f / pace + traits_.reserveSeconds;
        const bool home = padLit && state.timer < std::max(padAhead, 0.0f) / pace + traits_.reserveSeconds;
        const bool land = padLit && (home || !intentions_.extraLaps || !Missing() || !lapLeft);
        // Late for the pad, it hurries.
        cruise_ = home ? std::max(intentions_.cruiseTilt, kHurryTilt) : intentions_.cruiseTilt;

        // The first target ahead that matters, and how to meet it.
        heliBack_ = heliExtent_ ? std::max(0.0f, -heliExtent_->nearAhead) : 0;
        const float heliFront = heliExtent_ ? std::max(0.0f, heliExtent_->farAhead) : 0;
        struct Ahead {
            float start;
            bool touch;
            Aim aim;
        };
        std::vector<Ahead> ahead;
        for (const Known& k : known_) {
            if (!k.model || !k.model->activeInHierarchy()) continue;
            const bool isPad = k.nome == Bersaglio::Nome::Fisso_Base;
            if (isPad && (!padLit || land)) continue;
            const bool enemy = k.base && k.base->isEnemy;
            const bool lit = k.base && k.base->isOn();
            const bool touch = !isPad && Wanted(k) && !home && !enemy && !lit;
            // Touching a pole or a tree on a pole pushes back only while it is an enemy, and takes its
            // points back only when lit and not lit for good; a bonus item only gives.
            const bool harmless = k.tipo == Bersaglio::Tipo::Score ||
                                  (k.tipo == Bersaglio::Tipo::Mobile && !enemy && (!lit || k.onlyOn));
            if (!touch && harmless) continue;
            const std::optional<Extent> e = ExtentOf(*k.model, centre_, lastAngle_);
            if (!e) continue;
            const float start = e->nearAhead - heliFront - lead;
            const float end = e->farAhead + heliBack_ - lead;
            if (end < 0 || start > 180 || (start > 0 && !Visible(*k.model))) continue;
            if (land && start > padAhead) continue;
            ahead.push_back({start, touch, AimFor(*e, touch)});
        }
        std::stable_sort(ahead.begin(), ahead.end(),
                         [](const Ahead& a, const Ahead& b) { return a.start < b.start; });
        // Passing one target, it keeps clear of those it will reach soon after it too.
        std::optional<Aim> aim;
        if (!ahead.empty()) {
            aim = ahead.front().aim;
            // A target to touch still far ahead it closes on at its cruising tilt, diving when near.
            if (ahead.front().touch && ahead.front().start > std::max(speed_, 1.0f) * traits_.diveSeconds)
                aim->tilt = std::max(aim->tilt, cruise_);
            const float soon = aim->windowEnd + std::max(speed_, 0.0f) * traits_.lookAhead;
            for (const Ahead& a : ahead)
                if (!ahead.front().touch && !a.touch && a.start < soon)
                    aim->tilt = std::max(aim->tilt, a.aim.tilt);
        }

        float want = cruise_;
        if (aim) {
            want = aim->tilt;
        } else if (land && padAhead < 180) {
            const float sinceRelease =
                intended_ ? 0 : static_cast<float>(frame_ - releasedAt_) * kFrameSeconds;
            const float stop = lead + CoastDegrees(tiltSoon, sinceRelease, degreesPerTiltSecond_);
            // Let go once the coast would stop at the pad's middle; when it would stop short of it by
            // more than a band, fly on.
            if (stop >= padAhead || (!intended_ && stop >= padAhead - 2 * traits_.tiltBand)) return false;
        }
        return intended_ ? tiltSoon < want + traits_.tiltBand : tiltSoon < want - traits_.tiltBand;
    }

    // The press or release lands after the latency, moved by the timing error, never before the one
    // before it has lasted its shortest.
    void Schedule(bool press) {
        const float error = std::clamp(NormalReal(errors_, traits_.timingError), -3 * traits_.timingError,
                                       3 * traits_.timingError);
        long at = frame_ + std::max(1L, Frames(traits_.latency + error));
        if (!actions_.empty()) at = std::max(at, actions_.back().first + Frames(traits_.shortestPress));
        at = std::max(at, lastAction_ + Frames(traits_.shortestPress));
        lastAction_ = at;
        actions_.emplace_back(at, press);
    }

    const HumanIntentions intentions_;
    const HumanPilotTraits traits_;
    Pcg32 errors_;

    GameEngine* game_ = nullptr;
    GameObject* heli_ = nullptr;
    Button* run_ = nullptr;
    const Camera* camera_ = nullptr;
    Vector3 centre_{0, 0, 0};
    std::vector<Known> known_;

    long frame_ = 0;
    long lastDecision_ = -1000;
    long releasedAt_ = 0;
    long lastAction_ = -1000;
    bool intended_ = false;
    bool pressed_ = false;
    std::deque<std::pair<long, bool>> actions_;

    float lastAngle_ = 0;
    float travelled_ = 0;  // degrees round the circle, net of being pushed back
    float speed_ = 0;
    float tilt_ = 0;
    float tiltRate_ = 0;
    float degreesPerTiltSecond_ = 0.5f;
    float heliBack_ = 0;
    float cruise_ = 0;
    std::optional<Extent> heliExtent_;
};

}  // namespace

std::string DescribeIntentions(const HumanIntentions& intentions) {
    std::string text = "cruise " + std::to_string(std::lround(intentions.cruiseTilt));
    if (!intentions.skipped.empty()) {
        text += ", skips";
        for (int id : intentions.skipped)
            text += " " + std::to_string(id);
    }
    if (!intentions.extraLaps) text += ", lands at once";
    return text;
}

FramePilot HumanPilot(const HumanIntentions& intentions, std::uint64_t seed, const HumanPilotTraits& traits) {
    auto person = std::make_shared<Person>(intentions, seed, traits);
    return [person](Scene& scene) { return (*person)(scene); };
}

}  // namespace rb
