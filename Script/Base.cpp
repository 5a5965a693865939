/*
 * Turns contacts with a model into static events and paints the state that results. Awake reads
 * the model's kind from its name and Init brings in the record's values; both must come before the
 * first contact. Contacts then run through Report for hits, Toggle for switching and points, or
 * onScore for a bonus item. bersaglioIsOn decides whether a contact switches on or off, and
 * isInWaitDestroy keeps a bonus item from being collected twice in one showing.
 */
#include "Script/Base.h"

#include <utility>

#include "Script/WidgetPaths.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/WorldText.h"

namespace {

constexpr rb::Color kLandingGreen{0, 0.9f, 0, 1};

bool Contains(const std::string& name, const char* part) {
    return name.find(part) != std::string::npos;
}

// An empty handle is ignored, so On and Off can pass goOnOffEffect even for kinds other than
// Mobile, where Init never fills it.
void SetActive(const rb::Handle<rb::GameObject>& object, bool active) {
    if (object) object->SetActive(active);
}

rb::Handle<rb::GameObject> Below(rb::GameObject* from, const char* path) {
    rb::Transform* found = from ? from->transform().Find(path) : nullptr;
    return found ? found->gameObject().handle() : rb::Handle<rb::GameObject>();
}

}  // namespace

void Base::Awake() {
    const std::string& name = gameObject().name();
    itIsABase = Contains(name, "Base");
    itIsScore = Contains(name, "Score");
    itIsCloud = Contains(name, "Cloud");
    itIsAlbero = Contains(name, "Albero");
    if (auto* renderer = gameObject().GetComponent<rb::MeshRenderer>()) mymat = rb::Handle(renderer);
}

void Base::Start() {
    Off();
    if (itIsABase) {
        PlayEffect("fx_canland", false);
        PlayEffect("fx_endlevel", false);
    }
}

// Relies on Awake having run: the score label, the tree case in BersaglioOff and the painting
// depend on the flags and the renderer found there.
void Base::Init(std::int32_t id_, Bersaglio::Tipo tipo, rb::Color baseColor_, rb::Color emissiveColor_,
                bool onlyOn_, bool noChangeColor, bool isCollisionTriggered_, bool itIsADestroyer_,
                std::int32_t points_, std::string message_) {
    message = std::move(message_);
    id = id_;
    baseColor = baseColor_;
    emissiveColor = emissiveColor_;
    onlyOn = onlyOn_;
    noChanegColor = noChangeColor;
    isCollisionTriggered = isCollisionTriggered_;
    itIsADestroyer = itIsADestroyer_;
    points = points_;

    if (tipo == Bersaglio::Tipo::Mobile) {
        // The effects are looked up from the model's grandparent; if a level or a path is missing
        // the handles stay empty and later switching does nothing.
        rb::GameObject* parent = gameObject().parent();
        rb::GameObject* group = parent ? parent->parent() : nullptr;
        goOnOffEffect = Below(group, widgets::kOnOffBelowGroup);
        SetActive(goOnOffEffect, false);
        enemyEffect = Below(group, widgets::kEnemyBelowGroup);
        SetActive(enemyEffect, false);
        if (Contains(gameObject().name(), "Asta")) {
            if (rb::Handle<rb::GameObject> poleBase = Below(group, "BaseAsta"))
                if (auto* renderer = poleBase->GetComponent<rb::MeshRenderer>())
                    mymatBase = rb::Handle(renderer);
            // The pole's base is painted once here. On and Off touch only mymat, so it keeps the
            // emissive colour whatever the target's state.
            if (rb::Material* material = Material(mymatBase)) {
                material->SetColor("_Color", emissiveColor);
                material->EnableKeyword("_EMISSION");
            }
        }
    }
    if (!noChanegColor) BersaglioOff({0, 0, 0});
    if (itIsScore)
        if (rb::Transform* label = transform().Find("txt_message"))
            if (auto* text = label->gameObject().GetComponent<rb::WorldText>()) text->text = message;
}

void Base::On() {
    if (noChanegColor) return;
    if (rb::Material* material = Material(mymat)) {
        material->SetColor("_Color", emissiveColor);
        material->EnableKeyword("_EMISSION");
    }
    // A target that can only go on never has this effect shown: Init hid it, and both On and Off
    // leave it alone.
    if (!onlyOn) SetActive(goOnOffEffect, true);
}

void Base::Off() {
    if (noChanegColor) return;
    if (rb::Material* material = Material(mymat)) {
        material->SetColor("_Color", baseColor);
        material->DisableKeyword("_EMISSION");
    }
    if (!onlyOn) SetActive(goOnOffEffect, false);
}

void Base::BersaglioOn(rb::Vector3 contactPoint) {
    // Tested before the flag is set, so only the change from off to on raises points; a repeated
    // call just repaints.
    if (!bersaglioIsOn) callEventoPoint(points, contactPoint);
    bersaglioIsOn = true;
    On();
}

void Base::BersaglioOff(rb::Vector3 contactPoint) {
    Off();
    // With points of 10, a tree raises 10 here, lit or not, while another lit target raises -10
    // and cancels its earlier gain, unless it keeps its colour. The flag is cleared last because
    // this choice reads it.
    if (itIsAlbero)
        callEventoPoint(points, contactPoint);
    else if (!noChanegColor && bersaglioIsOn)
        callEventoPoint(-points, contactPoint);
    bersaglioIsOn = false;
}

void Base::callEventoPoint(std::int32_t points_, rb::Vector3 contactPoint) {
    onTriggerPoint.Raise(points_, contactPoint);
}

void Base::Toggle(rb::Vector3 contactPoint) {
    if (!bersaglioIsOn)
        BersaglioOn(contactPoint);
    else if (!onlyOn)
        BersaglioOff(contactPoint);
}

void Base::Report(bool stayInObject) {
    onTriggerCollision.Raise(gameObject().name(), itIsADestroyer, itIsABase, itIsCloud, stayInObject);
}

void Base::OnCollisionEnter(const rb::Collision& collision) {
    if (isCollisionTriggered || isEnemy) Report(false);
    if (!isEnemy) Toggle(collision.point);
    if (CanLand) onIsLended.Raise();
}

void Base::OnTriggerEnter(rb::Collider&) {
    if (isInWaitDestroy) return;
    if (itIsScore) {
        // Set before raising, so further contacts are ignored until resetEndTimeScoreAnimation
        // clears it at the next showing.
        isInWaitDestroy = true;
        PlayEffect("getTime", true);
        onScore.Raise(id, points);
        return;
    }
    if (isCollisionTriggered) Report(false);
    // Unlike a solid contact, a trigger contact toggles an enemy too.
    Toggle({0, 0, 0});
    if (CanLand) onIsLended.Raise();
}

void Base::OnTriggerStay(rb::Collider&) {
    if (itIsScore || isEnemy) return;
    Report(true);
}

void Base::EnemyOn() {
    SetActive(enemyEffect, true);
    isEnemy = true;
}

void Base::EnemyOff() {
    SetActive(enemyEffect, false);
    isEnemy = false;
}

void Base::ForceChangeColor() {
    // Replaces the record's colour for good, so a later On still paints green; the revert paints
    // baseColor and leaves this value as it is.
    emissiveColor = kLandingGreen;
    if (rb::Material* material = Material(mymat)) {
        material->SetColor("_Color", kLandingGreen);
        material->EnableKeyword("_EMISSION");
    }
    if (itIsABase) PlayEffect("fx_canland", true);
    CanLand = true;
}

void Base::ForceRevertChangeColor() {
    if (rb::Material* material = Material(mymat)) {
        material->SetColor("_Color", baseColor);
        material->DisableKeyword("_EMISSION");
    }
    if (itIsABase) PlayEffect("fx_canland", false);
    CanLand = false;
}

void Base::FxEndLevelOn() {
    PlayEffect("fx_endlevel", true);
}

void Base::startEndTimeScoreAnimation() {
    // An item already collected has started "getTime"; returning keeps "endTime" from playing over
    // it.
    if (isInWaitDestroy) return;
    PlayEffect("endTime", true);
    isInWaitDestroy = true;
}

void Base::resetEndTimeScoreAnimation() {
    isInWaitDestroy = false;
}

// Null when the handle is empty, and every caller then skips its painting.
rb::Material* Base::Material(const rb::Handle<rb::MeshRenderer>& renderer) const {
    return renderer ? &renderer->material() : nullptr;
}

void Base::PlayEffect(const char* child, bool play) {
    rb::Transform* found = transform().Find(child);
    auto* effect = found ? found->gameObject().GetComponent<rb::ParticleSystem>() : nullptr;
    if (!effect) return;
    if (play)
        effect->Play();
    else
        effect->Stop();
}
