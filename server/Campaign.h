#pragma once

// The server's own level file, read once at the start: a replay is checked against the level it names
// here (its record's hash, the longest its clock can run) before it is flown.
//
//   std::string why;
//   std::optional<Campaign> campaign = Campaign::Read("resources/levels.xml", why);
//   if (const CampaignLevel* level = campaign->Find(3)) ...

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "Script/Strutture/StrBersaglio.h"
#include "Script/Strutture/StrLivello.h"

namespace rb::server {

struct CampaignLevel {
    StrLivello level;
    std::vector<StrBersaglio> targets;
};

class Campaign {
  public:
    // Nullopt, with `why` naming the file (and line), when the file or one of its levels cannot be read.
    static std::optional<Campaign> Read(const std::string& path, std::string& why);

    const CampaignLevel* Find(int number) const;
    int Count() const { return static_cast<int>(levels_.size()); }
    const std::string& Text() const { return text_; }

  private:
    std::string text_;
    std::map<int, CampaignLevel> levels_;
};

}  // namespace rb::server
