#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace rb {

// A loaded advertisement, as the network knows it. Empty when nothing was delivered; operations on an
// advertisement that has been destroyed are ignored.
struct AdHandle {
    std::uint32_t id = 0;
    explicit operator bool() const { return id != 0; }
    friend bool operator==(AdHandle, AdHandle) = default;
};

// Targeting options of a load; the game always loads with the default request.
struct AdRequest {};

struct AdLoadResult {
    AdHandle ad{};                       // empty on failure
    std::optional<std::string> error{};  // why the load failed, when it did
};
using AdLoadCallback = std::function<void(const AdLoadResult&)>;

// What a rewarded advertisement pays when it is watched to the end.
struct AdReward {
    std::string type{};
    double amount = 0;
};

// Notifications of one shown advertisement; any of them may be left empty.
struct AdNotifications {
    std::function<void()> opened{};
    std::function<void()> closed{};
    std::function<void()> failedToShow{};
};

// An advertising network with interstitial and rewarded formats. Implementations deliver every callback
// through rb::MainThreadQueue, never from inside the call that asked for it. Operations may throw.
class Advertising {
  public:
    virtual ~Advertising() = default;

    // onReady runs once the network is ready to load.
    virtual void Initialize(std::function<void()> onReady) = 0;
    // Runs the action on the main thread during a coming frame.
    virtual void RunOnMainLoop(std::function<void()> action) = 0;
    virtual AdRequest CreateRequest() = 0;
    virtual void LoadInterstitial(std::string_view adUnitId, const AdRequest& request,
                                  AdLoadCallback onLoaded) = 0;
    virtual void LoadRewarded(std::string_view adUnitId, const AdRequest& request,
                              AdLoadCallback onLoaded) = 0;
    virtual void Subscribe(AdHandle ad, AdNotifications notifications) = 0;
    // True once the advertisement is ready and has not been shown yet.
    virtual bool CanShow(AdHandle ad) const = 0;
    virtual void Show(AdHandle ad) = 0;
    // Shows a rewarded advertisement; onEarned runs only if the viewer earns the reward.
    virtual void Show(AdHandle ad, std::function<void(const AdReward&)> onEarned) = 0;
    virtual void Destroy(AdHandle ad) = 0;

    // The network the game talks to. Until one is installed, a network that never fills.
    static Advertising& Current();
    // `network` must outlive its use; Use() again (or UseDefault()) before it goes.
    static void Use(Advertising& network);
    static void UseDefault();
};

}  // namespace rb
