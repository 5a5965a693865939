/*
 * Translates English texts through tables read from the "texts" resource when one is first needed.
 * One shared Loaded holds those tables, by section name and then by English text, along with the
 * set of texts asked for. Tr and TrValues both go through Translated, which records the English
 * key, looks it up in the current language and fills the placeholders. texts::Translation reads
 * the same tables without recording anything, and texts::Reset empties the shared state so that
 * the next request loads again.
 */
#include "Script/Texts.h"

#include <cstdio>
#include <map>

#include "platform/core/Placeholders.h"
#include "platform/data/Resources.h"
#include "platform/data/Xml.h"
#include "platform/device/Device.h"

namespace {

using Table = std::map<std::string, std::string, std::less<>>;

struct Loaded {
    bool read = false;
    std::map<std::string, Table, std::less<>> languages;
    std::set<std::string, std::less<>> asked;
};

Loaded& State() {
    static Loaded state;
    return state;
}

void Load(Loaded& state) {
    // Set before reading, so that a missing or malformed file is tried and reported once, not at
    // every text.
    state.read = true;
    rb::ResourceRefusal refusal;
    const std::optional<rb::TextAsset> asset = rb::TextResources::Load("texts", &refusal);
    if (!asset) {
        if (!refusal.file.empty()) std::fprintf(stderr, "rotorbit: %s\n", refusal.ToString().c_str());
        return;
    }
    rb::XmlError error;
    const std::optional<rb::XmlDocument> document = rb::XmlDocument::Parse(asset->text, asset->name, error);
    if (!document) {
        std::fprintf(stderr, "rotorbit: %s; the game is shown in English\n", error.ToString().c_str());
        return;
    }
    for (const rb::XmlNode& section : document->root().children()) {
        if (section.kind() != rb::XmlNode::Kind::Element) continue;
        // Sections with the same name share one table, and a repeated English key keeps its last
        // translation.
        Table& table = state.languages[section.localName()];
        for (const rb::XmlNode& entry : section.children()) {
            if (entry.kind() != rb::XmlNode::Kind::Element) continue;
            const std::optional<std::string> english = entry.attribute("en");
            if (!english || english->empty()) {
                std::fprintf(stderr, "rotorbit: %s:%d: a text without its English (en=\"...\") is left out\n",
                             asset->name.c_str(), entry.line());
                continue;
            }
            table[*english] = entry.text();
        }
    }
}

Loaded& Texts() {
    Loaded& state = State();
    if (!state.read) Load(state);
    return state;
}

// With "IT" current, "Points: {0}" and the value 5 give "Punti: 5"; without that entry, the
// English key itself is filled.
template <class Values>
std::string Translated(std::string_view english, const Values& values) {
    Loaded& state = Texts();
    // Looking first avoids building a string for a text already recorded.
    if (state.asked.find(english) == state.asked.end()) state.asked.emplace(english);
    const std::string language = SpokenLanguage(rb::SystemLanguage());
    if (language != "EN")
        if (const auto table = state.languages.find(language); table != state.languages.end())
            if (const auto text = table->second.find(english); text != table->second.end())
                return rb::FillPlaceholders(text->second, values);
    return rb::FillPlaceholders(std::string(english), values);
}

}  // namespace

const char* LanguageName(std::string_view code) {
    if (code == "IT") return "Italiano";
    if (code == "ES") return "Español";
    if (code == "FR") return "Français";
    if (code == "DE") return "Deutsch";
    if (code == "PT") return "Português";
    return "English";
}

// The match is exact, so "it" gives "EN".
std::string SpokenLanguage(std::string_view code) {
    for (const char* language : kLanguages)
        if (code == language) return language;
    return "EN";
}

std::string Tr(std::string_view english, std::initializer_list<std::string_view> values) {
    return Translated(english, values);
}

std::string TrValues(std::string_view english, const std::vector<std::string>& values) {
    return Translated(english, values);
}

namespace texts {

// `language` is taken as given, with no fallback to English, and placeholders stay unfilled.
std::optional<std::string> Translation(std::string_view language, std::string_view english) {
    const Loaded& state = Texts();
    const auto table = state.languages.find(language);
    if (table == state.languages.end()) return std::nullopt;
    const auto text = table->second.find(english);
    if (text == table->second.end()) return std::nullopt;
    return text->second;
}

// The reference is to the live set: later Tr calls add to it and Reset empties it.
const std::set<std::string, std::less<>>& Asked() {
    return Texts().asked;
}

void Reset() {
    State() = Loaded{};
}

}  // namespace texts
