/*
 * Derives guide entry numbers from a level's targets and looks up entry texts and headline
 * translations in two XML resources. The numbers from GuideEntriesOf are what GuidePicture and
 * GuideEntryText take, and a headline in English is the key by which Lesson finds its translation.
 * Nothing is kept between calls: each lookup loads and parses its resource again, so a text that
 * arrives late is found by a later call.
 */
#include "Script/LevelPreview.h"

#include <algorithm>
#include <cstdio>
#include <optional>

#include "Script/Texts.h"
#include "platform/data/Resources.h"
#include "platform/data/Xml.h"
#include "platform/device/Device.h"

namespace {

using Nome = Bersaglio::Nome;

// Gives 0 for a target without an entry, which GuideEntriesOf leaves out. The enemy test must come
// before the switch, as a pole's model alone would give 2.
int EntryOf(const StrBersaglio& target) {
    // A switchable target with an enemy period is an enemy pole, whatever its model.
    if (target._Tipo == Bersaglio::Tipo::Mobile && target._EndSec > 0) return 8;
    switch (target._NomeBersaglio) {
        case Nome::Mobile_AstaBassa:
        case Nome::Mobile_AstaMedia:
        case Nome::Mobile_AstaAlta:
            return 2;
        case Nome::Mobile_Albero:
        case Nome::Fisso_Albero:
            return 3;
        case Nome::Fisso_Roccia:
            return 4;
        case Nome::Fisso_BidoneFire:
        case Nome::Fisso_FaloFire:
        case Nome::Mov_Firecar:
            return 5;
        case Nome::Mov_Airballoon:
        case Nome::Mov_Airplane:
        case Nome::Mov_Camioncar:
        case Nome::Mov_Policecar:
            return 6;
        case Nome::Mov_Cloud:
            return 7;
        case Nome::Score_PlusSec:
            return 10;
        case Nome::Fisso_Base:
            return 0;
    }
    // Reached by a name the switch does not list; such a target shows no entry until it gets a
    // case.
    return 0;
}

std::optional<std::string> EntryIn(const rb::XmlDocument& document, const std::string& language,
                                   const std::string& name) {
    // The prefix is needed although the file writes none: in XPath 1.0 a bare name matches only
    // elements without a namespace, and the guide's elements are in its default one.
    const std::optional<rb::XmlNode> entry = document.root().SelectFirst(
        "descendant::guide:" + language + "/guide:" + name, {{"guide", "urn:guide-schema"}});
    if (!entry) return std::nullopt;
    return entry->text();
}

// The resource as a document; nullopt when it is missing or not well-formed.
std::optional<rb::XmlDocument> DocumentOf(const char* resource) {
    const std::optional<rb::TextAsset> asset = rb::TextResources::Load(resource);
    if (!asset) return std::nullopt;
    rb::XmlError error;
    return rb::XmlDocument::Parse(asset->text, asset->name, error);
}

}  // namespace

std::vector<int> GuideEntriesOf(const std::vector<StrBersaglio>& targets) {
    std::vector<int> entries;
    for (const StrBersaglio& target : targets) {
        if (target._Tipo == Bersaglio::Tipo::nd) continue;
        const int entry = EntryOf(target);
        // Keeps the first of each number; the sort below then puts them in the guide's order.
        // Targets tree, pole, tree give {3, 2} and then {2, 3}.
        if (entry > 0 && std::find(entries.begin(), entries.end(), entry) == entries.end())
            entries.push_back(entry);
    }
    std::stable_sort(entries.begin(), entries.end());
    return entries;
}

std::string GuidePicture(int entry) {
    char path[32];
    // Two digits as in the guide's own names: 4 gives "guide_04". The buffer holds the path for
    // any int.
    std::snprintf(path, sizeof path, "Sprite/guide_%02d", entry);
    return path;
}

std::string Headline(std::string_view description) {
    // Without a match `end` is npos and substr takes the whole text. A decimal point also ends the
    // headline: "Fly 1.5 laps" gives "Fly 1".
    const std::size_t end = description.find_first_of(":;.");
    return std::string(description.substr(0, end));
}

// The headline must equal the "en" attribute exactly, so rewording a level's description without
// changing the lessons leaves it untranslated.
std::optional<std::string> LessonIn(std::string_view language, std::string_view headline) {
    const std::optional<rb::XmlDocument> document = DocumentOf("lessons");
    if (!document) return std::nullopt;
    for (const rb::XmlNode& section : document->root().children()) {
        if (section.kind() != rb::XmlNode::Kind::Element || section.localName() != language) continue;
        for (const rb::XmlNode& entry : section.children())
            if (entry.kind() == rb::XmlNode::Kind::Element && entry.attribute("en") == headline)
                return entry.text();
    }
    return std::nullopt;
}

std::optional<std::string> Lesson(std::string_view headline) {
    // Asked first, even for English: otherwise lessons still on their way would look like a
    // missing translation, and the caller would take the English headline as final.
    if (rb::TextResources::StillArriving("lessons.xml")) return std::nullopt;
    const std::string language = SpokenLanguage(rb::SystemLanguage());
    if (language == "EN") return std::string(headline);
    return LessonIn(language, headline).value_or(std::string(headline));
}

std::string GuideEntryText(int entry) {
    if (rb::TextResources::StillArriving("guide.xml")) return {};
    const std::optional<rb::XmlDocument> document = DocumentOf("guide");
    if (!document) return {};
    char name[8];
    std::snprintf(name, sizeof name, "p%02d", entry);
    const std::string language = SpokenLanguage(rb::SystemLanguage());
    // An entry that is there but empty counts as found and gives an empty text; the English one is
    // used only when the element is missing.
    if (std::optional<std::string> text = EntryIn(*document, language, name)) return *text;
    if (language == "EN") return {};
    return EntryIn(*document, "EN", name).value_or("");
}
