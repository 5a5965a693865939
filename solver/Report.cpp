/*
 * Turns the solver's result for each level, with the human pilot's figures where a report holds
 * them, into plain text, a JSON line, a Markdown page and a list of playtest flights. ReportText
 * and ReportJsonLine hand their text back to the caller, while WriteMarkdown and WritePlaytests
 * build a whole file in memory and pass it to WriteText. LevelComments works the other way,
 * reading the level XML for each level's number and comment. Nothing is kept between calls, but
 * WriteMarkdown needs its reports in ascending level order, since new kinds and neighbouring hard
 * levels are found in one pass.
 */
#include "solver/Report.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "platform/core/Numbers.h"
#include "platform/data/Xml.h"

namespace rb {
namespace {

// The whole of `text` into the file at `path`, replacing it; a file that cannot be written is left.
void WriteText(const std::string& path, const std::string& text) {
    // Opening with "w" empties the file before anything is written. Callers get no sign of a
    // failure, as the function returns nothing.
    std::FILE* file = std::fopen(path.c_str(), "w");
    if (!file) return;
    std::fwrite(text.data(), 1, text.size(), file);
    std::fclose(file);
}

// printf's text of the format and its values.
template <class... Values>
std::string Printed(const char* format, Values... values) {
    // snprintf cuts the text at 1023 characters and still ends it with a zero, so only short lines
    // go through here; the hold schedules, whose length has no fixed bound, are appended with +
    // instead. The values pass through C varargs, so a std::string has to be given as its c_str().
    char text[1024];
    std::snprintf(text, sizeof text, format, values...);
    return text;
}

// What the human pilot's figures say of the campaign as a whole: its lowest shares of landings and of
// three stars, and the hard levels, which should each stand between easier ones.
std::string CampaignShape(const std::vector<LevelReport>& reports) {
    // A level landed in exactly 80 % of its flights is not hard: 0.8 stored as a float is slightly
    // above this double, so the >= test below passes. The sentences at the end spell out 80 %, so
    // they have to change with this value.
    constexpr double kHard = 0.8;
    // Each minimum starts at 1, the largest a share can be, so a group with no level in the
    // reports reads as 100 %.
    float firstThree = 1, firstTen = 1, every = 1, threeStars = 1;
    std::vector<int> hard;
    std::string hardList, sideBySide;
    for (const LevelReport& r : reports) {
        if (!r.human) continue;
        const int level = r.solution.level;
        // The groups nest: level 2 counts towards all three landing minimums, level 7 towards the
        // last two and level 12 towards the last alone.
        if (level <= 3) firstThree = std::min(firstThree, r.human->landed);
        if (level <= 10) firstTen = std::min(firstTen, r.human->landed);
        every = std::min(every, r.human->landed);
        threeStars = std::min(threeStars, r.human->threeStars);
        if (r.human->landed >= kHard) continue;
        // Only the last hard level is compared, before the current one is added, so neighbours are
        // found only when levels come in ascending order. Hard levels 4, 5 and 6 give "4 and 5, 5
        // and 6".
        if (!hard.empty() && hard.back() == level - 1)
            sideBySide += (sideBySide.empty() ? "" : ", ") + std::to_string(level - 1) + " and " +
                          std::to_string(level);
        hard.push_back(level);
        hardList += (hardList.empty() ? "" : ", ") + std::to_string(level) + " (" +
                    FormatFixed(100 * r.human->landed, 0) + " %)";
    }
    std::string out = "The person lands at least " + FormatFixed(100 * firstThree, 0) +
                      " % of its flights on each of levels 1 to 3, " + FormatFixed(100 * firstTen, 0) +
                      " % on each of levels 1 to 10 and " + FormatFixed(100 * every, 0) +
                      " % on every level, and it lands with three stars in at least " +
                      FormatFixed(100 * threeStars, 0) + " % of its flights on every level. ";
    if (hard.empty()) return out + "No level is hard (landed in fewer than 80 % of its flights).\n";
    out += "The hard levels, landed in fewer than 80 % of its flights: " + hardList + "; ";
    out += sideBySide.empty() ? std::string("none stands beside another.\n")
                              : "side by side: " + sideBySide + ".\n";
    return out;
}

}  // namespace

// Gives one pair of number and comment for each child of the root, in document order, whatever
// that child is: one without a number or a comment still yields 0 or an empty string. Text that
// does not parse gives an empty list, and the parser's error is not passed on.
std::vector<std::pair<int, std::string>> LevelComments(const std::string& file, const std::string& text) {
    std::vector<std::pair<int, std::string>> comments;
    XmlError error;
    std::optional<XmlDocument> document = XmlDocument::Parse(text, file, error);
    if (!document) return comments;
    for (const XmlNode& livello : document->root().children()) {
        std::string comment;
        int number = 0;
        for (const XmlNode& child : livello.children()) {
            // The first comment with any text wins, and later ones inside the same level are
            // ignored.
            if (child.kind() == XmlNode::Kind::Comment && comment.empty()) comment = child.collapsedText();
            // The last such element decides the number, and atoi turns text that does not start
            // with a number into 0.
            if (child.kind() == XmlNode::Kind::Element && child.name() == "numerolivello")
                number = std::atoi(child.text().c_str());
        }
        comments.emplace_back(number, comment);
    }
    return comments;
}

// Puts the human pilot's lines first, then the solver's, then errors and warnings, each on a line
// of its own ending in a newline, so the texts of several levels can simply be joined.
std::string ReportText(const LevelReport& r) {
    const LevelSolution& s = r.solution;
    std::string text;
    if (r.human) {
        const HumanFigures& h = *r.human;
        text += Printed(
            "level %d, human pilot: %.0f %% of %d flights land, %.0f / %.0f / %.0f %% with 1 / 2 / 3 stars, "
            "%.1f s left (%s; %d flights)\n",
            s.level, 100 * h.landed, h.flights, 100 * h.oneStar, 100 * h.twoStars, 100 * h.threeStars,
            h.timeLeft, DescribeIntentions(h.intentions).c_str(), h.flown);
        text += "  e.g. --hold " + FormatHolds(h.example) + "\n";
        // When the human pilot has figures and the solver has neither a landing nor errors, the
        // text ends here, without the no-landing line or the warnings.
        if (!s.landed && r.errors.empty()) return text;
    }
    if (!s.landed) {
        text += Printed("level %d: no landing with a star found (%d flights)\n", s.level, s.flights);
    } else {
        // Stars appear twice, whole and unrounded: 2.75 prints as "2 stars (2.75)". The remark
        // about reproduction needs a value that is present and false; an unset one adds nothing.
        // The temporary strings behind c_str() live until the whole statement ends, so they
        // outlast the call to Printed.
        text += Printed(
            "level %d: %d stars (%s), %d of %d points (minimum %d), %s of %d s left, forgiveness "
            "%s, %d flights%s\n",
            s.level, static_cast<int>(std::floor(s.stars)), FormatFixed(s.stars, 2).c_str(), s.points,
            s.maximum, s.minimum, FormatFixed(s.timeLeft, 1).c_str(), s.time,
            FormatFixed(s.forgiveness, 2).c_str(), s.flights,
            r.reproduced && !*r.reproduced ? ", NOT REPRODUCED by the program" : "");
        text += "  --hold " + FormatHolds(s.holds) + "\n";
    }
    for (const std::string& e : r.errors)
        text += "  error: " + e + "\n";
    for (const std::string& w : r.warnings)
        text += "  warning: " + w + "\n";
    return text;
}

// Extends the object from SolutionJson, so a key added there appears here too.
std::string ReportJsonLine(const LevelReport& r) {
    JsonObject line = SolutionJson(r.solution);
    // Unset is written as null rather than left out, which keeps it apart from false and gives
    // every line the same keys.
    if (r.reproduced)
        line.Add("reproduced", *r.reproduced);
    else
        line.AddNull("reproduced");
    if (r.human)
        line.Add("human", HumanJson(*r.human));
    else
        line.AddNull("human");
    return line.Add("flights", r.solution.flights)
        .Add("teaches", r.teaches)
        .Add("kinds", r.kinds)
        .Add("errors", r.errors)
        .Add("warnings", r.warnings)
        .Text();
}

void WriteMarkdown(const std::string& path, const std::string& file,
                   const std::vector<LevelReport>& reports) {
    // The first report decides whether the page has the human pilot's columns, while each row
    // below looks at its own report. The reports must therefore all have human figures or all lack
    // them, or rows and header would differ in width.
    const bool human = !reports.empty() && reports.front().human;
    std::string out =
        "# The levels\n\n"
        "Made by `make levels-doc` (`build/levelsolve " +
        file +
        " --pilot both --markdown docs/levels.md`) from the level file: what each level asks of the "
        "player (the "
        "comment at its top), the kinds of target it brings in (those no level before it has) and all "
        "the kinds in it, its minimum and maximum points and its time, "
        "and the best landing the solver found flying it in the game itself: stars (unrounded), points, "
        "seconds left, and the forgiveness, the share of schedules made by moving each press of the "
        "best one by up to 0.1 s either way that still land with a star.\n\n";
    if (human) {
        // The description quotes the default traits, so its numbers follow the struct's defaults
        // and fit only flights made with those.
        const HumanPilotTraits traits;
        out += "Beside them, the human pilot (`--pilot human`, solver/HumanPilot.h), flown " +
               std::to_string(reports.front().human->flights) +
               " times on each level with different seeds for its errors: the share of its flights that "
               "land, the shares that land with one, two and three stars, and its mean time left when it "
               "lands. It flies as a person does, from what the main camera shows: the helicopter's height "
               "and speed, the targets in view and whether they are lit, enemies or shown, the pad and the "
               "clock. It aims at a height for the first target ahead that matters: touching one it goes "
               "for (closing on it at its cruising tilt until " +
               FormatFixed(traits.diveSeconds, 0) +
               " s of flight from it), over or under one that would push it back, wreck it or take points "
               "back (a lit pole that stays lit it leaves alone), keeping that height for the targets it "
               "reaches within " +
               FormatFixed(traits.lookAhead, 1) +
               " s after; once the pad is lit it lets go where the coast stops on it, pressing again "
               "when it sees it will stop short. Targets it missed it goes round for while the clock allows "
               "at the pace it has flown (with " +
               FormatFixed(traits.reserveSeconds, 0) +
               " s to spare), and it hurries when the clock is short. It knows how its helicopter coasts but "
               "nothing of when a pole turns enemy or a bonus comes. Each press and release lands " +
               FormatFixed(traits.latency, 2) + " s after what it saw, moved by a Gaussian error of σ = " +
               FormatFixed(traits.timingError, 2) + " s, and lasts at least " +
               FormatFixed(traits.shortestPress, 1) + " s; it acts when the tilt leaves a band of ±" +
               FormatFixed(traits.tiltBand, 1) + " degrees round its aim and keeps " +
               FormatFixed(traits.clearance, 1) +
               " world units from what it passes. These are fixed for the whole campaign; for each level "
               "the solver chooses only its intentions (its cruising tilt, whether it goes round again, "
               "which targets it does not go for), the ones worth most to a player who means to master the "
               "level (a landing, its stars and the third star once more) over a first series of flights, "
               "given in the last column.\n\n";
    }
    // Header, separator and rows must agree in their number of cells: 11, or 15 with the human
    // pilot's four.
    out += "| Level | What it asks | New | Kinds | Min | Max | Time | Stars | Points | Left | Forgiveness |";
    if (human) out += " Person lands | 1 / 2 / 3 stars | Person left | Intentions |";
    out += std::string("\n|---|---|---|---|---|---|---|---|---|---|---|") +
           (human ? "---|---|---|---|" : "") + "\n";
    // Kinds met so far, kept across the rows. If the first level has A and B and the second B and
    // C, the second row's New cell holds only C.
    std::set<std::string> met;
    for (const LevelReport& r : reports) {
        const LevelSolution& s = r.solution;
        std::string kinds, brought;
        for (const std::string& k : r.kinds) {
            kinds += (kinds.empty() ? "" : ", ") + k;
            // insert reports true only when the kind was not yet in the set, so a kind is listed
            // as new once in the whole table.
            if (met.insert(k).second) brought += (brought.empty() ? "" : ", ") + k;
        }
        // The comment and the kinds go in as they stand, so they must hold no | or line break,
        // which would split the row.
        out += "| " + std::to_string(s.level) + " | " + r.teaches + " | " + brought + " | " + kinds + " | " +
               std::to_string(s.minimum) + " | " + std::to_string(s.maximum) + " | " +
               std::to_string(s.time) + " | " +
               (s.landed ? FormatFixed(s.stars, 2) : std::string("not landed")) + " | " +
               std::to_string(s.points) + " | " + FormatFixed(s.timeLeft, 1) + " | " +
               FormatFixed(s.forgiveness, 2) + " |";
        if (const std::optional<HumanFigures>& h = r.human)
            out += " " + FormatFixed(100 * h->landed, 0) + " % | " + FormatFixed(100 * h->oneStar, 0) +
                   " / " + FormatFixed(100 * h->twoStars, 0) + " / " + FormatFixed(100 * h->threeStars, 0) +
                   " % | " + FormatFixed(h->timeLeft, 1) + " | " + DescribeIntentions(h->intentions) + " |";
        out += "\n";
    }
    // The extra newline leaves a blank line after the last row; without it Markdown would take the
    // paragraph for another row of the table.
    if (human) out += "\n" + CampaignShape(reports);
    WriteText(path, out);
}

// The playtests' schedules: CI flies each with the program and checks the landing and the stars.
void WritePlaytests(const std::string& path, const std::vector<LevelReport>& reports) {
    std::string out = "# Made by make levels-doc: the solver's best schedule of every shipped level.\n";
    for (const LevelReport& r : reports) {
        const LevelSolution& s = r.solution;
        // A level without a landing has no schedule to replay, so it gets no entry.
        if (!s.landed) continue;
        // The stars are rounded down to the whole ones expected of the flight: level 3 with 2.75
        // stars begins "rotorbit_flight(level_3 3 2", with the quoted holds on the next line.
        out += "\n# " + std::to_string(s.points) + " points, " + FormatFixed(s.timeLeft, 1) +
               " s left, forgiveness " + FormatFixed(s.forgiveness, 2) + "\nrotorbit_flight(level_" +
               std::to_string(s.level) + " " + std::to_string(s.level) + " " +
               std::to_string(int(std::floor(s.stars))) + "\n  \"" + FormatHolds(s.holds) + "\")\n";
    }
    WriteText(path, out);
}

// Shares stay between 0 and 1 here, with three decimals, unlike the percentages of the text and
// the table. The example flight's holds and the count of all flights flown are left out.
JsonObject HumanJson(const HumanFigures& figures) {
    JsonObject human;
    human.Add("flights", figures.flights)
        .AddFixed("landed", figures.landed, 3)
        .AddFixed("one_star", figures.oneStar, 3)
        .AddFixed("two_stars", figures.twoStars, 3)
        .AddFixed("three_stars", figures.threeStars, 3)
        .AddFixed("time_left", figures.timeLeft, 2)
        .Add("intentions", DescribeIntentions(figures.intentions));
    return human;
}

// Carries the unrounded stars beside the whole ones, so 2.75 gives 2.75 as stars and 2 as
// saved_stars. The solver's flight count is not included; ReportJsonLine adds it.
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
