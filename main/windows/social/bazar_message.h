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

// What the comment window is opened for next (mode 2: the own search comment, submode the
// genre index), set by the search's genre menu before it creates "menu    comment "; the shop
// family's window takes it as its mode when it opens.
struct RoBazarMessageRequest {
  int mode = 0;
  int submode = 0;
};
extern RoBazarMessageRequest g_bazarMessageRequest;

// The zone's auction house number (1-4), 0 without one.
int GetAuctionNum(int zone);
