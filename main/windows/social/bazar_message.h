// The comment window ("menu    comment ") and the auction house numbers, which the search
// lists use. Minimal until the shop windows are built: a received search comment goes to the
// message log as a system line with its owner's name, and no zone has an auction house.
#pragma once

struct TzWCaReplyInfo;

class RoWndBazarMessage {
 public:
  // A received search comment (terminated, markup already removed) with its owner (null: none).
  static void DecodePrint(unsigned char* msg, TzWCaReplyInfo* who);
};

// The zone's auction house number (1-4), 0 without one.
int GetAuctionNum(int zone);
