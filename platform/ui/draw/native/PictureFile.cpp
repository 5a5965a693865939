/*
 * Reads the file's bytes and passes them to Pictures::Decode; a failed load sets missing, while a
 * decoding failure leaves it false.
 */
#include "platform/ui/draw/detail/PictureFile.h"

#include "platform/data/Resources.h"

namespace rb::detail {

std::optional<Pictures::Pixels> ReadPictureFile(const std::string& file, const std::string& where,
                                                bool& missing) {
    const std::optional<std::string> bytes = TextResources::LoadBytes(file);
    missing = !bytes;
    if (missing) return std::nullopt;
    return Pictures::Decode(*bytes, where);
}

}  // namespace rb::detail
