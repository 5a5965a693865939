#include "platform/services/ServiceTexts.h"

#include <utility>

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
    std::string text(english);
    for (std::size_t index = 0; index < values.size(); ++index) {
        const std::string mark = "{" + std::to_string(index) + "}";
        for (std::size_t at = text.find(mark); at != std::string::npos;
             at = text.find(mark, at + values[index].size()))
            text.replace(at, mark.size(), values[index]);
    }
    return text;
}

}  // namespace rb
