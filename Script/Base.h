#pragma once

#include <cstdint>
#include <string>

#include "Script/Bersaglio.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Handle.h"
#include "platform/math/Math.h"

namespace rb {
class GameObject;
class Material;
class MeshRenderer;
}  // namespace rb

// The contact component on every target model: it turns the helicopter's contacts into the game's target
// events, and it paints the model's states (on and off colours, the on/off effect and enemy marker of a
// switchable target, the landing pad's light and effects, a bonus item's label and effects).
//
// The model's own name (the Bersaglio::Nome value's name) decides what kind of model it is: a landing pad
// ("Base"), a bonus item ("Score"), a cloud ("Cloud") or a tree ("Albero").
class Base : public rb::Component {
  public:
    // (nomeBersaglio, itIsADestroyer, itIsABase, isIsCloud, stayInObject): the helicopter hit the model of
    // that name, or stays inside it (stayInObject, a lasting trigger contact).
    static inline rb::Event<std::string, bool, bool, bool, bool> onTriggerCollision;
    // Points to add (negative: to take away), and where in the world they were won.
    static inline rb::Event<std::int32_t, rb::Vector3> onTriggerPoint;
    // The helicopter touched a target on which landing is allowed.
    static inline rb::Event<> onIsLended;
    // The bonus item with this id was collected; points is its _Points.
    static inline rb::Event<std::int32_t, std::int32_t> onScore;

    // Switched by the target's enemy schedule: an enemy reports solid contacts as collisions, without
    // points.
    bool isEnemy = false;

    // Called once by the target's set-up, before the model is shown.
    void Init(std::int32_t id, Bersaglio::Tipo tipo, rb::Color baseColor, rb::Color emissiveColor,
              bool onlyOn, bool noChangeColor, bool isCollisionTriggered, bool itIsADestroyer,
              std::int32_t points, std::string message);

    // Paint the on or off state (nothing for a target that keeps its colour).
    void On();
    void Off();
    // Switch the target on or off, raising the points that the switch is worth.
    void BersaglioOn(rb::Vector3 contactPoint);
    void BersaglioOff(rb::Vector3 contactPoint);
    void callEventoPoint(std::int32_t points, rb::Vector3 contactPoint);

    void EnemyOn();
    void EnemyOff();

    // The landing pad: lit green with landing allowed, back to its off colour, and the end-of-level effect.
    void ForceChangeColor();
    void ForceRevertChangeColor();
    void FxEndLevelOn();

    // A bonus item's vanishing: plays "endTime" and stops collection; reset when it is shown again.
    void startEndTimeScoreAnimation();
    void resetEndTimeScoreAnimation();

    std::int32_t targetId() const { return id; }
    bool canLand() const { return CanLand; }
    // Lit: its points are won.
    bool isOn() const { return bersaglioIsOn; }
    // A collection or the vanishing is under way: trigger contacts are ignored.
    bool waitingDestroy() const { return isInWaitDestroy; }

    void Awake() override;
    void Start() override;
    void OnCollisionEnter(const rb::Collision& collision) override;
    void OnTriggerEnter(rb::Collider& other) override;
    void OnTriggerStay(rb::Collider& other) override;

  private:
    void Toggle(rb::Vector3 contactPoint);
    void Report(bool stayInObject);
    rb::Material* Material(const rb::Handle<rb::MeshRenderer>& renderer) const;
    void PlayEffect(const char* child, bool play);

    std::int32_t id = 0;
    rb::Color emissiveColor{};
    rb::Color baseColor{};
    bool onlyOn = false;
    bool noChanegColor = false;
    bool isCollisionTriggered = false;
    bool itIsADestroyer = false;
    bool itIsABase = false;
    bool itIsScore = false;
    bool itIsCloud = false;
    bool itIsAlbero = false;
    bool isInWaitDestroy = false;
    std::int32_t points = 0;
    std::string message;
    bool bersaglioIsOn = false;
    rb::Handle<rb::MeshRenderer> mymat;
    rb::Handle<rb::MeshRenderer> mymatBase;
    bool CanLand = false;
    rb::Handle<rb::GameObject> goOnOffEffect;
    rb::Handle<rb::GameObject> enemyEffect;
};
