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

namespace rb {
namespace {

using Ext = StrBersaglioExtensions;

using Bytes = std::vector<unsigned char>;

constexpr std::string_view kColorNames[] = {"red",    "green", "blue",    "white", "black",
                                            "yellow", "cyan",  "magenta", "gray",  "clear"};
constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";

void PutVarint(Bytes& out, std::uint32_t value) {
    while (value >= 0x80) {
        out.push_back(static_cast<unsigned char>(value | 0x80));
        value >>= 7;
    }
    out.push_back(static_cast<unsigned char>(value));
}

void PutSigned(Bytes& out, std::int32_t value) {
    auto bits = static_cast<std::uint32_t>(value);
    PutVarint(out, (bits << 1) ^ (value < 0 ? 0xffffffffu : 0u));
}

void PutFloat(Bytes& out, float value) {
    std::uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<unsigned char>(bits >> (8 * i)));
}

std::uint8_t ColorIndex(const rb::Color& color) {
    for (std::size_t i = 0; i < std::size(kColorNames); ++i) {
        if (LoaderScene::ToColor(kColorNames[i]) == color) return static_cast<std::uint8_t>(i);
    }
    return static_cast<std::uint8_t>(std::size(kColorNames) - 1);  // clear
}

class Reader {
  public:
    explicit Reader(const Bytes& bytes) : bytes_(bytes) {}

    bool Varint(std::uint32_t& value) {
        value = 0;
        for (int shift = 0; shift < 35; shift += 7) {
            if (at_ >= bytes_.size()) return false;
            unsigned char byte = bytes_[at_++];
            if (shift == 28 && byte > 0x0f) return false;
            value |= static_cast<std::uint32_t>(byte & 0x7f) << shift;
            if (!(byte & 0x80)) return true;
        }
        return false;
    }
    bool Signed(std::int32_t& value) {
        std::uint32_t bits = 0;
        if (!Varint(bits)) return false;
        value = static_cast<std::int32_t>((bits >> 1) ^ (0u - (bits & 1)));
        return true;
    }
    bool Byte(std::uint8_t& value) {
        if (at_ >= bytes_.size()) return false;
        value = bytes_[at_++];
        return true;
    }
    bool Float(float& value) {
        if (bytes_.size() - at_ < 4) return false;
        std::uint32_t bits = 0;
        for (int i = 0; i < 4; ++i)
            bits |= static_cast<std::uint32_t>(bytes_[at_++]) << (8 * i);
        std::memcpy(&value, &bits, sizeof value);
        return std::isfinite(value);
    }
    bool Text(std::string& text, std::size_t longest) {
        std::uint8_t size = 0;
        if (!Byte(size) || size > longest || bytes_.size() - at_ < size) return false;
        text.assign(bytes_.begin() + static_cast<std::ptrdiff_t>(at_),
                    bytes_.begin() + static_cast<std::ptrdiff_t>(at_ + size));
        at_ += size;
        return true;
    }
    bool AtEnd() const { return at_ == bytes_.size(); }

  private:
    const Bytes& bytes_;
    std::size_t at_ = 0;
};

Bytes Records(const EditableLevel& level) {
    Bytes out;
    PutVarint(out, static_cast<std::uint32_t>(level.header._numero));
    PutSigned(out, level.header._punteggioMinimo);
    PutVarint(out, static_cast<std::uint32_t>(level.header._tempo));
    PutVarint(out, static_cast<std::uint32_t>(level.targets.size()));
    for (const StrBersaglio& target : level.targets) {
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
    Reader in(bytes);
    EditableLevel level;
    std::uint32_t number = 0, time = 0, count = 0;
    if (!in.Varint(number) || !in.Signed(level.header._punteggioMinimo) || !in.Varint(time) ||
        !in.Varint(count)) {
        why = "the level's header is cut short";
        return std::nullopt;
    }
    if (number < 1 || number > 0x7fffffff || time < 1 || time > 0x7fffffff) {
        why = "the level's number or time is out of range";
        return std::nullopt;
    }
    if (count > static_cast<std::uint32_t>(LevelEditor::maxTargets)) {
        why = "it holds more than " + std::to_string(LevelEditor::maxTargets) + " targets";
        return std::nullopt;
    }
    level.header._numero = static_cast<std::int32_t>(number);
    level.header._tempo = static_cast<std::int32_t>(time);
    for (std::uint32_t i = 0; i < count; ++i) {
        std::uint8_t nome = 0;
        if (!in.Byte(nome) || nome > static_cast<std::uint8_t>(Bersaglio::Nome::Score_PlusSec)) {
            why = "target " + std::to_string(i + 1) + " names no kind of target";
            return std::nullopt;
        }
        StrBersaglio target;
        target._NomeBersaglio = static_cast<Bersaglio::Nome>(nome);
        target._Tipo = KindOf(target._NomeBersaglio);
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
                    if (good) Ext::Set(target, field, *LoaderScene::ToColor(kColorNames[byte]));
                    break;
                case Ext::FieldType::TipoMovimento:
                    good = good && in.Byte(byte) && byte <= 5;
                    target._TipoMovOndulatorio = static_cast<Bersaglio::TipoMovimentoOnulatorio>(byte);
                    break;
                case Ext::FieldType::Text:
                    good = good && in.Text(target._Message, LevelEditor::maxMessage);
                    good = good && std::all_of(target._Message.begin(), target._Message.end(), [](char c) {
                               auto u = static_cast<unsigned char>(c);
                               return u >= 0x20 && u < 0x7f;
                           });
                    break;
                case Ext::FieldType::Real:
                    good = good && in.Float(real);
                    if (good)
                        Ext::Set(target, field, field == "_Posizione" ? OnCircle(real, Snap::Off) : real);
                    break;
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
    level.header._punteggioMassimo = MaximumScore(level.targets);
    return level;
}

std::string Base64Url(const Bytes& bytes) {
    std::string text;
    std::uint32_t buffer = 0;
    int bits = 0;
    for (unsigned char byte : bytes) {
        buffer = (buffer << 8) | byte;
        bits += 8;
        while (bits >= 6) {
            bits -= 6;
            text += kAlphabet[(buffer >> bits) & 63];
        }
    }
    if (bits > 0) text += kAlphabet[(buffer << (6 - bits)) & 63];
    return text;
}

std::optional<Bytes> FromBase64Url(std::string_view text) {
    if (text.size() % 4 == 1) return std::nullopt;
    Bytes bytes;
    std::uint32_t buffer = 0;
    int bits = 0;
    for (char c : text) {
        const char* at = std::strchr(kAlphabet, c);
        if (c == '\0' || !at) return std::nullopt;
        buffer = (buffer << 6) | static_cast<std::uint32_t>(at - kAlphabet);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            bytes.push_back(static_cast<unsigned char>(buffer >> bits));
        }
    }
    if (bits > 0 && (buffer & ((1u << bits) - 1)) != 0)
        return std::nullopt;  // stray bits: not a code we wrote
    return bytes;
}

}  // namespace

std::string EncodeShareCode(const EditableLevel& level) {
    const Bytes records = Records(level);
    Bytes packed{kShareCodeVersion};
    packed.insert(packed.end(), records.begin(), records.end());
    const std::uint32_t sum = Crc32(records);
    for (int i = 0; i < 4; ++i)
        packed.push_back(static_cast<unsigned char>(sum >> (8 * i)));
    return Base64Url(packed);
}

std::optional<EditableLevel> DecodeShareCode(std::string_view code, std::string& error) {
    auto refuse = [&](const std::string& why) {
        error = "the level link is damaged: " + why;
        return std::nullopt;
    };
    if (code.size() > kShareCodeLimit)
        return refuse("it is longer than the " + std::to_string(kShareCodeLimit) +
                      " characters a level takes");
    if (code.find_first_not_of(std::string_view(kAlphabet, 64)) != std::string_view::npos)
        return refuse("it holds characters a level link never has");
    std::optional<Bytes> packed = FromBase64Url(code);
    if (!packed) return refuse("it is cut short or its data is spoilt");
    if (packed->size() < 1 + 4) return refuse("it is cut short");
    if ((*packed)[0] != kShareCodeVersion) {
        return refuse("it was made by another version of the game (format " + std::to_string((*packed)[0]) +
                      ", this one reads " + std::to_string(kShareCodeVersion) + ")");
    }
    const Bytes records(packed->begin() + 1, packed->end() - 4);
    std::uint32_t sum = 0;
    for (int i = 0; i < 4; ++i)
        sum |= static_cast<std::uint32_t>((*packed)[packed->size() - 4 + static_cast<std::size_t>(i)])
               << (8 * i);
    if (sum != Crc32(records)) return refuse("its checksum does not match");
    std::string why;
    std::optional<EditableLevel> level = ParseRecords(records, why);
    if (!level) return refuse(why);
    return level;
}

}  // namespace rb
