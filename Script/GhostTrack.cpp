/*
 * Turns a flight's rotations into one line of text and finds and reads such a line in a program's
 * output. Writing and reading share the tag and the digits per pose, so a change of format has to
 * be made on both sides. The reader checks the line's end, its count and its length before it
 * converts a digit, and returns the whole track or nothing.
 */
#include "Script/GhostTrack.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace {

constexpr std::string_view kTrackStart = "ghost-track ";
// Four floats of eight digits each, with nothing between them.
constexpr std::size_t kDigitsPerPose = 32;

// Each float's bits as they are (libc++ 14 has no std::bit_cast).
std::uint32_t BitsOf(float value) {
    std::uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

float FloatOf(std::uint32_t bits) {
    float value = 0;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

// Takes lower-case digits only, as %08x writes them. Each digit shifts in four bits: "1f" gives 1,
// then 1 << 4 | 15 = 31. Eight digits fill the word; more would push the first ones out.
std::optional<std::uint32_t> HexWord(std::string_view digits) {
    std::uint32_t word = 0;
    for (const char c : digits) {
        int value = -1;
        if (c >= '0' && c <= '9') value = c - '0';
        if (c >= 'a' && c <= 'f') value = c - 'a' + 10;
        if (value < 0) return std::nullopt;
        word = word << 4 | static_cast<std::uint32_t>(value);
    }
    return word;
}

}  // namespace

std::string GhostTrackLine(const GhostTrack& track) {
    std::string line = std::string(kTrackStart) + std::to_string(track.pivot.size()) + " ";
    line.reserve(line.size() + track.pivot.size() * kDigitsPerPose);
    char word[9] = {};
    // The order w, x, y, z is the one in which FindGhostTrack hands the parts to the constructor.
    for (const rb::Quaternion& rotation : track.pivot)
        for (const float part : {rotation.w, rotation.x, rotation.y, rotation.z}) {
            std::snprintf(word, sizeof word, "%08x", static_cast<unsigned>(BitsOf(part)));
            line += word;
        }
    return line;
}

std::optional<GhostTrack> FindGhostTrack(std::string_view output, std::string& why) {
    // The tag counts only at the start of a line: at offset 0 or right after a line break, which
    // ++start steps over.
    std::size_t start = output.find(kTrackStart);
    if (start != 0) {
        start = output.find("\n" + std::string(kTrackStart));
        if (start == std::string_view::npos) {
            why = "it wrote no line \"ghost-track N ...\"";
            return std::nullopt;
        }
        ++start;
    }
    std::string_view line = output.substr(start + kTrackStart.size());
    const std::size_t end = line.find('\n');
    // GhostTrackLine adds no line break, so whoever prints its line must end it, as puts does.
    if (end == std::string_view::npos) {
        why = "its track line is cut short (no end of line)";
        return std::nullopt;
    }
    line = line.substr(0, end);
    const std::size_t space = line.find(' ');
    std::size_t count = 0;
    // Nine digits at most keep the count within 32 bits.
    if (space == std::string_view::npos || space == 0 || space > 9 ||
        !std::all_of(line.begin(), line.begin() + static_cast<std::ptrdiff_t>(space),
                     [](char c) { return c >= '0' && c <= '9'; })) {
        why = "its track line does not begin with the number of poses";
        return std::nullopt;
    }
    for (const char c : line.substr(0, space))
        count = count * 10 + static_cast<std::size_t>(c - '0');
    const std::string_view digits = line.substr(space + 1);
    // A count of 0 with no digits passes and gives an empty track, which the caller has to expect.
    if (digits.size() != count * kDigitsPerPose) {
        why = "its track holds another number of poses than it announces";
        return std::nullopt;
    }
    GhostTrack track;
    track.pivot.reserve(count);
    for (std::size_t pose = 0; pose < count; ++pose) {
        float parts[4] = {};
        for (std::size_t i = 0; i < 4; ++i) {
            // Part 1 of pose 2 starts at digit (2 * 4 + 1) * 8 = 72; the length check above keeps
            // each slice in range.
            const std::optional<std::uint32_t> word = HexWord(digits.substr((pose * 4 + i) * 8, 8));
            if (!word) {
                why = "a pose of its track is not hexadecimal digits";
                return std::nullopt;
            }
            parts[i] = FloatOf(*word);
        }
        track.pivot.emplace_back(parts[0], parts[1], parts[2], parts[3]);
    }
    return track;
}
