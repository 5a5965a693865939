/*
 * Reads the whole level file, keeps its text and stores each level with its targets in a map by
 * number, so that Find answers from memory; one unreadable level refuses the file.
 */
#include "server/Campaign.h"

#include "Script/LoaderScene.h"
#include "platform/data/Resources.h"
#include "platform/data/SavedFiles.h"

namespace rb::server {

std::optional<Campaign> Campaign::Read(const std::string& path, std::string& why) {
    std::optional<std::string> text = ReadSavedFile(path, TextResources::kMaxTextBytes, why);
    if (!text) return std::nullopt;
    Campaign campaign;
    campaign.text_ = *text;
    LoaderScene loader(TextAsset{path, *text});
    const int count = loader.CountLevel();
    for (int number = 1; number <= count; ++number) {
        if (!loader.LoadLevel(number)) {
            why = loader.lastError() ? loader.lastError()->ToString()
                                     : path + ": level " + std::to_string(number) + " cannot be read";
            return std::nullopt;
        }
        // The result of LoadLevel is read from the loader's own members, so it is stored before
        // the next number is loaded.
        campaign.levels_[number] = {loader.LivelloData, loader.BersagliData};
    }
    if (campaign.levels_.empty()) {
        why = path + ": it holds no level";
        return std::nullopt;
    }
    return campaign;
}

// The pointer reaches into the map, so it must not outlive the campaign.
const CampaignLevel* Campaign::Find(int number) const {
    const auto found = levels_.find(number);
    return found == levels_.end() ? nullptr : &found->second;
}

}  // namespace rb::server
