// A level file as the editor imports it (rotorbit --edit FILE): it is refused with a message that names the
// file, or it is a level whose link decodes to that very level, and whose own level file reads back as it.

#include "editor/LevelFile.h"
#include "editor/ShareCode.h"
#include "tests/fuzz/Fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string error;
    const std::optional<rb::EditableLevel> level = rb::ReadLevel("import.xml", FuzzText(data, size), error);
    if (!level) {
        FUZZ_CHECK(error.rfind("import.xml", 0) == 0, "a refusal that names no file: %s", error.c_str());
        return 0;
    }
    FUZZ_CHECK(!rb::BrokenRule(*level), "an imported level breaks a rule: %s",
               rb::BrokenRule(*level)->message.c_str());
    const std::string code = rb::EncodeShareCode(*level);
    FUZZ_CHECK(code.size() <= rb::kShareCodeLimit, "an imported level gives a code of %zu characters",
               code.size());
    const std::optional<rb::EditableLevel> shared = rb::DecodeShareCode(code, error);
    FUZZ_CHECK(shared, "an imported level's link is refused: %s", error.c_str());
    FUZZ_CHECK(*shared == *level, "an imported level's link decodes to another level");
    const std::optional<rb::EditableLevel> file =
        rb::ReadLevel("again.xml", rb::WriteLevel(*level).text, error);
    FUZZ_CHECK(file && *file == *level, "an imported level's own file does not give it back: %s",
               error.c_str());
    return 0;
}
