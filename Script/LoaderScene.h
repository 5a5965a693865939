#pragma once

// Reads the level file, the text resource "levels": how many levels it holds, and for one level its header
// and its target descriptions in file order.
//
//   LoaderScene loader;
//   if (!loader.LoadLevel(3)) {
//       std::fprintf(stderr, "%s\n", loader.lastError()->ToString().c_str());  // "levels:42: ..."
//       return;
//   }
//   for (const StrBersaglio& target : loader.BersagliData) factory.Crea(target);
//
// The file's elements lie in the namespace "urn:livelli-schema", declared as the default namespace on the
// root; each child of the root is one "livello" with "numerolivello", "punteggiominimo", "tempo" and up to
// 50 "bersaglio" elements whose children are named after the fields of StrBersaglio. A broken value, more
// than 50 targets, a document that is not well-formed or a missing resource makes the load fail, and
// lastError() tells where; no half-read level is ever left in the results.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Script/Strutture/StrBersaglio.h"
#include "Script/Strutture/StrLivello.h"
#include "platform/data/Resources.h"
#include "platform/data/Xml.h"

// Why a load failed, for the level's author.
struct LevelFileError {
    std::string file;  // the resource's name
    int line = 0;      // 0 when the fault has no line
    std::string message;

    // "levels:42: _Posizione "1,5" is not a number", or "levels: message" without a line.
    std::string ToString() const;
};

class LoaderScene {
  public:
    static constexpr int maxBersagli = 50;

    // Loads the text resource "levels" (one too large to read is reported as the failure of every call).
    LoaderScene();
    // Reads the given text instead, as if it were the resource; nullopt stands for a missing resource.
    explicit LoaderScene(std::optional<rb::TextAsset> levels);

    // The number of child nodes of the root element: elements, comments, processing instructions and text
    // that is not white space. 0 when the file cannot be read.
    std::int32_t CountLevel();
    // Loads the first level whose "numerolivello" equals numLevel. Each call starts afresh: LivelloData
    // holds numLevel and zeros, BersagliData 50 records of type nd, Descrizione nothing. On success they hold
    // the level, with BersagliData cut to its ContaBersagli targets; false when there is no such level or it
    // cannot be read. The level last loaded is kept, process-wide, with its text: loaded again from the same
    // text, it is copied rather than parsed again.
    bool LoadLevel(std::int32_t numLevel);
    // Reads one "livello" element into the results, keeping LivelloData._numero; used by LoadLevel. On
    // failure leaves the results unchanged.
    bool LoadLevelDetail(const rb::XmlNode& livello);
    // The colour of a colour name in any letter case ("red", "Grey", "CLEAR"...); nullopt for any other text.
    static std::optional<rb::Color> ToColor(std::string_view color);

    // Why the last CountLevel or LoadLevel failed; nullopt after a success.
    const std::optional<LevelFileError>& lastError() const { return error; }

    StrLivello LivelloData{};
    // What the level asks of the player: the first comment inside its element, its white space collapsed;
    // empty when it has none.
    std::string Descrizione;
    std::vector<StrBersaglio> BersagliData;
    std::int32_t ContaBersagli = 0;

  private:
    std::optional<rb::XmlDocument> Parse();
    void Fail(int line, std::string message);

    std::optional<rb::TextAsset> tAsset;
    rb::ResourceRefusal refusal;  // why the resource was not loaded, when it is there
    std::optional<LevelFileError> error;
};
