#pragma once
// InputLog: what a player did in a level that changes its flight, each at the frame of the game's clock
// it came at: the run button going down and up, a pause, a continue and a reward taken. A camera button
// changes what is seen, not the flight, and is not in it. Every scripted or recorded flight is one: the
// command line's --hold, the solver's schedules, the playtests', the editor's Replay and the replays.
//
//   std::string why;
//   std::optional<InputLog> log = ParseHolds("1-2.5,3.6-4.3", &why);   // run button held twice
//   InputLogPlayer player(*log);
//   player.Apply(scene, GameFramesElapsed());   // between two frames, before each
//
// A frame is counted by the game's clock, 1/60 s each, so that a paused game (its clock stopped) adds
// none: event frame N is applied once N frames of play have run, before the next.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace rb {
class GameObject;
class Scene;
}  // namespace rb

enum class InputKind : std::uint8_t { Press, Release, Pause, Continue, Reward };

struct InputEvent {
    std::uint32_t frame = 0;
    InputKind kind = InputKind::Press;
    bool operator==(const InputEvent&) const = default;
};

struct InputLog {
    std::vector<InputEvent> events;  // in order of their frames; presses and releases alternate
    bool operator==(const InputLog&) const = default;
};

// The length of a frame of the game's clock.
inline constexpr float kGameFrameSeconds = 1.0f / 60;

// The first frame at whose start the game's clock has reached `second` (to a ten-thousandth of a second,
// so that a press due at 2 s does not wait a frame for a rounding of the summed frame times).
std::uint32_t FrameOfGameSecond(float second);
// Frames of play the game's clock has run, read between two frames.
std::uint32_t GameFramesElapsed();
// The same read during a frame (its own not counted): what a press seen now is recorded at.
std::uint32_t GameFramesBeforeThisFrame();

// The run button held from game second `from` until `to`, after the log's inputs.
void AddHold(InputLog& log, float from, float to);

// "A-B[,C-D...]": the run button held from game second A until B, each interval after the one before.
// Nullopt, with the reason in `why`, for anything else.
std::optional<InputLog> ParseHolds(std::string_view text, std::string* why);
// The presses and releases as ParseHolds reads them back to the same frames, each second with the fewest
// decimals that does ("0.0-3.2,5.3-6.6"). The other inputs have no text.
std::string FormatHolds(const InputLog& log);
// The second FormatHolds writes for a frame, as ParseHolds reads it.
float SecondOfFrame(std::uint32_t frame);
// Why the log is not one a game can have recorded (frames out of order, a release without its press...);
// nullopt when it is.
std::optional<std::string> WhyMalformed(const InputLog& log);

// The button at `path` below the level's open popup (widgets::kRewardButtonBelowPopup, say) when it is
// shown and interactable, else nullptr.
rb::GameObject* ShownPopupButton(const rb::Scene& scene, const char* path);

// Gives a level the inputs of a log at their frames, as a finger would: a press goes to the run button
// whether or not it takes it, a pause to the pause button, a continue or a reward to the popup's button
// as soon as the popup shows it (the inputs after it wait for it).
class InputLogPlayer {
  public:
    explicit InputLogPlayer(InputLog log);

    // Gives the inputs due by `frame` of the log's clock.
    void Apply(rb::Scene& scene, std::uint32_t frame);
    bool finished() const { return next_ >= log_.events.size(); }
    const InputLog& log() const { return log_; }

  private:
    InputLog log_;
    std::size_t next_ = 0;
};
