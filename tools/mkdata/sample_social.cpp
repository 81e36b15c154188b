// The sample's texts of the party windows: the invitations and the looter line (page 10), the
// party menus' target-button help (page 14), the search title (page 13), the no-looter answer
// (page 9) and the empty black list (page 7). The same in both languages.
#include "tools/mkdata/sample.h"

namespace mkdata {

namespace {
std::string partyTexts(int page) {
  switch (page) {
    case kStrPageNetwork:
      return R"(0: {str 0} invites you to a party.
1: {str 0} invites your party to an alliance.
2: {str 0} is the looter.
3 args=1: {str 0} invites your party to an alliance.
4 args=1: {str 0} invites you to a party.
)";
    case kStrPageDialogs: return "16: Search for players to invite.\n";
    case kStrPageTitles: return "19: Party Search\n";
    case kStrPageMessages: return "0: Nobody is the looter.\n";
    case kStrPageErrors: return "102: Nobody is on your black list.\n";
    default: return "";
  }
}
}  // namespace

std::string sampleSocialPageTexts(int page) {
  return mergePageTexts(mergePageTexts(mergePageTexts(partyTexts(page), sampleSearchPageTexts(page)), sampleMessagePageTexts(page)),
                        sampleFriendPageTexts(page));
}

}  // namespace mkdata
