// The auction house's texts of the sample (our wording, the same in both languages): the
// refusals, the fee and bid lines, the own listings' row help and the withdrawal question
// (docs/sample-installation.md, "Auction house").
#include <string>

#include "tools/datapack/datapack.h"
#include "tools/mkdata/sample.h"

namespace mkdata {

std::string sampleAuctionPageTexts(int page) {
  switch (page) {
    case kStrPageErrors:
      return "105: You have nothing up for auction.\n"
             "107: There is no room in your auction box.\n"
             "108: You cannot list any more items.\n"
             "109: Wait for the answer to your bid.\n"
             "111: You cannot take that item now.\n";
    case kStrPageMessages:
      return "58: Withdraw this listing?\n"
             "59: to\n"
             "60: Asking the fee. Try again in a moment.\n"
             "61: You cannot pay the fee.\n";
    case kStrPageNetwork:
      return "27 args=1: List a single item or a full stack of {num $1}.\n"
             "28 args=1: The fee is {num $1} coins.\n"
             "29 args=2: The fee for {num $1} is {num $2} coins.\n"
             "30: Bid {str 1} for {str 0}?\n"
             "44: Bid {str 0}?\n";
    case kStrPageTitles:
      return "18: Auction House\n";
    case kStrPageDialogs:
      return "54: Choose an item to list.\n"
             "55: Name your price.\n"
             "56: List it at this price?\n"
             "60: Sold: the money is on its way.\n"
             "61: Unsold: the item is on its way back.\n"
             "62: Sold. Choose it to collect the money.\n"
             "63: Unsold. Choose it to take it back.\n"
             "64: Sold: the money has come.\n"
             "65: Unsold: the item has come back.\n"
             "67: Withdraw the listing.\n"
             "68: Listed in another market.\n";
    default:
      return "";
  }
}

// Medicines (category 33): potions singly and in stacks, ethers singly; swords (3): the bronze
// sword. The potions' price history: three single sales and one of a stack.
void addSampleAuctionListings(datapack::AccountsFile& f) {
  f.auctionItems.push_back({0, 33, 0x1001, 5, 2});
  f.auctionItems.push_back({0, 33, 0x1002, 2, 0});
  f.auctionItems.push_back({0, 3, 0x4001, 3, 0});
  f.auctionSales.push_back({0, 0x1001, 60, 1700000000, "Aldo10", "Bria11"});
  f.auctionSales.push_back({0, 0x1001, 55, 1700003600, "Cade12", "Dara13"});
  f.auctionSales.push_back({0, 0x1001, 48, 1700007200, "Eron14", "Aldo10"});
  f.auctionSales.push_back({0, 0x1001, 540, 1700010800, "Fay15", "Gil16", true});
}

}  // namespace mkdata
