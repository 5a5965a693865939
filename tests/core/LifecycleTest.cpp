/*
 * Runs small trees of recording components through an engine frame by frame and compares the order
 * of the logged callbacks with the expected one. Objects write into one log, actions attached to
 * them make changes in the middle of a frame, and the test then reads the log, the scene and
 * handles to see the outcome. A phase such as Start or Update passes over the whole scene before
 * the next begins, while destruction and scene loads asked for during a frame wait for its end.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Time.h"
#include "tests/core/Recorder.h"

namespace rb::test {
namespace {

constexpr float kStep = 0.02f;  // one frame, one fixed step

class Lifecycle : public ::testing::Test {
  protected:
    // Declared before the engine so that it is destroyed after it: closing the engine still sends
    // OnDisable and OnDestroy, and those calls write here.
    Log log;
    Engine engine;
    Scene& scene() { return engine.scene(); }
    // Gives the component its object's name, so log entries can be matched by object. An active
    // object logs Awake and OnEnable before this returns; an inactive one logs nothing until it is
    // activated.
    Recorder& Object(const std::string& name, GameObject* parent = nullptr, bool active = true) {
        GameObject& object = parent ? parent->AddChild({.name = name, .active = active})
                                    : scene().CreateRoot({.name = name, .active = active});
        return object.Add<Recorder>(log, name);
    }
};

TEST_F(Lifecycle, InstantiateWakesTheCopyBeforeReturningAndStartsItBeforeItsFirstStep) {
    Log* sink = &log;
    Resources::RegisterTemplate("Tests/Lifecycle/Pair", [sink](GameObject& root) {
        root.Add<Recorder>(*sink, "root");
        root.AddChild({.name = "child"}).Add<Recorder>(*sink, "child");
        root.AddChild({.name = "off", .active = false}).Add<Recorder>(*sink, "off");
    });
    GameObject* copy =
        Instantiate(Resources::LoadTemplate("Tests/Lifecycle/Pair"), {1, 2, 3}, Euler(0, 90, 0));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->name(), "Pair");
    // Awake runs through the whole copy before the first OnEnable, parent before child. The
    // inactive child appears nowhere, and registering or loading the template wakes nothing, or
    // there would be a second root.Awake.
    EXPECT_EQ(log, (Log{"root.Awake", "child.Awake", "root.OnEnable", "child.OnEnable"}));
    EXPECT_NEAR(copy->transform().position().y, 2.0f, 1e-6f);

    log.clear();
    engine.StepFrame(kStep);
    EXPECT_EQ(log, (Log{"root.Start", "child.Start", "root.FixedUpdate", "child.FixedUpdate", "root.Update",
                        "child.Update"}));
}

TEST_F(Lifecycle, ObjectsCreatedOrActivatedDuringStartStartInTheSamePass) {
    Recorder& sleeper = Object("sleeper", nullptr, false);
    Recorder& spawner = Object("spawner");
    // Runs inside the engine's Start pass. The new child wakes within Add, and both it and the
    // sleeper must still get their Start before this frame's FixedUpdate.
    spawner.onStart = [&](Recorder& self) {
        self.gameObject().AddChild({.name = "spawned"}).Add<Recorder>(log, "spawned");
        sleeper.gameObject().SetActive(true);  // registered before the spawner: needs a second sweep
    };
    log.clear();
    engine.StepFrame(kStep);
    EXPECT_EQ(Only(log, "spawned"), (Log{"spawned.Awake", "spawned.OnEnable", "spawned.Start",
                                         "spawned.FixedUpdate", "spawned.Update"}));
    EXPECT_EQ(Only(log, "sleeper"), (Log{"sleeper.Awake", "sleeper.OnEnable", "sleeper.Start",
                                         "sleeper.FixedUpdate", "sleeper.Update"}));
}

TEST_F(Lifecycle, StartWaitsUntilTheObjectIsActiveAndTheComponentEnabled) {
    Recorder& asleep = Object("asleep", nullptr, false);
    Recorder& hidden = Object("hidden");
    Recorder& disabled = Object("disabled");
    disabled.SetEnabled(false);
    hidden.gameObject().SetActive(false);
    // The two changes were made in the order disabled, then hidden, and each is reported at once.
    // The sleeping object has no entry, since Awake waits for the first activation.
    EXPECT_EQ(log, (Log{"hidden.Awake", "hidden.OnEnable", "disabled.Awake", "disabled.OnEnable",
                        "disabled.OnDisable", "hidden.OnDisable"}));

    log.clear();
    engine.StepFrame(kStep);
    // gtest evaluates the streamed message just on failure, so front() is not called on an empty
    // log.
    EXPECT_TRUE(log.empty()) << log.front();

    asleep.gameObject().SetActive(true);
    hidden.gameObject().SetActive(true);
    disabled.SetEnabled(true);
    EXPECT_EQ(log, (Log{"asleep.Awake", "asleep.OnEnable", "hidden.OnEnable", "disabled.OnEnable"}));
    log.clear();
    engine.StepFrame(kStep);
    for (const char* name : {"asleep", "hidden", "disabled"})
        EXPECT_EQ(Only(log, name), (Log{std::string(name) + ".Start", std::string(name) + ".FixedUpdate",
                                        std::string(name) + ".Update"}));
}

TEST_F(Lifecycle, DeactivatingAParentDisablesTheSubtreeAndReactivatingNeverRepeatsAwakeOrStart) {
    Recorder& parent = Object("parent");
    Object("child", &parent.gameObject());
    engine.StepFrame(kStep);
    log.clear();

    parent.gameObject().SetActive(false);
    EXPECT_EQ(log, (Log{"parent.OnDisable", "child.OnDisable"}));
    EXPECT_FALSE(parent.gameObject().child(0).activeInHierarchy());
    EXPECT_TRUE(parent.gameObject().child(0).activeSelf());
    log.clear();
    engine.StepFrame(kStep);
    EXPECT_TRUE(log.empty());

    parent.gameObject().SetActive(true);
    engine.StepFrame(kStep);
    EXPECT_EQ(log, (Log{"parent.OnEnable", "child.OnEnable", "parent.FixedUpdate", "child.FixedUpdate",
                        "parent.Update", "child.Update"}));
}

TEST_F(Lifecycle, DestroyIsDeferredToTheEndOfTheFrameAndGoesChildrenFirst) {
    Recorder& parent = Object("p");
    Recorder& child = Object("c", &parent.gameObject());
    Object("g", &child.gameObject());
    engine.StepFrame(kStep);
    // Handles are taken now because the references dangle once the frame has destroyed the
    // objects; a handle then tests false instead.
    Handle<GameObject> parentHandle = parent.gameObject().handle();
    Handle<Recorder> childHandle(&child);

    // Destroy only marks the object: the path still finds the grandchild, and c and g still get
    // their Update in this frame.
    parent.onUpdate = [&](Recorder& self) {
        Destroy(self.gameObject());
        log.push_back("after Destroy");
        EXPECT_EQ(GameObject::Find("p/c/g"), &child.gameObject().child(0));
        EXPECT_TRUE(self.gameObject().destroyRequested());
    };
    log.clear();
    // Too short to reach a fixed step, so the expected log has no FixedUpdate.
    engine.StepFrame(0.001f);
    EXPECT_EQ(log, (Log{"p.Update", "after Destroy", "c.Update", "g.Update", "g.OnDisable", "c.OnDisable",
                        "p.OnDisable", "g.OnDestroy", "c.OnDestroy", "p.OnDestroy"}));
    EXPECT_FALSE(parentHandle);
    EXPECT_FALSE(childHandle);
    EXPECT_EQ(childHandle.get(), nullptr);
    EXPECT_EQ(GameObject::Find("p"), nullptr);
    EXPECT_EQ(scene().rootCount(), 0u);
}

TEST_F(Lifecycle, DestroyFromAnyCallbackIsSafe) {
    // Every object is destroyed from somewhere awkward; each must get OnDestroy exactly once.
    Recorder& fromFixed = Object("fixed");
    fromFixed.onFixedUpdate = [](Recorder& self) { Destroy(self.gameObject()); };
    Recorder& twice = Object("twice");
    twice.onUpdate = [](Recorder& self) {
        Destroy(self.gameObject());
        Destroy(self.gameObject());
        Destroy(self);
    };
    Recorder& chainHead = Object("head");
    Recorder& chainTail = Object("tail");
    chainHead.onUpdate = [](Recorder& self) { Destroy(self.gameObject()); };
    // tail is asked to go while head is already being destroyed at the end of the frame; the
    // second frame below gives such late requests time to finish.
    chainHead.onDestroy = [&](Recorder&) { Destroy(chainTail.gameObject()); };
    Recorder& outer = Object("outer");
    Recorder& inner = Object("inner", &outer.gameObject());
    inner.onUpdate = [&](Recorder& self) {
        Destroy(self.gameObject());
        Destroy(outer.gameObject());
    };
    Recorder& spawnsOnDestroy = Object("spawner");
    spawnsOnDestroy.onUpdate = [](Recorder& self) { Destroy(self.gameObject()); };
    // late is attached to an object that is already going, so it must not leave a root behind;
    // survivor is a root of its own and stays.
    spawnsOnDestroy.onDestroy = [&](Recorder& self) {
        self.gameObject().AddChild({.name = "late"}).Add<Recorder>(log, "late");
        scene().CreateRoot({.name = "survivor"});
    };
    Recorder& onlyComponent = Object("keeper");
    // Destroys the component but not its object, which is why keeper remains a root without a
    // Recorder.
    onlyComponent.onUpdate = [](Recorder& self) { Destroy(self); };

    engine.StepFrame(kStep);
    engine.StepFrame(kStep);
    for (const char* name : {"fixed", "twice", "head", "tail", "outer", "inner", "spawner", "keeper"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(std::count(log.begin(), log.end(), std::string(name) + ".OnDestroy"), 1);
    }
    ASSERT_EQ(scene().rootCount(), 2u);
    EXPECT_EQ(scene().root(0).name(), "keeper");
    EXPECT_EQ(scene().root(0).GetComponent<Recorder>(), nullptr);
    EXPECT_EQ(scene().root(1).name(), "survivor");
}

TEST_F(Lifecycle, DelayedDestroyCountsGameTime) {
    Recorder& target = Object("target");
    // The second of delay is counted in scaled time: 30 frames of 1/60 s make 0.5 s, the 600
    // frames at scale 0 add nothing, 29 more reach 59/60 s and the last Tick completes it.
    Destroy(target.gameObject(), 1.0f);
    Handle<GameObject> handle = target.gameObject().handle();
    for (int frame = 0; frame < 30; ++frame)
        engine.Tick(1.0f / 60);
    Time::SetTimeScale(0);
    for (int frame = 0; frame < 600; ++frame)
        engine.Tick(1.0f / 60);
    EXPECT_TRUE(handle) << "a paused game must not run its delayed destroys";
    Time::SetTimeScale(1);
    for (int frame = 0; frame < 29; ++frame)
        engine.Tick(1.0f / 60);
    EXPECT_TRUE(handle);
    engine.Tick(1.0f / 60);
    EXPECT_FALSE(handle);
}

TEST_F(Lifecycle, SceneLoadWaitsForTheEndOfTheFrameThenWakesTheNewScene) {
    Log* sink = &log;
    SceneManager::Register("Tests/Lifecycle/A", [sink](Scene& s) {
        auto& a = s.CreateRoot({.name = "a"}).Add<Recorder>(*sink, "a");
        a.onUpdate = [sink](Recorder&) {
            SceneManager::LoadScene("Tests/Lifecycle/B");
            sink->push_back("after LoadScene");
        };
    });
    SceneManager::Register("Tests/Lifecycle/B", [sink](Scene& s) {
        s.CreateRoot({.name = "b"}).Add<Recorder>(*sink, "b");
        s.CreateRoot({.name = "b2", .active = false}).Add<Recorder>(*sink, "b2");
    });
    ASSERT_TRUE(engine.LoadSceneNow("Tests/Lifecycle/A"));
    EXPECT_EQ(log, (Log{"a.Awake", "a.OnEnable"}));
    Handle<GameObject> a = GameObject::Find("a")->handle();

    log.clear();
    engine.StepFrame(0.001f);
    // LoadScene only notes the request and returns. At the end of the frame the old scene closes
    // completely before the new one wakes, and b.Start is left for the next frame. b2 is inactive
    // and logs nothing.
    EXPECT_EQ(log, (Log{"a.Start", "a.Update", "after LoadScene", "a.OnDisable", "a.OnDestroy", "b.Awake",
                        "b.OnEnable"}));
    EXPECT_EQ(SceneManager::activeScene().name(), "Tests/Lifecycle/B");
    EXPECT_FALSE(a);

    log.clear();
    engine.StepFrame(0.001f);
    EXPECT_EQ(log, (Log{"b.Start", "b.Update"}));

    testing::internal::CaptureStderr();
    SceneManager::LoadScene("Tests/Lifecycle/Missing");
    EXPECT_NE(testing::internal::GetCapturedStderr().find("Tests/Lifecycle/Missing"), std::string::npos);
    engine.StepFrame(0.001f);
    EXPECT_EQ(SceneManager::activeScene().name(), "Tests/Lifecycle/B");
}

TEST_F(Lifecycle, ALoadRequestedWhileAnotherRunsWaitsForTheNextFrame) {
    Log* sink = &log;
    SceneManager::Register("Tests/Lifecycle/Ping", [sink](Scene& s) {
        auto& ping = s.CreateRoot({.name = "ping"}).Add<Recorder>(*sink, "ping");
        // The actions are set after Add, yet onAwake still fires: a scene's objects wake once its
        // builder has returned.
        ping.onDestroy = [](Recorder&) { SceneManager::LoadScene("Tests/Lifecycle/Ping"); };
        ping.onAwake = [](Recorder&) { Engine::current().LoadSceneNow("Tests/Lifecycle/Pong"); };
    });
    SceneManager::Register("Tests/Lifecycle/Pong", [](Scene& s) { s.CreateRoot({.name = "pong"}); });
    // Ping wakes and asks for Pong, which is held back so the load in progress can finish. Frame 1
    // ends by closing Ping, whose onDestroy asks for Ping again, and frame 2 ends by loading it:
    // ping.Awake has then run twice.
    ASSERT_TRUE(engine.LoadSceneNow("Tests/Lifecycle/Ping"));
    EXPECT_EQ(SceneManager::activeScene().name(), "Tests/Lifecycle/Ping");
    engine.StepFrame(0.01f);  // Pong, asked for while Ping was being built
    EXPECT_EQ(SceneManager::activeScene().name(), "Tests/Lifecycle/Pong");
    engine.StepFrame(0.01f);  // Ping again, asked for while it was closing
    EXPECT_EQ(SceneManager::activeScene().name(), "Tests/Lifecycle/Ping");
    EXPECT_EQ(std::count(log.begin(), log.end(), "ping.Awake"), 2);
}

TEST(EngineLifetime, ClosingTheEngineClosesItsSceneWithCallbacks) {
    // Outlives the inner block, so the callbacks sent while the engine closes can be read
    // afterwards. No frame runs, hence no Start.
    Log log;
    {
        Engine engine;
        engine.scene().CreateRoot({.name = "x"}).Add<Recorder>(log, "x");
    }
    EXPECT_EQ(log, (Log{"x.Awake", "x.OnEnable", "x.OnDisable", "x.OnDestroy"}));
    EXPECT_FALSE(Engine::exists());
}

}  // namespace
}  // namespace rb::test
