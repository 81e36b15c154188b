// The sample's texts of the exchange windows (the player trade, the treasure pool, the hand-over
// and the delivery box's two windows), the same in both languages where the page has both files:
// the trade's request line (page 10) and cancel question (page 12), both with one "%s" the trade
// fills with the partner's name; the pool's and the delivery box's refusals (page 7); the
// delivery box's address captions, cancel-mode line, send-back questions and the box names its
// outcome messages carry (page 9); its two titles (page 13, the text-entry dialog's too). The
// hand-over's title (page 13, 10) and the delivery box's help lines (page 14, 52 and 53) are the
// trade's and the text-entry dialog's and stand with them.
#include "tools/mkdata/sample.h"

namespace mkdata {

std::string sampleExchangePageTexts(int page) {
  switch (page) {
    case kStrPageNetwork: return "20: You ask %s to trade.\n";
    case kStrPageItems: return "44: Withdraw your trade request to %s?\n";
    case kStrPageErrors:
      return R"(124: Your inventory is full.
125: You cannot hold more than one of that item.
132: The delivery box did not answer and closes.
133: The delivery box is still busy with a request.
134: The delivery box is full.
135: Your inventory is full. The delivery stays in the box.
136: You already have one of that item. The delivery stays in the box.
)";
    case kStrPageMessages:
      return R"(46: Send to:
47: To be sent to:
48: Sent to:
49: Cancelled for:
50: Choose a delivery to cancel.
51: From:
52: Throw this delivery away?
53: Send this delivery back?
190: the outgoing box
191: the delivery box
)";
    case kStrPageTitles: return "16: Delivery Box\n17: Cancel a Delivery\n";
    default: return "";
  }
}

}  // namespace mkdata
