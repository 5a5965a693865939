/*
 * Exercises preference stores, above all the one kept in a file, by saving with one object and
 * loading the same path with another. The fixture gives a test its own folder, and the tests
 * compare values, bytes on disk, neighbouring files and stderr. A damaged file is moved aside and
 * defaults are used; one that cannot be read or moved is left in place and saving is refused. A
 * save merges with what other programs wrote meanwhile. Tests that may hang, race or be killed use
 * child processes, which report through exit status or pipes.
 */
#include "platform/data/Preferences.h"
#include "platform/data/SavedFiles.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <sstream>
#include <string_view>
#include <vector>

namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using ::testing::Not;

class FilePreferencesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The process id and test name keep parallel runs out of each other's folder. It is also
        // cleared first, as an aborted run may have left it behind.
        folder_ =
            fs::temp_directory_path() / ("rb_prefs_" + std::to_string(::getpid()) + "_" +
                                         ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(folder_);
        fs::create_directories(folder_);
        path_ = (folder_ / "prefs.txt").string();
    }
    void TearDown() override { fs::remove_all(folder_); }

    // Binary mode, so comparisons see the bytes as stored. A file that cannot be opened reads as
    // an empty string.
    static std::string Read(const std::string& path) {
        std::ifstream file(path, std::ios::binary);
        std::stringstream text;
        text << file.rdbuf();
        return text.str();
    }
    static void Write(const std::string& path, const std::string& text) {
        // The temporary stream closes at the end of the statement, so the text is in the file
        // before the next line runs; an existing file is truncated.
        std::ofstream(path, std::ios::binary) << text;
    }

    fs::path folder_;
    std::string path_;
};

TEST_F(FilePreferencesTest, AwkwardKeysAndExactValuesSurviveARoundTrip) {
    // Besides quoting and control characters, some keys look like lines of the file format itself,
    // so an unescaped key would be taken for an entry or the end line. The key with a NUL needs
    // its length, 3 + 1 + 4 = 8.
    const std::string keys[] = {"",
                                "stars3",
                                "a b",
                                "quote\"d",
                                "back\\slash",
                                "new\nline",
                                "tab\tand\x01",
                                "ünïcødé",
                                "\"stars3\" int 2",
                                "end 0 00000000",
                                std::string("nul\0byte", 8)};
    // Edge values of float: negative zero, the smallest normal and subnormal numbers, the largest,
    // infinities, and 16777217, which no float holds and which becomes 16777216 here already.
    const float floats[] = {0.1f,     -0.0f,       1.0f / 3.0f, FLT_MIN,  FLT_TRUE_MIN, FLT_MAX,
                            -FLT_MAX, 3.14159274f, 16777217.0f, INFINITY, -INFINITY};
    const int ints[] = {0, -1, INT_MIN, INT_MAX};
    {
        rb::FilePreferences prefs(path_);
        int i = 0;
        for (const std::string& key : keys)
            prefs.SetInt(key, i++);
        for (std::size_t n = 0; n < std::size(floats); ++n)
            prefs.SetFloat("f" + std::to_string(n), floats[n]);
        for (std::size_t n = 0; n < std::size(ints); ++n)
            prefs.SetInt("i" + std::to_string(n), ints[n]);
        prefs.SetFloat("nan", NAN);
        ASSERT_TRUE(prefs.Save());
    }
    ::testing::internal::CaptureStderr();
    rb::FilePreferences loaded(path_);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    int i = 0;
    // The defaults used here, -99 for keys and 42 for floats, are not among the stored values, so
    // a lost key cannot pass for one that was read.
    for (const std::string& key : keys)
        EXPECT_EQ(loaded.GetInt(key, -99), i++) << key;
    for (std::size_t n = 0; n < std::size(floats); ++n) {
        float value = loaded.GetFloat("f" + std::to_string(n), 42.0f);
        // NOLINTNEXTLINE(bugprone-suspicious-memory-comparison): the bits must come back, -0 and NaN too
        EXPECT_EQ(std::memcmp(&value, &floats[n], sizeof value), 0) << floats[n] << " read back as " << value;
    }
    for (std::size_t n = 0; n < std::size(ints); ++n)
        EXPECT_EQ(loaded.GetInt("i" + std::to_string(n)), ints[n]);
    EXPECT_TRUE(std::isnan(loaded.GetFloat("nan")));
    // 0.1f is stored as 0.1, a short text that still reads back to the same bits.
    EXPECT_THAT(Read(path_), HasSubstr("\"f0\" float 0.1\n"));
}

TEST(PreferenceStore, KeysHoldOneTypeAndAbsentKeysGiveDefaults) {
    rb::MemoryPreferences prefs;
    EXPECT_EQ(prefs.GetInt("MaxUnlockLevel", 1), 1);
    EXPECT_EQ(prefs.GetFloat("mastervolume", 1.0f), 1.0f);
    prefs.SetInt("k", 5);
    // Setting a float on an int key replaces the entry with its type, so GetInt finds nothing of
    // its kind and gives its default, 7.
    prefs.SetFloat("k", 0.5f);
    EXPECT_EQ(prefs.GetFloat("k"), 0.5f);
    EXPECT_EQ(prefs.GetInt("k", 7), 7);
    EXPECT_TRUE(prefs.HasKey("k"));
    prefs.DeleteKey("k");
    prefs.DeleteKey("never there");
    EXPECT_FALSE(prefs.HasKey("k"));
    EXPECT_EQ(prefs.GetFloat("k", 2.0f), 2.0f);
}

TEST(Preferences, CurrentStoreIsInMemoryUntilAnotherIsUsed) {
    rb::Preferences::Current().SetInt("stars1", 3);
    rb::MemoryPreferences other;
    // Switching copies nothing: the key set before is absent here and is back once the default
    // store is current again. That store is reached through a static call, so DeleteAll keeps the
    // key from other tests.
    rb::Preferences::Use(other);
    EXPECT_FALSE(rb::Preferences::Current().HasKey("stars1"));
    rb::Preferences::UseDefault();
    EXPECT_EQ(rb::Preferences::Current().GetInt("stars1"), 3);
    rb::Preferences::Current().DeleteAll();
}

TEST_F(FilePreferencesTest, DamagedFilesAreReportedKeptAsideAndGiveDefaults) {
    {
        rb::FilePreferences prefs(path_);
        prefs.SetInt("stars1", 2);
        prefs.SetInt("points1", 150);
        prefs.SetFloat("mastervolume", 0.75f);
        ASSERT_TRUE(prefs.Save());
    }
    const std::string good = Read(path_);
    std::string flipped = good;
    // 150 becomes 950, still a well-formed int, so the line by itself looks right and the change
    // can be noticed only by a check over the content.
    flipped[flipped.find("150")] = '9';

    std::vector<std::string> damaged = {flipped, good + "extra\n",
                                        "rotorbit-preferences 2\nend 0 00000000\n"};
    // Every shorter prefix, from the empty file to one that lacks the final byte, must be found
    // damaged too.
    for (std::size_t length = 0; length < good.size(); ++length)
        damaged.push_back(good.substr(0, length));

    for (const std::string& text : damaged) {
        Write(path_, text);
        // Removes the last round's copy, so the one compared below was made in this round.
        fs::remove(path_ + ".corrupt");
        ::testing::internal::CaptureStderr();
        rb::FilePreferences prefs(path_);
        const std::string report = ::testing::internal::GetCapturedStderr();
        EXPECT_THAT(report, HasSubstr(path_ + ":")) << text;
        EXPECT_FALSE(prefs.HasKey("stars1")) << text;
        EXPECT_EQ(prefs.GetFloat("mastervolume", 1.0f), 1.0f);
        EXPECT_FALSE(fs::exists(path_));
        EXPECT_EQ(Read(path_ + ".corrupt"), text);
    }

    // The line of the damage is named.
    Write(path_, "rotorbit-preferences 1\n\"a\" int 1\n\"b\" int x\nend 2 00000000\n");
    ::testing::internal::CaptureStderr();
    rb::FilePreferences prefs(path_);
    EXPECT_THAT(::testing::internal::GetCapturedStderr(), HasSubstr(path_ + ":3: bad int value"));
}

TEST_F(FilePreferencesTest, LeftoverTemporaryFileIsRemovedAndTheFileKept) {
    {
        rb::FilePreferences prefs(path_);
        prefs.SetInt("stars1", 2);
        ASSERT_TRUE(prefs.Save());
    }
    // The two shapes of temporary name that a start clears: the bare suffix, and the suffix with a
    // dot and more after it. ".tmpl" shares the first letters and must stay.
    const std::string leftovers[] = {path_ + ".tmp", path_ + ".tmp.4242-7"};
    for (const std::string& leftover : leftovers)
        Write(leftover, "rotorbit-preferences 1\n\"stars1\" in");
    Write(path_ + ".tmpl", "not a temporary file of ours");
    rb::FilePreferences prefs(path_);
    EXPECT_EQ(prefs.GetInt("stars1"), 2);
    for (const std::string& leftover : leftovers)
        EXPECT_FALSE(fs::exists(leftover)) << leftover;
    EXPECT_TRUE(fs::exists(path_ + ".tmpl"));
}

TEST_F(FilePreferencesTest, FailedSaveKeepsTheOldFileAndSaysWhy) {
    rb::FilePreferences prefs(path_);
    prefs.SetInt("stars1", 1);
    ASSERT_TRUE(prefs.Save());
    const std::string before = Read(path_);

    fs::remove(path_ + ".lock");
    fs::create_directory(path_ + ".lock");  // the lock cannot be taken
    prefs.SetInt("stars1", 3);
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(prefs.Save());
    const std::string told = ::testing::internal::GetCapturedStderr();
    EXPECT_THAT(told, HasSubstr(path_ + ".lock"));
    EXPECT_EQ(prefs.saveFailure() + "\n", told) << "the store keeps what it said";
    EXPECT_EQ(Read(path_), before);
    // A failed save keeps the values in memory, which is why the next one can still write 3.
    EXPECT_EQ(prefs.GetInt("stars1"), 3);
    fs::remove(path_ + ".lock");
    ASSERT_TRUE(prefs.Save());
    EXPECT_EQ(prefs.saveFailure(), "") << "a save that succeeds clears the last failure";

    // The folder does not exist, and saving does not create it.
    rb::FilePreferences nowhere((folder_ / "missing" / "prefs.txt").string());
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(nowhere.Save());
    EXPECT_THAT(::testing::internal::GetCapturedStderr(), HasSubstr("missing"));
}

// Whatever an unreadable or immovable file holds may be the player's progress: it is never replaced.
TEST_F(FilePreferencesTest, FileThatCannotBeReadOrMovedAsideIsNeverSavedOver) {
    {
        rb::FilePreferences prefs(path_);
        prefs.SetInt("stars1", 3);
        ASSERT_TRUE(prefs.Save());
    }
    const std::string progress = Read(path_);
    // Takes the place of the reader that the store would use and fails although the file is
    // intact. The store then knows nothing of the 3 on disk, and a save of its 1 would destroy it.
    auto failingRead = [](const std::string&) {
        return rb::FileContents{rb::FileContents::Outcome::Failed, "", "Input/output error"};
    };
    ::testing::internal::CaptureStderr();
    rb::FilePreferences unread(path_, failingRead);
    EXPECT_THAT(::testing::internal::GetCapturedStderr(), HasSubstr(path_ + ": cannot read the preferences"));
    EXPECT_FALSE(unread.HasKey("stars1"));
    unread.SetInt("stars1", 1);
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(unread.Save());
    EXPECT_THAT(::testing::internal::GetCapturedStderr(), HasSubstr(path_ + ": preferences not saved"));
    EXPECT_EQ(Read(path_), progress);

    const std::string corrupt = "rotorbit-preferences 1\n\"stars1\" int 3\n";
    Write(path_, corrupt);
    fs::create_directories(fs::path(path_ + ".corrupt") / "occupied");  // the rename cannot land there
    ::testing::internal::CaptureStderr();
    rb::FilePreferences unmoved(path_);
    EXPECT_THAT(::testing::internal::GetCapturedStderr(), HasSubstr("cannot move the corrupt file aside"));
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(unmoved.Save());
    EXPECT_THAT(::testing::internal::GetCapturedStderr(), HasSubstr(path_ + ": preferences not saved"));
    EXPECT_EQ(Read(path_), corrupt);
}

// A pipe, a folder or a file far too large where the file should be is refused at once: reading a pipe
// would wait for a writer for ever. The load runs in a child under an alarm, so that a wait fails the test
// instead of hanging it.
TEST_F(FilePreferencesTest, PipesFoldersAndHugeFilesAtThePathAreRefusedWithoutWaiting) {
    struct Case {
        const char* name;
        void (*make)(const std::string& path);
        const char* report;
    };
    // The lambdas capture nothing, so they convert to plain function pointers. The huge file
    // begins with a valid header followed by 2 MiB of spaces, and the report must name its size,
    // not its content.
    const Case cases[] = {
        {"pipe", [](const std::string& path) { ASSERT_EQ(::mkfifo(path.c_str(), 0644), 0); }, "it is a pipe"},
        {"folder", [](const std::string& path) { fs::create_directory(path); }, "it is a folder"},
        {"huge file",
         [](const std::string& path) {
             Write(path, "rotorbit-preferences 1\n" + std::string(2 * 1024 * 1024, ' '));
         },
         "larger than the 1 MB"},
        {"link to a pipe",
         [](const std::string& path) {
             ASSERT_EQ(::mkfifo((path + ".fifo").c_str(), 0644), 0);
             fs::create_symlink(fs::path(path + ".fifo").filename(), path);
         },
         "it is a pipe"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(folder_);
        fs::create_directories(folder_);
        c.make(path_);
        // Looks at the link itself rather than at its target, so a link that was replaced by a
        // file shows up at the end as a changed type.
        const fs::file_type made = fs::symlink_status(path_).type();
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        // An assertion failing in the child would not reach the parent's gtest, so the child
        // checks for itself and answers by exit status. _exit leaves at once, without going on to
        // TearDown, which would delete the folder the parent still inspects.
        if (child == 0) {
            ::alarm(5);
            ::testing::internal::CaptureStderr();
            rb::FilePreferences prefs(path_);
            prefs.SetInt("stars1", 3);
            const bool saved = prefs.Save();
            const std::string report = ::testing::internal::GetCapturedStderr();
            const bool refused =
                report.find(path_ + ": cannot read the preferences: ") != std::string::npos &&
                report.find(c.report) != std::string::npos;
            if (!refused) std::fprintf(stderr, "%s", report.c_str());
            ::_exit(refused && !saved ? 0 : 1);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        // An alarm that fires kills the child by signal, which tells a load that waited from one
        // that answered wrongly.
        EXPECT_FALSE(WIFSIGNALED(status)) << "the load waited until the alarm, signal " << WTERMSIG(status);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "not refused, or saved over it";
        EXPECT_EQ(fs::symlink_status(path_).type(), made) << "replaced, moved or removed";
    }
}

// The player's link (to a synchronised folder, say) stays a link, and its target gets the progress,
// whether the target exists yet or not.
TEST_F(FilePreferencesTest, APathThatIsASymbolicLinkIsSavedThroughTheLink) {
    fs::create_directories(folder_ / "real");
    const fs::path target = folder_ / "real" / "prefs.txt";
    for (const bool targetExists : {true, false}) {
        SCOPED_TRACE(targetExists ? "target exists" : "dangling link");
        fs::remove(target);
        fs::remove(path_);
        if (targetExists) {
            rb::FilePreferences first(target.string());
            first.SetInt("stars1", 1);
            ASSERT_TRUE(first.Save());
        }
        fs::create_symlink("real/prefs.txt", path_);
        {
            rb::FilePreferences prefs(path_);
            // Behind a dangling link there is no file yet, and the default of 0 is read.
            EXPECT_EQ(prefs.GetInt("stars1"), targetExists ? 1 : 0);
            prefs.SetInt("stars1", 3);
            ASSERT_TRUE(prefs.Save());
            // The second save shows that the first did not put a plain file in the link's place.
            prefs.SetInt("stars2", 2);
            ASSERT_TRUE(prefs.Save());
        }
        EXPECT_TRUE(fs::is_symlink(path_));
        EXPECT_EQ(fs::read_symlink(path_), "real/prefs.txt");
        rb::FilePreferences fromTarget(target.string());
        EXPECT_EQ(fromTarget.GetInt("stars1"), 3);
        EXPECT_EQ(fromTarget.GetInt("stars2"), 2);
        EXPECT_FALSE(fs::exists(path_ + ".tmp"));
        EXPECT_FALSE(fs::exists(target.string() + ".tmp"));
    }

    // A corrupt target is moved aside beside itself, and the link is left for the next save.
    Write(target.string(), "rotorbit-preferences 1\n\"stars1\" in");
    ::testing::internal::CaptureStderr();
    rb::FilePreferences corrupt(path_);
    EXPECT_THAT(::testing::internal::GetCapturedStderr(), HasSubstr(target.string() + ".corrupt"));
    EXPECT_TRUE(fs::exists(target.string() + ".corrupt"));
    EXPECT_TRUE(fs::is_symlink(path_));
    // With the target moved aside the link dangles again, and this save creates the target anew
    // through it.
    ASSERT_TRUE(corrupt.Save());
    EXPECT_TRUE(fs::is_symlink(path_));
    EXPECT_TRUE(fs::is_regular_file(target));
}

// Each corruption keeps its copy: the newest as ".corrupt", the earlier ones numbered by age, at most
// five, the oldest dropped first.
TEST_F(FilePreferencesTest, EveryCorruptionKeepsItsCopyUpToTheFiveNewest) {
    const auto damaged = [](int n) {
        return "rotorbit-preferences 1\n\"stars" + std::to_string(n) + "\" in";
    };
    for (int n = 1; n <= 7; ++n) {
        Write(path_, damaged(n));
        ::testing::internal::CaptureStderr();
        rb::FilePreferences prefs(path_);
        EXPECT_THAT(::testing::internal::GetCapturedStderr(), HasSubstr("kept as " + path_ + ".corrupt\n"));
        EXPECT_FALSE(fs::exists(path_));
        EXPECT_EQ(Read(path_ + ".corrupt"), damaged(n));
        if (n >= 2) {
            EXPECT_EQ(Read(path_ + ".corrupt.1"), damaged(n - 1));
        }
    }
    // After seven corruptions ".corrupt" holds number 7 and ".corrupt.1" to ".corrupt.4" hold 6
    // down to 3; 1 and 2 have been dropped.
    for (int age = 0; age < 5; ++age)
        EXPECT_EQ(Read(path_ + ".corrupt" + (age ? "." + std::to_string(age) : "")), damaged(7 - age)) << age;
    EXPECT_FALSE(fs::exists(path_ + ".corrupt.5"));
}

// A folder where nothing can be removed (read-only, or not a folder at all) holds no leftover temporary
// file unless there is one: the start says nothing about it.
TEST_F(FilePreferencesTest, NoLeftoverIsReportedWhereThereIsNone) {
    Write((folder_ / "plain").string(), "not a folder");
    ::testing::internal::CaptureStderr();
    // Looking for leftovers below a plain file fails for want of a folder, which must not be taken
    // for a leftover that cannot be removed.
    rb::FilePreferences underAFile((folder_ / "plain" / "prefs.txt").string());
    EXPECT_THAT(::testing::internal::GetCapturedStderr(), Not(HasSubstr("leftover")));

    {
        rb::FilePreferences prefs(path_);
        prefs.SetInt("stars1", 2);
        ASSERT_TRUE(prefs.Save());
    }
    fs::permissions(folder_, fs::perms::owner_read | fs::perms::owner_exec);
    // Root may write in spite of the permissions; access() tells whether the limit applies to this
    // user.
    const bool bindsUs = ::access(folder_.c_str(), W_OK) != 0;
    ::testing::internal::CaptureStderr();
    rb::FilePreferences readOnly(path_);
    const std::string report = ::testing::internal::GetCapturedStderr();
    // Restored before the skip or a check can end the test, since TearDown cannot empty a folder
    // it may not write to.
    fs::permissions(folder_, fs::perms::owner_all);
    if (!bindsUs)
        GTEST_SKIP() << "running as root, whom a read-only folder does not stop; the folder "
                        "under a file above stands for it";
    EXPECT_EQ(report, "");
    EXPECT_EQ(readOnly.GetInt("stars1"), 2);
}

// Progress keeps the highest of each copy's; every other key the value last set, by whichever copy set it.
rb::KeyMerge ProgressIsHighest(std::string_view key) {
    // substr stops at the end of a shorter key, so no length check is needed. "stars2" and
    // "unlocked" keep the highest, "volume" the last written.
    return key.substr(0, 5) == "stars" || key == "unlocked" ? rb::KeyMerge::HighestWins
                                                            : rb::KeyMerge::LastWriterWins;
}

// Two programs open one file with the same progress; each then sets and saves in the order of a case.
// Neither loses what the other saved, and each holds the merged values after its save.
TEST_F(FilePreferencesTest, TwoCopiesOnOneFileKeepTheBestOfBoth) {
    struct Step {
        char copy;  // 'a' or 'b'
        const char* key;
        float value;  // an int key takes it as an int; "-" deletes `key`
    };
    struct Case {
        const char* name;
        std::vector<Step> steps;
        std::map<std::string, float> expected;  // after both saved; a missing key has -1
    };
    // The steps run on two stores that loaded the same start: stars1 = 1, unlocked = 2, volume =
    // 1. In the first case a still holds unlocked = 2 when it saves its volume, and b's 3 must
    // stand. In the fourth, a's 0.5 was already saved, so its later save of stars2 must leave b's
    // 0.75 alone. In the last, b deletes a key it never loaded, and the deletion must still remove
    // what a wrote.
    const Case cases[] = {
        {"the older copy saves a volume after the newer lands",
         {{'b', "stars2", 3}, {'b', "unlocked", 3}, {'a', "volume", 0.25f}},
         {{"stars1", 1}, {"stars2", 3}, {"unlocked", 3}, {"volume", 0.25f}}},
        {"a lower landing never lowers a better one",
         {{'b', "stars2", 3}, {'a', "stars2", 1}, {'a', "unlocked", 2}},
         {{"stars2", 3}, {"unlocked", 2}}},
        {"both land on other levels",
         {{'a', "stars3", 2}, {'b', "stars4", 1}, {'a', "stars5", 3}},
         {{"stars3", 2}, {"stars4", 1}, {"stars5", 3}}},
        {"the last volume set wins, an unchanged one does not overwrite it",
         {{'a', "volume", 0.5f}, {'b', "volume", 0.75f}, {'a', "stars2", 1}},
         {{"volume", 0.75f}, {"stars2", 1}}},
        {"a deletion is kept, by the last writer",
         {{'a', "language", 2}, {'b', "language", -2}},
         {{"language", -1}, {"stars1", 1}}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        fs::remove(path_);
        {
            rb::FilePreferences start(path_);
            start.SetInt("stars1", 1);
            start.SetInt("unlocked", 2);
            start.SetFloat("volume", 1.0f);
            ASSERT_TRUE(start.Save());
        }
        // Both load before the first step, so the copy that saves second works from values that
        // are out of date.
        rb::FilePreferences a(path_);
        rb::FilePreferences b(path_);
        a.SetMergeRule(ProgressIsHighest);
        b.SetMergeRule(ProgressIsHighest);
        for (const Step& step : test.steps) {
            rb::FilePreferences& copy = step.copy == 'a' ? a : b;
            // -2 marks a deletion; "volume" is the one key held as a float, the others are ints.
            if (step.value == -2)
                copy.DeleteKey(step.key);
            else if (std::string_view(step.key) == "volume")
                copy.SetFloat(step.key, step.value);
            else
                copy.SetInt(step.key, static_cast<int>(step.value));
            ASSERT_TRUE(copy.Save());
        }
        // This save makes a the last writer, so a holds the merged values without reloading, while
        // b has to reload.
        ASSERT_TRUE(a.Save());
        const rb::FilePreferences stored(path_);
        for (const auto& [key, value] : test.expected) {
            const float found = key == "volume" ? stored.GetFloat(key, -1) : stored.GetInt(key, -1);
            EXPECT_EQ(found, value) << key;
            const float inA = key == "volume" ? a.GetFloat(key, -1) : a.GetInt(key, -1);
            EXPECT_EQ(inA, value) << key << " in the copy that saved last";
        }
        // The other copy learns of it on its next reload.
        ASSERT_TRUE(b.Reload());
        for (const auto& [key, value] : test.expected)
            EXPECT_EQ(key == "volume" ? b.GetFloat(key, -1) : b.GetInt(key, -1), value) << key << " in b";
    }
}

// A file another program damaged while this one ran is kept aside at the next save, as at a start, and
// this program's values are saved.
TEST_F(FilePreferencesTest, AFileDamagedWhileRunningIsKeptAsideAtTheNextSave) {
    rb::FilePreferences prefs(path_);
    prefs.SetInt("stars1", 2);
    ASSERT_TRUE(prefs.Save());
    const std::string damaged = "rotorbit-preferences 1\n\"stars1\" in";
    Write(path_, damaged);
    ::testing::internal::CaptureStderr();
    // Fails and reports but leaves the values in memory, so stars1 = 2 is still there for the save
    // that follows.
    EXPECT_FALSE(prefs.Reload());
    EXPECT_THAT(::testing::internal::GetCapturedStderr(), HasSubstr(path_ + ":2: truncated"));
    EXPECT_EQ(Read(path_), damaged) << "a reload moves nothing";
    prefs.SetInt("stars2", 1);
    ::testing::internal::CaptureStderr();
    ASSERT_TRUE(prefs.Save());
    EXPECT_THAT(::testing::internal::GetCapturedStderr(), HasSubstr("kept as " + path_ + ".corrupt"));
    EXPECT_EQ(Read(path_ + ".corrupt"), damaged);
    const rb::FilePreferences stored(path_);
    EXPECT_EQ(stored.GetInt("stars1"), 2);
    EXPECT_EQ(stored.GetInt("stars2"), 1);
}

// Twelve programs start on one file, wait for each other, and land at once, each on its own level and
// each unlocking the next: every landing is in the file, with the highest unlock.
TEST_F(FilePreferencesTest, ProgramsLandingAtOnceLoseNoLanding) {
    constexpr int kPrograms = 12;
    for (int round = 0; round < 3; ++round) {
        fs::remove(path_);
        // The pipe is a starting gate. Nothing is ever written to it; read returns 0 when the last
        // write end is closed, which is why a child closes its inherited one first. Otherwise the
        // children would keep one another waiting for ever.
        int go[2];
        ASSERT_EQ(::pipe(go), 0);
        std::vector<pid_t> children;
        for (int program = 1; program <= kPrograms; ++program) {
            const pid_t child = ::fork();
            ASSERT_GE(child, 0);
            if (child == 0) {
                ::close(go[1]);
                // Loaded before the gate opens, so the children begin with a store that knows none
                // of the others' landings.
                rb::FilePreferences prefs(path_);
                prefs.SetMergeRule(ProgressIsHighest);
                char start = 0;
                if (::read(go[0], &start, 1) != 0) ::_exit(3);  // all start when the pipe closes
                prefs.SetInt("stars" + std::to_string(program), 1 + program % 3);
                prefs.SetInt("unlocked", program + 1);
                prefs.SetFloat("volume", static_cast<float>(program) / 16.0f);
                ::_exit(prefs.Save() ? 0 : 2);
            }
            children.push_back(child);
        }
        ::close(go[0]);
        ::usleep(50000);
        ::close(go[1]);
        for (pid_t child : children) {
            int status = 0;
            ASSERT_EQ(::waitpid(child, &status, 0), child);
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a save failed, status " << status;
        }
        ::testing::internal::CaptureStderr();
        const rb::FilePreferences stored(path_);
        EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
        for (int program = 1; program <= kPrograms; ++program)
            EXPECT_EQ(stored.GetInt("stars" + std::to_string(program)), 1 + program % 3) << program;
        EXPECT_EQ(stored.GetInt("unlocked"), kPrograms + 1);
        // The last writer's volume wins and the order is not fixed, so any of 1/16 to 12/16 may be
        // here.
        EXPECT_GT(stored.GetFloat("volume"), 0.0f);
        for (const auto& entry : fs::directory_iterator(folder_))
            EXPECT_EQ(entry.path().string().find(".tmp"), std::string::npos) << entry.path();
    }
}

// A child saves an increasing counter and reports each completed save through a pipe; it is killed at
// random moments. Whatever the moment, the file must read cleanly and hold the last reported value or the
// one after it (saved, but killed before it could report).
TEST_F(FilePreferencesTest, KillDuringSaveLeavesTheOldOrTheNewFile) {
    std::mt19937 random(12345);
    int lastReported = 0;
    for (int kill = 0; kill < 200; ++kill) {
        int report[2];
        ASSERT_EQ(::pipe(report), 0);
        pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(report[0]);
            rb::FilePreferences prefs(path_);
            // Goes on from the saved counter and ends only by the kill or by a failure, which has
            // its own exit code. A lock left over from a killed predecessor must not hold it up,
            // as the parent waits for its first save.
            for (int counter = prefs.GetInt("counter") + 1;; ++counter) {
                prefs.SetInt("counter", counter);
                // Saved together with the counter, so a file mixing two saves would show a half
                // that does not match.
                prefs.SetFloat("half", static_cast<float>(counter) / 2.0f);
                if (!prefs.Save()) ::_exit(2);
                if (::write(report[1], &counter, sizeof counter) != sizeof counter) ::_exit(3);
            }
        }
        ::close(report[1]);
        // Waiting for the child's first save keeps every round making progress however loaded the
        // machine is; the kill then lands at a random moment of the saves that follow.
        int value = 0;
        ASSERT_EQ(::read(report[0], &value, sizeof value), static_cast<ssize_t>(sizeof value));
        lastReported = value;
        ::usleep(std::uniform_int_distribution<useconds_t>(0, 4000)(random));
        ::kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the saving child stopped by itself, status " << status;
        // Collects reports written before the kill. The loop ends because the parent closed its
        // write end and the child is dead, leaving no writer.
        while (::read(report[0], &value, sizeof value) == sizeof value)
            lastReported = value;
        ::close(report[0]);

        ::testing::internal::CaptureStderr();
        rb::FilePreferences prefs(path_);
        ASSERT_EQ(::testing::internal::GetCapturedStderr(), "") << "after kill " << kill;
        ASSERT_FALSE(fs::exists(path_ + ".corrupt"));
        const int stored = prefs.GetInt("counter");
        // If 41 was the last report, the file may hold 41, or 42 when the child was killed between
        // its save and its write.
        ASSERT_TRUE(stored == lastReported || stored == lastReported + 1)
            << "stored " << stored << ", last reported " << lastReported << ", kill " << kill;
        ASSERT_EQ(prefs.GetFloat("half"), static_cast<float>(stored) / 2.0f);
        // The next child continues from the stored value, which may be one more than was reported.
        lastReported = stored;
    }
    // Each of the 200 rounds adds at least one, so 200 is the floor and a larger number shows
    // saves beyond the first.
    EXPECT_GT(lastReported, 200) << "the children hardly ever got a save done";
}

// The player's saves stay where earlier versions kept them: $XDG_DATA_HOME/rotorbit/rotorbit/, else
// ~/.local/share/rotorbit/rotorbit/, made on the way; the working folder ("") when neither is known or the
// folder cannot be made.
TEST_F(FilePreferencesTest, TheDefaultFolderFollowsTheDesktopsDataFolder) {
    // Copies the value, since getenv's pointer may not survive the setenv calls below, and keeps
    // an unset variable apart from an empty one.
    const auto saved = [](const char* name) {
        const char* value = std::getenv(name);
        return value ? std::optional<std::string>(value) : std::nullopt;
    };
    const std::optional<std::string> data = saved("XDG_DATA_HOME"), home = saved("HOME");
    Write((folder_ / "plain").string(), "not a folder");
    const std::string base = folder_.string();
    struct Case {
        std::optional<std::string> data, home;
        std::string folder;
    };
    // An empty XDG_DATA_HOME counts as unset, and a trailing slash is not doubled. In the last
    // case a plain file stands where a folder is needed, so the folder cannot be made.
    const Case cases[] = {
        {base + "/data", base + "/home", base + "/data/rotorbit/rotorbit/"},
        {base + "/data/", std::nullopt, base + "/data/rotorbit/rotorbit/"},
        {"", base + "/home", base + "/home/.local/share/rotorbit/rotorbit/"},
        {std::nullopt, base + "/home", base + "/home/.local/share/rotorbit/rotorbit/"},
        {std::nullopt, std::nullopt, ""},
        {base + "/plain", std::nullopt, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("XDG_DATA_HOME=" + c.data.value_or("(unset)") + " HOME=" + c.home.value_or("(unset)"));
        c.data ? ::setenv("XDG_DATA_HOME", c.data->c_str(), 1) : ::unsetenv("XDG_DATA_HOME");
        c.home ? ::setenv("HOME", c.home->c_str(), 1) : ::unsetenv("HOME");
        EXPECT_EQ(rb::PreferencesFolder(), c.folder);
        if (!c.folder.empty()) {
            EXPECT_TRUE(fs::is_directory(c.folder));
            EXPECT_EQ(fs::status(c.folder).permissions() & fs::perms::all, fs::perms::owner_all);
        }
    }
    // The environment belongs to the whole process. The loop uses only EXPECT checks, which do not
    // leave the test, so this is reached after a failure too.
    data ? ::setenv("XDG_DATA_HOME", data->c_str(), 1) : ::unsetenv("XDG_DATA_HOME");
    home ? ::setenv("HOME", home->c_str(), 1) : ::unsetenv("HOME");
}

}  // namespace
