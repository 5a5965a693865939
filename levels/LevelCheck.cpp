/*
 * Checks the text of a level file and returns findings, each with a line, a level and a severity.
 * The text is read twice: the game's loader supplies the values a level really gets, and a
 * separate XML tree supplies the elements and their lines. Checker goes from the file to its
 * levels, then to their targets and to how a target plays, adding to one list that is sorted by
 * line at the end. The loader holds one level at a time, so a level's checks must end before the
 * next is loaded. The functions after the class read a file, run a Checker on it, format a finding
 * and state which fields and name prefix belong to a target type.
 */
#include "levels/LevelCheck.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <optional>
#include <utility>

#include "Script/Config.h"
#include "Script/LoaderScene.h"
#include "Script/Strutture/StrBersaglioExtensions.h"
#include "levels/FlightGeometry.h"
#include "levels/TargetKinds.h"
#include "platform/core/Numbers.h"
#include "platform/core/Placeholders.h"
#include "platform/data/Xml.h"
#include "platform/math/Math.h"

namespace rb {
namespace {

using Ext = StrBersaglioExtensions;
using Tipo = Bersaglio::Tipo;
using Severity = LevelFinding::Severity;

// Elements are matched by this namespace and not by a prefix; "lvl" is a name that the queries
// below bind to it for themselves.
constexpr std::string_view kSchema = "urn:livelli-schema";

// The highest foot of a flying model that the helicopter still touches at full tilt: the top of its
// body, less what the models leave between their foot and their underside.
float HighestReachableAltitude() {
    const float fullTilt = rb::Radians(40.0f);
    // At 40 degrees the arm's end has risen 6.5 * sin 40, about 4.18, and the drop takes off 2.37
    // * cos 40, about 1.82. The centre is then near 5.56, the top of the body near 5.96 and the
    // result near 5.66.
    const float bodyTop = kPivotHeight + kArmReach * rb::Sin(fullTilt) - kHeliDrop * rb::Cos(fullTilt) + 0.4f;
    return bodyTop - 0.3f;
}

std::string Text(float value) {
    return FormatReal(value);
}

// How often a target standing on the ground, where the helicopter touches it, gives its points as the
// game builds it: "every touch" (a tree), "every other touch" (one that shows no switching on), or
// nullopt for once (it stays on, or takes its points back when switched off).
std::optional<std::string_view> RepeatedPoints(const StrBersaglio& record) {
    // The tests below read the target as Config builds it and not the record from the file, so
    // that flags and points set while building count too. Moving targets, bonus items and nd ones
    // are not built here and give nullopt.
    StrBersaglio built;
    if (record._Tipo == Tipo::Fisso)
        built = Config::BersaglioFisso(record._NomeBersaglio, record._Posizione, record._Points);
    else if (record._Tipo == Tipo::Mobile)
        built = Config::BersaglioMobile(record._NomeBersaglio, record._Posizione, record._BaseColor,
                                        record._EmissiveColor, record._OnlyOn, record._StartSec,
                                        record._EndSec, record._RepeatAfterSec, record._Points);
    else
        return std::nullopt;
    if (built._OnlyOn || built._Points < 1 || built._ItIsADestroyer) return std::nullopt;
    // Looked at before _NoChangeColor, so a tree that also has that flag is still reported for
    // every touch.
    if (Ext::NameOf(built._NomeBersaglio).find("Albero") != std::string_view::npos) return "every touch";
    if (built._NoChangeColor) return "every other touch";
    return std::nullopt;
}

std::string Quoted(std::string_view text) {
    std::string quoted = "\"";
    // Line breaks and tabs become spaces, which keeps a finding on one line. Text beyond 40 bytes
    // is cut and marked with "..." inside the closing quote.
    for (char c : text.substr(0, 40))
        quoted += (c == '\n' || c == '\t' || c == '\r') ? ' ' : c;
    return quoted + (text.size() > 40 ? "...\"" : "\"");
}

std::string_view Trim(std::string_view text) {
    constexpr std::string_view space = " \t\n\v\f\r";
    std::size_t first = text.find_first_not_of(space);
    // Text of nothing but space must leave here: substr throws when it is given npos as its start.
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(space) - first + 1);
}

std::vector<XmlNode> Elements(const XmlNode& node) {
    std::vector<XmlNode> elements;
    for (const XmlNode& child : node.children()) {
        if (child.kind() == XmlNode::Kind::Element) elements.push_back(child);
    }
    return elements;
}

bool IsLivello(const XmlNode& node) {
    return node.kind() == XmlNode::Kind::Element && node.SelectFirst("self::lvl:livello", {{"lvl", kSchema}});
}

std::string Describe(const XmlNode& node) {
    switch (node.kind()) {
        case XmlNode::Kind::Element:
            return "the element " + node.name();
        case XmlNode::Kind::Comment:
            return "a comment";
        case XmlNode::Kind::ProcessingInstruction:
            return "a processing instruction";
        case XmlNode::Kind::Text:
        case XmlNode::Kind::CData:
            return "the text " + Quoted(Trim(node.text()));
        case XmlNode::Kind::Other:
            break;
    }
    return "a node";
}

// Enumeration text that names no member reads as member 0 without complaint; the author should hear of it.
std::optional<std::string> UnknownMember(Ext::FieldType type, std::string_view text) {
    std::string_view member;
    int value = 0;
    switch (type) {
        case Ext::FieldType::Tipo:
            value = static_cast<int>(Ext::ParseTipo(text));
            member = Ext::NameOf(static_cast<Tipo>(value));
            break;
        case Ext::FieldType::Nome:
            value = static_cast<int>(Ext::ParseNome(text));
            member = Ext::NameOf(static_cast<Bersaglio::Nome>(value));
            break;
        case Ext::FieldType::TipoMovimento:
            value = static_cast<int>(Ext::ParseTipoMovimento(text));
            member = Ext::NameOf(static_cast<Bersaglio::TipoMovimentoOnulatorio>(value));
            break;
        default:
            return std::nullopt;
    }
    // The parsed value is turned back into its member's name and compared with the text. A member
    // written as its number passes as well, when the parser gave that same number. Anything else
    // fell back to a member the author did not write, whose name is returned for the message.
    if (Trim(text) == member || Ext::ParseInteger(text) == value) return std::nullopt;
    return std::string(member);
}

// Serves one run: Run moves the findings out, and the loader is tied to the text given to the
// constructor.
class Checker {
  public:
    // The loader gets copies of both strings, so it does not depend on how long the caller's views
    // live.
    Checker(std::string_view fileName, std::string_view text)
        : loader(TextAsset{std::string(fileName), std::string(text)}) {}

    std::vector<LevelFinding> Run(std::string_view fileName, std::string_view text) {
        // Counting comes first because it makes the loader read the text. An error there ends the
        // run, as no level could be looked up afterwards.
        std::int32_t count = loader.CountLevel();
        if (const auto& error = loader.lastError()) {
            Add(Severity::Error, error->line, 0, error->message);
            return std::move(findings);
        }
        XmlError xmlError;
        std::optional<XmlDocument> document = XmlDocument::Parse(text, fileName, xmlError);
        if (!document) {  // the loader parsed the same text a moment ago
            Add(Severity::Error, xmlError.line, 0, "malformed XML: " + xmlError.message);
            return std::move(findings);
        }
        CheckLevels(document->root(), count);
        std::stable_sort(findings.begin(), findings.end(),
                         [](const LevelFinding& a, const LevelFinding& b) { return a.line < b.line; });
        return std::move(findings);
    }

  private:
    void Add(Severity severity, int line, int level, std::string message) {
        // Copied before message is moved from; a finding without values has the same text as
        // message and as wording.
        std::string wording = message;
        findings.push_back({severity, line, level, std::move(message), std::move(wording), {}});
    }
    // A message that a level made in the editor can earn, put together from `wording` and `values`.
    void Add(Severity severity, int line, int level, std::string wording, std::vector<std::string> values) {
        // Filled in before wording and values are moved into the finding. "the minimum score is
        // {0}" with the value "-5" gives the message "the minimum score is -5", and the finding
        // keeps the parts beside it.
        std::string message = FillPlaceholders(wording, values);
        findings.push_back(
            {severity, line, level, std::move(message), std::move(wording), std::move(values)});
    }

    // Settles the numbering of the whole file first and collects the levels that can be loaded by
    // number; their contents are checked afterwards, in file order. An element without a usable
    // number, or with one already taken, is reported and left out, because loading by that number
    // could not reach it.
    void CheckLevels(const XmlNode& root, std::int32_t count) {
        if (count == 0) Add(Severity::Error, root.line(), 0, "the file holds no levels");
        std::map<std::int32_t, int> firstLineOf;
        std::vector<std::pair<std::int32_t, XmlNode>> levels;
        for (const XmlNode& child : root.children()) {
            if (!IsLivello(child)) {
                // The local name is right but the namespace is not, which gets a message on how to
                // declare it rather than the general one for stray nodes.
                if (child.kind() == XmlNode::Kind::Element && child.localName() == "livello") {
                    Add(Severity::Error, child.line(), 0,
                        "this livello is not in the namespace urn:livelli-schema, so it is never found: "
                        "declare "
                        "xmlns=\"urn:livelli-schema\" on the root and write no prefix");
                } else {
                    Add(Severity::Error, child.line(), 0,
                        Describe(child) +
                            " among the levels counts as a level too: the root holds only livello "
                            "elements");
                }
                continue;
            }
            std::optional<XmlNode> numberNode = child.SelectFirst("lvl:numerolivello", {{"lvl", kSchema}});
            if (!numberNode) {
                Add(Severity::Error, child.line(), 0,
                    "this livello has no numerolivello, so it is never loaded");
                continue;
            }
            std::string numberText = numberNode->text();
            std::optional<std::int32_t> number = Ext::ParseInteger(numberText);
            if (!number) {
                Add(Severity::Error, numberNode->line(), 0,
                    "numerolivello " + Quoted(numberText) + " is not a whole number");
                continue;
            }
            if (auto first = firstLineOf.find(*number); first != firstLineOf.end()) {
                Add(Severity::Error, numberNode->line(), *number,
                    "the number is given twice (first at line " + std::to_string(first->second) +
                        "); only the first of them is ever loaded");
                // The later livello is not checked at all: LoadLevel finds the first one with this
                // number, so its records would be paired with the wrong elements.
                continue;
            }
            // Recorded before the range test, so a number outside the range is also recognised
            // when it is repeated.
            firstLineOf[*number] = numberNode->line();
            if (*number < 1 || *number > count) {
                Add(Severity::Error, numberNode->line(), *number,
                    "the number is outside 1.." + std::to_string(count) + ", the levels the menu offers");
            }
            // A number outside the range is kept as well, so the contents of its level are checked
            // in the same run.
            levels.emplace_back(*number, child);
        }
        for (std::int32_t number = 1; number <= count; ++number) {
            if (!firstLineOf.contains(number)) {
                Add(Severity::Error, 0, number, "no livello has this number, yet the menu offers it");
            }
        }
        for (const auto& [number, livello] : levels)
            CheckLevel(number, livello);
    }

    // Pairs what the loader made of a level with the elements it came from: values are judged from
    // the loader's records, and the elements say where to report them. If the level does not load
    // there are no records to judge, so the loader's own error is the one finding.
    void CheckLevel(std::int32_t number, const XmlNode& livello) {
        if (!loader.LoadLevel(number)) {
            const LevelFileError& error = *loader.lastError();
            Add(Severity::Error, error.line, number, error.message);
            return;
        }
        // The header is a copy, but the targets' records are read in place from the loader below,
        // so nothing may load another level before this method returns.
        const StrLivello header = loader.LivelloData;
        std::optional<XmlNode> tempo;
        std::optional<XmlNode> minimum;
        std::vector<XmlNode> targets;
        // Targets are collected in document order, which is what lets targets[i] stand for
        // BersagliData[i]. Of a repeated tempo or punteggiominimo the last one gives the line.
        for (const XmlNode& child : Elements(livello)) {
            std::string name = child.name();
            if (name == "tempo") {
                tempo = child;
            } else if (name == "punteggiominimo") {
                minimum = child;
            } else if (name == "bersaglio") {
                targets.push_back(child);
            } else if (name != "numerolivello") {
                Add(Severity::Warning, child.line(), number, name + " is not part of a level; it is skipped");
            }
        }

        if (header._tempo <= 0) {
            Add(Severity::Error, tempo ? tempo->line() : livello.line(), number,
                tempo ? "the time (tempo) is " + std::to_string(header._tempo) + ": it must be above 0"
                      : "there is no tempo, so the level has no time");
        }
        // At most one finding about the scores is made, the gravest first. With a maximum of 0 and
        // a minimum of 10 the first test alone reports; without this order the minimum would be
        // called too high as well, though the missing points are the cause.
        if (header._punteggioMassimo == 0) {
            Add(Severity::Error, livello.line(), number,
                "the maximum score is 0, so no stars can be worked out: give targets that are not bonus "
                "items some points",
                {});
        } else if (header._punteggioMinimo > header._punteggioMassimo) {
            Add(Severity::Error, minimum ? minimum->line() : livello.line(), number,
                "the minimum score {0} is above the maximum {1}, so the landing pad may never light",
                {std::to_string(header._punteggioMinimo), std::to_string(header._punteggioMassimo)});
        } else if (header._punteggioMinimo <= 0) {
            Add(Severity::Warning, minimum ? minimum->line() : livello.line(), number,
                "the minimum score is {0}, so the landing pad is lit from the start",
                {std::to_string(header._punteggioMinimo)});
        }

        // The loops below use one index for both lists, so unequal sizes would read past an end or
        // blame the wrong element.
        if (targets.size() != loader.BersagliData.size())
            return;  // cannot happen: both walk the same children
        // 0 means that no pad has been found yet. Any further pad is reported against the first,
        // so three pads give two errors.
        int firstPad = 0;
        for (std::size_t i = 0; i < targets.size(); ++i) {
            const StrBersaglio& record = loader.BersagliData[i];
            if (record._Tipo != Tipo::Fisso || record._NomeBersaglio != Bersaglio::Nome::Fisso_Base) continue;
            if (firstPad == 0) {
                firstPad = targets[i].line();
            } else {
                Add(Severity::Error, targets[i].line(), number,
                    "a second landing pad (the first is at line " + std::to_string(firstPad) +
                        "): a level has exactly one");
            }
        }
        if (firstPad == 0) {
            Add(Severity::Error, livello.line(), number,
                "there is no landing pad: a Fisso target named Fisso_Base");
        }
        for (std::size_t i = 0; i < targets.size(); ++i) {
            CheckTarget(number, header, targets[i], loader.BersagliData[i]);
        }
    }

    // First walks the elements as they are written, for mistakes that the finished record no
    // longer shows, such as repeated, unknown or misplaced fields. Then it judges the record. A
    // target of type nd, or one whose name does not fit its type, ends the check early, since the
    // later rules depend on both.
    void CheckTarget(std::int32_t number, const StrLivello& header, const XmlNode& element,
                     const StrBersaglio& record) {
        std::map<std::string, int> lineOf;
        // Only noted during the walk, because the type is judged afterwards: for a target that
        // ends up as nd the order makes no difference worth reporting.
        std::vector<int> pointsBeforeTipo;
        bool tipoSeen = false;
        for (const XmlNode& child : Elements(element)) {
            std::string name = child.name();
            Ext::FieldType type = Ext::TypeOf(name);
            if (type == Ext::FieldType::None) {
                Add(Severity::Warning, child.line(), number, name + " is not a field name; it is skipped");
                // An unknown name stays out of lineOf, so it is not reported a second time below
                // as a field its type ignores.
                continue;
            }
            if (auto first = lineOf.find(name); first != lineOf.end()) {
                Add(Severity::Warning, child.line(), number,
                    name + " is given twice (also at line " + std::to_string(first->second) +
                        "); the last value is kept");
            } else {
                lineOf[name] = child.line();
            }
            // Set before _Points is looked at, so what counts is whether any _Tipo came earlier in
            // the target, even a repeated one.
            if (name == "_Tipo") tipoSeen = true;
            if (name == "_Points" && !tipoSeen) pointsBeforeTipo.push_back(child.line());
            std::string text = child.text();
            if (std::optional<std::string> member = UnknownMember(type, text)) {
                Add(Severity::Warning, child.line(), number,
                    name + " " + Quoted(text) + " names no member (letter case counts), so it reads as " +
                        *member);
            }
        }
        // A field that was not given has no line of its own, so a finding about its default value
        // points at the target's element.
        auto lineOfField = [&](std::string_view name) {
            auto found = lineOf.find(std::string(name));
            return found != lineOf.end() ? found->second : element.line();
        };

        if (record._Tipo == Tipo::nd) {
            std::string message = "this target's _Tipo is nd, so nothing is built";
            if (record._Points >= 1) message += ", yet its points count towards the maximum score";
            Add(Severity::Warning, element.line(), number, message);
            return;
        }
        for (int line : pointsBeforeTipo) {
            Add(Severity::Error, line, number,
                "_Points comes before _Tipo, so the maximum score counts it as if the target had no type: "
                "put "
                "_Tipo first");
        }
        std::string_view kind = Ext::NameOf(record._Tipo);
        // _Tipo is in none of the lists, as it is what chooses between them, so it is let through
        // by name. An _Altitudine on a Fisso target, for instance, is reported as ignored.
        std::vector<std::string_view> read = FieldsReadBy(record._Tipo);
        for (const auto& [name, line] : lineOf) {
            if (name == "_Tipo" || std::find(read.begin(), read.end(), name) != read.end()) continue;
            Add(Severity::Warning, line, number, name + " is ignored for a " + std::string(kind) + " target");
        }
        std::string_view nome = Ext::NameOf(record._NomeBersaglio);
        // The name may be a default that no element gave, which the message then says. CheckPlay
        // is not reached after a mismatch, so the names it looks up and has Config build fit their
        // type.
        if (!nome.starts_with(NamePrefixOf(record._Tipo))) {
            Add(Severity::Error, lineOfField("_NomeBersaglio"), number,
                "_NomeBersaglio " + std::string(nome) +
                    (lineOf.contains("_NomeBersaglio") ? "" : " (given by no element)") + " is not a " +
                    std::string(kind) + " target: their names start with " +
                    std::string(NamePrefixOf(record._Tipo)));
            return;
        }
        CheckPlay(number, header, record, lineOfField);
    }

    // Judges how a target will play out over the level's time. Its findings are warnings, since
    // such a level still loads. The template parameter takes CheckTarget's lambda, which turns a
    // field name into a line.
    template <class LineOf>
    void CheckPlay(std::int32_t number, const StrLivello& header, const StrBersaglio& record,
                   LineOf lineOfField) {
        // Can apply to Fisso and Mobile targets alone, the two types that RepeatedPoints builds.
        // The advice about _OnlyOn is added for Mobile, as a Fisso target does not read that
        // field.
        if (const std::optional<std::string_view> often = RepeatedPoints(record)) {
            Add(Severity::Warning, lineOfField("_Points"), number,
                std::string(Ext::NameOf(record._NomeBersaglio)) + " gives its " +
                    std::to_string(record._Points) + " points at " + std::string(*often) +
                    " and stands within the helicopter's reach, so a flight can touch it again and again for "
                    "points beyond the maximum: give it no points" +
                    (record._Tipo == Tipo::Mobile ? ", or _OnlyOn True" : ""));
        }
        const float start = record._StartSec;
        const float end = record._EndSec;
        const float time = static_cast<float>(header._tempo);
        switch (record._Tipo) {
            case Tipo::Score:
                if (record._Points <= 0) {
                    Add(Severity::Warning, lineOfField("_Points"), number,
                        "a bonus item with _Points {0} adds no seconds", {std::to_string(record._Points)});
                }
                // A start equal to the time is too late as well: 60 s in a level of 60 s. A time
                // of 0 or less has its own error already, and without the first test it would also
                // flag any bonus item that starts at 0.
                if (header._tempo > 0 && start >= time) {
                    Add(Severity::Warning, lineOfField("_StartSec"), number,
                        "the bonus item first shows at {0} s, but the level lasts {1} s",
                        {Text(start), std::to_string(header._tempo)});
                }
                break;
            case Tipo::Mobile:
                // For example _StartSec 10 with _EndSec 5. An end of 0 or less means that none was
                // given and goes to the branch below, which stays silent when the start and the
                // repeat are 0 too: that is a plain target that was not meant to be an enemy.
                if (end > 0 && end <= start) {
                    Add(Severity::Warning, lineOfField("_EndSec"), number,
                        "the enemy period ends (_EndSec {0}) before it begins (_StartSec {1}), so from {1} s "
                        "on "
                        "the target stays an enemy",
                        {Text(end), Text(start)});
                } else if (end <= 0 && (start != 0 || record._RepeatAfterSec != 0)) {
                    Add(Severity::Warning, lineOfField("_EndSec"), number,
                        "with no _EndSec the target never becomes an enemy: _StartSec and _RepeatAfterSec "
                        "have no effect",
                        {});
                }
                break;
            case Tipo::Fisso:
            case Tipo::InMovimento: {
                // The one rule here for Fisso targets; the two after it test for InMovimento
                // themselves.
                if (TargetKindOf(record._NomeBersaglio).destroys && record._Points >= 1) {
                    Add(Severity::Warning, lineOfField("_Points"), number,
                        "touching it wrecks the helicopter, yet its {0} points count towards the maximum "
                        "score",
                        {std::to_string(record._Points)});
                }
                // A target that neither turns nor swings has no movement to begin, so a late
                // _StartSec on it is not reported.
                bool moves = record._RotateVelocity != 0 ||
                             record._TipoMovOndulatorio != Bersaglio::TipoMovimentoOnulatorio::Disable;
                // Compared with the full value, about 5.66, while the message rounds it down to
                // 5.6 so as not to promise a height out of reach. An _Altitudine of 5.65 passes
                // and 5.7 is reported.
                if (record._Tipo == Tipo::InMovimento && record._Altitudine > HighestReachableAltitude()) {
                    Add(Severity::Warning, lineOfField("_Altitudine"), number,
                        "at _Altitudine {0} it flies above the helicopter, which reaches up to {1}",
                        {Text(record._Altitudine), Text(std::floor(HighestReachableAltitude() * 10) / 10)});
                }
                if (record._Tipo == Tipo::InMovimento && moves && header._tempo > 0 && start >= time) {
                    Add(Severity::Warning, lineOfField("_StartSec"), number,
                        "it starts moving at {0} s, but the level lasts {1} s",
                        {Text(start), std::to_string(header._tempo)});
                }
                break;
            }
            case Tipo::nd:
                break;
        }
    }

    // After LoadLevel, its LivelloData and BersagliData describe the level being checked.
    LoaderScene loader;
    std::vector<LevelFinding> findings;
};

}  // namespace

// CheckTarget reports a field missing from its type's list as ignored, so a list has to change
// together with what the game reads for that type. The views point at string literals and stay
// valid; nd reads nothing and gives an empty list.
std::vector<std::string_view> FieldsReadBy(Tipo tipo) {
    switch (tipo) {
        case Tipo::Fisso:
            return {"_NomeBersaglio", "_Posizione", "_Points"};
        case Tipo::Mobile:
            return {"_NomeBersaglio", "_Posizione", "_BaseColor",      "_EmissiveColor", "_OnlyOn",
                    "_StartSec",      "_EndSec",    "_RepeatAfterSec", "_Points"};
        case Tipo::InMovimento:
            return {"_NomeBersaglio", "_Posizione",          "_RotateVelocity", "_Altitudine",
                    "_StartSec",      "_TipoMovOndulatorio", "_Points"};
        case Tipo::Score:
            return {"_NomeBersaglio", "_Posizione", "_Points",        "_Message",
                    "_StartSec",      "_EndSec",    "_RepeatAfterSec"};
        case Tipo::nd:
            break;
    }
    return {};
}

// For nd the prefix is empty, which any name would match; CheckTarget has returned before it asks
// for that type.
std::string_view NamePrefixOf(Tipo tipo) {
    switch (tipo) {
        case Tipo::Fisso:
            return "Fisso_";
        case Tipo::Mobile:
            return "Mobile_";
        case Tipo::InMovimento:
            return "Mov_";
        case Tipo::Score:
            return "Score_";
        case Tipo::nd:
            break;
    }
    return {};
}

std::optional<std::string> ReadLevelFile(const std::string& path) {
    // Binary mode leaves line ends as they are on systems that would translate them. The pointer
    // closes the file on each way out.
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "rb"), &std::fclose);
    if (!file) return std::nullopt;
    std::string text;
    char chunk[16384];
    std::size_t count = 0;
    while ((count = std::fread(chunk, 1, sizeof chunk, file.get())) > 0)
        text.append(chunk, count);
    // fread returns 0 both at the end and on a failure, and ferror tells them apart, so a text cut
    // short by an error is not taken for the whole file. An empty file gives an empty string, not
    // nullopt.
    if (std::ferror(file.get())) return std::nullopt;
    return text;
}

std::vector<LevelFinding> CheckLevelFile(std::string_view fileName, std::string_view text) {
    // The text goes in twice: the constructor copies it for the loader, and Run parses it again
    // for the elements and their lines.
    return Checker(fileName, text).Run(fileName, text);
}

std::string FormatFinding(std::string_view fileName, const LevelFinding& finding) {
    std::string line(fileName);
    if (finding.line > 0) line += ":" + std::to_string(finding.line);
    line += ": ";
    if (finding.level != 0) line += "level " + std::to_string(finding.level) + ": ";
    line += finding.severity == Severity::Error ? "error: " : "warning: ";
    return line + finding.message;
}

}  // namespace rb
