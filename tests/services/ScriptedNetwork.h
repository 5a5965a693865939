/*
 * Holds each load as a callback in a queue: both kinds of load append to it, and Fill or FailLoad
 * takes the oldest and posts its result, which arrives when the main loop next runs. A filled
 * handle can be shown until it is shown or destroyed. Show posts the opened notification itself,
 * but closing, failing to show and earning a reward are left to the test, which calls the stored
 * callbacks.
 */
#pragma once
// An advertising network whose loads the test answers one by one, delivering through the main-thread
// queue as a real network must.

#include <deque>
#include <functional>
#include <set>
#include <stdexcept>
#include <vector>

#include "platform/core/MainThreadQueue.h"
#include "platform/services/Advertising.h"

class ScriptedNetwork final : public rb::Advertising {
  public:
    bool throwOnLoad = false;
    std::vector<rb::AdHandle> shown;
    std::vector<rb::AdHandle> destroyed;
    // One set for all handles: a later Subscribe replaces the earlier one, whichever advertisement
    // it names.
    rb::AdNotifications notifications;
    std::function<void(const rb::AdReward&)> earn;

    // Answers the oldest pending load with a ready advertisement.
    rb::AdHandle Fill() {
        rb::AdHandle ad{++lastId_};
        // Marked before the answer is posted, so CanShow is already true when the callback runs.
        showable_.insert(ad.id);
        Answer({.ad = ad, .error = {}});
        return ad;
    }
    void FailLoad() { Answer({.ad = {}, .error = "no fill"}); }
    std::size_t pendingLoads() const { return pending_.size(); }

    void Initialize(std::function<void()> onReady) override { rb::MainThreadQueue::Post(onReady); }
    void RunOnMainLoop(std::function<void()> action) override { rb::MainThreadQueue::Post(action); }
    rb::AdRequest CreateRequest() override { return {}; }
    void LoadInterstitial(std::string_view, const rb::AdRequest&, rb::AdLoadCallback onLoaded) override {
        Load(std::move(onLoaded));
    }
    void LoadRewarded(std::string_view, const rb::AdRequest&, rb::AdLoadCallback onLoaded) override {
        Load(std::move(onLoaded));
    }
    void Subscribe(rb::AdHandle, rb::AdNotifications n) override { notifications = std::move(n); }
    bool CanShow(rb::AdHandle ad) const override { return showable_.contains(ad.id); }
    // Passing null also clears any reward callback left in earn by an earlier showing.
    void Show(rb::AdHandle ad) override { Show(ad, nullptr); }
    void Show(rb::AdHandle ad, std::function<void(const rb::AdReward&)> onEarned) override {
        shown.push_back(ad);
        showable_.erase(ad.id);
        earn = std::move(onEarned);
        if (notifications.opened) rb::MainThreadQueue::Post(notifications.opened);
    }
    void Destroy(rb::AdHandle ad) override {
        destroyed.push_back(ad);
        showable_.erase(ad.id);
    }

  private:
    void Load(rb::AdLoadCallback onLoaded) {
        // Throws before the callback is queued, so pendingLoads does not change and there is
        // nothing to answer.
        if (throwOnLoad) throw std::runtime_error("network unavailable");
        pending_.push_back(std::move(onLoaded));
    }
    void Answer(rb::AdLoadResult result) {
        // Needs a pending load, since front on an empty deque is undefined; check pendingLoads
        // before calling Fill or FailLoad.
        auto onLoaded = std::move(pending_.front());
        pending_.pop_front();
        rb::MainThreadQueue::Post([onLoaded, result] { onLoaded(result); });
    }

    std::deque<rb::AdLoadCallback> pending_;
    std::set<std::uint32_t> showable_;
    std::uint32_t lastId_ = 0;
};
