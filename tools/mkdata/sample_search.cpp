// The sample's texts of the player search (docs/sample-installation.md, "Player search"): the
// zone menu's fixed rows and the result head (page 9), the search menu's title (page 13), the
// rows' and menus' help (page 14) and the search areas' names (page 20). The same in both
// languages; the zone names are page 21's.
#include "tools/mkdata/sample.h"

namespace mkdata {

std::string sampleSearchPageTexts(int page) {
  switch (page) {
    case kStrPageMessages:
      return R"(35: This Zone
36: here
37: All Zones
38: everywhere
39: Players
184: This Area
185: nearby
)";
    case kStrPageTitles: return "0: Search\n";
    case kStrPageDialogs:
      return R"(17: Knock on the player's door.
18: Tell the player something.
19: OK refines the search.
20: Search this zone.
21: Search every zone.
97: Invite the seeker's party.
98: Search every zone of this area.
)";
    case kStrPageSearchAreas: {
      std::string s;
      for (int a = 0; a < 21; ++a) s += std::to_string(a) + ": Area " + std::to_string(a) + "\n";
      return s;
    }
    default: return "";
  }
}

}  // namespace mkdata
