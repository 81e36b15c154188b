// The zone peer's auction house: a character's auction box and the client's requests of
// command 78 against it (listings on sale at once, bids won at the price bid)
// (docs/zone-peer.md, "The delivery box and the auction house").
#include "peers/zone/zone_modules.h"

namespace peers::zonepeer {

namespace {

struct AucSlot {
  u8 stat = 0;  // the client's slot states: 0 NONE, 3 LOTIN_DONE, 5 CANCEL_DONE, 8 BID_SUCCESS ...
  std::string name;
  u16 itemNo = 0;
  u8 quantity = 0, category = 0;
  u32 price = 0, market = 0, lot = 0, stamp = 0;
};
struct AucBox {
  std::array<AucSlot, 8> slots;
  u32 nextLot = 1;
};

class Auction : public ZoneModuleBase {
 public:
  explicit Auction(ZoneCore& c) : ZoneModuleBase(c) {
    c.onRequest(GP_CLI_COMMAND_AUC, 60, [this](Request& r) {
      r.line(" Command=" + std::to_string(r.p[4]) + " AucWorkIndex=" + std::to_string(static_cast<std::int8_t>(r.p[5])) +
             " Param=" + hexOf(r.p + 8, 12));
      answerAuc(r.s, r.p);
    });
  }

 private:
  static std::string hexOf(const u8* p, std::size_t n) {
    std::string s;
    char h[3];
    for (std::size_t i = 0; i < n; ++i) {
      std::snprintf(h, sizeof h, "%02x", p[i]);
      s += h;
    }
    return s;
  }

  static std::vector<u8> aucRecord(const u8* req, int slot, std::int8_t result, std::int8_t status, const AucSlot* box) {
    std::vector<u8> r = record(GP_SERV_COMMAND_AUC, 60);
    r[4] = req[4];
    r[5] = static_cast<u8>(slot);
    r[6] = static_cast<u8>(result);
    r[7] = static_cast<u8>(status);
    std::memcpy(&r[8], req + 8, 12);
    if (box) {
      r[20] = box->stat;
      std::memcpy(&r[24], box->name.data(), std::min<std::size_t>(box->name.size(), 15));
      le::store16(&r[40], box->itemNo);
      r[42] = box->quantity;
      r[43] = box->category;
      le::store32(&r[44], box->price);
      le::store32(&r[48], box->market);
      le::store32(&r[52], box->lot);
      le::store32(&r[56], box->stamp);
    }
    return r;
  }

  // A request of command 78 against the character's auction box: listings go on sale at once
  // in the scenario's market (`aucmarket`, 1 without it), bids are won at the price bid, the fee
  // asked is the scenario's `aucfee` for the item, else the one the client names.
  void answerAuc(Session& s, const u8* p) {
    enum : u8 { NONE = 0, LOTIN_DONE = 3, CANCEL_DONE = 5, BID_SUCCESS = 8 };
    const u8 com = p[4];
    const int slot = static_cast<std::int8_t>(p[5]);
    const u32 price = le::load32(p + 8);
    const u16 half = le::load16(p + 12);
    const u32 stacks = le::load32(p + 16);
    std::vector<std::vector<u8>> out;
    {
      std::lock_guard lk(statsMu);
      AucBox& b = boxes[s.stats.uniqueNo];
      AucSlot* at = slot >= 0 && slot < 8 ? &b.slots[static_cast<std::size_t>(slot)] : nullptr;
      auto answer = [&](std::int8_t result, int n, const AucSlot* box, std::int8_t status = 0) {
        out.push_back(aucRecord(p, n, result, status, box));
      };
      switch (com) {
        case 2:
        case 3:
        case 5: answer(1, slot, nullptr); break;
        case 4: {  // the fee: the market number in ResultStatus, the fee in Commission
          answer(1, -1, nullptr, static_cast<std::int8_t>(scenario.auctionMarket));
          const u16 itemNo = le::load16(p + 14);
          for (const ZoneScenario::AuctionFee& f : scenario.auctionFees)
            if (f.itemNo == itemNo && f.single == (stacks == 1)) le::store32(&out.back()[8], f.fee);
          break;
        }
        case 10:
          if (slot == -1)
            for (int i = 0; i < 8; ++i) answer(1, i, &b.slots[static_cast<std::size_t>(i)]);
          else if (at) answer(1, slot, at);
          else answer(-3, slot, nullptr);
          break;
        case 11:  // list: the carried item at the work place, on sale at once
          if (!at) answer(-3, slot, nullptr);
          else if (at->stat != NONE) answer(-5, slot, at);
          else {
            *at = {LOTIN_DONE, s.ownName, carriedItem(s, half), static_cast<u8>(stacks), 0, price, scenario.auctionMarket,
                   b.nextLot++, ZoneCore::nowSec(s)};
            answer(1, slot, at);
          }
          break;
        case 12:  // withdraw a listing
          if (!at) answer(-3, slot, nullptr);
          else if (at->stat != LOTIN_DONE) answer(-38, slot, at);
          else {
            at->stat = CANCEL_DONE;
            answer(1, slot, at);
          }
          break;
        case 13:
          if (at) answer(1, slot, at);
          else answer(-3, slot, nullptr);
          break;
        case 14:  // bid: won at the price bid
          if (!at) answer(-3, slot, nullptr);
          else if (at->stat != NONE) answer(-5, slot, at);
          else {
            *at = {BID_SUCCESS, "", half, static_cast<u8>(stacks), 0, price, scenario.auctionMarket, b.nextLot++,
                   ZoneCore::nowSec(s)};
            answer(1, slot, at);
          }
          break;
        case 15:  // collect what was bought or withdrawn
        case 16:  // clear a finished slot
          if (!at) answer(-3, slot, nullptr);
          else if (at->stat == NONE || (com == 15 && at->stat == LOTIN_DONE)) answer(-5, slot, at);
          else {
            *at = {};
            answer(1, slot, at);
          }
          break;
        default: break;
      }
    }
    if (out.empty()) note(s, "   no such auction request: not answered");
    for (std::vector<u8>& r : out) {
      const std::string what = "AUC Command=" + std::to_string(r[4]) + " AucWorkIndex=" +
                               std::to_string(static_cast<std::int8_t>(r[5])) + " Result=" +
                               std::to_string(static_cast<std::int8_t>(r[6])) + " Stat=" + std::to_string(r[20]);
      queue(s, std::move(r), what);
    }
  }

  std::map<u32, AucBox> boxes;  // by the character's unique number (statsMu)
};

}  // namespace

void attachAuction(ZoneCore& core) { core.add(std::make_unique<Auction>(core)); }

}  // namespace peers::zonepeer
