// The texts of the residence and the room's services (docs/sample-installation.md,
// "Residence"): the exit menu's (page 9), the room's questions (page 12), the storage titles
// (page 13) and the help lines (page 14). The sample's other texts win where numbers meet.
#include "tools/mkdata/sample.h"

namespace mkdata {

std::string sampleResidencePageTexts(int page) {
  switch (page) {
    case kStrPageMessages:
      return "69: Leave the room\n70: Go out\n182: Stay\n183: Somewhere else\n";
    case kStrPageItems:
      return "45: Leave your room?\n46: Leave this room?\n47: Plant this seed?\n48: Stop the plant's growth?\n"
             "49: Add this crystal?\n50: Harvest the plant?\n51: Throw the plant away?\n";
    case kStrPageTitles:
      return "3: Safe\n37: Storage\n";
    case kStrPageDialogs:
      return "5: Choose an item to move.\n6: Choose where it goes.\n12: Choose an item to put in or take out.\n"
             "13: Choose a stored item to move.\n43: Change your job.\n75: Go to the tribune?\n"
             "99: Choose an item to store.\n";
    default:
      return "";
  }
}

}  // namespace mkdata
