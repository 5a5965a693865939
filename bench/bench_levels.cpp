// Loading one level reparses the whole level file: the largest level (50 targets, the last of 100 levels)
// against a bare libxml2 parse of the same text. Goal: the load within 1.5 times the bare parse.

#include <benchmark/benchmark.h>
#include <libxml/parser.h>

#include <string>

#include "Script/LoaderScene.h"

namespace {

// Also the number of the level that gets loaded, so 99 smaller levels stand before it in the text.
constexpr int kLevels = 100;

// One target record, its kind chosen by i % 4 so that the four shapes of record, with their
// different sets of fields, alternate through a level. Positions that depend on i are wrapped into
// a circle: i = 35 takes the default case and gives 35 * 11 % 360 = 25.
std::string Target(int i) {
    switch (i % 4) {
        case 0:
            return "<bersaglio><_Tipo>Mobile</_Tipo><_NomeBersaglio>Mobile_AstaMedia</"
                   "_NomeBersaglio><_Posizione>" +
                   std::to_string(i * 7 % 360) +
                   ".5</_Posizione><_BaseColor>red</_BaseColor><_EmissiveColor>yellow</_EmissiveColor>"
                   "<_OnlyOn>False</_OnlyOn><_StartSec>3</_StartSec><_EndSec>8</_EndSec>"
                   "<_RepeatAfterSec>4</_RepeatAfterSec><_Points>10</_Points></bersaglio>\n";
        case 1:
            return "<bersaglio><_Tipo>InMovimento</_Tipo><_NomeBersaglio>Mov_Airballoon</_NomeBersaglio>"
                   "<_Posizione>120</_Posizione><_RotateVelocity>0.5</_RotateVelocity><_Altitudine>6</"
                   "_Altitudine>"
                   "<_StartSec>3</_StartSec><_TipoMovOndulatorio>lento</_TipoMovOndulatorio><_Points>15</"
                   "_Points>"
                   "</bersaglio>\n";
        case 2:
            return "<bersaglio><_Tipo>Score</_Tipo><_NomeBersaglio>Score_PlusSec</"
                   "_NomeBersaglio><_Posizione>200"
                   "</_Posizione><_Points>5</_Points><_Message>+5 sec</_Message><_StartSec>10</_StartSec>"
                   "<_EndSec>20</_EndSec><_RepeatAfterSec>30</_RepeatAfterSec></bersaglio>\n";
        default:
            return "<bersaglio><_Tipo>Fisso</_Tipo><_NomeBersaglio>Fisso_Roccia</"
                   "_NomeBersaglio><_Posizione>" +
                   std::to_string(i * 11 % 360) + "</_Posizione><_Points>5</_Points></bersaglio>\n";
    }
}

std::string LevelFile() {
    std::string text = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<livelli xmlns=\"urn:livelli-schema\">\n";
    for (int level = 1; level <= kLevels; ++level) {
        // Each level opens with a base at position 0, which counts as its first target.
        text += "<livello>\n<numerolivello>" + std::to_string(level) +
                "</numerolivello>\n<punteggiominimo>40</punteggiominimo>\n<tempo>90</tempo>\n"
                "<bersaglio><_Tipo>Fisso</_Tipo><_NomeBersaglio>Fisso_Base</_NomeBersaglio><_Posizione>0"
                "</_Posizione><_Points>0</_Points></bersaglio>\n";
        // The last level is filled to the loader's limit, the others get ten targets each.
        int targets = level == kLevels ? LoaderScene::maxBersagli : 10;
        // Starts at 1 because the base is already written: ten targets are the base and nine from
        // here.
        for (int i = 1; i < targets; ++i)
            text += Target(i);
        text += "</livello>\n";
    }
    return text + "</livelli>\n";
}

// Built on the first call and kept until the process ends, so the benchmarks all work on the same
// text. Each of them calls this before its timed loop, which keeps the building out of the
// timings.
const std::string& Text() {
    static const std::string text = LevelFile();
    return text;
}

void LoadLargestLevel(benchmark::State& state) {
    LoaderScene loader(rb::TextAsset{"levels", Text()});
    for (auto _ : state) {
        bool loaded = loader.LoadLevel(kLevels);
        benchmark::DoNotOptimize(loaded);
        // Without the count, a load that stopped early would pass for a fast one. The expected
        // total includes the base.
        if (!loaded || loader.ContaBersagli != LoaderScene::maxBersagli)
            state.SkipWithError("level not loaded");
    }
    // Counts the whole file although one level is wanted, so that the byte rate compares directly
    // with that of BareParse.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * Text().size()));
}

void BareParse(benchmark::State& state) {
    const std::string& text = Text();
    for (auto _ : state) {
        // The flags bar network access and silence libxml2's messages. The null encoding leaves
        // the parser to go by the XML declaration.
        xmlDocPtr document = xmlReadMemory(text.data(), static_cast<int>(text.size()), "levels", nullptr,
                                           XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
        benchmark::DoNotOptimize(document);
        // Freed inside the loop: the tree's release is part of the measured time, and memory does
        // not grow with the iterations.
        xmlFreeDoc(document);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}

void CountLevels(benchmark::State& state) {
    LoaderScene loader(rb::TextAsset{"levels", Text()});
    for (auto _ : state)
        benchmark::DoNotOptimize(loader.CountLevel());
}

}  // namespace

// Registered first so that the baseline is reported above the load that is judged against it.
BENCHMARK(BareParse)->Unit(benchmark::kMicrosecond);
BENCHMARK(LoadLargestLevel)->Unit(benchmark::kMicrosecond);
BENCHMARK(CountLevels)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
