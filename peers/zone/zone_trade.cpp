// The zone peer's trade: a trade with a character the session reported, the player's offers
// acknowledged and a confirmation of the last offer making it; the scenario's own trade
// records (a character asking, its answers and offers) tell the peer how the trade stands
// (docs/zone-peer.md).
#include "peers/zone/zone_modules.h"

namespace peers::zonepeer {

namespace {

constexpr u32 kTradeStart = 0, kTradeCancel = 1, kTradeMake = 2, kTradeMakeCancel = 3, kTradeErrEtc = 4,
              kTradeErrNoSearchYou = 5, kTradeEnd = 9;

// The trade with a second character, as the session's records told it.
struct Trade {
  u32 uniqueNo = 0;      // the character trading with the player
  u16 actIndex = 0;
  bool asked = false;    // it asked the player (a TRADE_REQ went out), not answered yet
  bool open = false;     // the trade is under way
  u16 counter = 0;       // the version of its last offer, which a confirmation echoes
  // The offers by trade slot (0 the money): the player's inventory place and count as the peer
  // acknowledged them, the character's item and count as its records offered them.
  std::array<std::pair<u8, u32>, 10> mine{};
  std::array<std::pair<u16, u32>, 10> theirs{};
};
struct TradeState : SessionState {
  Trade trade;
};

class TradeModule : public ZoneModuleBase {
 public:
  explicit TradeModule(ZoneCore& c) : ZoneModuleBase(c) {
    c.onRequest(GP_CLI_COMMAND_ITEM_TRADE_REQ, 12, [this](Request& r) {
      r.line(" UniqueNo=" + hex32(le::load32(r.p + 4)) + " ActIndex=" + std::to_string(le::load16(r.p + 8)));
      answerTradeReq(r.s, r.p);
    });
    c.onRequest(GP_CLI_COMMAND_ITEM_TRADE_RES, 12, [this](Request& r) {
      r.line(" Kind=" + std::to_string(le::load32(r.p + 4)) + " TradeCounter=" + std::to_string(le::load16(r.p + 8)));
      answerTradeRes(r.s, r.p, [&](const std::string& w) { note(r.s, w); });
    });
    c.onRequest(GP_CLI_COMMAND_ITEM_TRADE_LIST, 12, [this](Request& r) {
      r.line(" ItemNum=" + std::to_string(le::load32(r.p + 4)) + " ItemNo=" + std::to_string(le::load16(r.p + 8)) +
             " ItemIndex=" + std::to_string(r.p[10]) + " TradeIndex=" + std::to_string(r.p[11]));
      answerTradeList(r.s, r.p, [&](const std::string& w) { note(r.s, w); });
    });
    // What the session's own trade records tell the peer: who asks to trade, the answers that
    // open or end it, the version of each offer (an offer without one gets the next). `r` is
    // the record as it goes out.
    c.onHeld(GP_SERV_COMMAND_ITEM_TRADE_REQ, [](Session& s, std::vector<u8>& r) {
      Trade& t = s.state<TradeState>().trade;
      t = Trade{};
      t.uniqueNo = le::load32(&r[4]);
      t.actIndex = le::load16(&r[8]);
      t.asked = true;
    });
    c.onHeld(GP_SERV_COMMAND_ITEM_TRADE_RES, [](Session& s, std::vector<u8>& r) {
      Trade& t = s.state<TradeState>().trade;
      const u32 kind = le::load32(&r[8]);
      t.asked = false;
      t.open = kind == kTradeStart || kind == kTradeMake;
      if (kind == kTradeStart) t.mine = {}, t.theirs = {};
    });
    c.onHeld(GP_SERV_COMMAND_ITEM_TRADE_LIST, [](Session& s, std::vector<u8>& r) {
      Trade& t = s.state<TradeState>().trade;
      if (le::load16(&r[8]) == 0) {
        const u16 next = static_cast<u16>(t.counter + 1);
        le::store16(&r[8], next ? next : 1);
      }
      t.counter = le::load16(&r[8]);
      if (r[13] < t.theirs.size()) t.theirs[r[13]] = {le::load16(&r[10]), le::load32(&r[4])};
    });
  }

 private:
  std::vector<u8> tradeRes(u32 kind, u32 uniqueNo, u16 actIndex) {
    std::vector<u8> r = record(GP_SERV_COMMAND_ITEM_TRADE_RES, 16);
    le::store32(&r[4], uniqueNo);
    le::store32(&r[8], kind);
    le::store16(&r[12], actIndex);
    return r;
  }
  void queueTradeRes(Session& s, u32 kind) {
    const Trade& t = s.state<TradeState>().trade;
    std::vector<u8> r = tradeRes(kind, t.uniqueNo, t.actIndex);
    core.heldGameState(s, r);
    queue(s, std::move(r), "ITEM_TRADE_RES Kind=" + std::to_string(kind));
  }

  // The player asks a character for a trade: one the session sent accepts at once; any other
  // is not found.
  void answerTradeReq(Session& s, const u8* p) {
    const u32 unique = le::load32(p + 4);
    const u16 act = le::load16(p + 8);
    if (!reportedCharacter(s, act, unique)) {
      queue(s, tradeRes(kTradeErrNoSearchYou, unique, act), "ITEM_TRADE_RES Kind=" + std::to_string(kTradeErrNoSearchYou));
      return;
    }
    Trade& t = s.state<TradeState>().trade;
    t = Trade{};
    t.uniqueNo = unique;
    t.actIndex = act;
    queueTradeRes(s, kTradeStart);
  }

  // The player's answers: accepting a trade asked of it opens it; a cancel ends it; a confirm
  // of the last offer sent is the character's confirm too, and the trade is made (MAKE, then
  // END); a confirm of another version ends it with ERR_ETC. A withdrawal, and an answer with no
  // trade to answer, get nothing.
  template <class Line>
  void answerTradeRes(Session& s, const u8* p, const Line& note) {
    const u32 kind = le::load32(p + 4);
    const u16 counter = le::load16(p + 8);
    const Trade& t = s.state<TradeState>().trade;
    if (kind == kTradeStart && t.asked) {
      queueTradeRes(s, kTradeStart);
    } else if (kind == kTradeCancel && (t.asked || t.open)) {
      queueTradeRes(s, kTradeCancel);
    } else if (kind == kTradeMake && t.open && counter == t.counter) {
      const Trade made = t;
      queueTradeRes(s, kTradeMake);
      queueTradeRes(s, kTradeEnd);
      exchange(s, made);
    } else if (kind == kTradeMake && t.open) {
      note("   offer " + std::to_string(counter) + " confirmed, " + std::to_string(t.counter) + " the last sent");
      queueTradeRes(s, kTradeErrEtc);
    } else {
      note(kind == kTradeMakeCancel && t.open ? "   withdrawn: the trade goes on" : "   no trade to answer: not answered");
    }
  }

  // A made trade moves the offers: what the player offered leaves its places, what the
  // character offered arrives (each changed place answered with its record).
  void exchange(Session& s, const Trade& made) {
    for (const auto& [place, count] : made.mine) takeCarried(core, s, place, count);
    for (const auto& [itemNo, count] : made.theirs) giveCarried(core, s, itemNo, count);
  }

  // The player's offer in a trade slot (0-9) of an open trade is acknowledged as asked.
  template <class Line>
  void answerTradeList(Session& s, const u8* p, const Line& note) {
    Trade& t = s.state<TradeState>().trade;
    if (!t.open || p[11] > 9) {
      note(t.open ? "   no such trade slot: not answered" : "   no trade open: not answered");
      return;
    }
    t.mine[p[11]] = {p[10], le::load32(p + 4)};
    std::vector<u8> r = record(GP_SERV_COMMAND_ITEM_TRADE_MYLIST, 12);
    le::store32(&r[4], le::load32(p + 4));
    le::store16(&r[8], le::load16(p + 8));
    r[10] = p[11];
    r[11] = p[10];
    const std::string name = recordName(r);
    queue(s, std::move(r), name);
  }
};

}  // namespace

void attachTrade(ZoneCore& core) { core.add(std::make_unique<TradeModule>(core)); }

}  // namespace peers::zonepeer
