/*
 * Runs the solver in the background and turns its text output into one answer or one failure
 * message. Start launches it, and Poll, called each frame, passes control to Finish once the
 * program has ended. Finish parses the collected output line by line, so Done and Failed are both
 * decided there, while Cancel leaves the Running state by itself and parses nothing.
 */
#include "editor/SolverChild.h"

#include <cstdlib>

namespace rb {
namespace {

// The text after "key": up to the next ',' or '}' (or the closing quote, for a string).
std::optional<std::string> Field(const std::string& line, const std::string& key) {
    // The value is taken from right after the colon, so the JSON must be compact: with a space
    // there, landed would read as " true" and not equal "true".
    const std::string tag = "\"" + key + "\":";
    std::size_t at = line.find(tag);
    if (at == std::string::npos) return std::nullopt;
    at += tag.size();
    if (at < line.size() && line[at] == '"') {
        std::size_t end = line.find('"', at + 1);
        if (end == std::string::npos) return std::nullopt;
        return line.substr(at + 1, end - at - 1);
    }
    std::size_t end = line.find_first_of(",}", at);
    if (end == std::string::npos) return std::nullopt;
    return line.substr(at, end - at);
}

}  // namespace

std::optional<SolverChild::Answer> ParseSolverLine(const std::string& line) {
    auto landed = Field(line, "landed");
    auto stars = Field(line, "stars");
    auto points = Field(line, "points");
    auto forgiveness = Field(line, "forgiveness");
    auto holds = Field(line, "hold");
    // A line counts as an answer with all five fields present, which lets Finish try every output
    // line, messages included.
    if (!landed || !stars || !points || !forgiveness || !holds) return std::nullopt;
    SolverChild::Answer answer;
    answer.landed = *landed == "true";
    answer.stars = std::strtof(stars->c_str(), nullptr);
    answer.points = std::atoi(points->c_str());
    answer.forgiveness = std::strtof(forgiveness->c_str(), nullptr);
    answer.holds = *holds;
    return answer;
}

bool SolverChild::Start(const std::string& program, const std::string& levelFile, int level,
                        std::string& error) {
    // A run still going is stopped first. The old answer has to go too, since Finish takes a set
    // answer_ as success.
    Cancel();
    answer_.reset();
    failure_.clear();
    if (!solver_.Start(
            {program, {levelFile, "--level", std::to_string(level), "--json", "--no-verify"}, {levelFile}},
            error))
        return false;
    state_ = State::Running;
    return true;
}

SolverChild::State SolverChild::Poll() {
    // Finish always leaves Running, so it runs once per start and later polls just return the
    // state.
    if (state_ == State::Running && solver_.Poll() == BackgroundProgram::State::Ended) Finish();
    return state_;
}

void SolverChild::Finish() {
    const std::string& text = solver_.output();
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        // The last line may lack its newline; it then runs to the end of the text.
        if (end == std::string::npos) end = text.size();
        // A later answer line replaces an earlier one, and lines that don't parse leave it alone.
        if (auto answer = ParseSolverLine(text.substr(start, end - start))) answer_ = answer;
        start = end + 1;
    }
    if (answer_) {
        state_ = State::Done;
        return;
    }
    state_ = State::Failed;
    const std::string first = text.substr(0, text.find('\n'));
    if (!first.empty()) {
        failure_ = first;
        return;
    }
    // 127 is the status a shell gives for a command it could not find.
    failure_ = solver_.exitStatus() == 127 ? "the solver could not be started"
                                           : "the solver ended without an answer";
    if (!solver_.endReason().empty()) failure_ += ": " + solver_.endReason();
}

void SolverChild::Cancel() {
    // A finished run keeps its state, so cancelling after Done does not lose the answer.
    if (state_ != State::Running) return;
    solver_.Stop();
    state_ = State::Cancelled;
}

}  // namespace rb
