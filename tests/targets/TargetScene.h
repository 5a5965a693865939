#pragma once
// A small game scene for target tests: the object "Center", a target factory over the real templates, and a
// probe standing in for the helicopter (a kinematic body with one sphere collider) that can be put on a
// target's model and taken away again. Heard records the target events.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "Script/Base.h"
#include "Script/Bersagli.h"
#include "Script/Bersaglio.h"
#include "Script/Strutture/StrBersaglio.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/physics/Physics.h"
#include "scenes/TargetTemplates.h"
#include "tests/harness/Harness.h"

struct Heard {
    struct Report {
        std::string name;
        bool destroyer, base, cloud, stay;
    };
    std::vector<Report> reports;
    std::vector<std::int32_t> points;
    std::vector<rb::Vector3> pointsAt;
    int landings = 0;
    std::vector<std::pair<std::int32_t, std::int32_t>> scores;

    Heard() {
        Base::onTriggerCollision.Add(this, &Heard::OnReport);
        Base::onTriggerPoint.Add(this, &Heard::OnPoints);
        Base::onIsLended.Add(this, &Heard::OnLanded);
        Base::onScore.Add(this, &Heard::OnScore);
    }
    ~Heard() {
        Base::onTriggerCollision.Remove(this, &Heard::OnReport);
        Base::onTriggerPoint.Remove(this, &Heard::OnPoints);
        Base::onIsLended.Remove(this, &Heard::OnLanded);
        Base::onScore.Remove(this, &Heard::OnScore);
    }
    Heard(const Heard&) = delete;
    Heard& operator=(const Heard&) = delete;

    void Clear() {
        reports.clear();
        points.clear();
        pointsAt.clear();
        landings = 0;
        scores.clear();
    }
    void OnReport(std::string name, bool destroyer, bool base, bool cloud, bool stay) {
        reports.push_back({std::move(name), destroyer, base, cloud, stay});
    }
    void OnPoints(std::int32_t value, rb::Vector3 at) {
        points.push_back(value);
        pointsAt.push_back(at);
    }
    void OnLanded() { ++landings; }
    void OnScore(std::int32_t id, std::int32_t value) { scores.emplace_back(id, value); }
};

// A level file's record with only the fields a level author sets.
inline StrBersaglio Record(Bersaglio::Tipo tipo, Bersaglio::Nome nome, float posizione = 0,
                           std::int32_t points = 0) {
    StrBersaglio record;
    record._Tipo = tipo;
    record._NomeBersaglio = nome;
    record._Posizione = posizione;
    record._Points = points;
    record._BaseColor = rb::colors::Red;
    record._EmissiveColor = rb::colors::Green;
    return record;
}

class TargetScene : public ::testing::Test {
  protected:
    rb::Harness harness;
    // After the harness has reset the registries, before the factory looks its templates up.
    bool templatesRegistered = (RegisterTargetTemplates(), true);
    Bersagli factory;
    Heard heard;
    rb::GameObject* center = nullptr;
    rb::GameObject* probe = nullptr;

    void MakeScene(rb::Vector3 centerAt = {0, 0, 0}, bool triggerProbe = false) {
        center = &harness.scene().CreateRoot({.name = "Center", .position = centerAt});
        probe = &harness.scene().CreateRoot({.name = "Probe", .position = kAway});
        probe->Add<rb::KinematicBody>();
        probe->Add<rb::SphereCollider>({.radius = 0.3f, .isTrigger = triggerProbe});
    }

    Bersaglio& Make(const StrBersaglio& record) {
        factory.Crea(record);
        rb::GameObject* made = factory.target(factory.count() - 1);
        EXPECT_NE(made, nullptr);
        return *made->GetComponent<Bersaglio>();
    }

    // One frame that holds exactly one physics step.
    void Step(int count = 1) {
        for (int i = 0; i < count; ++i)
            harness.engine().StepFrame(rb::Time::fixedDeltaTime());
    }

    // The probe stays on the middle of the model's collider for `steps` physics steps, then leaves.
    void Touch(rb::GameObject& model, int steps = 3) {
        const rb::Collider* collider = model.GetComponent<rb::Collider>();
        ASSERT_NE(collider, nullptr);
        probe->transform().SetPosition(model.transform().TransformPoint(collider->center));
        Step(steps);
        probe->transform().SetPosition(kAway);
        Step();
    }

    static constexpr rb::Vector3 kAway{0, 500, 0};
};
