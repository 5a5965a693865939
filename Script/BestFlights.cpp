#include "Script/BestFlights.h"

#include <cstdio>
#include <map>
#include <sstream>
#include <utility>

#include "platform/data/SavedFiles.h"

namespace {

// Every level of a campaign and of the player's own with room to spare.
constexpr std::size_t kFileLimit = 1 << 20;

struct Kept {
    std::string path;
    std::map<std::int32_t, BestFlight> flights;
};

Kept& Store() {
    static Kept kept;
    return kept;
}

std::optional<BestFlight> ReadLine(const std::string& line, std::string& why) {
    std::istringstream in(line);
    std::int32_t level = 0;
    BestFlight flight;
    std::string code, extra;
    if (!(in >> level >> flight.stars >> flight.points >> flight.steps >> code) || (in >> extra)) {
        why = "expects LEVEL STARS POINTS STEPS CODE";
        return std::nullopt;
    }
    std::optional<Replay> replay = DecodeReplay(code, why);
    if (!replay) return std::nullopt;
    if (replay->level != level) {
        why = "the replay is of level " + std::to_string(replay->level);
        return std::nullopt;
    }
    flight.replay = *std::move(replay);
    return flight;
}

void Write() {
    const Kept& kept = Store();
    if (kept.path.empty()) return;
    std::string text;
    for (const auto& [level, flight] : kept.flights)
        text += std::to_string(level) + " " + std::to_string(flight.stars) + " " +
                std::to_string(flight.points) + " " + std::to_string(flight.steps) + " " +
                EncodeReplay(flight.replay) + "\n";
    std::string error;
    if (!rb::ReplaceFileAtomically(kept.path, text, error))
        std::fprintf(stderr, "rotorbit: the best flights are not saved: %s\n", error.c_str());
}

}  // namespace

void BestFlights::UseFile(std::string path) {
    Kept& kept = Store();
    kept = {std::move(path), {}};
    if (kept.path.empty()) return;
    const rb::FileContents file = rb::ReadWholeFile(kept.path, kFileLimit);
    if (file.outcome != rb::FileContents::Outcome::Read) {
        if (file.outcome != rb::FileContents::Outcome::Missing)
            std::fprintf(stderr, "%s: the best flights are not read: %s\n", kept.path.c_str(),
                         file.error.c_str());
        return;
    }
    std::istringstream lines(file.bytes);
    std::string line;
    for (int number = 1; std::getline(lines, line); ++number) {
        if (line.empty()) continue;
        std::string why;
        std::optional<BestFlight> flight = ReadLine(line, why);
        if (!flight) {
            std::fprintf(stderr, "%s:%d: a best flight is dropped: %s\n", kept.path.c_str(), number,
                         why.c_str());
            continue;
        }
        const std::int32_t level = flight->replay.level;
        kept.flights[level] = *std::move(flight);
    }
}

const BestFlight* BestFlights::Of(std::int32_t level) {
    const auto found = Store().flights.find(level);
    return found == Store().flights.end() ? nullptr : &found->second;
}

bool BestFlights::Offer(const BestFlight& flight) {
    if (const BestFlight* kept = Of(flight.replay.level);
        kept &&
        (flight.stars < kept->stars || (flight.stars == kept->stars && flight.points <= kept->points)))
        return false;
    Store().flights[flight.replay.level] = flight;
    Write();
    return true;
}

void BestFlights::Reset() {
    Store() = {};
}
