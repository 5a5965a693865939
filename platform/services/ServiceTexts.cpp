/*
 * Gives the services' screens their words through one translator shared by the whole program;
 * while none is set, the values are filled into the English text as it stands.
 */
#include "platform/services/ServiceTexts.h"

#include <utility>

#include "platform/core/Placeholders.h"

namespace rb {
namespace {

ServiceTranslator& Translator() {
    static ServiceTranslator translator;
    return translator;
}

}  // namespace

void UseServiceTranslator(ServiceTranslator translator) {
    Translator() = std::move(translator);
}

std::string ServiceText(std::string_view english, const std::vector<std::string>& values) {
    if (const ServiceTranslator& translate = Translator()) return translate(english, values);
    return FillPlaceholders(std::string(english), values);
}

}  // namespace rb
