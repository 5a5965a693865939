#pragma once
// The words of the services' own screens (the demonstration advertisement and leaderboard, the online
// leaderboard's board) in the player's language: the game hands over how it translates a text, with
// "{0}", "{1}"... replaced by the values. Until it does, and after ResetServicesState, the English text.
//
//   rb::UseServiceTranslator([](std::string_view english, const std::vector<std::string>& values) {
//       return TrValues(english, values);
//   });
//   label.SetText(rb::ServiceText("Close in {0}", {std::to_string(seconds)}));

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace rb {

using ServiceTranslator =
    std::function<std::string(std::string_view english, const std::vector<std::string>& values)>;

void UseServiceTranslator(ServiceTranslator translator);

std::string ServiceText(std::string_view english, const std::vector<std::string>& values = {});

}  // namespace rb
