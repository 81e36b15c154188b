// The sample's texts of the friend list and its menus: the empty list, the help lines of the
// friend menu's explanation rows and the message list that cannot open (page 7), and the
// group heads' help (page 14). The same in both languages.
#include "tools/mkdata/sample.h"

namespace mkdata {

std::string sampleFriendPageTexts(int page) {
  switch (page) {
    case kStrPageErrors:
      return R"(101: Nobody is on your friend list yet.
113: Your friends see your online status while you play.
114: Away tells your friends you are not at the controls.
115: Busy asks your friends to leave you a message.
116: The open level sets who may see where you play.
121: The message list cannot be opened now.
)";
    case kStrPageDialogs: return "44: OK shows or hides the friends of this group.\n";
    default: return "";
  }
}

}  // namespace mkdata
