/*
 * Checks the command-line parser against the option table of a small invented tool. Program
 * declares the table and holds the fields its options write to; its Parse puts the tool's name in
 * front of the words and runs the parser. The tests then look at the outcome, the refusal text and
 * those fields.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/CommandLine.h"

namespace {

// A small program's line: a required FILE, a flag, a value that refuses "bad", a repeatable value,
// and two options that exclude each other.
struct Program {
    std::string file;
    bool json = false;
    std::string level;
    std::string edit;
    std::vector<std::string> taps;
    rb::CommandLine line{"tool FILE [OPTIONS]", "A tool."};

    // The table writes into this object's own fields through references and captured `this`, so a
    // Program must stay where it was built: a copy's options would still write to the first one.
    Program() {
        line.Positional("FILE", "the file", file);
        line.Flag("--json", "print JSON", [this] { json = true; });
        // The handler returns the reason for refusing a value, or an empty string to accept it.
        // The parser puts the option's name before the reason, giving "--level: expects a level".
        line.Value("--level", "N", "one level", [this](const std::string& text) {
            if (text == "bad") return std::string("expects a level");
            level = text;
            return std::string();
        });
        line.Value(
            "--tap", "PATH@T", "a tap",
            [this](const std::string& text) {
                taps.push_back(text);
                return std::string();
            },
            true);
        // Without a handler the value goes straight into the string.
        line.Value("--edit", "FILE", "edit", edit);
        line.Excludes("--level", "--edit");
    }

    rb::CommandLine::Outcome Parse(std::vector<const char*> words) {
        // Parse expects argv's layout, with the program's name first. The words are taken by
        // value, so the caller's list is unchanged.
        words.insert(words.begin(), "tool");
        return line.Parse(static_cast<int>(words.size()), words.data());
    }
};

TEST(CommandLine, TakesValuesFlagsAndPositionalsInTheOrderGiven) {
    Program program;
    ASSERT_EQ(program.Parse({"--tap", "a@1", "levels.xml", "--level=-3", "--json", "--tap=b@2"}),
              rb::CommandLine::Outcome::Parsed)
        << program.line.refusal();
    EXPECT_EQ(program.file, "levels.xml");
    EXPECT_EQ(program.level, "-3") << "a value may begin with '-' after '='";
    EXPECT_TRUE(program.json);
    EXPECT_EQ(program.taps, (std::vector<std::string>{"a@1", "b@2"}));
    EXPECT_TRUE(program.line.Given("--level"));
    EXPECT_FALSE(program.line.Given("--edit"));

    Program spaced;
    ASSERT_EQ(spaced.Parse({"f", "--level", "-3"}), rb::CommandLine::Outcome::Parsed);
    EXPECT_EQ(spaced.level, "-3") << "the word after a value option is its value";

    Program edited;
    // "-x.xml" is taken as the value of --edit although it looks like an option, which leaves "f"
    // as the positional.
    ASSERT_EQ(edited.Parse({"--edit", "-x.xml", "f"}), rb::CommandLine::Outcome::Parsed);
    EXPECT_EQ(edited.edit, "-x.xml");
    EXPECT_EQ(edited.file, "f");
}

TEST(CommandLine, RefusesWhatTheTableDoesNotAllowNamingTheOption) {
    struct Case {
        std::vector<const char*> words;
        const char* refusal;
    } cases[] = {
        {{"f", "--level", "bad"}, "--level: expects a level"},
        {{"f", "--level"}, "--level: needs a value (N)"},
        {{"f", "--level", "1", "--level", "2"}, "--level: given more than once"},
        {{"f", "--json", "--json"}, "--json: given more than once"},
        {{"f", "--json=yes"}, "--json: takes no value"},
        {{"f", "--jsn"}, "--jsn: not an option (--help lists them)"},
        {{"f", "g"}, "g: not expected"},
        {{"--json"}, "FILE: is required"},
        {{"f", "--level", "1", "--edit", "x.xml"}, "--level: excludes --edit"},
    };
    for (const Case& c : cases) {
        // A new Program for each case keeps the values and options of one line from reaching the
        // next.
        Program program;
        EXPECT_EQ(program.Parse(c.words), rb::CommandLine::Outcome::Refused) << c.refusal;
        EXPECT_EQ(program.line.refusal(), c.refusal);
    }
}

TEST(CommandLine, HelpIsAskedForAnywhereAndListsEveryOption) {
    for (const char* help : {"--help", "-h"}) {
        Program program;
        // Words are read from left to right and the first verdict stands: here "bad" is refused
        // before help is reached. With help first, neither "bad" nor the absent FILE is complained
        // about.
        EXPECT_EQ(program.Parse({"--level", "bad", help}), rb::CommandLine::Outcome::Refused)
            << "what comes before it is read first";
        Program asking;
        EXPECT_EQ(asking.Parse({help, "--level", "bad"}), rb::CommandLine::Outcome::HelpAsked);
    }
    const std::string usage = Program().line.Usage();
    // Position 0 means the usage text begins with these lines, not merely contains them.
    EXPECT_EQ(usage.find("A tool.\n\nUsage: tool FILE [OPTIONS]\n"), 0u) << usage;
    // The space after each name makes the whole name match, not just the start of a longer one.
    // The help row is there although Program never declares it.
    for (const char* row : {"  FILE ", "  --json ", "  --level N ", "  --tap PATH@T ", "  -h,--help "})
        EXPECT_NE(usage.find(row), std::string::npos) << row << " in\n" << usage;
}

}  // namespace
