#pragma once
// Pieces of the online information boxes that the level and world sides share: the
// creator line, the statistics texts and the liked list.
#include <string>
#include <vector>

#include "engine/core/Handle.h"

class KVXText;

namespace OnlineInfo {

// "BY name" (English) or "name" (Japanese, Spanish), then `gap` and the creator's guid's
// first six characters, upper-cased, in light grey; a missing name has its own words.
std::string CreatorLine(const std::string& creator, const std::string& guid, int lang, const std::string& gap);
// Fills the downloads, likes and clears texts from a statistics reply.
void ShowStats(const kvx::Handle<KVXText>& downloads, const kvx::Handle<KVXText>& likes,
               const kvx::Handle<KVXText>& clears, const std::string& reply);
// Blanks them while the numbers are on their way.
void ClearStats(const kvx::Handle<KVXText>& downloads, const kvx::Handle<KVXText>& likes,
                const kvx::Handle<KVXText>& clears);
// Adds or removes `id` in the liked list (a like or an unlike the server took).
void SetLiked(std::vector<int>& liked, int id, bool on);

} // namespace OnlineInfo
