// The preference file as FilePreferences reads it at start. A file it takes must survive a save: the
// file saved loads again, and saving that gives the same bytes. The store lives in a folder of this
// process's own, in memory when /dev/shm is there, so saves cost no disk.

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/data/Preferences.h"
#include "tests/fuzz/Fuzz.h"

namespace {

std::string folder;

void RemoveFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
}

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    std::string pattern = std::filesystem::is_directory("/dev/shm") ? "/dev/shm" : "/tmp";
    pattern += "/rotorbit-fuzz-prefs-XXXXXX";
    FUZZ_CHECK(::mkdtemp(pattern.data()) != nullptr, "cannot make a folder for the store");
    folder = pattern;
    std::atexit(RemoveFolder);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string path = folder + "/prefs.txt";
    const std::string bytes = FuzzText(data, size);
    const std::string aside = path + ".corrupt";
    std::filesystem::remove(path);
    std::filesystem::remove(aside);

    // The file is not really there, so a corrupt one cannot be moved aside, and Save() then refuses:
    // it saves exactly when the bytes were taken.
    rb::FilePreferences fuzzed(path, [&](const std::string&) {
        return rb::FileContents{.outcome = rb::FileContents::Outcome::Read, .bytes = bytes};
    });
    (void)fuzzed.GetInt("stars1");
    (void)fuzzed.GetFloat("mastervolume", 1.0f);
    if (!fuzzed.Save()) return 0;

    const std::string saved = ReadFile(path);
    rb::FilePreferences again(path);
    FUZZ_CHECK(!std::filesystem::exists(aside), "the saved file did not load again:\n%s", saved.c_str());
    FUZZ_CHECK(again.Save(), "the loaded store was not saved");
    const std::string resaved = ReadFile(path);
    FUZZ_CHECK(resaved == saved, "saving the loaded store changed the file:\n%s\nbecame\n%s", saved.c_str(),
               resaved.c_str());
    return 0;
}
