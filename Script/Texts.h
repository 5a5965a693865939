#pragma once
// Tr: every text the player reads, in the player's language. The English text is the key; the resource
// "texts" (resources/texts.xml) holds a section per other language that gives each English text its
// translation:
//
//   <texts xmlns="urn:texts-schema">
//     <IT><t en="Play">Gioca</t><t en="Points: {0}">Punti: {0}</t></IT> ...
//   </texts>
//
//   Label(object, Tr("Play"), style);
//   text.SetText(Tr("Points: {0}", {std::to_string(points)}));
//
// The language is the device's (rb::SystemLanguage(), which a saved choice or --lang overrides); a language
// without a section, or a text its section lacks, is shown in English. A texts file that cannot be read is
// reported once, with the file and line, and the game goes on in English.

#include <initializer_list>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

// The languages the game speaks, English first.
inline constexpr const char* kLanguages[] = {"EN", "IT", "ES", "FR", "DE", "PT"};
// The name each goes by in the settings, in its own language.
const char* LanguageName(std::string_view code);
// `code` if the game speaks it, else "EN".
std::string SpokenLanguage(std::string_view code);

// The text in the player's language, with "{0}", "{1}"... replaced by `values`.
std::string Tr(std::string_view english, std::initializer_list<std::string_view> values = {});
// Tr with values worked out at run time (a level's problem, a service's words).
std::string TrValues(std::string_view english, const std::vector<std::string>& values);

namespace texts {

// The translation of `english` into `language` that the texts file gives, if any.
std::optional<std::string> Translation(std::string_view language, std::string_view english);
// Every English text asked for since the program started (or the last Reset).
const std::set<std::string, std::less<>>& Asked();
// Forgets the loaded file and what was asked: the next text reads the resource again.
void Reset();

}  // namespace texts
