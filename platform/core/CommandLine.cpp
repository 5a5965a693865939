/*
 * Matches the words of a command line against tables of options and positionals filled in
 * beforehand, and hands each value to the callback stored with its entry. Registering only appends
 * to those tables; Parse then walks argv once and looks names up in them. A failure travels as
 * text: a callback's non-empty answer, or a reason made up in Parse, goes through Refuse into
 * refusal_ and ends the walk. Callbacks run during the walk, so values taken before a refusal stay
 * taken.
 */
#include "platform/core/CommandLine.h"

#include <algorithm>

namespace rb {

namespace {

constexpr std::size_t kHelpColumn = 30;

// Keeps at least two spaces before the help. A `left` of 26 characters makes a line of 28 and is
// padded to 30; one of 27 makes 29, fails the test, and its help starts on the next line at the
// same column.
std::string UsageLine(std::string_view left, std::string_view help) {
    std::string line = "  " + std::string(left);
    line += line.size() + 1 < kHelpColumn ? std::string(kHelpColumn - line.size(), ' ')
                                          : "\n" + std::string(kHelpColumn, ' ');
    return line + std::string(help) + "\n";
}

// Holds a reference, so the string must outlive every Parse that may write to it.
CommandLine::Take Keep(std::string& into) {
    return [&into](const std::string& value) {
        into = value;
        return std::string();
    };
}

}  // namespace

CommandLine::CommandLine(std::string usage, std::string description)
    : usage_(std::move(usage)), description_(std::move(description)) {}

// The empty valueName is what marks the entry as a flag for Parse and Usage; the wrapper ignores
// the value and cannot refuse.
void CommandLine::Flag(std::string name, std::string help, std::function<void()> set) {
    options_.push_back({.name = std::move(name),
                        .help = std::move(help),
                        .take = [set = std::move(set)](const std::string&) {
                            set();
                            return std::string();
                        }});
}

void CommandLine::Value(std::string name, std::string valueName, std::string help, Take take,
                        bool repeatable) {
    options_.push_back({.name = std::move(name),
                        .valueName = std::move(valueName),
                        .help = std::move(help),
                        .take = std::move(take),
                        .repeatable = repeatable});
}

void CommandLine::Value(std::string name, std::string valueName, std::string help, std::string& into) {
    Value(std::move(name), std::move(valueName), std::move(help), Keep(into));
}

void CommandLine::Positional(std::string valueName, std::string help, Take take) {
    positionals_.push_back(
        {.valueName = std::move(valueName), .help = std::move(help), .take = std::move(take)});
}

void CommandLine::Positional(std::string valueName, std::string help, std::string& into) {
    Positional(std::move(valueName), std::move(help), Keep(into));
}

void CommandLine::Excludes(std::string first, std::string second) {
    exclusions_.emplace_back(std::move(first), std::move(second));
}

// The pointer goes into options_, so adding another option may invalidate it.
CommandLine::Option* CommandLine::Find(std::string_view name) {
    const auto found = std::find_if(options_.begin(), options_.end(),
                                    [name](const Option& option) { return option.name == name; });
    return found == options_.end() ? nullptr : &*found;
}

bool CommandLine::Given(std::string_view name) const {
    return std::any_of(options_.begin(), options_.end(),
                       [name](const Option& option) { return option.name == name && option.given; });
}

CommandLine::Outcome CommandLine::Refuse(std::string reason) {
    refusal_ = std::move(reason);
    return Outcome::Refused;
}

// Serves one run per object, since the `given` marks set here are not cleared again.
CommandLine::Outcome CommandLine::Parse(int argc, const char* const* argv) {
    std::size_t positional = 0;
    for (int i = 1; i < argc; ++i) {
        const std::string word = argv[i];
        if (word == "--help" || word == "-h") return Outcome::HelpAsked;
        // An empty word and a lone "-" count as positionals. A word such as "-5" is looked up as
        // an option unless a preceding option takes it as its value.
        if (word.size() < 2 || word[0] != '-') {
            if (positional == positionals_.size()) return Refuse(word + ": not expected");
            Option& taker = positionals_[positional++];
            if (std::string why = taker.take(word); !why.empty()) return Refuse(taker.valueName + ": " + why);
            continue;
        }
        // Only the first '=' splits: "--name=a=b" gives "--name" and "a=b". Without one, substr(0,
        // npos) is the whole word.
        const std::size_t equals = word.find('=');
        const std::string name = word.substr(0, equals);
        Option* option = Find(name);
        if (!option) return Refuse(name + ": not an option (--help lists them)");
        if (option->given && !option->repeatable) return Refuse(name + ": given more than once");
        std::string value;
        if (option->valueName.empty()) {
            if (equals != std::string::npos) return Refuse(name + ": takes no value");
        } else if (equals != std::string::npos) {
            value = word.substr(equals + 1);
        } else if (i + 1 < argc) {
            // The next word is taken whatever it looks like, even "--help"; the extra step of i
            // keeps the loop from reading it again.
            value = argv[++i];
        } else {
            return Refuse(name + ": needs a value (" + option->valueName + ")");
        }
        option->given = true;
        if (std::string why = option->take(value); !why.empty()) return Refuse(name + ": " + why);
    }
    // `positional` counts the words placed so far, so it is also the index of the first one
    // lacking.
    if (positional < positionals_.size()) return Refuse(positionals_[positional].valueName + ": is required");
    for (const auto& [first, second] : exclusions_)
        if (Given(first) && Given(second)) return Refuse(first + ": excludes " + second);
    return Outcome::Parsed;
}

std::string CommandLine::Usage() const {
    std::string text = description_ + "\n\nUsage: " + usage_ + "\n";
    if (!positionals_.empty()) {
        text += "\nPositionals:\n";
        for (const Option& positional : positionals_)
            text += UsageLine(positional.valueName, positional.help);
    }
    text += "\nOptions:\n" + UsageLine("-h,--help", "Print this help and exit");
    for (const Option& option : options_)
        text += UsageLine(option.valueName.empty() ? option.name : option.name + " " + option.valueName,
                          option.help);
    return text;
}

}  // namespace rb
