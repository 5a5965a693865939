#pragma once
// Sets the whole process to a locale that writes a decimal comma ("0,5"), as a player's system may,
// for the scope's length. Active() is false when the machine has no such locale: a test then skips,
// saying so (Debian's `locales` package with de_DE.UTF-8 generated gives one).

#include <clocale>
#include <string>

class CommaLocale {
  public:
    CommaLocale() {
        const char* current = std::setlocale(LC_ALL, nullptr);
        saved_ = current ? current : "C";
        for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "it_IT.UTF-8", "it_IT.utf8", "fr_FR.UTF-8",
                                 "fr_FR.utf8", "es_ES.UTF-8", "es_ES.utf8"}) {
            if (std::setlocale(LC_ALL, name) && std::localeconv()->decimal_point[0] == ',') {
                active_ = true;
                return;
            }
        }
        std::setlocale(LC_ALL, saved_.c_str());
    }
    ~CommaLocale() { std::setlocale(LC_ALL, saved_.c_str()); }
    CommaLocale(const CommaLocale&) = delete;
    CommaLocale& operator=(const CommaLocale&) = delete;

    bool Active() const { return active_; }
    static constexpr const char* kMissing =
        "no locale with a decimal comma can be set on this machine (generate de_DE.UTF-8)";

  private:
    std::string saved_;
    bool active_ = false;
};
