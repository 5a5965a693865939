/*
 * Feeds level files, as whole texts, to the level checker and compares the findings it returns by
 * line, level number, severity and message. The tests on the campaign's own levels get their text
 * from ShippedLevels, while the others carry a small XML text inline whose line breaks fix the
 * line numbers they expect. One test goes through LoaderScene instead, to see which kinds of
 * target the game really loads from level to level. The last tests cover reading from disk and
 * damaged input, where the checker must return findings and not crash.
 */
#include "levels/LevelCheck.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <random>
#include <set>
#include <string>

#include "Script/LoaderScene.h"
#include "Script/Strutture/StrBersaglioExtensions.h"

namespace {

using rb::LevelFinding;
using Severity = LevelFinding::Severity;

// Reads in binary mode so that the bytes can be compared with those from ReadLevelFile. A file
// that can't be opened gives an empty string. Without the environment variable the path is
// relative to the working directory, so the tests must then run from a folder two levels below the
// one that holds resources.
std::string ShippedLevels() {
    const char* folder = std::getenv("ROTORBIT_RESOURCES");
    std::ifstream in(std::string(folder ? folder : "../../resources") + "/levels.xml", std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Adding the comparison counts one for an error and nothing for a warning, so a text with warnings
// alone gives 0.
int Errors(const std::vector<LevelFinding>& findings) {
    int errors = 0;
    for (const LevelFinding& finding : findings)
        errors += finding.severity == Severity::Error;
    return errors;
}

TEST(LevelCheck, ShippedLevelsAreClean) {
    std::string text = ShippedLevels();
    // Stops here when the file could not be read, so that a wrong folder is not mistaken for bad
    // levels.
    ASSERT_FALSE(text.empty());
    std::vector<LevelFinding> findings = rb::CheckLevelFile("levels.xml", text);
    // Warnings fail this test as well as errors, and one run lists all the findings, not just the
    // first.
    for (const LevelFinding& finding : findings)
        ADD_FAILURE() << rb::FormatFinding("levels.xml", finding);
}

// A player meets one new kind of target at a time: each level of the campaign brings in at most one kind
// that no level before it had (the poles of three heights count as one kind).
TEST(LevelCheck, TheCampaignBringsInOneNewKindAtATime) {
    const std::string text = ShippedLevels();
    LoaderScene loader(rb::TextAsset{"levels.xml", text});
    const int levels = loader.CountLevel();
    // CountLevel gives 0 when the file can't be parsed, and the loop below would then pass without
    // looking at a single level.
    ASSERT_GE(levels, 32);
    // Holds the kinds of the levels before the current one. It grows only after the check at the
    // end of the loop body, so two kinds that first appear in the same level both count as new.
    std::set<std::string> met;
    for (int level = 1; level <= levels; ++level) {
        // The message is built only when the load fails, and that is when lastError holds
        // something to dereference.
        ASSERT_TRUE(loader.LoadLevel(level)) << loader.lastError()->ToString();
        std::set<std::string> brought;
        for (int i = 0; i < loader.ContaBersagli; ++i) {
            std::string kind(StrBersaglioExtensions::NameOf(
                loader.BersagliData[static_cast<std::size_t>(i)]._NomeBersaglio));
            // All poles fold into one entry before the lookup. A level that first shows
            // Mobile_AstaBassa and Mobile_AstaMedia together puts "poles" into the set once, so it
            // brings in one kind.
            if (kind.starts_with("Mobile_Asta")) kind = "poles";
            // The landing pad is left out, so the first level may hold the pad and one other kind.
            if (kind != "Fisso_Base" && !met.contains(kind)) brought.insert(kind);
        }
        EXPECT_LE(brought.size(), 1u) << "level " << level << " brings in " << brought.size() << " new kinds";
        met.insert(brought.begin(), brought.end());
    }
}

TEST(LevelCheck, EachFindingNamesItsLineAndLevel) {
    const char* text = R"(<livelli xmlns="urn:livelli-schema">
  <!-- 2 -->
  <livello><numerolivello>1</numerolivello><punteggiominimo>50</punteggiominimo>
    <tempo>0</tempo>
    <bersaglio><_Points>5</_Points><_Tipo>Score</_Tipo><_NomeBersaglio>Score_PlusSec</_NomeBersaglio></bersaglio>
    <bersaglio><_Tipo>Fisso</_Tipo><_NomeBersaglio>Mov_Cloud</_NomeBersaglio><_Orbita>3</_Orbita></bersaglio>
    <bersaglio><_Tipo>fisso</_Tipo><_Posizone>3</_Posizone></bersaglio>
  </livello>
  <livello><numerolivello>1</numerolivello></livello>
  <livello><numerolivello>9</numerolivello><tempo>60</tempo>
    <bersaglio><_Tipo>Fisso</_Tipo><_NomeBersaglio>Fisso_Base</_NomeBersaglio><_Posizione>1,5</_Posizione></bersaglio>
  </livello>
  <livello xmlns="urn:other"><numerolivello>3</numerolivello></livello>
  <livello><numerolivello>4</numerolivello><punteggiominimo>5</punteggiominimo><tempo>30</tempo>
    <bersaglio><_Tipo>Fisso</_Tipo><_NomeBersaglio>Fisso_Base</_NomeBersaglio></bersaglio>
    <bersaglio><_Tipo>Fisso</_Tipo><_NomeBersaglio>Fisso_Base</_NomeBersaglio></bersaglio>
    <bersaglio><_Tipo>Mobile</_Tipo><_Points>10</_Points><_StartSec>4</_StartSec><_EndSec>2</_EndSec></bersaglio>
    <bersaglio><_Tipo>Score</_Tipo><_NomeBersaglio>Score_PlusSec</_NomeBersaglio><_StartSec>40</_StartSec><_Points>0</_Points></bersaglio>
    <bersaglio><_Tipo>InMovimento</_Tipo><_NomeBersaglio>Mov_Firecar</_NomeBersaglio><_Points>5</_Points><_Points>5</_Points></bersaglio>
  </livello>
</livelli>
)";
    struct Expected {
        int line;
        int level;
        Severity severity;
        const char* words;
    };
    // The root has six child nodes: the comment, two levels numbered 1, level 9, the level in the
    // other namespace and level 4. Numbers 1 to 6 are therefore expected, 9 lies outside, and 2,
    // 3, 5 and 6 are absent; the element numbered 3 does not fill its place because of its
    // namespace. The maximum of level 1 is 5 because those points come before the Score type that
    // would have kept them out.
    const Expected expected[] = {
        {0, 2, Severity::Error, "no livello has this number"},
        {0, 3, Severity::Error, "no livello has this number"},
        {2, 0, Severity::Error, "a comment among the levels counts as a level"},
        {3, 1, Severity::Error, "no landing pad"},
        {3, 1, Severity::Error, "minimum score 50 is above the maximum 5"},
        {4, 1, Severity::Error, "time (tempo) is 0"},
        {5, 1, Severity::Error, "_Points comes before _Tipo"},
        {6, 1, Severity::Warning, "_Orbita is ignored for a Fisso target"},
        {6, 1, Severity::Error, "_NomeBersaglio Mov_Cloud is not a Fisso target"},
        {7, 1, Severity::Warning, "_Tipo \"fisso\" names no member"},
        {7, 1, Severity::Warning, "_Posizone is not a field name"},
        {7, 1, Severity::Warning, "_Tipo is nd, so nothing is built"},
        {9, 1, Severity::Error, "given twice (first at line 3)"},
        {10, 9, Severity::Error, "outside 1..6"},
        {11, 9, Severity::Error, "_Posizione \"1,5\" is not a number"},
        {13, 0, Severity::Error, "not in the namespace urn:livelli-schema"},
        {16, 4, Severity::Error, "a second landing pad (the first is at line 15)"},
        {17, 4, Severity::Warning, "enemy period ends (_EndSec 2) before it begins (_StartSec 4)"},
        {18, 4, Severity::Warning, "first shows at 40 s, but the level lasts 30 s"},
        {18, 4, Severity::Warning, "_Points 0 adds no seconds"},
        {19, 4, Severity::Warning, "_Points is given twice"},
        {19, 4, Severity::Warning, "wrecks the helicopter, yet its 5 points count"},
        {0, 5, Severity::Error, "no livello has this number"},
        {0, 6, Severity::Error, "no livello has this number"},
    };
    std::vector<LevelFinding> findings = rb::CheckLevelFile("broken.xml", text);
    // Looks for a row among all the findings, so the order in which the checker reports them is
    // not tested here.
    for (const Expected& e : expected) {
        bool found = false;
        for (const LevelFinding& f : findings) {
            found = found || (f.line == e.line && f.level == e.level && f.severity == e.severity &&
                              f.message.find(e.words) != std::string::npos);
        }
        EXPECT_TRUE(found) << "line " << e.line << ", level " << e.level << ": " << e.words;
    }
    // The search above shows that no expected finding is absent; the equal count shows that there
    // are no extra ones.
    EXPECT_EQ(findings.size(), std::size(expected));
    for (const LevelFinding& f : findings)
        SCOPED_TRACE(rb::FormatFinding("broken.xml", f));
}

// The editor words a finding in the player's language from its wording and values.
TEST(LevelCheck, AFindingKeepsItsWordingAndValuesBesideItsMessage) {
    const char* text = R"(<livelli xmlns="urn:livelli-schema"><livello><numerolivello>1</numerolivello>
<punteggiominimo>90</punteggiominimo><tempo>60</tempo>
<bersaglio><_Tipo>Fisso</_Tipo><_NomeBersaglio>Fisso_Base</_NomeBersaglio></bersaglio>
<bersaglio><_Tipo>Mobile</_Tipo><_Points>10</_Points><_StartSec>4</_StartSec><_EndSec>2</_EndSec></bersaglio>
</livello></livelli>)";
    const std::vector<LevelFinding> findings = rb::CheckLevelFile("levels.xml", text);
    ASSERT_EQ(findings.size(), 2u);
    // The wording keeps numbered places and the values fill them by index: {0} takes 90 and {1}
    // takes 10. A translation can then move the places around without touching the values.
    EXPECT_EQ(findings[0].wording,
              "the minimum score {0} is above the maximum {1}, so the landing pad may never light");
    EXPECT_EQ(findings[0].values, (std::vector<std::string>{"90", "10"}));
    // The start time 4 appears twice in the message but once among the values, so the values are
    // not simply a list of the numbers in the text.
    EXPECT_EQ(
        findings[1].message,
        "the enemy period ends (_EndSec 2) before it begins (_StartSec 4), so from 4 s on the target stays "
        "an enemy");
    EXPECT_EQ(findings[1].values, (std::vector<std::string>{"2", "4"}));
    // A root without levels must give at least one finding, or the index would be out of range.
    // The finding is copied because the vector it comes from is gone at the end of the statement.
    const LevelFinding plain = rb::CheckLevelFile("levels.xml", "<livelli xmlns=\"urn:livelli-schema\"/>")[0];
    EXPECT_EQ(plain.wording, plain.message) << "a finding without values is its own wording";
    EXPECT_TRUE(plain.values.empty());
}

TEST(LevelCheck, ASoundLevelWithUselessEnemyTimesGetsOneWarning) {
    const char* text = R"(<livelli xmlns="urn:livelli-schema"><livello><numerolivello>1</numerolivello>
<punteggiominimo>10</punteggiominimo><tempo>60</tempo>
<bersaglio><_Tipo>Fisso</_Tipo><_NomeBersaglio>Fisso_Base</_NomeBersaglio></bersaglio>
<bersaglio><_Tipo>Mobile</_Tipo><_Points>10</_Points><_StartSec>5</_StartSec></bersaglio>
</livello></livelli>)";
    std::vector<LevelFinding> findings = rb::CheckLevelFile("levels.xml", text);
    ASSERT_EQ(findings.size(), 1u);
    // Pins the whole printed form: file, line, level, severity, then the message.
    EXPECT_EQ(
        rb::FormatFinding("levels.xml", findings[0]),
        "levels.xml:4: level 1: warning: with no _EndSec the target never becomes an enemy: _StartSec and "
        "_RepeatAfterSec have no effect");
}

// A target on the ground gives its points again when it does not stay on and does not take them back.
TEST(LevelCheck, WarnsOfATargetThatGivesItsPointsAgainAndAgain) {
    struct Case {
        const char* target;
        const char* warning;  // nullptr for none of this kind
    };
    // The rows without a warning show what ends the repetition: a target with _OnlyOn True, a
    // pole, a target worth 0 points, and one that is not on the ground. A tree, whether Fisso or
    // Mobile with _OnlyOn False, pays at every touch, but a rock only at every other.
    const Case cases[] = {
        {"<_Tipo>Fisso</_Tipo><_NomeBersaglio>Fisso_Albero</_NomeBersaglio><_Points>10</_Points>",
         "Fisso_Albero gives its 10 points at every touch"},
        {"<_Tipo>Fisso</_Tipo><_NomeBersaglio>Fisso_Roccia</_NomeBersaglio><_Points>5</_Points>",
         "Fisso_Roccia gives its 5 points at every other touch"},
        {"<_Tipo>Mobile</_Tipo><_NomeBersaglio>Mobile_Albero</_NomeBersaglio><_OnlyOn>False</_OnlyOn>"
         "<_Points>5</_Points>",
         "Mobile_Albero gives its 5 points at every touch"},
        {"<_Tipo>Mobile</_Tipo><_NomeBersaglio>Mobile_Albero</_NomeBersaglio><_OnlyOn>True</_OnlyOn>"
         "<_Points>5</_Points>",
         nullptr},
        {"<_Tipo>Mobile</_Tipo><_NomeBersaglio>Mobile_AstaMedia</_NomeBersaglio><_OnlyOn>False</_OnlyOn>"
         "<_Points>10</_Points>",
         nullptr},
        {"<_Tipo>Fisso</_Tipo><_NomeBersaglio>Fisso_Albero</_NomeBersaglio><_Points>0</_Points>", nullptr},
        {"<_Tipo>InMovimento</_Tipo><_NomeBersaglio>Mov_Airballoon</_NomeBersaglio><_Points>10</_Points>",
         nullptr},
    };
    for (const Case& c : cases) {
        const std::string text =
            std::string(R"(<livelli xmlns="urn:livelli-schema"><livello><numerolivello>1</numerolivello>
<punteggiominimo>1</punteggiominimo><tempo>60</tempo>
<bersaglio><_Tipo>Fisso</_Tipo><_NomeBersaglio>Fisso_Base</_NomeBersaglio></bersaglio><bersaglio><_Tipo>Mobile</_Tipo><_OnlyOn>True</_OnlyOn><_Points>1</_Points></bersaglio>
<bersaglio>)") +
            c.target + "</bersaglio>\n</livello></livelli>";
        std::vector<LevelFinding> findings = rb::CheckLevelFile("levels.xml", text);
        if (!c.warning) {
            // Indexing the first finding is allowed here because the message is evaluated only
            // when the list is not empty.
            EXPECT_TRUE(findings.empty()) << c.target << ": " << rb::FormatFinding("levels.xml", findings[0]);
            continue;
        }
        ASSERT_EQ(findings.size(), 1u) << c.target;
        EXPECT_EQ(findings[0].severity, Severity::Warning);
        EXPECT_EQ(findings[0].line, 4);
        EXPECT_NE(findings[0].message.find(c.warning), std::string::npos) << findings[0].message;
        EXPECT_NE(findings[0].message.find("again and again"), std::string::npos) << findings[0].message;
    }
}

TEST(LevelCheck, FilesAreReadWholeAndFoldersOrMissingFilesAreRefused) {
    const char* folder = std::getenv("ROTORBIT_RESOURCES");
    const std::string resources = folder ? folder : "../../resources";
    EXPECT_EQ(rb::ReadLevelFile(resources + "/levels.xml"), ShippedLevels());
    // A folder must give no value, not an empty text that would then be checked as a level file.
    EXPECT_EQ(rb::ReadLevelFile(resources), std::nullopt);
    EXPECT_EQ(rb::ReadLevelFile(resources + "/no-such-levels.xml"), std::nullopt);
}

TEST(LevelCheck, DamagedFilesAreReportedNeverCrash) {
    const std::string text = ShippedLevels();
    ASSERT_FALSE(text.empty());
    // Cuts the file at 0, 97, 194 and so on, so the cuts fall inside tags, values and comments as
    // well as between them. The empty text is one of the cases.
    for (std::size_t length = 0; length < text.size(); length += 97) {
        std::vector<LevelFinding> findings = rb::CheckLevelFile("cut.xml", text.substr(0, length));
        ASSERT_GT(Errors(findings), 0) << "cut at " << length;
        EXPECT_GT(findings.front().line, 0) << "cut at " << length;
    }
    // The fixed seed gives the same damage in each run, so a failure can be repeated. Taking
    // remainders of the raw output avoids the standard distributions, whose results differ between
    // libraries.
    std::mt19937 random(99);
    for (int round = 0; round < 100; ++round) {
        std::string damaged = text;
        for (int change = 0; change < 3; ++change) {
            damaged[random() % damaged.size()] = static_cast<char>(random() % 256);
        }
        // Only the return from this call matters. A changed byte may fall where the file stays
        // valid, so no number of errors can be asked for.
        rb::CheckLevelFile("damaged.xml", damaged);
        // Gives 200 to 599 random bytes, which are not XML and must therefore yield at least one
        // error.
        std::string noise(200 + random() % 400, '\0');
        for (char& c : noise)
            c = static_cast<char>(random() % 256);
        EXPECT_GT(Errors(rb::CheckLevelFile("noise.xml", noise)), 0);
    }
}

}  // namespace
