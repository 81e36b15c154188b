// The sample's texts of the friend list and its menus: the empty list, the help lines of the
// friend menu's explanation rows and the message list that cannot open (page 7), and the
// group heads' help (page 14). The same in both languages.
#include <algorithm>
#include <iterator>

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

namespace mkdata {

// Sample01's friends in every group of the friend list. Of the playing ones most are online, the
// second away, the third busy, the fourth on the automatic reply, the fifth not yet confirmed
// and the sixth moved to the black list: all still in this game on the sample world, so the
// log-in's friend sweep (which asks for every friend or ignored user playing here on the own
// world) keeps asking for 45. Two more are outside the sweep: "Abroad" playing on the second
// world and "Sleeper" signed out.
void addFriendGroups(datapack::AccountsFile& f, datapack::AccountsFile::Account& me) {
  static const int kOwnStatus[] = {0, 1, 2, 3};  // online, away, busy, automatic reply
  for (std::size_t i = 0; i < me.friends.size(); ++i)
    for (auto& p : f.accounts)
      if (p.userId == me.friends[i].userId) p.open = i < std::size(kOwnStatus) ? kOwnStatus[i] : 0;
  if (me.friends.size() > 5) {
    me.friends[4].temporary = true;
    datapack::AccountsFile::Friend blocked = me.friends[5];
    blocked.number = static_cast<int>(me.blacks.size());
    me.blacks.push_back(blocked);
    me.friends.erase(me.friends.begin() + 5);
  }
  struct Extra {
    const char* name;
    bool online;
    int world;
  } extras[] = {{"Abroad", true, 2}, {"Sleeper", false, 1}};
  std::vector<datapack::AccountsFile::Account> made;  // `me` may live in f.accounts
  int n = 0;
  for (const Extra& e : extras) {
    datapack::AccountsFile::Account p;
    p.name = e.name;
    p.identifier = std::string("friend-") + e.name;
    p.salt.fill(static_cast<std::uint8_t>(0x40 + n));
    p.userId = 0x10200 + static_cast<std::uint64_t>(n);
    p.online = e.online;
    p.activeHandle = 0;
    p.activeCharacter = e.online ? 0 : -1;
    p.handles = {{0, e.name, 0x20200 + static_cast<std::uint64_t>(n), 1, 0, ""}};
    // Character ids the search server's players do not use.
    p.characters = {{0, e.name, 1, e.world, 900 + n, static_cast<std::uint64_t>(1200 + n), 0}};
    int number = 0;
    for (const auto& fr : me.friends) number = std::max(number, fr.number + 1);
    me.friends.push_back({number, p.userId, 0, e.name, p.handles[0].id, 0, false});
    made.push_back(p);
    ++n;
  }
  f.accounts.insert(f.accounts.end(), made.begin(), made.end());
}

}  // namespace mkdata
