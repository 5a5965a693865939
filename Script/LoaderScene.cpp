/*
 * Reads one level of the XML level file into a header, a description and a list of targets, or
 * sets `error` with the file and line of the first fault. LoadLevel clears the members, then
 * copies the level last read if number and text are the same; otherwise it parses the file, finds
 * the level's element and passes it to LoadLevelDetail. That one fills local values and hands them
 * to the members only once all is read, so a failed load never leaves half a level. The level last
 * read is shared by all loaders.
 */
#include "Script/LoaderScene.h"

#include <cstdio>
#include <limits>
#include <utility>

#include "Script/Parameters.h"
#include "Script/Strutture/StrBersaglioExtensions.h"

namespace {

using Extensions = StrBersaglioExtensions;

// A fault without its file: ReadBersaglio stands outside the class and cannot set `error`, so
// LoadLevelDetail passes line and message on to Fail, which adds the name.
struct Fault {
    int line;
    std::string message;
};

// The value as the author wrote it, on one line and not too long to read.
std::string Quoted(std::string_view text) {
    constexpr std::size_t longest = 40;
    std::string quoted = "\"";
    for (std::size_t i = 0; i < text.size() && i < longest; ++i) {
        // Unsigned, because where char is signed the bytes of UTF-8 letters are negative and would
        // be escaped as control characters by the test against 0x20.
        auto c = static_cast<unsigned char>(text[i]);
        if (c == '\n') {
            quoted += "\\n";
        } else if (c == '\t') {
            quoted += "\\t";
        } else if (c < 0x20 || c == 0x7f) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02x", c);
            quoted += escaped;
        } else {
            quoted += static_cast<char>(c);
        }
    }
    if (text.size() > longest) quoted += "...";
    return quoted + "\"";
}

// Builds messages such as: _Points "abc" is not a whole number (32-bit).
Fault Malformed(const rb::XmlNode& node, const std::string& name, std::string_view text,
                std::string_view what) {
    return {node.line(), name + " " + Quoted(text) + " " + std::string(what)};
}

constexpr std::string_view notAnInteger = "is not a whole number (32-bit)";

// Fills one target from its element and adds its points to the maximum score. Points count by the _Tipo
// read before them in the same target, so a _Points written ahead of its _Tipo counts as if of type nd.
std::optional<Fault> ReadBersaglio(const rb::XmlNode& bersaglio, StrBersaglio& target,
                                   std::int32_t& punteggioMassimo) {
    Bersaglio::Tipo type = Bersaglio::Tipo::nd;
    for (const rb::XmlNode& child : bersaglio.children()) {
        if (child.kind() != rb::XmlNode::Kind::Element) continue;
        std::string name = child.name();
        Extensions::FieldType fieldType = Extensions::TypeOf(name);
        // An element whose name is no known field is passed over without a fault.
        if (fieldType == Extensions::FieldType::None) continue;
        std::string text = child.text();
        switch (fieldType) {
            case Extensions::FieldType::Tipo:
                type = Extensions::ParseTipo(text);
                Extensions::Set(target, name, type);
                break;
            case Extensions::FieldType::Nome:
                Extensions::Set(target, name, Extensions::ParseNome(text));
                break;
            case Extensions::FieldType::TipoMovimento:
                Extensions::Set(target, name, Extensions::ParseTipoMovimento(text));
                break;
            case Extensions::FieldType::Integer: {
                std::optional<std::int32_t> points = Extensions::ParseInteger(text);
                if (!points) return Malformed(child, name, text, notAnInteger);
                Extensions::Set(target, name, *points);
                // Each field of type Integer is summed here, not one picked by name, so a new
                // field that TypeOf reports as Integer would count as points too. Zero, negative
                // points and those of Score targets add nothing to the maximum.
                if (*points >= 1 && type != Bersaglio::Tipo::Score) {
                    // Tests before adding, since signed overflow is undefined. With 2147483600
                    // summed and 100 to come, the limit is 2147483547 and the level is refused.
                    if (punteggioMassimo > std::numeric_limits<std::int32_t>::max() - *points) {
                        return Fault{child.line(), "the level's points add up to more than 2147483647"};
                    }
                    punteggioMassimo += *points;
                }
                break;
            }
            case Extensions::FieldType::Real: {
                std::optional<float> value = Extensions::ParseReal(text);
                if (!value) return Malformed(child, name, text, "is not a number");
                Extensions::Set(target, name, *value);
                break;
            }
            case Extensions::FieldType::Flag: {
                std::optional<bool> flag = Extensions::ParseFlag(text);
                if (!flag) return Malformed(child, name, text, "is not True or False");
                Extensions::Set(target, name, *flag);
                break;
            }
            case Extensions::FieldType::Color: {
                std::optional<rb::Color> color = LoaderScene::ToColor(text);
                if (!color) {
                    return Malformed(child, name, text,
                                     "is not a colour name (red, green, blue, white, black, yellow, cyan, "
                                     "magenta, gray, grey or clear, without spaces)");
                }
                Extensions::Set(target, name, *color);
                break;
            }
            case Extensions::FieldType::Text:
                Extensions::Set(target, name, std::string_view(text));
                break;
            case Extensions::FieldType::None:
                break;
        }
    }
    return std::nullopt;
}

// The level last loaded, kept with the text it was read from: loading it again from the same text (a
// retry, the solver's next flight) copies it rather than parsing the whole file again.
struct ReadLevel {
    rb::TextAsset source;
    StrLivello header;
    std::string description;
    std::vector<StrBersaglio> targets;
};

// One value for the whole program, made at the first call, so a new LoaderScene profits from what
// another one read. It has no lock: loaders are to be used from one thread.
std::optional<ReadLevel>& LastRead() {
    static std::optional<ReadLevel> last;
    return last;
}

}  // namespace

std::string LevelFileError::ToString() const {
    if (line <= 0) return file + ": " + message;
    return file + ":" + std::to_string(line) + ": " + message;
}

LoaderScene::LoaderScene() : BersagliData(maxBersagli) {
    // An edited level takes the place of the "levels" resource, which is then not loaded at all;
    // errors name it "edited level".
    if (!Parameters::playtestLevel.empty()) {
        tAsset = rb::TextAsset{"edited level", Parameters::playtestLevel};
        return;
    }
    tAsset = rb::TextResources::Load("levels", &refusal);
}

LoaderScene::LoaderScene(std::optional<rb::TextAsset> levels)
    : BersagliData(maxBersagli), tAsset(std::move(levels)) {}

// Parses the whole file at each call. A 0 may mean that it could not be read, and `error` then
// says why; a successful count clears an earlier error.
std::int32_t LoaderScene::CountLevel() {
    std::optional<rb::XmlDocument> document = Parse();
    if (!document) return 0;
    error.reset();
    return static_cast<std::int32_t>(document->root().children().size());
}

bool LoaderScene::LoadLevel(std::int32_t numLevel) {
    // Cleared before anything can fail, so after a failed load the members hold the number asked
    // for and default targets, not the level before.
    LivelloData = StrLivello{._numero = numLevel};
    Descrizione.clear();
    BersagliData.assign(maxBersagli, StrBersaglio{});
    ContaBersagli = 0;

    const std::optional<ReadLevel>& last = LastRead();
    // The whole text is compared, not just the name: an edited level keeps its name from one
    // playtest to the next, and a changed text must be read again.
    if (tAsset && last && last->header._numero == numLevel && last->source.name == tAsset->name &&
        last->source.text == tAsset->text) {
        LivelloData = last->header;
        Descrizione = last->description;
        BersagliData = last->targets;
        ContaBersagli = static_cast<std::int32_t>(BersagliData.size());
        error.reset();
        return true;
    }
    std::optional<rb::XmlDocument> document = Parse();
    if (!document) return false;
    std::string query = "descendant::lvl:livello[lvl:numerolivello=" + std::to_string(numLevel) + "]";
    rb::XmlError queryError;
    std::optional<rb::XmlNode> livello =
        document->root().SelectFirst(query, {{"lvl", "urn:livelli-schema"}}, &queryError);
    if (!livello) {
        // No node can mean a query that failed or a level that is not there; the query's message,
        // when there is one, tells them apart.
        Fail(0, queryError.message.empty() ? "there is no level " + std::to_string(numLevel)
                                           : queryError.message);
        return false;
    }
    if (!LoadLevelDetail(*livello)) return false;
    // Stored only after a full success, so a failed load leaves the level remembered before in
    // place.
    LastRead() = ReadLevel{*tAsset, LivelloData, Descrizione, BersagliData};
    return true;
}

bool LoaderScene::LoadLevelDetail(const rb::XmlNode& livello) {
    // The number comes from LivelloData, which LoadLevel has set beforehand; it is not read from
    // the element.
    StrLivello level{._numero = LivelloData._numero};
    std::string description;
    std::vector<StrBersaglio> targets;
    targets.reserve(maxBersagli);
    for (const rb::XmlNode& child : livello.children()) {
        // The description is the level's first comment that is not empty; later ones are ignored.
        if (child.kind() == rb::XmlNode::Kind::Comment && description.empty())
            description = child.collapsedText();
        if (child.kind() != rb::XmlNode::Kind::Element) continue;
        std::string name = child.name();
        // When one of these is written twice, the last one counts. Elements of other names,
        // numerolivello among them, are skipped.
        if (name == "punteggiominimo" || name == "tempo") {
            std::string text = child.text();
            std::optional<std::int32_t> value = StrBersaglioExtensions::ParseInteger(text);
            if (!value) {
                Fault fault = Malformed(child, name, text, notAnInteger);
                Fail(fault.line, std::move(fault.message));
                return false;
            }
            (name == "tempo" ? level._tempo : level._punteggioMinimo) = *value;
        } else if (name == "bersaglio") {
            // Tested before the target is added, so exactly maxBersagli are accepted and the next
            // one is reported at its own line.
            if (targets.size() == maxBersagli) {
                Fail(child.line(), "level " + std::to_string(level._numero) + " has more than " +
                                       std::to_string(maxBersagli) + " targets");
                return false;
            }
            if (std::optional<Fault> fault =
                    ReadBersaglio(child, targets.emplace_back(), level._punteggioMassimo)) {
                Fail(fault->line, std::move(fault->message));
                return false;
            }
        }
    }
    // Nothing below can fail on the level's content, so the members change together. BersagliData
    // now has one element per target read, where a cleared loader holds maxBersagli default ones.
    LivelloData = level;
    Descrizione = std::move(description);
    BersagliData = std::move(targets);
    ContaBersagli = static_cast<std::int32_t>(BersagliData.size());
    error.reset();
    return true;
}

std::optional<rb::Color> LoaderScene::ToColor(std::string_view color) {
    return StrBersaglioExtensions::ParseColor(color);
}

// Sets `error` whenever it gives nullopt, but does not clear an old one on success; that is left
// to CountLevel and LoadLevel's own paths.
std::optional<rb::XmlDocument> LoaderScene::Parse() {
    // Comes before the plain "missing" case because a refusal brings its own file and reason,
    // which tell more.
    if (!tAsset && !refusal.file.empty()) {
        error = LevelFileError{refusal.file, 0, refusal.reason};
        return std::nullopt;
    }
    if (!tAsset) {
        Fail(0, "the level file is missing");
        return std::nullopt;
    }
    rb::XmlError xmlError;
    std::optional<rb::XmlDocument> document = rb::XmlDocument::Parse(tAsset->text, tAsset->name, xmlError);
    if (!document) Fail(xmlError.line, "malformed XML: " + xmlError.message);
    return document;
}

void LoaderScene::Fail(int line, std::string message) {
    // Replaces any earlier error. Without a text loaded there is no name to take, so the
    // resource's own is used.
    error = LevelFileError{tAsset ? tAsset->name : "levels", line, std::move(message)};
}
