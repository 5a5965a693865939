#pragma once
// Texts with numbered places for their values, as the translations and the messages are written:
//
//   rb::FillPlaceholders("{0} of {1} points", std::vector<std::string>{"25", "40"});   // "25 of 40 points"
//
// Each "{N}" becomes the N-th value, as often as it appears, and a place with no value stays as it is.
// The places are filled in their order, "{0}" first: a value put in is not searched for its own place
// again, but it is for the later ones.

#include <cstddef>
#include <string>
#include <string_view>

namespace rb {

// `values` is any range of texts (a vector of strings, a list of string_views).
template <class Values>
std::string FillPlaceholders(std::string text, const Values& values) {
    std::size_t index = 0;
    for (const std::string_view value : values) {
        const std::string mark = "{" + std::to_string(index++) + "}";
        for (std::size_t at = text.find(mark); at != std::string::npos;
             at = text.find(mark, at + value.size()))
            text.replace(at, mark.size(), value);
    }
    return text;
}

}  // namespace rb
