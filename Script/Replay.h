#pragma once
// Replay: one flight of a level as it can be flown again, the same to the last bit: the level's number
// and a hash of its record, the seed its random numbers started from, the simulation version that flew
// it, and its inputs. As a code (a link's "#replay=", a line of the best flights' file) it is a format
// byte, those fields in variable-length numbers, then a CRC-32 of all before it, in base64url without
// padding: a minute's flight takes about a hundred characters.
//
//   std::string code = EncodeReplay(replay);
//   std::string why;
//   if (std::optional<Replay> read = DecodeReplay(code, why)) Fly(*read);
//   else Show(why);   // "the replay is damaged: its checksum does not match"
//
// Decoding checks everything a link or a disk could have spoilt; WhyNotFlownIn what the level itself
// must agree with.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Script/InputLog.h"
#include "platform/core/SimulationVersion.h"

struct StrLivello;
struct StrBersaglio;

inline constexpr unsigned char kReplayFormat = 1;
// Longer codes and logs are refused unread: a level's twenty minutes of play at its most hurried press
// take far fewer.
inline constexpr std::size_t kReplayCodeLimit = 16384;
inline constexpr std::size_t kReplayInputLimit = 8000;

struct Replay {
    std::int32_t level = 0;
    std::uint32_t levelHash = 0;
    std::uint32_t seed = 0;
    std::uint32_t simulationVersion = rb::kSimulationVersion;
    InputLog inputs;
    bool operator==(const Replay&) const = default;
};

std::string EncodeReplay(const Replay& replay);
// Nullopt, with `why` set ("the replay is damaged: ..."), for a code this game cannot fly.
std::optional<Replay> DecodeReplay(std::string_view code, std::string& why);

// A hash of everything of a level's record that a flight depends on.
std::uint32_t LevelHash(const StrLivello& level, const std::vector<StrBersaglio>& targets);
// Why the replay cannot be flown in this level (another level, another version of it, inputs past the
// longest its clock can run); nullopt when it can.
std::optional<std::string> WhyNotFlownIn(const Replay& replay, const StrLivello& level,
                                         const std::vector<StrBersaglio>& targets);
