/*
 * Turns an edited level into the XML of a level file and reads the first level of such a file
 * back. WriteLevel walks the fields that FieldsReadBy gives for each target's kind and turns each
 * into text. ReadLevel goes over its text twice: LoaderScene supplies the values, as it would in
 * play, and an XmlDocument supplies the level's number and the elements whose lines the messages
 * name. What it returns has passed BrokenRule, holds just the fields each kind reads and carries a
 * maximum score worked out afresh.
 */
#include "editor/LevelFile.h"

#include <cstdio>

#include "Script/LoaderScene.h"
#include "Script/Strutture/StrBersaglioExtensions.h"
#include "levels/LevelCheck.h"
#include "platform/data/Xml.h"

namespace rb {
namespace {

using Ext = StrBersaglioExtensions;
using Tipo = Bersaglio::Tipo;

// ColorName tries these in order and gives the first whose loader colour equals the one asked for.
constexpr std::string_view kColorNames[] = {"red",    "green", "blue",    "white", "black",
                                            "yellow", "cyan",  "magenta", "gray",  "clear"};

// The shortest text that reads back as the same float, with "." whatever the C library's locale.
std::string Real(float value) {
    char buffer[40];
    // Six digits are tried first, and nine significant digits are enough to tell any two floats
    // apart. 92.5 stops at once as "92.5"; 123456.789 fails with six and seven digits and stops at
    // eight, as "123456.79".
    for (int digits = 6; digits <= 9; ++digits) {
        std::snprintf(buffer, sizeof buffer, "%.*g", digits, static_cast<double>(value));
        // snprintf writes the decimal sign of the C locale, so a comma is replaced before
        // ParseReal compares the text.
        for (char* c = buffer; *c; ++c)
            if (*c == ',') *c = '.';
        if (Ext::ParseReal(buffer) == value) break;
    }
    return buffer;
}

std::string Escaped(std::string_view text) {
    std::string escaped;
    for (char c : text) {
        switch (c) {
            case '&':
                escaped += "&amp;";
                break;
            case '<':
                escaped += "&lt;";
                break;
            case '>':
                escaped += "&gt;";
                break;
            // An XML parser turns a raw carriage return into a line feed, so it goes out as a
            // character reference to come back unchanged.
            case '\r':
                escaped += "&#13;";
                break;
            default:
                escaped += c;
        }
    }
    return escaped;
}

// The value goes in as it stands, which lets WriteLevel nest whole elements in a bersaglio. Free
// text must therefore pass through Escaped first, as FieldText does for the label.
std::string Element(std::string_view name, std::string_view value) {
    std::string element = "<";
    element.append(name).append(">").append(value).append("</").append(name).append(">");
    return element;
}

std::string FieldText(const StrBersaglio& record, std::string_view field) {
    switch (Ext::TypeOf(field)) {
        case Ext::FieldType::Nome:
            return std::string(Ext::NameOf(record._NomeBersaglio));
        case Ext::FieldType::TipoMovimento:
            return std::string(Ext::NameOf(record._TipoMovOndulatorio));
        case Ext::FieldType::Integer:
            return std::to_string(record._Points);
        case Ext::FieldType::Text:
            return Escaped(record._Message);
        case Ext::FieldType::Flag:
            return record._OnlyOn ? "True" : "False";  // the only flag any kind reads
        case Ext::FieldType::Color: {
            // Any colour field other than _BaseColor is read from _EmissiveColor, so a third
            // colour field would need its own case here.
            const rb::Color& color = field == "_BaseColor" ? record._BaseColor : record._EmissiveColor;
            return std::string(ColorName(color).value_or("clear"));
        }
        case Ext::FieldType::Real: {
            return Real(Ext::GetReal(record, field));
        }
        default:
            return {};
    }
}

}  // namespace

// Names are compared through the loader's own ToColor, so a name is given only if the loader turns
// it back into this very colour.
std::optional<std::string_view> ColorName(const rb::Color& color) {
    for (std::string_view name : kColorNames) {
        if (LoaderScene::ToColor(name) == color) return name;
    }
    return std::nullopt;
}

WrittenLevel WriteLevel(const EditableLevel& level) {
    WrittenLevel written;
    std::string& text = written.text;
    text += "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n";
    text += "<livelli xmlns=\"urn:livelli-schema\">\n";
    text += "  <livello>\n";
    text += "    " + Element("numerolivello", std::to_string(level.header._numero)) + "\n";
    text += "    " + Element("punteggiominimo", std::to_string(level.header._punteggioMinimo)) + "\n";
    text += "    " + Element("tempo", std::to_string(level.header._tempo)) + "\n";
    int line = 7;
    for (const StrBersaglio& target : level.targets) {
        std::string element = Element("_Tipo", Ext::NameOf(target._Tipo));
        for (std::string_view field : FieldsReadBy(target._Tipo))
            element += Element(field, FieldText(target, field));
        // Each target must stay on one line, because targetLines counts a single line per target.
        text += "    " + Element("bersaglio", element) + "\n";
        written.targetLines.push_back(line++);
    }
    text += "  </livello>\n</livelli>\n";
    return written;
}

// Starts from an empty record and copies fields in, so whatever the kind does not read is dropped,
// even if the source had set it.
StrBersaglio OnlyFieldsRead(const StrBersaglio& record) {
    StrBersaglio kept;
    kept._Tipo = record._Tipo;
    for (std::string_view field : FieldsReadBy(record._Tipo))
        Ext::CopyField(kept, record, field);
    return kept;
}

// On failure the reason is left in error and nothing is returned; on success error is not touched.
// The checks run from the cheapest to the most detailed, and each relies on those before it.
std::optional<EditableLevel> ReadLevel(std::string_view fileName, std::string_view text, std::string& error) {
    const std::string file(fileName);
    if (text.size() > kLevelFileLimit) {
        error = file + ": the file is larger than " + std::to_string(kLevelFileLimit / 1024) +
                " kB, too large for a level";
        return std::nullopt;
    }
    LoaderScene loader(TextAsset{file, std::string(text)});
    if (loader.CountLevel() < 1) {
        error = loader.lastError() ? loader.lastError()->ToString() : file + ": the file holds no level";
        return std::nullopt;
    }
    // LoadLevel wants the level's number, which is taken from the first livello here. The parsed
    // nodes also serve later to find the line of a broken rule.
    XmlError xmlError;
    std::optional<XmlDocument> document = XmlDocument::Parse(text, fileName, xmlError);
    std::optional<XmlNode> livello;
    if (document) livello = document->root().SelectFirst("lvl:livello", {{"lvl", "urn:livelli-schema"}});
    std::optional<XmlNode> number = livello ? livello->firstChild("numerolivello") : std::nullopt;
    std::optional<std::int32_t> value = number ? Ext::ParseInteger(number->text()) : std::nullopt;
    if (!value) {
        error = file + ": the first level has no numerolivello that is a whole number";
        return std::nullopt;
    }
    if (!loader.LoadLevel(*value)) {
        error = loader.lastError() ? loader.lastError()->ToString()
                                   : file + ": level " + std::to_string(*value) + " cannot be loaded";
        return std::nullopt;
    }
    // Taken in document order, so that elements[i] stands beside loader.BersagliData[i].
    std::vector<XmlNode> elements;  // the bersaglio of each record
    for (const XmlNode& child : livello->children())
        if (child.kind() == XmlNode::Kind::Element && child.name() == "bersaglio") elements.push_back(child);
    EditableLevel level;
    level.header = loader.LivelloData;
    std::vector<XmlNode> targetElements;
    for (std::size_t i = 0; i < loader.BersagliData.size(); ++i) {
        const StrBersaglio& record = loader.BersagliData[i];
        // A skipped record adds to neither targetElements nor level.targets, which keeps the two
        // in step. With records A, nd, B, target B has index 1 in both, while the message below
        // would still call it target 3, its place in the file.
        if (record._Tipo == Tipo::nd) continue;
        targetElements.push_back(i < elements.size() ? elements[i] : *livello);
        if (KindOf(record._NomeBersaglio) != record._Tipo) {
            error = file + ": target " + std::to_string(i + 1) + ": _NomeBersaglio " +
                    std::string(Ext::NameOf(record._NomeBersaglio)) + " is not a " +
                    std::string(Ext::NameOf(record._Tipo)) + " target";
            return std::nullopt;
        }
        level.targets.push_back(OnlyFieldsRead(record));
    }
    // Worked out from the targets that were kept, before BrokenRule sees the level.
    level.header._punteggioMassimo = MaximumScore(level.targets);
    if (std::optional<RuleBreak> broken = BrokenRule(level)) {
        // The line of the element at fault: the field's (its last, which the loader keeps), else its
        // target's or the level's.
        const XmlNode at =
            broken->target >= 0 ? targetElements[static_cast<std::size_t>(broken->target)] : *livello;
        // Starts at the element itself, so an empty field name, or one with no element in the
        // file, still gives a line. With no break in the loop, a repeated field ends on its last
        // element.
        int line = at.line();
        for (const XmlNode& child : at.children())
            if (child.kind() == XmlNode::Kind::Element && child.name() == broken->field) line = child.line();
        error = file + ":" + std::to_string(line) + ": " + broken->message;
        return std::nullopt;
    }
    return level;
}

}  // namespace rb
