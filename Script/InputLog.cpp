/*
 * Converts between seconds and frames of the game's clock, reads and writes the run button's holds
 * as text, checks a log, and plays it into a scene as pointer events. FrameOfGameSecond is the one
 * place where a written second becomes a frame: ParseHolds reaches it through AddHold, and
 * FrameSecond tests its candidate texts with it, which is how FormatHolds writes times that read
 * back to the same frames. InputLogPlayer walks its log with an index that never goes back, so one
 * player gives each input at most once.
 */
#include "Script/InputLog.h"

#include <cmath>
#include <utility>

#include "Script/GameEngine.h"
#include "Script/WidgetPaths.h"
#include "platform/core/GameObject.h"
#include "platform/core/Input.h"
#include "platform/core/Numbers.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/ui/Widgets.h"

namespace {

// The engine sums its frames' float lengths in double precision, which holds the sum of a day's frames
// exactly: the clock after n frames is n times the frame's length.
constexpr double kFrameSeconds = kGameFrameSeconds;
// Far less than a frame's 0.0167 s, so it absorbs rounding without pulling in the frame before:
// 0.01676 s still counts as frame 1, which starts at 0.01667.
constexpr float kTimeSlack = 1e-4f;
// Beyond a day of play a schedule is no run anybody waits for, and its frames would not fit the count.
constexpr float kLongestSecond = 24 * 3600;

// The product is taken in double and narrowed only for the comparison, so large frame numbers lose
// no more than the final float does.
bool Reached(std::uint32_t frame, float second) {
    return static_cast<float>(frame * kFrameSeconds) + kTimeSlack >= second;
}

// Rounds to the nearest frame, since a clock reading of 0.9999 s means 60 frames and cutting off
// would give 59. The floor at 0 keeps a negative reading from wrapping in the unsigned count.
std::uint32_t FramesOf(double seconds) {
    return static_cast<std::uint32_t>(std::max(std::lround(seconds / kFrameSeconds), 0L));
}

// The second with `decimals` decimals nearest to the start of `frame`.
std::string SecondText(std::uint32_t frame, int decimals) {
    long long scale = 1;
    for (int i = 0; i < decimals; ++i)
        scale *= 10;
    // Counts in whole units of the last decimal: frame 200 with two decimals is 20000 / 60,
    // rounded to 333, and so "3.33".
    const long long units = std::llround(static_cast<double>(frame) * static_cast<double>(scale) / 60.0);
    std::string fraction = std::to_string(units % scale);
    // Restores the zeros an integer drops: frame 1 with two decimals is 2 units, which must read
    // "0.02" and not "0.2".
    fraction.insert(0, static_cast<std::size_t>(decimals) - fraction.size(), '0');
    return std::to_string(units / scale) + "." + fraction;
}

// Adds decimals until the text reads back to the same frame. Frame 1 goes through "0.0" (frame 0),
// "0.02" and "0.017" (both frame 2) to "0.0167". Nine decimals end the search whatever they read
// back to.
std::string FrameSecond(std::uint32_t frame) {
    for (int decimals = 1;; ++decimals) {
        std::string text = SecondText(frame, decimals);
        const std::optional<float> second = rb::ParseFloat(text);
        if (decimals == 9 || (second && FrameOfGameSecond(*second) == frame)) return text;
    }
}

}  // namespace

// No GameEngine, no open popup, nothing at the path and a button that is hidden or disabled all
// give the same nullptr, so InputLogPlayer can simply ask again at its next call.
rb::GameObject* ShownPopupButton(const rb::Scene& scene, const char* path) {
    const GameEngine* level = scene.FindObjectOfType<GameEngine>();
    rb::GameObject* popup = level ? level->popup() : nullptr;
    rb::Transform* found = popup ? popup->transform().Find(path) : nullptr;
    if (!found || !found->gameObject().activeInHierarchy()) return nullptr;
    const rb::Button* button = found->gameObject().GetComponent<rb::Button>();
    return button && button->interactable() ? &found->gameObject() : nullptr;
}

std::uint32_t FrameOfGameSecond(float second) {
    // Negated so that NaN, which fails every comparison, gives frame 0 like zero and negative
    // seconds.
    if (!(second > 0)) return 0;
    const double estimate = std::floor(static_cast<double>(std::min(second, kLongestSecond)) / kFrameSeconds);
    auto frame = static_cast<std::uint32_t>(estimate);
    // The division can land a frame off, so both loops settle on the first frame that Reached
    // accepts. For 2.5 s the quotient is just under 150 and is floored to 149, which starts at
    // 2.483; the second loop moves on to 150.
    while (frame > 0 && Reached(frame - 1, second))
        --frame;
    while (!Reached(frame, second))
        ++frame;
    return frame;
}

std::uint32_t GameFramesElapsed() {
    return FramesOf(rb::Time::time());
}

// During a frame the clock already includes that frame's length. With the clock at 2 s this gives
// 119, the count at which InputLogPlayer gives an input before that same frame.
std::uint32_t GameFramesBeforeThisFrame() {
    return FramesOf(static_cast<double>(rb::Time::time()) - rb::Time::deltaTime());
}

// Appends without checking the order, which is the caller's to keep. A very short hold may fall on
// one frame: 1.001 to 1.002 gives a press and a release both at frame 61.
void AddHold(InputLog& log, float from, float to) {
    log.events.push_back({FrameOfGameSecond(from), InputKind::Press});
    log.events.push_back({FrameOfGameSecond(to), InputKind::Release});
}

std::optional<InputLog> ParseHolds(std::string_view text, std::string* why) {
    InputLog log;
    float lastRelease = 0;
    std::size_t start = 0;
    // The `<=` gives an empty text, or the nothing after a last comma, one more round as an empty
    // part, which is then refused. After the last real part `start` is one past the end.
    while (start <= text.size()) {
        const std::size_t comma = std::min(text.find(',', start), text.size());
        const std::string_view part = text.substr(start, comma - start);
        float from = 0;
        const std::size_t fromLength = rb::ReadFloat(part, from);
        // The separator is looked for right after the first number rather than searched for, so a
        // minus sign belonging to that number is not mistaken for it.
        const std::optional<float> to = fromLength > 0 && fromLength < part.size() && part[fromLength] == '-'
                                            ? rb::ParseFloat(part.substr(fromLength + 1))
                                            : std::nullopt;
        // The finite tests are needed because NaN would slip through the range comparisons. `from`
        // needs no upper limit here, as it must lie below `*to`.
        if (!to || !std::isfinite(from) || !std::isfinite(*to) || from < 0 || *to > kLongestSecond) {
            *why = "expects A-B[,C-D...] in game seconds up to a day: \"" + std::string(part) + "\"";
            return std::nullopt;
        }
        if (*to <= from) {
            *why = "the release must come after the press: " + std::string(part);
            return std::nullopt;
        }
        // Touching intervals pass: "1-2,2-3" releases and presses again on frame 120, in that
        // order.
        if (!log.events.empty() && from < lastRelease) {
            *why = "intervals must come in order, apart: " + std::string(part);
            return std::nullopt;
        }
        AddHold(log, from, *to);
        lastRelease = *to;
        start = comma + 1;
    }
    return log;
}

float SecondOfFrame(std::uint32_t frame) {
    return rb::ParseFloat(FrameSecond(frame)).value_or(0);
}

// Relies on presses and releases alternating. A log that ends while the button is held ends in a
// second without its "-B", which ParseHolds refuses.
std::string FormatHolds(const InputLog& log) {
    std::string text;
    for (const InputEvent& event : log.events) {
        if (event.kind == InputKind::Press) {
            if (!text.empty()) text += ",";
            text += FrameSecond(event.frame);
        } else if (event.kind == InputKind::Release) {
            text += "-" + FrameSecond(event.frame);
        }
    }
    return text;
}

// Inputs may share a frame, and a log may end with the button still held; neither is reported.
std::optional<std::string> WhyMalformed(const InputLog& log) {
    bool holding = false;
    std::uint32_t last = 0;
    for (std::size_t i = 0; i < log.events.size(); ++i) {
        const InputEvent& event = log.events[i];
        const std::string at =
            "input " + std::to_string(i + 1) + " (frame " + std::to_string(event.frame) + ")";
        if (event.frame < last) return at + " comes before the one ahead of it";
        last = event.frame;
        if (event.kind == InputKind::Press) {
            if (holding) return at + " presses the run button while it is held";
            holding = true;
        } else if (event.kind == InputKind::Release) {
            if (!holding) return at + " lets go of the run button while it is not held";
            // Catches byte values outside the enumeration. Reward must stay the last kind for this
            // bound to hold.
            holding = false;
        } else if (event.kind > InputKind::Reward) {
            return at + " is of no known kind";
        }
    }
    return std::nullopt;
}

InputLogPlayer::InputLogPlayer(InputLog log) : log_(std::move(log)) {}

void InputLogPlayer::Apply(rb::Scene& scene, std::uint32_t frame) {
    // Takes everything up to `frame`, so inputs of skipped frames are caught up in their order. A
    // press, release or pause whose button is not found is passed over and not tried again.
    for (; next_ < log_.events.size() && log_.events[next_].frame <= frame; ++next_) {
        switch (log_.events[next_].kind) {
            case InputKind::Press:
                if (rb::GameObject* run = scene.Find(widgets::kRunButtonPath)) rb::SendPointerDown(*run);
                break;
            case InputKind::Release:
                if (rb::GameObject* run = scene.Find(widgets::kRunButtonPath)) rb::SendPointerUp(*run);
                break;
            case InputKind::Pause:
                if (rb::GameObject* pause = scene.Find(widgets::kPauseButtonPath))
                    rb::SendPointerClick(*pause);
                break;
            case InputKind::Continue:
            case InputKind::Reward: {
                const bool reward = log_.events[next_].kind == InputKind::Reward;
                rb::GameObject* button = ShownPopupButton(
                    scene, reward ? widgets::kRewardButtonBelowPopup : widgets::kContinueButtonBelowPopup);
                // Leaves before `next_` moves on, so this input is tried again at the next call
                // and those behind it wait, even when their frames have passed.
                if (!button) return;
                rb::SendPointerClick(*button);
                break;
            }
        }
    }
}
