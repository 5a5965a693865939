// A replay's code, as a link or a damaged file could give it: it is refused with a message of the
// replay, or it reads as a flight a game can have recorded, whose own code gives it back.

#include "Script/InputLog.h"
#include "Script/Replay.h"
#include "tests/fuzz/Fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string code = FuzzText(data, size);
    std::string why;
    const std::optional<Replay> replay = DecodeReplay(code, why);
    if (!replay) {
        FUZZ_CHECK(why.rfind("the replay is damaged: ", 0) == 0,
                   "a refusal that says nothing of the replay: %s", why.c_str());
        return 0;
    }
    FUZZ_CHECK(!WhyMalformed(replay->inputs), "a log no game records was read: %s",
               WhyMalformed(replay->inputs)->c_str());
    FUZZ_CHECK(replay->inputs.events.size() <= kReplayInputLimit, "%zu inputs read",
               replay->inputs.events.size());
    const std::string again = EncodeReplay(*replay);
    FUZZ_CHECK(again.size() <= code.size(), "its own code is longer: %zu characters for %zu", again.size(),
               code.size());
    const std::optional<Replay> back = DecodeReplay(again, why);
    FUZZ_CHECK(back && *back == *replay, "its own code does not give the flight back: %s", why.c_str());
    return 0;
}
