/*
 * Packs a level into a base64url code for a link and unpacks it again. Records and ParseRecords
 * are mirror images: both follow the field order of FieldsReadBy and nothing in the bytes marks a
 * field, so a change to one needs the same change in the other. EncodeShareCode wraps the records
 * in a version byte and a checksum. DecodeShareCode checks that wrapping first, then parses the
 * records, then puts the level through BrokenRule.
 */
#include "editor/ShareCode.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "Script/LoaderScene.h"
#include "Script/Strutture/StrBersaglioExtensions.h"
#include "editor/LevelFile.h"
#include "levels/LevelCheck.h"
#include "platform/data/Checksum.h"
#include "platform/data/CompactBytes.h"

namespace rb {
namespace {

using Ext = StrBersaglioExtensions;

// A colour's place in this list is the byte stored in a code, so reordering the names would change
// the colours of codes already shared. "clear" has to stay last, since ColorIndex falls back on
// the last entry.
constexpr std::string_view kColorNames[] = {"red",    "green", "blue",    "white", "black",
                                            "yellow", "cyan",  "magenta", "gray",  "clear"};

std::uint8_t ColorIndex(const rb::Color& color) {
    for (std::size_t i = 0; i < std::size(kColorNames); ++i) {
        if (LoaderScene::ToColor(kColorNames[i]) == color) return static_cast<std::uint8_t>(i);
    }
    return static_cast<std::uint8_t>(std::size(kColorNames) - 1);  // clear
}

Bytes Records(const EditableLevel& level) {
    Bytes out;
    // The minimum score may be negative and so takes the signed form; the number and the time are
    // at least 1 in a level that keeps the rules.
    PutVarint(out, static_cast<std::uint32_t>(level.header._numero));
    PutSigned(out, level.header._punteggioMinimo);
    PutVarint(out, static_cast<std::uint32_t>(level.header._tempo));
    PutVarint(out, static_cast<std::uint32_t>(level.targets.size()));
    for (const StrBersaglio& target : level.targets) {
        // The kind is not stored, since ParseRecords derives it from the name with KindOf. The
        // fields below follow _Tipo, so a record whose name and kind disagreed would be read back
        // with the wrong fields.
        out.push_back(static_cast<unsigned char>(target._NomeBersaglio));
        for (std::string_view field : FieldsReadBy(target._Tipo)) {
            switch (Ext::TypeOf(field)) {
                case Ext::FieldType::Integer:
                    PutSigned(out, target._Points);
                    break;
                case Ext::FieldType::Flag:
                    out.push_back(target._OnlyOn ? 1 : 0);
                    break;
                case Ext::FieldType::Color:
                    out.push_back(
                        ColorIndex(field == "_BaseColor" ? target._BaseColor : target._EmissiveColor));
                    break;
                case Ext::FieldType::TipoMovimento:
                    out.push_back(static_cast<unsigned char>(target._TipoMovOndulatorio));
                    break;
                case Ext::FieldType::Text: {
                    // The length has to fit the one byte written before the text. ParseRecords
                    // sets the tighter limit of LevelEditor::maxMessage.
                    std::size_t size = std::min<std::size_t>(target._Message.size(), 255);
                    out.push_back(static_cast<unsigned char>(size));
                    out.insert(out.end(), target._Message.begin(),
                               target._Message.begin() + static_cast<std::ptrdiff_t>(size));
                    break;
                }
                case Ext::FieldType::Real:
                    PutFloat(out, Ext::GetReal(target, field));
                    break;
                default:  // _NomeBersaglio, written first
                    break;
            }
        }
    }
    return out;
}

// The records of a level, as far as they make one the editor could have made; nullopt otherwise.
std::optional<EditableLevel> ParseRecords(const Bytes& bytes, std::string& why) {
    ByteReader in(bytes);
    EditableLevel level;
    std::uint32_t number = 0, time = 0, count = 0;
    // The reads run in the order Records wrote them, and the first that fails stops the rest.
    if (!in.Varint(number) || !in.Signed(level.header._punteggioMinimo) || !in.Varint(time) ||
        !in.Varint(count)) {
        why = "the level's header is cut short";
        return std::nullopt;
    }
    // 0x7fffffff is the largest std::int32_t, so the casts below keep the value.
    if (number < 1 || number > 0x7fffffff || time < 1 || time > 0x7fffffff) {
        why = "the level's number or time is out of range";
        return std::nullopt;
    }
    // Checked before the loop, so a spoilt count cannot make it build a huge list.
    if (count > static_cast<std::uint32_t>(LevelEditor::maxTargets)) {
        why = "it holds more than " + std::to_string(LevelEditor::maxTargets) + " targets";
        return std::nullopt;
    }
    level.header._numero = static_cast<std::int32_t>(number);
    level.header._tempo = static_cast<std::int32_t>(time);
    for (std::uint32_t i = 0; i < count; ++i) {
        std::uint8_t nome = 0;
        // Score_PlusSec is the highest name accepted; a name with a larger value would be refused
        // until this bound is moved.
        if (!in.Byte(nome) || nome > static_cast<std::uint8_t>(Bersaglio::Nome::Score_PlusSec)) {
            why = "target " + std::to_string(i + 1) + " names no kind of target";
            return std::nullopt;
        }
        StrBersaglio target;
        target._NomeBersaglio = static_cast<Bersaglio::Nome>(nome);
        target._Tipo = KindOf(target._NomeBersaglio);
        // Once false it stays false: each later read stands behind "good &&", and the loop over
        // the fields ends at the first failure.
        bool good = true;
        for (std::string_view field : FieldsReadBy(target._Tipo)) {
            std::uint8_t byte = 0;
            float real = 0;
            switch (Ext::TypeOf(field)) {
                case Ext::FieldType::Integer:
                    good = good && in.Signed(target._Points);
                    break;
                case Ext::FieldType::Flag:
                    good = good && in.Byte(byte) && byte <= 1;
                    target._OnlyOn = byte == 1;
                    break;
                case Ext::FieldType::Color:
                    good = good && in.Byte(byte) && byte < std::size(kColorNames);
                    // Needs the check above, as the byte is an index into kColorNames.
                    if (good) Ext::Set(target, field, *LoaderScene::ToColor(kColorNames[byte]));
                    break;
                case Ext::FieldType::TipoMovimento:
                    good = good && in.Byte(byte) && byte <= 5;
                    target._TipoMovOndulatorio = static_cast<Bersaglio::TipoMovimentoOnulatorio>(byte);
                    break;
                case Ext::FieldType::Text:
                    good = good && in.Text(target._Message, LevelEditor::maxMessage);
                    // Accepts the bytes 0x20 to 0x7e, printable ASCII. An accented letter in UTF-8
                    // is made of bytes from 0x80 up and is refused.
                    good = good && std::all_of(target._Message.begin(), target._Message.end(), [](char c) {
                               auto u = static_cast<unsigned char>(c);
                               return u >= 0x20 && u < 0x7f;
                           });
                    break;
                case Ext::FieldType::Real:
                    // An angle is brought into [0, 360) without snapping, so 92.5 stays 92.5.
                    // Other numbers are stored as read and meet BrokenRule in DecodeShareCode.
                    good = good && in.Float(real);
                    if (good)
                        Ext::Set(target, field, field == "_Posizione" ? OnCircle(real, Snap::Off) : real);
                    break;
                // _NomeBersaglio comes here: its byte was read before the loop, so it takes none
                // now.
                default:
                    break;
            }
            if (!good) break;
        }
        if (!good) {
            why = "target " + std::to_string(i + 1) + " is cut short or holds a value out of range";
            return std::nullopt;
        }
        level.targets.push_back(std::move(target));
    }
    if (!in.AtEnd()) {
        why = "something follows the last target";
        return std::nullopt;
    }
    // The maximum score is not in the code; it follows from the targets.
    level.header._punteggioMassimo = MaximumScore(level.targets);
    return level;
}

}  // namespace

std::string EncodeShareCode(const EditableLevel& level) {
    Bytes packed = Records(level);
    // Taken before the version byte goes in front, because the decoder computes its sum over the
    // records alone.
    const std::uint32_t sum = Crc32(packed);
    packed.insert(packed.begin(), kShareCodeVersion);
    PutWord(packed, sum);
    return Base64Url(packed);
}

std::optional<EditableLevel> DecodeShareCode(std::string_view code, std::string& error) {
    // Puts the same opening before each reason and returns nullopt, so a check can refuse in one
    // statement.
    auto refuse = [&](const std::string& why) {
        error = "the level link is damaged: " + why;
        return std::nullopt;
    };
    if (code.size() > kShareCodeLimit)
        return refuse("it is longer than the " + std::to_string(kShareCodeLimit) +
                      " characters a level takes");
    if (code.find_first_not_of(kBase64UrlAlphabet) != std::string_view::npos)
        return refuse("it holds characters a level link never has");
    std::optional<Bytes> packed = FromBase64Url(code);
    if (!packed) return refuse("it is cut short or its data is spoilt");
    // One version byte and four checksum bytes. Anything shorter would make the ranges and indexes
    // below run outside the data.
    if (packed->size() < 1 + 4) return refuse("it is cut short");
    // Looked at before the checksum, so a code in another format is reported as such and not as
    // spoilt data.
    if ((*packed)[0] != kShareCodeVersion) {
        return refuse("it was made by another version of the game (format " + std::to_string((*packed)[0]) +
                      ", this one reads " + std::to_string(kShareCodeVersion) + ")");
    }
    const Bytes records(packed->begin() + 1, packed->end() - 4);
    std::uint32_t sum = 0;
    // The lowest byte comes first: 78 56 34 12 in hexadecimal gives 0x12345678.
    for (int i = 0; i < 4; ++i)
        sum |= static_cast<std::uint32_t>((*packed)[packed->size() - 4 + static_cast<std::size_t>(i)])
               << (8 * i);
    if (sum != Crc32(records)) return refuse("its checksum does not match");
    std::string why;
    std::optional<EditableLevel> level = ParseRecords(records, why);
    if (!level) return refuse(why);
    // Catches what the records can express but a level may not be, such as one with two landing
    // pads.
    if (std::optional<RuleBreak> broken = BrokenRule(*level)) return refuse(broken->message);
    return level;
}

}  // namespace rb
