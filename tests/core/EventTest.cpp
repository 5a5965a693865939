/*
 * Pins down the order in which an Event calls its handlers, when a change to the handler list
 * takes effect, and how subscriptions end with a component or a Subscriptions list. Handlers
 * append a line of text to a Log, and the tests compare the complete log, so a missing, extra or
 * misplaced call fails. Plain listeners reach the log through a file-wide pointer that the fixture
 * sets and resets; components are handed a pointer when added. The components' events are static
 * and outlive an engine, so a test must leave them empty for the next one.
 */
#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/core/Event.h"
#include "platform/core/Scene.h"
#include "platform/core/Subscriptions.h"
#include "tests/core/Recorder.h"

namespace rb::test {
namespace {

// Null outside a test: the fixture's SetUp must have run before a handler that writes through it
// is raised.
Log* calls = nullptr;

struct Listener {
    std::string name;
    void On(int value) { calls->push_back(name + " " + std::to_string(value)); }
    void Other(int value) { calls->push_back(name + " other " + std::to_string(value)); }
};

void FreeHandler(int value) {
    calls->push_back("free " + std::to_string(value));
}

class Events : public ::testing::Test {
  protected:
    Log log;
    Event<int> event;
    Listener a{"a"}, b{"b"};
    void SetUp() override { calls = &log; }
    void TearDown() override { calls = nullptr; }
};

TEST_F(Events, DuplicatesAreCalledAgainAndRemoveDropsTheLastEqualEntry) {
    event.Add(&a, &Listener::On);
    event.Add(&b, &Listener::On);
    event.Add(&FreeHandler);
    event.Add(&a, &Listener::On);
    event.Add(&a, &Listener::Other);
    event.Raise(1);
    EXPECT_EQ(log, (Log{"a 1", "b 1", "free 1", "a 1", "a other 1"}));
    EXPECT_EQ(event.Count(), 5u);

    log.clear();
    event.Remove(&a, &Listener::On);  // the second one: b now comes before the only a
    event.Remove(&FreeHandler);
    event.Remove(&FreeHandler);          // missing: ignored
    // An entry matches by object and method together: b is subscribed, but with On, so its entry
    // stays.
    event.Remove(&b, &Listener::Other);  // never added: ignored
    event.Raise(2);
    EXPECT_EQ(log, (Log{"a 2", "b 2", "a other 2"}));
}

TEST_F(Events, ChangesDuringARaiseApplyFromTheNextRaise) {
    struct Editor {
        Event<int>* event;
        Listener* late;
        Listener* removed;
        void On(int) {
            calls->push_back("editor");
            // The raise under way keeps to the handlers it started with: b, removed here, still
            // gets 1, and late hears nothing until 2.
            event->Add(late, &Listener::On);
            event->Remove(removed, &Listener::On);
            event->Remove(this, &Editor::On);
        }
    };
    Listener late{"late"};
    Editor editor{&event, &late, &b};
    event.Add(&editor, &Editor::On);
    event.Add(&b, &Listener::On);
    event.Raise(1);
    EXPECT_EQ(log, (Log{"editor", "b 1"}));
    log.clear();
    event.Raise(2);
    EXPECT_EQ(log, (Log{"late 2"}));
}

struct Subscriber : Component {
    Log* log;
    explicit Subscriber(Log* log) : log(log) {}
    // Nothing in this class unsubscribes; the entry has to go when the component is destroyed.
    void Awake() override { onPing.Add(this, &Subscriber::Ping); }
    void Ping(int value) { log->push_back(gameObject().name() + " " + std::to_string(value)); }
    static inline Event<int> onPing;
};

TEST_F(Events, ADestroyedComponentIsNeverCalled) {
    Engine engine;
    auto& stays = engine.scene().CreateRoot({.name = "stays"}).Add<Subscriber>(&log);
    auto& goes = engine.scene().CreateRoot({.name = "goes"}).Add<Subscriber>(&log);
    Subscriber::onPing.Raise(1);
    Destroy(goes.gameObject());
    Subscriber::onPing.Raise(2);  // destruction is deferred: still subscribed
    // This frame carries out the destruction, which takes the count from two to one.
    engine.StepFrame(0.01f);
    Subscriber::onPing.Raise(3);
    EXPECT_EQ(log, (Log{"stays 1", "goes 1", "stays 2", "goes 2", "stays 3"}));
    EXPECT_EQ(Subscriber::onPing.Count(), 1u);
    Subscriber::onPing.Remove(&stays, &Subscriber::Ping);
    EXPECT_EQ(Subscriber::onPing.Count(), 0u);
}

// Subscribes in OnEnable through its own list, which OnDisable clears, as the game's classes do.
struct Listening : Component {
    Log* log;
    explicit Listening(Log* log) : log(log) {}
    void OnEnable() override {
        subscriptions.Add(onFirst, this, &Listening::First);
        subscriptions.Add(onSecond, this, &Listening::Second);
    }
    void OnDisable() override { subscriptions.Clear(); }
    void First(int value) { log->push_back(gameObject().name() + " first " + std::to_string(value)); }
    void Second(int value) { log->push_back(gameObject().name() + " second " + std::to_string(value)); }
    static inline Event<int> onFirst, onSecond;
    Subscriptions subscriptions;
};

class Subscribing : public Events {
  protected:
    // The engine is a member and is destroyed after this runs, so its components can still be
    // subscribed here. Clearing the static events keeps those handlers out of the next test.
    void TearDown() override {
        Listening::onFirst.Clear();
        Listening::onSecond.Clear();
        Events::TearDown();
    }
    void RaiseBoth(int value) {
        Listening::onFirst.Raise(value);
        Listening::onSecond.Raise(value);
    }
    Engine engine;
};

TEST_F(Subscribing, ADisabledComponentIsNotCalledAndEnablingAgainSubscribesOnceInItsPlace) {
    auto& a = engine.scene().CreateRoot({.name = "a"}).Add<Listening>(&log);
    auto& b = engine.scene().CreateRoot({.name = "b"}).Add<Listening>(&log);
    RaiseBoth(1);
    a.SetEnabled(false);
    RaiseBoth(2);
    a.SetEnabled(true);
    // A second round of off and on: had OnDisable left entries behind, a would be called more than
    // once for 3.
    a.SetEnabled(false);
    a.SetEnabled(true);
    RaiseBoth(3);
    // Deactivating the object ends the subscriptions just as disabling the component does, so only
    // a hears 4.
    b.gameObject().SetActive(false);
    RaiseBoth(4);
    EXPECT_EQ(log, (Log{"a first 1", "b first 1", "a second 1", "b second 1",  //
                        "b first 2", "b second 2",                             //
                        "b first 3", "a first 3", "b second 3", "a second 3",  // a now after b
                        "a first 4", "a second 4"}));
    EXPECT_EQ(Listening::onFirst.Count(), 1u);
}

TEST_F(Subscribing, ADestroyedComponentLeavesNothingBehind) {
    auto& goes = engine.scene().CreateRoot({.name = "goes"}).Add<Listening>(&log);
    engine.scene().CreateRoot({.name = "stays"}).Add<Listening>(&log);
    Destroy(goes.gameObject());
    engine.StepFrame(0.01f);
    RaiseBoth(1);
    EXPECT_EQ(log, (Log{"stays first 1", "stays second 1"}));
    EXPECT_EQ(Listening::onFirst.Count() + Listening::onSecond.Count(), 2u);
}

TEST_F(Subscribing, AListRemovesOnlyWhatItAddedWhenClearedOrDestroyed) {
    {
        // Lives in an inner block so that its destructor runs before the raise of 3, while the
        // event lives on in the fixture.
        Subscriptions owned;
        owned.Add(event, &a, &Listener::On);
        owned.Add(event, &FreeHandler);
        owned.Add(event, &a, &Listener::On);  // twice: removed twice
        event.Add(&b, &Listener::On);         // not the list's
        event.Raise(1);
        owned.Clear();
        EXPECT_TRUE(owned.empty());
        event.Raise(2);
        // Not cleared by hand: the list's destructor must remove it, so a does not hear 3.
        owned.Add(event, &a, &Listener::Other);
    }
    event.Raise(3);
    EXPECT_EQ(log, (Log{"a 1", "free 1", "a 1", "b 1", "b 2", "b 3"}));
}

}  // namespace
}  // namespace rb::test
