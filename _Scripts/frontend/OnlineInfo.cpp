/*
 * Builds the creator line and updates the statistics texts and liked list for the online
 * information boxes. All input comes through the parameters, and nothing is kept between calls.
 */
#include "_Scripts/frontend/OnlineInfo.h"

#include <algorithm>
#include <array>
#include <cctype>

#include "_Scripts/data/KVXText.h"
#include "_Scripts/frontend/MenuUi.h"
#include "_Scripts/frontend/ServerProtocol.h"

namespace OnlineInfo {
using menu_ui::SetText;

std::string CreatorLine(const std::string& creator, const std::string& guid, int lang, const std::string& gap) {
    std::string tag;
    // A guid of "a1b2c3d4" gives "A1B2C3"; one of five characters or fewer leaves the tag empty.
    if (guid.size() > 5) {
        tag = guid.substr(0, 6);
        // The cast to unsigned char is needed because toupper is undefined for negative values.
        for (char& c : tag) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    const std::string grey = gap + "<color=#BBBBBB>" + tag + "</color>";
    if (lang == 22 || lang == 34) return creator.empty() ? "???" : creator + grey;
    return creator.empty() ? "BY UNKNOWN" : "BY " + creator + grey;
}

void ShowStats(const kvx::Handle<KVXText>& downloads, const kvx::Handle<KVXText>& likes,
               const kvx::Handle<KVXText>& clears, const std::string& reply) {
    const std::array<int, 3> stats = ServerProtocol::ReadStats(reply);
    SetText(downloads, std::to_string(stats[0]));
    SetText(likes, std::to_string(stats[1]));
    SetText(clears, std::to_string(stats[2]));
}

void ClearStats(const kvx::Handle<KVXText>& downloads, const kvx::Handle<KVXText>& likes,
                const kvx::Handle<KVXText>& clears) {
    SetText(downloads, "");
    SetText(likes, "");
    SetText(clears, "");
}

void SetLiked(std::vector<int>& liked, int id, bool on) {
    // Erasing first keeps the id from appearing twice: liking 7 in {4, 7, 7} gives {4, 7}.
    // Unliking an absent id changes nothing.
    liked.erase(std::remove(liked.begin(), liked.end(), id), liked.end());
    if (on) liked.push_back(id);
}

} // namespace OnlineInfo
