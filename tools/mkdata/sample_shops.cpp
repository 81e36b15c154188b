// The shop windows' texts of the sample (our wording, the same in both languages): the titles
// and help lines of the shop and the guild shop, the guild's notices and trade refusals, the
// bazaar's lines (docs/sample-installation.md, "Shops"), and the bazaar windows' own texts
// (bazaarPageTexts: "Bazaars").
#include <string>

#include "tools/mkdata/sample.h"

namespace mkdata {

namespace {

// The bazaar windows: the tax help, the lists' titles and the pricing and comment help lines.
std::string bazaarPageTexts(int page) {
  switch (page) {
    case kStrPageNetwork:
      return "19 args=1: A tax of {num $1}% is added to each price.\n";
    case kStrPageTitles:
      return "14: Bazaar\n"
             "15: Your Bazaar\n";
    case kStrPageDialogs:
      return "49: Choose an item to price (a price of 0 takes it off sale).\n"
             "50: Write up to three lines; Enter goes to the next line.\n";
    default:
      return "";
  }
}

std::string shopPageTexts(int page) {
  switch (page) {
    case kStrPageErrors:
      return "123: The purchase could not be made.\n"
             "127: There is no room in your inventory.\n"
             "128: Nothing was bought.\n"
             "129: Nothing was sold.\n"
             "130: Not all of it could be bought.\n"
             "131: Not all of it could be sold.\n"
             "153: The guild has no more of that.\n"
             "154: The guild cannot trade that now.\n"
             "162: You cannot carry that much money.\n";
    case kStrPageMessages:
      return "40: You bought from {str 0}'s bazaar.\n"
             "41: {str 0} closed the bazaar.\n"
             "44: Everything the guild buys\n";
    case kStrPageNetwork:
      return "14: {str 0} is looking at your bazaar.\n"
             "15: {str 0} left your bazaar.\n"
             "25: The guild is open from {str 0}:00 to {str 1}:00.\n"
             "26: The guild is closed on {str 0}.\n";
    case kStrPageTitles:
      return "12: Shop\n"
             "13: Guild Shop\n";
    case kStrPageDialogs:
      return "47: Choose what to buy.\n"
             "48: Choose what to sell.\n"
             "51: Choose what the guild should buy.\n";
    default:
      return "";
  }
}

}  // namespace

std::string sampleShopPageTexts(int page, bool) { return mergePageTexts(shopPageTexts(page), bazaarPageTexts(page)); }

}  // namespace mkdata
