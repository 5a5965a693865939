#pragma once
// What the menus tell of a level before it is flown: the kinds of target it brings in, as the guide's
// entries about them (whose pictures the level selection shows and whose text the loading panel gives
// as a hint), and what it teaches, the headline of its description.
//
//   const std::vector<int> entries = GuideEntriesOf(loader.BersagliData);   // {2, 4}: poles, rocks
//   Lesson(Headline(loader.Descrizione));     // "Rocks stand in the way, give nothing and push ..."
//   GuideEntryText(entries.back());           // "Rocks push you back and lock the run button ..."
//
// The headlines' translations are the resource "lessons" (resources/lessons.xml), in the form of the
// texts file (Script/Texts.h); like the guide, it comes after the first frame in the browser.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Script/Strutture/StrBersaglio.h"

// The guide's entries that tell of the targets (poles 2, trees 3, rocks 4, fire 5, traffic 6, clouds 7,
// enemies 8, bonus items 10), each once, in the guide's order; the landing pad has none.
std::vector<int> GuideEntriesOf(const std::vector<StrBersaglio>& targets);

// The guide's picture of an entry, by resources path: "Sprite/guide_04".
std::string GuidePicture(int entry);

// The description up to its first colon, semicolon or full stop, or whole when it has none.
std::string Headline(std::string_view description);

// The headline in the player's language, itself in English or when the lessons lack it; nullopt while
// the lessons are still on their way.
std::optional<std::string> Lesson(std::string_view headline);
// The lessons' translation of the headline into `language`, if they give one.
std::optional<std::string> LessonIn(std::string_view language, std::string_view headline);

// The text of the guide's entry in the player's language (the English one when the language's section
// lacks it); empty when the guide cannot be read, has not arrived yet (in the browser), or lacks the entry.
std::string GuideEntryText(int entry);
