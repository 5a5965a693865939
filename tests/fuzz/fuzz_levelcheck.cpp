// levelcheck on any level file: its findings come ordered by line and format without trouble, and a
// file it passes without an error is one the game can play: every level the menu offers loads, with
// one landing pad and some time on the clock.

#include <algorithm>

#include "Script/LoaderScene.h"
#include "levels/LevelCheck.h"
#include "tests/fuzz/Fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text = FuzzText(data, size);
    const std::vector<rb::LevelFinding> findings = rb::CheckLevelFile("levels.xml", text);
    FUZZ_CHECK(
        std::is_sorted(findings.begin(), findings.end(),
                       [](const rb::LevelFinding& a, const rb::LevelFinding& b) { return a.line < b.line; }),
        "the findings are not ordered by line");
    bool errors = false;
    for (const rb::LevelFinding& finding : findings) {
        FUZZ_CHECK(!finding.message.empty(), "a finding with no message at line %d", finding.line);
        (void)rb::FormatFinding("levels.xml", finding);
        errors = errors || finding.severity == rb::LevelFinding::Severity::Error;
    }
    if (errors) return 0;

    LoaderScene loader(rb::TextAsset{"levels.xml", text});
    const std::int32_t count = loader.CountLevel();
    FUZZ_CHECK(count > 0, "no error, yet the file holds no levels");
    for (std::int32_t level = 1; level <= count; ++level) {
        FUZZ_CHECK(loader.LoadLevel(level), "no error, yet level %d does not load: %s", level,
                   loader.lastError() ? loader.lastError()->ToString().c_str() : "");
        const auto pads =
            std::count_if(loader.BersagliData.begin(), loader.BersagliData.end(), [](const StrBersaglio& t) {
                return t._Tipo == Bersaglio::Tipo::Fisso && t._NomeBersaglio == Bersaglio::Nome::Fisso_Base;
            });
        FUZZ_CHECK(pads == 1, "no error, yet level %d has %d landing pads", level, static_cast<int>(pads));
        FUZZ_CHECK(loader.LivelloData._tempo > 0, "no error, yet level %d has no time", level);
    }
    return 0;
}
