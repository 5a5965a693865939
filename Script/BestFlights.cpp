#include "Script/BestFlights.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <utility>
#include <vector>

#include "platform/data/SavedFiles.h"

namespace {

// Every level of a campaign and of the player's own with room to spare.
constexpr std::size_t kFileLimit = 1 << 20;

struct Kept {
    std::string path;
    std::vector<BestFlight> flights;  // in the order of their levels
};

Kept& Store() {
    static Kept kept;
    return kept;
}

// "LEVEL STARS POINTS STEPS CODE".
std::optional<BestFlight> ReadLine(const std::string& line, std::string& why) {
    const char* at = line.c_str();
    long numbers[4] = {};
    for (long& number : numbers) {
        char* end = nullptr;
        number = std::strtol(at, &end, 10);
        if (end == at || *end != ' ' || number < 0 || number > INT32_MAX) {
            why = "expects LEVEL STARS POINTS STEPS CODE";
            return std::nullopt;
        }
        at = end + 1;
    }
    std::optional<Replay> replay = DecodeReplay(at, why);
    if (!replay) return std::nullopt;
    if (replay->level != numbers[0]) {
        why = "the replay is of level " + std::to_string(replay->level);
        return std::nullopt;
    }
    return BestFlight{.stars = static_cast<std::int32_t>(numbers[1]),
                      .points = static_cast<std::int32_t>(numbers[2]),
                      .steps = static_cast<std::uint32_t>(numbers[3]),
                      .replay = *std::move(replay)};
}

// More stars than `kept`, or as many and more points.
bool Betters(const BestFlight& flight, const BestFlight* kept) {
    return !kept || flight.stars > kept->stars ||
           (flight.stars == kept->stars && flight.points > kept->points);
}

const BestFlight* KeptOf(std::int32_t level) {
    for (const BestFlight& flight : Store().flights)
        if (flight.replay.level == level) return &flight;
    return nullptr;
}

// In the place of its level's.
void Keep(BestFlight flight) {
    std::vector<BestFlight>& flights = Store().flights;
    auto at = std::find_if(flights.begin(), flights.end(),
                           [&](const BestFlight& kept) { return kept.replay.level >= flight.replay.level; });
    if (at != flights.end() && at->replay.level == flight.replay.level)
        *at = std::move(flight);
    else
        flights.insert(at, std::move(flight));
}

// Each flight of the file that betters the one kept of its level is kept instead. A line that cannot be
// read is dropped with its place. False, with `error` set, when the file is there but cannot be read.
bool MergeFile(const std::string& path, std::string& error) {
    const rb::FileContents file = rb::ReadWholeFile(path, kFileLimit);
    if (file.outcome == rb::FileContents::Outcome::Missing) return true;
    if (file.outcome != rb::FileContents::Outcome::Read) {
        error = file.error;
        return false;
    }
    std::size_t start = 0;
    for (int number = 1; start < file.bytes.size(); ++number) {
        const std::size_t end = std::min(file.bytes.find('\n', start), file.bytes.size());
        const std::string line = file.bytes.substr(start, end - start);
        start = end + 1;
        if (line.empty()) continue;
        std::string why;
        std::optional<BestFlight> flight = ReadLine(line, why);
        if (!flight) {
            std::fprintf(stderr, "%s:%d: a best flight is dropped: %s\n", path.c_str(), number, why.c_str());
            continue;
        }
        if (Betters(*flight, KeptOf(flight->replay.level))) Keep(*std::move(flight));
    }
    return true;
}

// Under the file's lock, what other programs saved there since is merged in first, so that the file
// keeps the best of each level whoever wrote it last.
void Write() {
    const Kept& kept = Store();
    if (kept.path.empty()) return;
    std::string error;
    const rb::SaveLock lock(kept.path, error);
    if (!lock.held() || !MergeFile(kept.path, error)) {
        std::fprintf(stderr, "%s: the best flights are not saved: %s\n", kept.path.c_str(), error.c_str());
        return;
    }
    std::string text;
    for (const BestFlight& flight : kept.flights)
        text += std::to_string(flight.replay.level) + " " + std::to_string(flight.stars) + " " +
                std::to_string(flight.points) + " " + std::to_string(flight.steps) + " " +
                EncodeReplay(flight.replay) + "\n";
    if (!rb::ReplaceFileAtomically(kept.path, text, error))
        std::fprintf(stderr, "rotorbit: the best flights are not saved: %s\n", error.c_str());
}

}  // namespace

void BestFlights::UseFile(std::string path) {
    Store() = {std::move(path), {}};
    Reload();
}

void BestFlights::Reload() {
    const std::string& path = Store().path;
    std::string error;
    if (!path.empty() && !MergeFile(path, error))
        std::fprintf(stderr, "%s: the best flights are not read: %s\n", path.c_str(), error.c_str());
}

const BestFlight* BestFlights::Of(std::int32_t level) {
    return KeptOf(level);
}

bool BestFlights::Offer(const BestFlight& flight) {
    if (!Betters(flight, KeptOf(flight.replay.level))) return false;
    Keep(flight);
    Write();
    const BestFlight* kept = KeptOf(flight.replay.level);
    return kept && kept->replay == flight.replay;
}

void BestFlights::Reset() {
    Store() = {};
}
