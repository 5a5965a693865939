/*
 * Turns a flight into a text code and back, and tells whether a decoded flight fits a level.
 * EncodeReplay() and DecodeReplay() go through the fields in the same order, as do PutInputs() and
 * ReadInputs(), so a change to one side needs its mirror in the other. Decoding checks size,
 * alphabet, format and checksum before it parses the fields. WhyNotFlownIn() then holds the replay
 * against the level: its number, its LevelHash() and the longest time its clock can run.
 */
#include "Script/Replay.h"

#include <algorithm>
#include <cstring>

#include "Script/Bersaglio.h"
#include "Script/Parameters.h"
#include "Script/Strutture/StrBersaglio.h"
#include "Script/Strutture/StrLivello.h"
#include "platform/data/Checksum.h"
#include "platform/data/CompactBytes.h"

namespace {

// After the level's clock has run out, a wreck's popup still waits this long.
constexpr std::int64_t kEndingSeconds = 10;
// Turns the level's seconds into the frames that inputs are counted in: the 10 seconds of an
// ending are 600 frames.
constexpr std::int64_t kFramesPerSecond = 60;

// The run button's inputs, nearly all of a flight, alternate from a press, so each is its frame's
// distance from the input before it, plus one: a byte for up to two seconds. A zero stands for another
// input, whose kind follows and then its distance, zigzag-coded so that an input that would come before
// the one ahead of it is read back as such, and refused.
void PutInputs(rb::Bytes& out, const InputLog& inputs) {
    // The count goes first, so that ReadInputs() can refuse a log that is too long before reading
    // its inputs.
    rb::PutVarint(out, static_cast<std::uint32_t>(inputs.events.size()));
    std::int64_t last = 0;
    bool holding = false;
    for (const InputEvent& event : inputs.events) {
        // Subtracted in 64 bits: the frames are unsigned, and an input earlier than the last one
        // must give a negative distance rather than wrap round.
        const std::int64_t delta = static_cast<std::int64_t>(event.frame) - last;
        const InputKind next = holding ? InputKind::Release : InputKind::Press;
        if (event.kind == next && delta >= 0) {
            // A press at frame 30, a release at 45 and a press at 45 are written as 31, 16 and 1.
            // The added one keeps a distance of 0 apart from the zero that marks another kind of
            // input.
            rb::PutVarint(out, static_cast<std::uint32_t>(delta + 1));
        } else {
            rb::PutVarint(out, 0);
            out.push_back(static_cast<unsigned char>(event.kind));
            rb::PutSigned(out, static_cast<std::int32_t>(delta));
        }
        // Other kinds leave the button as it was, so after a reward taken in mid-press the release
        // is still the expected input and keeps its short form. ReadInputs() follows the same
        // rule, or the kinds it infers would drift from those written.
        if (event.kind == InputKind::Press || event.kind == InputKind::Release)
            holding = event.kind == InputKind::Press;
        last = event.frame;
    }
}

// Rebuilds each frame by adding up the distances and infers press or release from the button's
// state. Returns the reason for a refusal, or nullopt. Inputs read before a refusal stay in the
// log, so the caller must drop it.
std::optional<std::string> ReadInputs(rb::ByteReader& in, InputLog& inputs) {
    std::uint32_t count = 0;
    if (!in.Varint(count)) return "it is cut short";
    if (count > kReplayInputLimit)
        return "it holds " + std::to_string(count) + " inputs, more than the " +
               std::to_string(kReplayInputLimit) + " of any flight";
    // An input takes at least one byte, so a count above the bytes left cannot be met.
    if (count > in.left()) return "it is cut short";
    std::int64_t frame = 0;
    bool holding = false;
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::string input = "input " + std::to_string(i + 1);
        std::uint32_t packed = 0;
        if (!in.Varint(packed)) return "it is cut short";
        InputKind kind = holding ? InputKind::Release : InputKind::Press;
        // Undoes the added one: 31 gives 30. For a packed 0 this is -1 for a moment, until the
        // branch below replaces it with the signed distance.
        std::int64_t delta = static_cast<std::int64_t>(packed) - 1;
        if (packed == 0) {
            std::uint8_t byte = 0;
            std::int32_t signedDelta = 0;
            if (!in.Byte(byte) || !in.Signed(signedDelta)) return "it is cut short";
            // Reward is the upper bound for a kind read from the code. A kind with a higher value
            // would be refused until this bound is moved.
            if (byte > static_cast<std::uint8_t>(InputKind::Reward)) return input + " is of no known kind";
            kind = static_cast<InputKind>(byte);
            delta = signedDelta;
        }
        if (kind == InputKind::Press || kind == InputKind::Release) holding = kind == InputKind::Press;
        frame += delta;
        // Tested after every step, so the narrowing to 32 bits below keeps the value. A negative
        // distance passes as long as the sum stays at 0 or more; the order of inputs is left to
        // WhyMalformed(), which DecodeReplay() calls next.
        if (frame < 0 || frame > UINT32_MAX) return input + " comes before the level's start";
        inputs.events.push_back({static_cast<std::uint32_t>(frame), kind});
    }
    return std::nullopt;
}

// Writes a target for hashing only; nothing reads these bytes back. Changing the order, the width
// or the choice of fields changes LevelHash(), and replays kept until then no longer match their
// level.
void PutTarget(rb::Bytes& out, const StrBersaglio& target) {
    rb::PutSigned(out, static_cast<std::int32_t>(target._Tipo));
    rb::PutSigned(out, static_cast<std::int32_t>(target._NomeBersaglio));
    for (const rb::Color& color : {target._BaseColor, target._EmissiveColor})
        for (float channel : {color.r, color.g, color.b, color.a})
            rb::PutFloat(out, channel);
    for (float value : {target._Orbita, target._Altitudine, target._Posizione, target._RotateVelocity,
                        target._StartSec, target._EndSec, target._RepeatAfterSec})
        rb::PutFloat(out, value);
    for (bool flag : {target._OnlyOn, target._LookAt, target._NoChangeColor, target._IsCollisionTriggered,
                      target._ItIsADestroyer})
        out.push_back(flag ? 1 : 0);
    rb::PutSigned(out, static_cast<std::int32_t>(target._TipoMovOndulatorio));
    rb::PutSigned(out, target._Points);
    // The length in front marks where the text ends and the next target begins; without it,
    // different records could run together into the same bytes.
    rb::PutVarint(out, static_cast<std::uint32_t>(target._Message.size()));
    out.insert(out.end(), target._Message.begin(), target._Message.end());
}

// The longest the level's clock can run, in frames: its countdown, every bonus item's seconds (a
// returning one without end), the biggest reward for each one taken, and the wait of an ending.
std::int64_t LongestFrames(const StrLivello& level, const std::vector<StrBersaglio>& targets,
                           const InputLog& inputs) {
    // Far above any 32-bit frame, so WhyNotFlownIn() sets no limit for such a level.
    constexpr std::int64_t kUnbounded = INT64_MAX / 4;
    // A negative countdown counts as 0. With a countdown of 60, one Score target of 5 points and
    // no reward, the sum is 60 + 10 + 5 = 75 seconds, or 4500 frames.
    std::int64_t seconds = std::max(level._tempo, 0) + kEndingSeconds;
    for (const StrBersaglio& target : targets) {
        if (target._Tipo != Bersaglio::Tipo::Score || target._Points <= 0) continue;
        if (target._RepeatAfterSec > 0) return kUnbounded;
        seconds += target._Points;
    }
    // The replay does not say which reward was taken, so each one counts as the biggest. The list
    // must not be empty, since its largest entry is read even when the flight has no reward.
    const int biggestReward = *std::max_element(Parameters::rewardsSec.begin(), Parameters::rewardsSec.end());
    for (const InputEvent& event : inputs.events)
        if (event.kind == InputKind::Reward) seconds += biggestReward;
    return seconds * kFramesPerSecond;
}

}  // namespace

std::string EncodeReplay(const Replay& replay) {
    rb::Bytes bytes{kReplayFormat};
    rb::PutVarint(bytes, replay.simulationVersion);
    rb::PutVarint(bytes, static_cast<std::uint32_t>(replay.level));
    rb::PutWord(bytes, replay.levelHash);
    rb::PutWord(bytes, replay.seed);
    PutInputs(bytes, replay.inputs);
    // The checksum is worked out before PutWord() appends to the buffer, so it covers everything
    // from the format byte to the last input and not itself.
    rb::PutWord(bytes, rb::Crc32(bytes));
    return rb::Base64Url(bytes);
}

std::optional<Replay> DecodeReplay(std::string_view code, std::string& why) {
    // Sets the caller's message and gives back nullopt, so that each failed check is a single
    // return.
    auto refuse = [&why](const std::string& reason) {
        why = "the replay is damaged: " + reason;
        return std::nullopt;
    };
    if (code.size() > kReplayCodeLimit)
        return refuse("it is longer than the " + std::to_string(kReplayCodeLimit) +
                      " characters of any flight");
    if (code.find_first_not_of(rb::kBase64UrlAlphabet) != std::string_view::npos)
        return refuse("it holds characters a replay never has");
    const std::optional<rb::Bytes> bytes = rb::FromBase64Url(code);
    // One format byte and four of checksum are the least a code can hold. The reads of the first
    // byte and of the last four below rely on this.
    if (!bytes || bytes->size() < 1 + 4) return refuse("it is cut short");
    // Tested ahead of the checksum, so that a code in another format is reported as such and not
    // as damaged.
    if ((*bytes)[0] != kReplayFormat)
        return refuse("it was written by another version of the game (format " + std::to_string((*bytes)[0]) +
                      ", this one reads " + std::to_string(kReplayFormat) + ")");
    const rb::Bytes body(bytes->begin(), bytes->end() - 4);
    const rb::Bytes tail(bytes->end() - 4, bytes->end());
    rb::ByteReader sumReader(tail);
    std::uint32_t sum = 0;
    if (!sumReader.Word(sum) || sum != rb::Crc32(body))
        return refuse("its checksum does not match (it is cut short or spoilt)");

    rb::ByteReader in(body);
    // The format has been checked already; reading it again moves the reader on to the simulation
    // version.
    std::uint8_t format = 0;
    Replay replay;
    std::uint32_t level = 0;
    if (!in.Byte(format) || !in.Varint(replay.simulationVersion) || !in.Varint(level) ||
        !in.Word(replay.levelHash) || !in.Word(replay.seed))
        return refuse("it is cut short");
    if (replay.simulationVersion != rb::kSimulationVersion)
        return refuse("it was flown by simulation version " + std::to_string(replay.simulationVersion) +
                      ", which flies otherwise than this game's " + std::to_string(rb::kSimulationVersion));
    // Level numbers start at 1, and the upper bound lets the cast below keep the value.
    if (level < 1 || level > INT32_MAX) return refuse("it names no level");
    replay.level = static_cast<std::int32_t>(level);
    if (std::optional<std::string> reason = ReadInputs(in, replay.inputs)) return refuse(*reason);
    if (std::optional<std::string> reason = WhyMalformed(replay.inputs)) return refuse(*reason);
    // Bytes left over mean that the count and the inputs disagree, even though the checksum
    // matched.
    if (!in.AtEnd()) return refuse("something follows its last input");
    return replay;
}

std::uint32_t LevelHash(const StrLivello& level, const std::vector<StrBersaglio>& targets) {
    rb::Bytes bytes;
    for (std::int32_t value : {level._numero, level._punteggioMinimo, level._punteggioMassimo, level._tempo})
        rb::PutSigned(bytes, value);
    rb::PutVarint(bytes, static_cast<std::uint32_t>(targets.size()));
    for (const StrBersaglio& target : targets)
        PutTarget(bytes, target);
    return rb::Crc32(bytes);
}

std::optional<std::string> WhyNotFlownIn(const Replay& replay, const StrLivello& level,
                                         const std::vector<StrBersaglio>& targets) {
    const std::string prefix = "the replay cannot be flown: ";
    // The number is part of the hash too, so it is compared first: a flight of another level then
    // gets that reason and not the one about a differing record.
    if (replay.level != level._numero)
        return prefix + "it is a flight of level " + std::to_string(replay.level) + ", not of level " +
               std::to_string(level._numero);
    if (replay.levelHash != LevelHash(level, targets))
        return prefix + "level " + std::to_string(level._numero) +
               " is not the one it was flown in (the level's record differs)";
    // Looking at the last input is enough when frames are in order, as in a replay that passed
    // DecodeReplay().
    if (!replay.inputs.events.empty() &&
        replay.inputs.events.back().frame > LongestFrames(level, targets, replay.inputs))
        return prefix + "its inputs go on past the end of level " + std::to_string(level._numero) + "'s time";
    return std::nullopt;
}
