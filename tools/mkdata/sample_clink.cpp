// The sample's texts of the chat-group windows: the empty list and the empty panel (page 7), the
// equip and dispose questions (page 9), the removal question with the member's name (page 10) and
// the rows' and glyph buttons' help (page 14). The same in both languages.
#include "tools/mkdata/sample.h"

namespace mkdata {

std::string sampleClinkPageTexts(int page) {
  switch (page) {
    case kStrPageErrors:
      return "103: You carry no chat-group items.\n"
             "112: No chat group is equipped.\n";
    case kStrPageMessages:
      return "7: Equip this item instead of the one you carry?\n"
             "8: Throw this item away?\n";
    case kStrPageNetwork: return "54 args=1: Remove {str 0} from the chat group?\n";
    case kStrPageDialogs:
      return "0: Choose a chat-group item.\n"
             "1: Equip this chat-group item.\n"
             "2: Take this chat-group item off.\n";
    default: return "";
  }
}

}  // namespace mkdata
