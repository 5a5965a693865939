/*
 * Checks how LoaderScene turns a level of the XML file into LivelloData, BersagliData and
 * ContaBersagli. Most tests build their text with Level for one level and Levels for the root
 * around it, and pass it to the loader through Loader. Failed loads are compared with one fixed
 * state by ExpectUntouched, so that no values of a half-read or earlier level remain. The tests
 * that go through TextResources change state shared by the whole process, and each puts it back
 * before it ends.
 */
#include "Script/LoaderScene.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "platform/data/Resources.h"

namespace {

using Nome = Bersaglio::Nome;
using Tipo = Bersaglio::Tipo;

std::string Levels(const std::string& body) {
    return "<livelli xmlns=\"urn:livelli-schema\">\n" + body + "</livelli>\n";
}

// A level numbered `number` with a landing pad, then `targets` written as they stand.
std::string Level(int number, const std::string& targets, int minimum = 20, int time = 90) {
    // Writes no line break before the targets, so the first target stands on the same line as the
    // level's start. Line numbers within a level then depend only on the breaks in the targets.
    return "<livello><numerolivello>" + std::to_string(number) + "</numerolivello><punteggiominimo>" +
           std::to_string(minimum) + "</punteggiominimo><tempo>" + std::to_string(time) + "</tempo>" +
           targets + "</livello>\n";
}

// The name given here is the prefix of the error texts, as in "levels:4: ...".
LoaderScene Loader(const std::string& text) {
    return LoaderScene(rb::TextAsset{"levels", text});
}

// The state after a failed load: the header holds the number asked for and defaults elsewhere, and
// the list holds 50 default targets with a count of 0. A successful load cuts the list to the
// targets it read, so the list's size alone does not tell how many were loaded; ContaBersagli
// does.
void ExpectUntouched(const LoaderScene& loader, int number) {
    EXPECT_EQ(loader.LivelloData, (StrLivello{._numero = number}));
    ASSERT_EQ(loader.BersagliData.size(), 50u);
    for (const StrBersaglio& target : loader.BersagliData)
        EXPECT_EQ(target, StrBersaglio{});
    EXPECT_EQ(loader.ContaBersagli, 0);
}

// One level with a target of each of the four types. Other tests cut this text short or change its
// bytes, so it must itself be a valid file.
const std::string kExample = Levels(R"(<livello>
  <numerolivello>1</numerolivello>
  <punteggiominimo>20</punteggiominimo>
  <tempo>90</tempo>
  <bersaglio><_Tipo>Fisso</_Tipo><_NomeBersaglio>Fisso_Base</_NomeBersaglio><_Posizione>0</_Posizione><_Points>0</_Points></bersaglio>
  <bersaglio><_Tipo>Mobile</_Tipo><_NomeBersaglio>Mobile_AstaMedia</_NomeBersaglio><_Posizione>45.5</_Posizione>
    <_BaseColor>red</_BaseColor><_EmissiveColor>yellow</_EmissiveColor><_OnlyOn>False</_OnlyOn>
    <_StartSec>0</_StartSec><_EndSec>0</_EndSec><_RepeatAfterSec>0</_RepeatAfterSec><_Points>10</_Points></bersaglio>
  <bersaglio><_Tipo>InMovimento</_Tipo><_NomeBersaglio>Mov_Airballoon</_NomeBersaglio><_Posizione>120</_Posizione>
    <_RotateVelocity>0.5</_RotateVelocity><_Altitudine>6</_Altitudine><_StartSec>3</_StartSec>
    <_TipoMovOndulatorio>lento</_TipoMovOndulatorio><_Points>15</_Points></bersaglio>
  <bersaglio><_Tipo>Score</_Tipo><_NomeBersaglio>Score_PlusSec</_NomeBersaglio><_Posizione>200</_Posizione>
    <_Points>5</_Points><_StartSec>10</_StartSec><_EndSec>20</_EndSec><_RepeatAfterSec>30</_RepeatAfterSec>
    <_Message>+5 sec</_Message></bersaglio>
</livello>
)");

TEST(LoaderScene, LoadsTheHeaderAndTargetsInFileOrder) {
    LoaderScene loader = Loader(kExample);
    ASSERT_TRUE(loader.LoadLevel(1)) << loader.lastError()->ToString();
    EXPECT_FALSE(loader.lastError());
    // The fields are number, minimum, maximum and time. The maximum 25 is 0 + 10 + 15 from the
    // pad, the pole and the balloon; the 5 of the Score target are left out because they are not
    // score.
    EXPECT_EQ(loader.LivelloData, (StrLivello{1, 20, 25, 90}));
    ASSERT_EQ(loader.BersagliData.size(), 4u);
    EXPECT_EQ(loader.ContaBersagli, 4);

    // Only the fields that differ from a default target are set. The file also writes position 0
    // and points 0 for the pad, and the comparison shows that these equal the defaults.
    StrBersaglio pad;
    pad._Tipo = Tipo::Fisso;
    pad._NomeBersaglio = Nome::Fisso_Base;
    EXPECT_EQ(loader.BersagliData[0], pad);

    StrBersaglio pole;
    pole._Tipo = Tipo::Mobile;
    pole._NomeBersaglio = Nome::Mobile_AstaMedia;
    pole._Posizione = 45.5f;
    pole._BaseColor = {1, 0, 0, 1};
    // The colour name yellow stands for 235/255 green and 4/255 blue, not for full green without
    // blue.
    pole._EmissiveColor = {1, 235.0f / 255.0f, 4.0f / 255.0f, 1};
    pole._Points = 10;
    EXPECT_EQ(loader.BersagliData[1], pole);

    StrBersaglio balloon;
    balloon._Tipo = Tipo::InMovimento;
    balloon._NomeBersaglio = Nome::Mov_Airballoon;
    balloon._Posizione = 120;
    balloon._RotateVelocity = 0.5f;
    balloon._Altitudine = 6;
    balloon._StartSec = 3;
    balloon._TipoMovOndulatorio = Bersaglio::TipoMovimentoOnulatorio::lento;
    balloon._Points = 15;
    EXPECT_EQ(loader.BersagliData[2], balloon);

    StrBersaglio bonus;
    bonus._Tipo = Tipo::Score;
    bonus._NomeBersaglio = Nome::Score_PlusSec;
    bonus._Posizione = 200;
    bonus._Points = 5;
    bonus._StartSec = 10;
    bonus._EndSec = 20;
    bonus._RepeatAfterSec = 30;
    bonus._Message = "+5 sec";
    EXPECT_EQ(loader.BersagliData[3], bonus);
}

TEST(LoaderScene, MaximumScoreCountsPositivePointsOfNonBonusTargetsByTheTypeReadSoFar) {
    struct Case {
        const char* name;
        std::string targets;
        int maximum;
    };
    // Points are added as each _Points element is read, by the type known at that moment. Points
    // ahead of the Score type still count, so 5 stays in the maximum, and points given twice add
    // up to 3 + 4 = 7. Negative points are skipped and not subtracted, so -5 and 8 give 8.
    const Case cases[] = {
        {"no targets", "", 0},
        {"negative points",
         "<bersaglio><_Tipo>Mobile</_Tipo><_Points>-5</_Points></bersaglio>"
         "<bersaglio><_Tipo>Mobile</_Tipo><_Points>8</_Points></bersaglio>",
         8},
        {"bonus after its type", "<bersaglio><_Tipo>Score</_Tipo><_Points>5</_Points></bersaglio>", 0},
        {"bonus before its type", "<bersaglio><_Points>5</_Points><_Tipo>Score</_Tipo></bersaglio>", 5},
        {"points given twice",
         "<bersaglio><_Tipo>Fisso</_Tipo><_Points>3</_Points><_Points>4</_Points></bersaglio>", 7},
        {"type of the previous target does not carry over",
         "<bersaglio><_Tipo>Score</_Tipo></bersaglio><bersaglio><_Points>6</_Points></bersaglio>", 6},
    };
    for (const Case& c : cases) {
        LoaderScene loader = Loader(Levels(Level(1, c.targets)));
        ASSERT_TRUE(loader.LoadLevel(1)) << c.name;
        EXPECT_EQ(loader.LivelloData._punteggioMassimo, c.maximum) << c.name;
    }

    // The sum ignores negative points, but the target itself keeps them.
    LoaderScene negative = Loader(Levels(Level(1, "<bersaglio><_Points>-5</_Points></bersaglio>")));
    ASSERT_TRUE(negative.LoadLevel(1));
    EXPECT_EQ(negative.BersagliData.at(0)._Points, -5);

    // A level without targets loads with an empty list, unlike a failed load, which leaves 50
    // default entries.
    LoaderScene empty = Loader(Levels(Level(1, "")));
    ASSERT_TRUE(empty.LoadLevel(1));
    EXPECT_TRUE(empty.BersagliData.empty());
    EXPECT_EQ(empty.ContaBersagli, 0);
}

TEST(LoaderScene, FindsTheFirstLevelWithTheNumberInTheSchemaNamespace) {
    // Two levels carry the number 2, and their minimums 11 and 22 tell which one was taken. The
    // number of level 3 has a space and a line break around it, which must not hide the level.
    const std::string text = Levels(
        Level(2, "", 11) + "<livello><numerolivello> 3\n</numerolivello></livello>" + Level(2, "", 22));
    LoaderScene loader = Loader(text);
    ASSERT_TRUE(loader.LoadLevel(2));
    EXPECT_EQ(loader.LivelloData._punteggioMinimo, 11);
    EXPECT_TRUE(Loader(text).LoadLevel(3));

    LoaderScene missing = Loader(text);
    EXPECT_FALSE(missing.LoadLevel(7));
    ExpectUntouched(missing, 7);
    ASSERT_TRUE(missing.lastError());
    // An error that belongs to no place in the file is written without a line number.
    EXPECT_EQ(missing.lastError()->ToString(), "levels: there is no level 7");

    // Without the default namespace the elements lie in no namespace, and the query finds nothing.
    LoaderScene outside = Loader("<livelli>" + Level(1, "") + "</livelli>");
    EXPECT_FALSE(outside.LoadLevel(1));
    // Counting does not look at the namespace, so a file can report a level that LoadLevel can't
    // find.
    EXPECT_EQ(outside.CountLevel(), 1);
}

TEST(LoaderScene, CountsEveryChildNodeOfTheRootButWhiteSpace) {
    EXPECT_EQ(Loader(Levels(Level(1, "") + "\n\n  " + Level(2, ""))).CountLevel(), 2);
    // The comment raises the count to 3 although the file has two levels. A caller that runs from
    // 1 to CountLevel would then ask for a level 3 that isn't there.
    EXPECT_EQ(Loader(Levels(Level(1, "") + "<!-- bonus levels -->\n" + Level(2, ""))).CountLevel(), 3);
    EXPECT_EQ(Loader(Levels(Level(1, "") + "<?note x?>")).CountLevel(), 2);
    EXPECT_EQ(Loader(Levels("")).CountLevel(), 0);
}

TEST(LoaderScene, SkipsNamesThatAreNotFieldsAsWrittenAndKeepsTheLastOfARepeat) {
    // Names must match in case and underscore, so neither _tipo nor Tipo sets the type, and the
    // one inside the XML comment isn't read. The second punteggiominimo replaces the 20 that Level
    // writes. The bersaglio inside extra is not a direct child of the level and adds no target.
    LoaderScene loader = Loader(Levels(Level(1, R"(<bersaglio>
        <_tipo>Fisso</_tipo><Tipo>Fisso</Tipo><_Colour>red</_Colour><!-- <_Tipo>Score</_Tipo> -->
        <_Posizione>10</_Posizione><_Posizione>20</_Posizione><_Points>4</_Points></bersaglio>
        <punteggiominimo>30</punteggiominimo><extra><bersaglio/></extra>)")));
    ASSERT_TRUE(loader.LoadLevel(1));
    EXPECT_EQ(loader.LivelloData._punteggioMinimo, 30);
    EXPECT_EQ(loader.LivelloData._punteggioMassimo, 4);
    ASSERT_EQ(loader.BersagliData.size(), 1u);
    EXPECT_EQ(loader.BersagliData[0]._Tipo, Tipo::nd);
    EXPECT_FLOAT_EQ(loader.BersagliData[0]._Posizione, 20);
}

TEST(LoaderScene, ValuesKeepTheirTextForms) {
    // A type may be given by its number, here 3 with spaces around it. A target name in the wrong
    // case does not fail the load but ends as Mobile_AstaBassa, while colours and truth values are
    // read in any case.
    LoaderScene loader =
        Loader(Levels(Level(1, R"(<bersaglio><_Tipo> 3 </_Tipo><_NomeBersaglio>fisso_base</_NomeBersaglio>
        <_BaseColor>GREEN</_BaseColor><_LookAt> TRUE </_LookAt><_Posizione>1.5e1</_Posizione>
        <_Message>  two&#10;lines &amp; more </_Message><_Points> 7 </_Points></bersaglio>)")));
    ASSERT_TRUE(loader.LoadLevel(1));
    const StrBersaglio& target = loader.BersagliData.at(0);
    EXPECT_EQ(target._Tipo, Tipo::InMovimento);
    EXPECT_EQ(target._NomeBersaglio, Nome::Mobile_AstaBassa);
    EXPECT_EQ(target._BaseColor, (rb::Color{0, 1, 0, 1}));
    EXPECT_TRUE(target._LookAt);
    EXPECT_FLOAT_EQ(target._Posizione, 15);
    // Text keeps its outer spaces, unlike the numbers, and the character references have become a
    // line break and an ampersand.
    EXPECT_EQ(target._Message, "  two\nlines & more ");
    EXPECT_EQ(target._Points, 7);
}

TEST(LoaderScene, BrokenValuesFailWithTheirLineAndLeaveNoHalfLoadedLevel) {
    struct Case {
        std::string line4;
        std::string error;
    };
    // A colour is not trimmed, so " red" fails where " TRUE " and " 7 " are accepted. The sum of
    // points is checked as well as the single values: 2147483647 fits in 32 bits, but adding 1
    // goes past the limit and fails at the line of the second target.
    const Case cases[] = {
        {"<bersaglio><_Posizione>1,5</_Posizione></bersaglio>",
         "levels:4: _Posizione \"1,5\" is not a number"},
        {"<bersaglio><_OnlyOn>1</_OnlyOn></bersaglio>", "levels:4: _OnlyOn \"1\" is not True or False"},
        {"<bersaglio><_BaseColor> red</_BaseColor></bersaglio>",
         "levels:4: _BaseColor \" red\" is not a colour name (red, green, blue, white, black, yellow, cyan, "
         "magenta, gray, grey or clear, without spaces)"},
        {"<bersaglio><_Points>1.5</_Points></bersaglio>",
         "levels:4: _Points \"1.5\" is not a whole number (32-bit)"},
        {"<tempo>sixty</tempo>", "levels:4: tempo \"sixty\" is not a whole number (32-bit)"},
        {"<punteggiominimo>99999999999</punteggiominimo>",
         "levels:4: punteggiominimo \"99999999999\" is not a whole number (32-bit)"},
        {"<bersaglio><_Tipo>Mobile</_Tipo><_Points>2147483647</_Points></bersaglio><bersaglio><_Points>1</"
         "_Points>"
         "</bersaglio>",
         "levels:4: the level's points add up to more than 2147483647"},
        {"<bersaglio><_Message>a\tlong message that goes on and on and on and on</_Message>"
         "<_EndSec>soon</_EndSec></bersaglio>",
         "levels:4: _EndSec \"soon\" is not a number"},
        {"<tempo>60</tempi>",
         "levels:4: malformed XML: Opening and ending tag mismatch: tempo line 4 and tempi"},
    };
    for (const Case& c : cases) {
        const std::string text =
            "<livelli xmlns=\"urn:livelli-schema\">\n<livello><numerolivello>1</numerolivello>\n"
            "<bersaglio><_Tipo>Fisso</_Tipo><_NomeBersaglio>Fisso_Base</_NomeBersaglio></bersaglio>\n" +
            c.line4 + "\n</livello></livelli>\n";
        LoaderScene loader = Loader(text);
        EXPECT_FALSE(loader.LoadLevel(1)) << c.line4;
        ASSERT_TRUE(loader.lastError()) << c.line4;
        EXPECT_EQ(loader.lastError()->ToString(), c.error);
        ExpectUntouched(loader, 1);
    }
}

TEST(LoaderScene, MoreThanFiftyTargetsFailAtTheFirstOneTooMany) {
    std::string targets;
    for (int i = 0; i < 50; ++i)
        targets += "<bersaglio><_Tipo>Mobile</_Tipo><_Points>1</_Points></bersaglio>\n";
    // Fifty targets are the most a level may hold, and they must still load in full.
    LoaderScene full = Loader(Levels(Level(1, targets)));
    ASSERT_TRUE(full.LoadLevel(1));
    EXPECT_EQ(full.ContaBersagli, 50);
    EXPECT_EQ(full.LivelloData._punteggioMassimo, 50);

    LoaderScene over = Loader(Levels(Level(1, targets + "<bersaglio/>\n")));
    EXPECT_FALSE(over.LoadLevel(1));
    ExpectUntouched(over, 1);
    EXPECT_EQ(over.lastError()->ToString(), "levels:52: level 1 has more than 50 targets");
}

TEST(LoaderScene, ALevelFileTooLargeToReadFailsEveryOperationNamingTheFile) {
    // The process id in the folder name keeps test programs that run at the same time from sharing
    // the file.
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("rb_levels_large_" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    // The resource folder is shared by the whole process, so the old one is kept and set again for
    // the tests that follow.
    const std::string previous = rb::TextResources::Folder();
    rb::TextResources::SetFolder(folder.string());
    const std::string valid = std::string(kExample);
    // The spaces go in front of the root's closing tag, so the file is still well-formed and only
    // its size is wrong. They alone fill the limit, and the level's text takes it past. The
    // unnamed stream closes at the end of the statement, so the bytes are on disk before the
    // loader reads them.
    std::ofstream(folder / "levels.xml", std::ios::binary)
        << valid.substr(0, valid.rfind("</")) << std::string(rb::TextResources::kMaxTextBytes, ' ')
        << valid.substr(valid.rfind("</"));
    // The loader reads the file while it is constructed, which is why the folder can be reset and
    // deleted before the first call.
    LoaderScene large;
    rb::TextResources::SetFolder(previous);
    std::filesystem::remove_all(folder);

    EXPECT_EQ(large.CountLevel(), 0);
    ASSERT_TRUE(large.lastError());
    // An error in reading names the full path, while an error in a text that was read uses the
    // resource's short name.
    EXPECT_EQ(large.lastError()->file, (folder / "levels.xml").string());
    EXPECT_NE(large.lastError()->message.find("larger than"), std::string::npos);
    EXPECT_FALSE(large.LoadLevel(1));
    ExpectUntouched(large, 1);
}

TEST(LoaderScene, MissingOrMalformedFileFailsEveryOperation) {
    // No value stands for a level file that isn't there. Counting then gives 0 and loading fails,
    // both with the error set.
    LoaderScene missing(std::nullopt);
    EXPECT_EQ(missing.CountLevel(), 0);
    EXPECT_EQ(missing.lastError()->ToString(), "levels: the level file is missing");
    EXPECT_FALSE(missing.LoadLevel(1));
    ExpectUntouched(missing, 1);

    LoaderScene truncated = Loader(kExample.substr(0, kExample.size() / 2));
    EXPECT_EQ(truncated.CountLevel(), 0);
    EXPECT_TRUE(truncated.lastError());
    EXPECT_FALSE(truncated.LoadLevel(1));
    ASSERT_TRUE(truncated.lastError());
    EXPECT_GT(truncated.lastError()->line, 1);
    // Searching backwards from position 0 finds the prefix only at the very start, so a result of
    // 0 means that the text begins with it.
    EXPECT_EQ(truncated.lastError()->ToString().rfind("levels:", 0), 0u);
}

TEST(LoaderScene, EveryLoadStartsAfresh) {
    // Level 1 is worth 10 points and level 2 is worth 3. Points left over from the first load
    // would show as a maximum of 13 and a second target in the list.
    LoaderScene loader =
        Loader(Levels(Level(1, "<bersaglio><_Tipo>Mobile</_Tipo><_Points>10</_Points></bersaglio>") +
                      Level(2, "<bersaglio><_Tipo>Mobile</_Tipo><_Points>3</_Points></bersaglio>", 5, 40)));
    ASSERT_TRUE(loader.LoadLevel(1));
    ASSERT_TRUE(loader.LoadLevel(2));
    EXPECT_EQ(loader.LivelloData, (StrLivello{2, 5, 3, 40}));
    ASSERT_EQ(loader.BersagliData.size(), 1u);
    EXPECT_EQ(loader.BersagliData[0]._Points, 3);
    // A failed load clears the level that was loaded before it and does not leave it in place.
    EXPECT_FALSE(loader.LoadLevel(9));
    ExpectUntouched(loader, 9);
}

// A level loaded again is copied from the last load only when its text is the one it was read from.
TEST(LoaderScene, ALevelLoadedAgainIsTheLevelOfTheTextGivenNow) {
    const auto withPoints = [](int points) {
        return Levels(Level(1, "<bersaglio><_Tipo>Mobile</_Tipo><_Points>" + std::to_string(points) +
                                   "</_Points></bersaglio>"));
    };
    // The second round repeats the text of the first, so its level may come from the copy kept of
    // the last load. The third has the same level number but different text, and must be read
    // again. Every round makes a new loader, so the copy must hold beyond the life of one loader.
    for (int points : {10, 10, 7}) {
        LoaderScene loader = Loader(withPoints(points));
        ASSERT_TRUE(loader.LoadLevel(1));
        ASSERT_EQ(loader.BersagliData.size(), 1u);
        EXPECT_EQ(loader.BersagliData[0]._Points, points);
        EXPECT_EQ(loader.LivelloData._punteggioMassimo, points);
    }
    // This is level 1 again, with a broken time. It must fail and not be answered with the level 1
    // loaded just before.
    EXPECT_FALSE(
        Loader(Levels("<livello><numerolivello>1</numerolivello><tempo>x</tempo></livello>")).LoadLevel(1));
}

TEST(LoaderScene, ReadsTheLevelsResource) {
    // A loader made without arguments reads the resource stored under this name.
    rb::TextResources::Put("levels", Levels(Level(1, "") + Level(2, "")));
    LoaderScene loader;
    EXPECT_EQ(loader.CountLevel(), 2);
    EXPECT_TRUE(loader.LoadLevel(2));
    // Removes the text put in above, which later default loaders in the same process would
    // otherwise read.
    rb::TextResources::Clear();
}

TEST(LoaderScene, DamagedTextNeverCrashes) {
    // Without the root's closing tag the text is malformed, so counting and loading both fail,
    // from the empty text onwards.
    for (std::size_t length = 0; length < kExample.size(); length += 7) {
        LoaderScene loader = Loader(kExample.substr(0, length));
        EXPECT_EQ(loader.CountLevel(), 0);
        EXPECT_FALSE(loader.LoadLevel(1));
    }
    std::mt19937 random(1234);
    for (int round = 0; round < 300; ++round) {
        std::string text = kExample;
        for (int change = 0; change < 4; ++change) {
            // The right side of the assignment is evaluated first, so the new byte is drawn before
            // its position. Swapping the two draws would change the damage that the seed gives.
            text[random() % text.size()] = static_cast<char>(random() % 256);
        }
        LoaderScene loader = Loader(text);
        loader.CountLevel();
        // Damage may leave a valid level, so both outcomes are accepted: a level within the limit
        // of 50 targets, or a failure that sets the error.
        if (loader.LoadLevel(1)) {
            EXPECT_LE(loader.BersagliData.size(), 50u);
        } else {
            EXPECT_TRUE(loader.lastError());
        }
    }
}

}  // namespace
