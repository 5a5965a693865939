#pragma once
// A program's command line read against the table of its options, with no exceptions (the browser's
// program is built without them): "--name VALUE" or "--name=VALUE", flags, and positional words, each
// taken in the order given. --help (or -h) asks for the usage.
//
//   rb::CommandLine line("levelsolve FILE [OPTIONS]", "Finds the best landing of each level.");
//   line.Positional("FILE", "the level file", file);
//   line.Value("--level", "N", "solve this level only", [&](const std::string& text) {
//       level = rb::ParseInteger(text);
//       return level ? std::string() : "expects a whole number: " + text; });
//   line.Flag("--json", "print one JSON object per level", [&] { json = true; });
//   switch (line.Parse(argc, argv)) {
//   case rb::CommandLine::Outcome::HelpAsked: std::fputs(line.Usage().c_str(), stdout); return 0;
//   case rb::CommandLine::Outcome::Refused: std::fprintf(stderr, "%s\n", line.refusal().c_str()); return 2;
//   case rb::CommandLine::Outcome::Parsed: break;
//   }

#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace rb {

class CommandLine {
  public:
    // Takes an option's value: why it is refused, or an empty string when it is taken.
    using Take = std::function<std::string(const std::string& value)>;
    enum class Outcome { Parsed, HelpAsked, Refused };

    // `usage` is the line after "Usage: ", `description` the paragraph above it.
    CommandLine(std::string usage, std::string description);

    void Flag(std::string name, std::string help, std::function<void()> set);
    // An option with a value; a repeatable one takes each of its values in turn, another at most one.
    void Value(std::string name, std::string valueName, std::string help, Take take, bool repeatable = false);
    // An option whose value is kept in `into` as given.
    void Value(std::string name, std::string valueName, std::string help, std::string& into);
    // A word that is no option; each positional is required, in the order they are added.
    void Positional(std::string valueName, std::string help, Take take);
    void Positional(std::string valueName, std::string help, std::string& into);
    // A line that gives both options is refused.
    void Excludes(std::string first, std::string second);

    Outcome Parse(int argc, const char* const* argv);
    // "NAME: reason" of the refused line.
    const std::string& refusal() const { return refusal_; }
    bool Given(std::string_view name) const;
    std::string Usage() const;

  private:
    struct Option {
        std::string name;       // empty for a positional
        std::string valueName;  // empty for a flag
        std::string help;
        Take take;
        bool repeatable = false;
        bool given = false;
    };
    Option* Find(std::string_view name);
    Outcome Refuse(std::string reason);

    std::string usage_;
    std::string description_;
    std::vector<Option> options_;
    std::vector<Option> positionals_;
    std::vector<std::pair<std::string, std::string>> exclusions_;
    std::string refusal_;
};

}  // namespace rb
