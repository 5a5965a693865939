#include "solver/Report.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "platform/data/Xml.h"

namespace rb {
namespace {

std::string Collapse(const std::string& text) {
    std::string out;
    bool space = false;
    for (char c : text) {
        if (c == ' ' || c == '\n' || c == '\t' || c == '\r') {
            space = !out.empty();
            continue;
        }
        if (space) out += ' ';
        space = false;
        out += c;
    }
    return out;
}

// printf's text of the format and its values.
template <class... Values>
std::string Printed(const char* format, Values... values) {
    char text[1024];
    std::snprintf(text, sizeof text, format, values...);
    return text;
}

}  // namespace

std::vector<std::pair<int, std::string>> LevelComments(const std::string& file, const std::string& text) {
    std::vector<std::pair<int, std::string>> comments;
    XmlError error;
    std::optional<XmlDocument> document = XmlDocument::Parse(text, file, error);
    if (!document) return comments;
    for (const XmlNode& livello : document->root().children()) {
        std::string comment;
        int number = 0;
        for (const XmlNode& child : livello.children()) {
            if (child.kind() == XmlNode::Kind::Comment && comment.empty()) comment = Collapse(child.text());
            if (child.kind() == XmlNode::Kind::Element && child.name() == "numerolivello")
                number = std::atoi(child.text().c_str());
        }
        comments.emplace_back(number, comment);
    }
    return comments;
}

std::string ReportText(const LevelReport& r) {
    const LevelSolution& s = r.solution;
    std::string text;
    if (!s.landed) {
        text += Printed("level %d: no landing with a star found (%d flights)\n", s.level, s.flights);
    } else {
        text += Printed(
            "level %d: %d stars (%.2f), %d of %d points (minimum %d), %.1f of %d s left, forgiveness %.2f, "
            "%d flights%s\n",
            s.level, static_cast<int>(std::floor(s.stars)), s.stars, s.points, s.maximum, s.minimum,
            s.timeLeft, s.time, s.forgiveness, s.flights,
            r.reproduced && !*r.reproduced ? ", NOT REPRODUCED by the program" : "");
        text += "  --hold " + FormatHolds(s.holds) + "\n";
    }
    for (const std::string& e : r.errors)
        text += "  error: " + e + "\n";
    for (const std::string& w : r.warnings)
        text += "  warning: " + w + "\n";
    return text;
}

std::string ReportJsonLine(const LevelReport& r) {
    JsonObject line = SolutionJson(r.solution);
    if (r.reproduced)
        line.Add("reproduced", *r.reproduced);
    else
        line.AddNull("reproduced");
    return line.Add("flights", r.solution.flights)
        .Add("teaches", r.teaches)
        .Add("kinds", r.kinds)
        .Add("errors", r.errors)
        .Add("warnings", r.warnings)
        .Text();
}

void WriteMarkdown(const std::string& path, const std::string& file,
                   const std::vector<LevelReport>& reports) {
    std::ofstream out(path);
    out << "# The levels\n\n"
           "Made by `make levels-doc` (`build/levelsolve "
        << file
        << " --markdown docs/levels.md`) from the level file: what each level asks of the player (the "
           "comment at its top), the kinds of target in it, its minimum and maximum points and its time, "
           "and the best landing the solver found flying it in the game itself: stars (unrounded), points, "
           "seconds left, and the forgiveness, the share of schedules made by moving each press of the "
           "best one by up to 0.1 s either way that still land with a star.\n\n"
           "| Level | What it asks | Kinds | Min | Max | Time | Stars | Points | Left | Forgiveness |\n"
           "|---|---|---|---|---|---|---|---|---|---|\n";
    for (const LevelReport& r : reports) {
        const LevelSolution& s = r.solution;
        std::string kinds;
        for (const std::string& k : r.kinds)
            kinds += (kinds.empty() ? "" : ", ") + k;
        out << "| " << s.level << " | " << r.teaches << " | " << kinds << " | " << s.minimum << " | "
            << s.maximum << " | " << s.time << " | "
            << (s.landed ? Decimals(s.stars, 2) : std::string("not landed")) << " | " << s.points << " | "
            << Decimals(s.timeLeft, 1) << " | " << Decimals(s.forgiveness, 2) << " |\n";
    }
}

// The playtests' schedules: CI flies each with the program and checks the landing and the stars.
void WritePlaytests(const std::string& path, const std::vector<LevelReport>& reports) {
    std::ofstream out(path);
    out << "# Made by make levels-doc: the solver's best schedule of every shipped level.\n";
    for (const LevelReport& r : reports) {
        const LevelSolution& s = r.solution;
        if (!s.landed) continue;
        out << "\n# " << s.points << " points, " << Decimals(s.timeLeft, 1) << " s left, forgiveness "
            << Decimals(s.forgiveness, 2) << "\nrotorbit_flight(level_" << s.level << " " << s.level << " "
            << int(std::floor(s.stars)) << "\n  \"" << FormatHolds(s.holds) << "\")\n";
    }
}

std::string Decimals(double value, int decimals) {
    char text[32];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    return text;
}

JsonObject SolutionJson(const LevelSolution& s) {
    JsonObject solution;
    solution.Add("level", s.level)
        .Add("landed", s.landed)
        .AddFixed("stars", s.stars, 4)
        .Add("saved_stars", static_cast<std::int32_t>(std::floor(s.stars)))
        .Add("points", s.points)
        .Add("minimum", s.minimum)
        .Add("maximum", s.maximum)
        .Add("time", s.time)
        .AddFixed("time_left", s.timeLeft, 2)
        .Add("hold", FormatHolds(s.holds))
        .AddFixed("forgiveness", s.forgiveness, 2);
    return solution;
}

}  // namespace rb
