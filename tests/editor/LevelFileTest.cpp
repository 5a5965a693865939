/*
 * Takes a level built with awkward values through the editor's ways of keeping it: written as XML,
 * read by the game's loader and the editor's own reader, and packed into a share code. The readers
 * must give back equal records, and texts the editor cannot hold must be refused with a message
 * that names the file. The later tests turn to the folder of saved levels, from the rule that maps
 * names to file names to saving, listing, loading and removing in a temporary directory.
 */
#include "editor/LevelFile.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "Script/LoaderScene.h"
#include "editor/ShareCode.h"
#include "editor/UserLevels.h"
#include "levels/LevelCheck.h"

namespace {

namespace fs = std::filesystem;
using Nome = Bersaglio::Nome;

// A level with a target of every name and values that a careless writer would spoil: fractions with no
// short decimal form, a negative angle's neighbour, a label with XML's own characters.
rb::EditableLevel EveryKind() {
    rb::LevelEditor editor;
    editor.SetHeader(rb::HeaderField::Minimum, 30);
    editor.SetHeader(rb::HeaderField::Time, 75);
    for (int n = 0; n <= static_cast<int>(Nome::Score_PlusSec); ++n) {
        // A new editor already holds its one landing pad, so the pad's name is passed over; the 15
        // other names bring the level to the 16 targets checked below.
        if (static_cast<Nome>(n) == Nome::Fisso_Base) continue;
        editor.Add(static_cast<Nome>(n), static_cast<float>(n * 22) + 0.1f, rb::Snap::Off);
    }
    int pole = 1;
    editor.Edit(pole, "_OnlyOn", true);
    editor.Edit(pole, "_BaseColor", *LoaderScene::ToColor("magenta"));
    // A third has no short decimal form, so the writer must give enough digits (nine are enough
    // for a float) for the equality checks to hold.
    editor.Edit(pole, "_EndSec", 1.0f / 3);
    int balloon = 9;
    // The pad sits at index 0 and its own number is skipped, so index 9 holds name 9. The check
    // guards the edits below against a change in the enum's order.
    EXPECT_EQ(editor.target(balloon)._NomeBersaglio, Nome::Mov_Airballoon);
    editor.Edit(balloon, "_TipoMovOndulatorio", Bersaglio::TipoMovimentoOnulatorio::veloce);
    editor.Edit(balloon, "_RotateVelocity", -7.25f);
    editor.Edit(balloon, "_Points", std::int32_t{-4});
    editor.Edit(editor.count() - 1, "_Message", std::string("<&> +5 \"s\""));
    return editor.level();
}

TEST(LevelFile, TheLoaderReadsBackTheSameRecords) {
    const rb::EditableLevel level = EveryKind();
    ASSERT_EQ(level.targets.size(), 16u);
    const std::string text = rb::WriteLevel(level).text;

    LoaderScene loader(rb::TextAsset{"mine.xml", text});
    EXPECT_EQ(loader.CountLevel(), 1);
    ASSERT_TRUE(loader.LoadLevel(1)) << loader.lastError()->ToString();
    EXPECT_EQ(loader.LivelloData, level.header);
    EXPECT_EQ(loader.BersagliData, level.targets);

    std::string error;
    std::optional<rb::EditableLevel> read = rb::ReadLevel("mine.xml", text, error);
    ASSERT_TRUE(read) << error;
    EXPECT_EQ(*read, level);
}

TEST(LevelFile, LevelcheckFindsNothingToSayAboutTheFormItself) {
    // What levelcheck says of a written level is about the level's play, never about the file's form.
    for (const rb::LevelFinding& finding : rb::CheckLevelFile("mine.xml", rb::WriteLevel(EveryKind()).text)) {
        for (const char* form :
             {"is ignored", "is not a field", "given twice", "before _Tipo", "names no member"})
            EXPECT_EQ(finding.message.find(form), std::string::npos) << finding.message;
    }
    // The level above may still draw remarks on its play. This one has a minimum its single pole
    // can reach, so no finding at all is allowed.
    rb::EditableLevel plain = rb::NewLevel();
    plain.targets.push_back(rb::NewTarget(Nome::Mobile_AstaMedia, 90));
    plain.header._punteggioMinimo = 10;
    EXPECT_TRUE(rb::CheckLevelFile("mine.xml", rb::WriteLevel(plain).text).empty());
}

// The pad carries _Orbita and _StartSec, which a Fisso does not use, and must come back equal to a
// fresh pad at angle 0. The record of type nd is dropped, which leaves one target, and the maximum
// score, absent from the text, reads as 0.
TEST(LevelFile, ReadingKeepsOnlyWhatTheGameUses) {
    const char* text = R"(<livelli xmlns="urn:livelli-schema"><livello><numerolivello>4</numerolivello>
<tempo>50</tempo>
<bersaglio><_Tipo>Fisso</_Tipo><_NomeBersaglio>Fisso_Base</_NomeBersaglio><_Orbita>3</_Orbita><_StartSec>2</_StartSec></bersaglio>
<bersaglio><_Tipo>nd</_Tipo><_Points>5</_Points></bersaglio>
</livello></livelli>)";
    std::string error;
    std::optional<rb::EditableLevel> level = rb::ReadLevel("theirs.xml", text, error);
    ASSERT_TRUE(level) << error;
    EXPECT_EQ(level->header._numero, 4);
    ASSERT_EQ(level->targets.size(), 1u);
    EXPECT_EQ(level->targets[0], rb::NewTarget(Nome::Fisso_Base, 0));
    EXPECT_EQ(level->header._punteggioMassimo, 0);
}

TEST(LevelFile, ADamagedFileIsRefusedNamingTheFileAndLine) {
    struct Case {
        const char* text;
        const char* message;
    } cases[] = {
        {"<livelli xmlns=\"urn:livelli-schema\"><livello>", "theirs.xml:1"},
        {"", "theirs.xml"},
        {"<livelli xmlns=\"urn:livelli-schema\">\n<livello><numerolivello>1</numerolivello>\n"
         "<bersaglio><_Tipo>Fisso</_Tipo><_Posizione>1,5</_Posizione></bersaglio></livello></livelli>",
         "theirs.xml:3: _Posizione \"1,5\""},
        {"<livelli xmlns=\"urn:livelli-schema\"><livello><tempo>3</tempo></livello></livelli>",
         "theirs.xml: the first level has no numerolivello"},
        {"<livelli xmlns=\"urn:livelli-schema\"><livello><numerolivello>1</numerolivello>"
         "<bersaglio><_Tipo>Fisso</_Tipo><_NomeBersaglio>Mov_Cloud</_NomeBersaglio></bersaglio></livello></"
         "livelli>",
         "theirs.xml: target 1: _NomeBersaglio Mov_Cloud is not a Fisso target"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(rb::ReadLevel("theirs.xml", c.text, error)) << c.text;
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
    }
    std::string error;
    EXPECT_FALSE(rb::ReadLevel("big.xml", std::string(rb::kLevelFileLimit + 1, ' '), error));
    EXPECT_NE(error.find("big.xml: the file is larger"), std::string::npos) << error;
}

// What the editor and the level's link cannot hold is refused at the import, naming the file and the line,
// so that every level imported gives a link that decodes to it.
TEST(LevelFile, TheImportRefusesWhatTheEditorAndItsLinkCannotHold) {
    auto file = [](const std::string& time, const std::string& pad, const std::string& other) {
        return "<livelli xmlns=\"urn:livelli-schema\">\n"
               "<livello><numerolivello>1</numerolivello><punteggiominimo>10</punteggiominimo>\n"
               "<tempo>" +
               time + "</tempo>\n" + pad + "\n<bersaglio>" + other + "</bersaglio>\n</livello></livelli>\n";
    };
    const std::string pad =
        "<bersaglio><_Tipo>Fisso</_Tipo><_NomeBersaglio>Fisso_Base</_NomeBersaglio></bersaglio>";
    auto bonus = [](const std::string& message, const std::string& angle = "90") {
        return "<_Tipo>Score</_Tipo><_NomeBersaglio>Score_PlusSec</_NomeBersaglio><_Posizione>" + angle +
               "</_Posizione>\n<_Points>5</_Points><_Message>" + message + "</_Message>";
    };
    struct Case {
        std::string text;
        const char* message;
    } cases[] = {
        {file("30", pad, bonus("a label longer than 24 chars")),
         "theirs.xml:6: target 2: _Message \"a label longer than 24 chars\" is longer than 24 characters"},
        {file("30", pad, bonus("pi\xc3\xb9 tempo")), "theirs.xml:6: target 2: _Message"},
        {file("30", pad, bonus("+5", "-3.4e+38")),
         "theirs.xml:5: target 2: _Posizione -3.4e+38 is not an angle from 0 up to 360 degrees"},
        {file("30", pad, bonus("+5", "360")), "theirs.xml:5: target 2: _Posizione 360 is not an angle"},
        {file("-5", pad, bonus("+5")), "theirs.xml:3: the time (tempo) is -5: it must be at least 1 second"},
        {file("0", pad, bonus("+5")), "theirs.xml:3: the time (tempo) is 0"},
        {file("30", "", bonus("+5")), "theirs.xml:2: there is no landing pad"},
        {file("30", pad, "<_Tipo>Fisso</_Tipo><_NomeBersaglio>Fisso_Base</_NomeBersaglio>"),
         "theirs.xml:5: target 2: a second landing pad"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(rb::ReadLevel("theirs.xml", c.text, error)) << c.text;
        EXPECT_EQ(error.substr(0, std::string(c.message).size()), c.message) << error;
    }
    std::string error;
    // The accepted side of the same limits: a label of exactly 24 characters and an angle just
    // under 360 must pass and survive the link unchanged.
    const std::optional<rb::EditableLevel> level =
        rb::ReadLevel("theirs.xml", file("30", pad, bonus("exactly twenty-four char", "359.5")), error);
    ASSERT_TRUE(level) << error;
    const std::optional<rb::EditableLevel> shared = rb::DecodeShareCode(rb::EncodeShareCode(*level), error);
    ASSERT_TRUE(shared) << error;
    EXPECT_EQ(*shared, *level);
}

// A space is written as an underscore, so an underscore in a name is refused: "x_y" and "x y"
// would otherwise share one file. Slashes, spaces at either end, accented letters and a name of 34
// characters are refused as well.
TEST(UserLevels, ANameBecomesAFileNameOnlyByTheRule) {
    struct Case {
        const char* name;
        std::optional<std::string> file;
    } cases[] = {
        {"Windy hill", "level-Windy_hill.xml"},
        {"a-1", "level-a-1.xml"},
        {"", std::nullopt},
        {"../prefs", std::nullopt},
        {"a/b", std::nullopt},
        {"x_y", std::nullopt},
        {" lead", std::nullopt},
        {"trail ", std::nullopt},
        {"caf\xc3\xa9", std::nullopt},
        {"0123456789012345678901234567890123", std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(rb::FileNameOf(c.name), c.file) << c.name;
        if (c.file) {
            EXPECT_EQ(rb::NameOfFile(*c.file), c.name);
        }
    }
    // FileNameOf makes none of these: one would give a name ending in a space, one has no name,
    // one holds a bare space, and two lack the right beginning or ending.
    for (const char* other : {"prefs.txt", "level-x_.xml", "level-.xml", "level-a b.xml", "level-a.xml.tmp"})
        EXPECT_EQ(rb::NameOfFile(other), std::nullopt) << other;
}

// Gives a test an empty folder, named by the process id so that test programs running side by side
// do not share it. Tests of one process reuse the same path, so TearDown must remove what they
// left.
class UserLevelsFolder : public ::testing::Test {
  protected:
    void SetUp() override {
        folder = fs::temp_directory_path() / ("rb_levels_" + std::to_string(::getpid()));
        fs::create_directories(folder);
    }
    void TearDown() override { fs::remove_all(folder); }
    fs::path folder;
};

TEST_F(UserLevelsFolder, SavedLevelsAreListedAndReadBack) {
    rb::UserLevels levels(folder.string() + "/");
    std::ofstream(folder / "prefs.txt") << "not a level";
    fs::create_directory(folder / "level-Dir.xml");
    const rb::EditableLevel level = EveryKind();
    std::string error;
    ASSERT_TRUE(levels.Save("Windy hill", level, error)) << error;
    ASSERT_TRUE(levels.Save("b", rb::NewLevel(), error)) << error;
    ASSERT_TRUE(levels.Save("b", level, error)) << error;  // replaced
    EXPECT_EQ(levels.List(), (std::vector<std::string>{"b", "Windy hill"}));
    EXPECT_FALSE(fs::exists(folder / "level-b.xml.tmp"));

    std::optional<rb::EditableLevel> read = levels.Load("b", error);
    ASSERT_TRUE(read) << error;
    EXPECT_EQ(*read, level);

    EXPECT_FALSE(levels.Save("../escape", level, error));
    EXPECT_NE(error.find("a level's name is"), std::string::npos);
    EXPECT_FALSE(fs::exists(folder.parent_path() / "level-..xml"));

    // An unreadable file still has a level's name, so it appears in the list below; only loading
    // it brings the error.
    std::ofstream(folder / "level-broken.xml") << "<livelli>";
    EXPECT_FALSE(levels.Load("broken", error));
    EXPECT_NE(error.find("level-broken.xml:1"), std::string::npos) << error;

    ASSERT_TRUE(levels.Remove("Windy hill", error)) << error;
    EXPECT_EQ(levels.List(), (std::vector<std::string>{"b", "broken"}));
}

// Numbers in names sort by their value, letters whatever their case; a symbolic link named as a level
// (which could point at any file of the system) is neither listed nor read.
TEST_F(UserLevelsFolder, LevelsAreInNaturalOrderAndLinksAreNotFollowed) {
    rb::UserLevels levels(folder.string() + "/");
    std::string error;
    // Saved out of order. In the list 9a comes before 10 because 9 is less than 10, and 02 stands
    // next to 2 because both have the same value.
    for (const char* name : {"Level 10", "Level 2", "level 1", "Level 100", "Level 02", "Level", "Level 9a"})
        ASSERT_TRUE(levels.Save(name, rb::NewLevel(), error)) << error;
    fs::create_symlink("/etc/passwd", folder / "level-Linked.xml");
    // This link leads to a sound level in the same folder, so the refusal is for being a link and
    // not for what it points at.
    fs::create_symlink(folder / "level-Level_2.xml", folder / "level-Level_3.xml");
    EXPECT_EQ(levels.List(), (std::vector<std::string>{"Level", "level 1", "Level 02", "Level 2", "Level 9a",
                                                       "Level 10", "Level 100"}));
    for (const char* linked : {"Linked", "Level 3"}) {
        EXPECT_FALSE(levels.Load(linked, error)) << linked;
        EXPECT_NE(error.find("not a saved level"), std::string::npos) << error;
    }
}

}  // namespace
