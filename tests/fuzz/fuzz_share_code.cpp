// A level link's code, as a player could type or spoil it: it is refused with a message of the link,
// or it reads as a level that the editor could have made, whose own code and level file give it back.

#include "editor/LevelFile.h"
#include "editor/ShareCode.h"
#include "tests/fuzz/Fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string code = FuzzText(data, size);
    std::string error;
    const std::optional<rb::EditableLevel> level = rb::DecodeShareCode(code, error);
    if (!level) {
        FUZZ_CHECK(error.rfind("the level link is damaged: ", 0) == 0,
                   "a refusal that says nothing of the link: %s", error.c_str());
        return 0;
    }
    FUZZ_CHECK(level->targets.size() <= static_cast<std::size_t>(rb::LevelEditor::maxTargets),
               "%zu targets read", level->targets.size());
    const std::string again = rb::EncodeShareCode(*level);
    FUZZ_CHECK(again.size() <= rb::kShareCodeLimit, "a level read gives a code of %zu characters",
               again.size());
    const std::optional<rb::EditableLevel> back = rb::DecodeShareCode(again, error);
    FUZZ_CHECK(back && *back == *level, "its own code does not give the level back: %s", error.c_str());
    const std::optional<rb::EditableLevel> file =
        rb::ReadLevel("shared.xml", rb::WriteLevel(*level).text, error);
    FUZZ_CHECK(file && *file == *level, "its level file does not give the level back: %s", error.c_str());
    return 0;
}
