/*
 * Runs the solver on a level file as a background program and turns its printed output into an
 * answer or a reason for failure. Start checks the file, notes the limits an answer must respect
 * and launches the program. Poll is to be called repeatedly: when the program has ended, it has
 * Finish go through the output line by line with ParseSolverLine and settle on Done or Failed.
 * Cancel stops a running search.
 */
#include "editor/SolverChild.h"

#include <cmath>

#include "Script/Strutture/StrBersaglioExtensions.h"
#include "editor/LevelFile.h"
#include "levels/LevelCheck.h"
#include "platform/core/Numbers.h"
#include "platform/data/SavedFiles.h"

namespace rb {
namespace {

constexpr const char* kUnreadable = "the solver's answer could not be read";
// A smaller search than the campaign's (180 a round), the same on every machine: about 550 flights, a few
// seconds in the browser, where every flight is flown in the one worker.
constexpr const char* kProvePerRound = "24";

// The text after "key": up to the next ',' or '}' (or the closing quote, for a string).
std::optional<std::string> Field(const std::string& line, const std::string& key) {
    // A plain text search, not a JSON parser: it takes the first match, expects no space before
    // the colon and knows no escapes. From {"stars":2.5,"points":40} the key stars gives "2.5".
    const std::string tag = "\"" + key + "\":";
    std::size_t at = line.find(tag);
    if (at == std::string::npos) return std::nullopt;
    at += tag.size();
    // A quoted value is cut at its closing quote, because the commas between presses in "hold"
    // would otherwise end it early.
    if (at < line.size() && line[at] == '"') {
        std::size_t end = line.find('"', at + 1);
        if (end == std::string::npos) return std::nullopt;
        return line.substr(at + 1, end - at - 1);
    }
    std::size_t end = line.find_first_of(",}", at);
    if (end == std::string::npos) return std::nullopt;
    return line.substr(at, end - at);
}

std::optional<float> Within(const std::string& text, float low, float high) {
    std::optional<float> value = ParseFloat(text);
    // Both bounds are allowed. NaN compares false with everything and would slip past the range
    // tests, hence isfinite.
    if (!value || !std::isfinite(*value) || *value < low || *value > high) return std::nullopt;
    return value;
}

std::optional<std::int32_t> WholeWithin(const std::string& text, std::int32_t low, std::int32_t high) {
    std::optional<std::int32_t> value = StrBersaglioExtensions::ParseInteger(text);
    if (!value || *value < low || *value > high) return std::nullopt;
    return value;
}

// "a-b,c-d...": presses in order, each let go after it starts, the last by the end of the level's time.
bool HoldsFit(std::string_view holds, std::int32_t seconds) {
    // With 60 seconds, "0.5-1.2,2-3" passes: 2 is not before 1.2, and 3 is within the time. An
    // empty text passes too, as a flight without a press.
    float previousEnd = 0;
    while (!holds.empty()) {
        float from = 0, to = 0;
        std::size_t used = ReadFloat(holds, from);
        // ReadFloat's count is tested against the length before holds[used] is looked at, as the
        // text may end right after the number.
        if (used == 0 || used >= holds.size() || holds[used] != '-') return false;
        holds.remove_prefix(used + 1);
        used = ReadFloat(holds, to);
        if (used == 0) return false;
        holds.remove_prefix(used);
        // A press may start at the very moment the last one ended, so "1-2,2-3" is accepted;
        // "1-2,1.5-3" overlaps and "2-2" has no length, so both are refused.
        if (!std::isfinite(from) || !std::isfinite(to) || from < previousEnd || to <= from ||
            to > static_cast<float>(seconds))
            return false;
        previousEnd = to;
        if (holds.empty()) break;
        // A comma must be followed by another press, so "1-2," is refused.
        if (holds.front() != ',' || holds.size() == 1) return false;
        holds.remove_prefix(1);
    }
    return true;
}

}  // namespace

// Has three outcomes, which Finish tells apart: an answer; nullopt with error untouched, for a
// line that lacks one of the five keys and is no answer at all; nullopt with error set, for an
// answer whose values are malformed or outside the level's limits.
std::optional<SolverChild::Answer> ParseSolverLine(const std::string& line, const SolverChild::Limits& limits,
                                                   std::string& error) {
    auto landed = Field(line, "landed");
    auto stars = Field(line, "stars");
    auto points = Field(line, "points");
    auto forgiveness = Field(line, "forgiveness");
    auto holds = Field(line, "hold");
    if (!landed || !stars || !points || !forgiveness || !holds) return std::nullopt;
    SolverChild::Answer answer;
    auto starsRead = Within(*stars, 0, 3);
    auto pointsRead = WholeWithin(*points, 0, limits.maximumPoints);
    auto forgivenessRead = Within(*forgiveness, 0, 1);
    if ((*landed != "true" && *landed != "false") || !starsRead || !pointsRead || !forgivenessRead ||
        !HoldsFit(*holds, limits.seconds)) {
        error = kUnreadable;
        return std::nullopt;
    }
    answer.landed = *landed == "true";
    answer.stars = *starsRead;
    answer.points = *pointsRead;
    answer.forgiveness = *forgivenessRead;
    answer.holds = *holds;
    return answer;
}

// Stops a running search and clears the last result before anything can fail. On false, error
// holds the reason and no new search is running.
bool SolverChild::Start(const std::string& program, const std::string& levelFile, std::string& error) {
    Cancel();
    answer_.reset();
    failure_.clear();
    std::optional<std::string> text = ReadSavedFile(levelFile, kLevelFileLimit, error);
    if (!text) return false;
    std::optional<EditableLevel> level = ReadLevel(levelFile, *text, error);
    if (!level) return false;
    // The solver refuses such a file on its standard error, which is not read: the reason is told here.
    for (const LevelFinding& finding : CheckLevelFile(levelFile, *text)) {
        if (finding.severity != LevelFinding::Severity::Error) continue;
        error = FormatFinding(levelFile, finding);
        return false;
    }
    // Kept for Finish, which checks the points and the presses against this level once the output
    // is in.
    limits_ = {level->header._punteggioMassimo, level->header._tempo};
    if (!solver_.Start({program,
                        {levelFile, "--level", std::to_string(level->header._numero), "--json", "--no-verify",
                         "--per-round", kProvePerRound},
                        {levelFile}},
                       error))
        return false;
    state_ = State::Running;
    return true;
}

SolverChild::State SolverChild::Poll() {
    if (state_ != State::Running) {
        // A program stopped by Cancel still gets its polls, but its output is no longer turned
        // into an answer.
        solver_.Poll();
        return state_;
    }
    if (solver_.Poll() == BackgroundProgram::State::Ended) Finish();
    return state_;
}

// The last line that looks like an answer decides. If a good one is followed by an unreadable one,
// answer_ is emptied again and the search counts as failed; the other way round, the good one
// stands.
void SolverChild::Finish() {
    const std::string& text = solver_.output();
    std::string unreadable;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        // The last line may lack its newline; it then runs to the end of the text.
        if (end == std::string::npos) end = text.size();
        std::string error;
        auto answer = ParseSolverLine(text.substr(start, end - start), limits_, error);
        if (answer || !error.empty()) {
            answer_ = answer;
            unreadable = error;
        }
        start = end + 1;
    }
    if (answer_) {
        state_ = State::Done;
        return;
    }
    state_ = State::Failed;
    if (!unreadable.empty()) {
        failure_ = unreadable;
        return;
    }
    // With no answer line at all, the first line the solver printed serves as the reason.
    const std::string first = text.substr(0, text.find('\n'));
    if (!first.empty()) {
        failure_ = first;
        return;
    }
    // 127 is the status a shell gives when it cannot find the command.
    failure_ = solver_.exitStatus() == 127 ? "the solver could not be started"
                                           : "the solver ended without an answer";
    if (!solver_.endReason().empty()) failure_ += ": " + solver_.endReason();
}

void SolverChild::Cancel() {
    // Leaves a finished search alone, so a Done or Failed result survives a late call.
    if (state_ != State::Running) return;
    solver_.Stop();
    state_ = State::Cancelled;
}

}  // namespace rb
