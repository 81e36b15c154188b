// The zone peer's shops: the shop's list from the scenario's `shop` lines, purchases and sell
// prices, and the guild shops' buy and sell lists (`guild`), whose stock the client's trades
// change for every session (docs/zone-peer.md).
#include <algorithm>

#include "peers/zone/zone_modules.h"

namespace peers::zonepeer {

namespace {

class Shops : public ZoneModuleBase {
 public:
  explicit Shops(ZoneCore& c) : ZoneModuleBase(c), guildLists(c.scenario.guild) {
    c.onRequest(GP_CLI_COMMAND_SHOP_REQ, 8, [this](Request& r) {
      r.line(" offset=" + std::to_string(r.p[6]));
      answerShopList(r.s, r.p[6]);
    });
    // A shop's opening brings its goods along (`shop-goods` after `shopopen`).
    c.onAction(ZoneAction::shopGoods, [this](Session& s, const ZoneAction&, const std::string&) { answerShopList(s, 0); });
    c.onRequest(GP_CLI_COMMAND_SHOP_BUY, 16, [this](Request& r) {
      r.line(" ShopItemIndex=" + std::to_string(le::load16(r.p + 10)) + " ItemNum=" + std::to_string(le::load32(r.p + 4)) +
             " PropertyItemIndex=" + std::to_string(r.p[12]));
      answerShopBuy(r.s, r.p);
    });
    c.onRequest(GP_CLI_COMMAND_SHOP_SELL_REQ, 12, [this](Request& r) {
      r.line(" ItemNo=" + std::to_string(le::load16(r.p + 8)) + " ItemNum=" + std::to_string(le::load32(r.p + 4)) +
             " ItemIndex=" + std::to_string(r.p[10]));
      answerShopSell(r.s, r.p);
    });
    c.onRequest(GP_CLI_COMMAND_SHOP_SELL_SET, 8, [this](Request& r) {
      r.line(" SellFlg=" + std::to_string(le::load16(r.p + 4)));
      answerShopSellSet(r.s, le::load16(r.p + 4));
    });
    for (u16 id : {GP_CLI_COMMAND_GUILD_BUYLIST, GP_CLI_COMMAND_GUILD_SELLLIST})
      c.onRequest(id, 0, [this](Request& r) {
        r.line("");
        answerGuildList(r.s, r.id == GP_CLI_COMMAND_GUILD_BUYLIST ? 0 : 1);
      });
    for (u16 id : {GP_CLI_COMMAND_GUILD_BUY, GP_CLI_COMMAND_GUILD_SELL})
      c.onRequest(id, 8, [this](Request& r) {
        r.line(" ItemNo=" + std::to_string(le::load16(r.p + 4)) + " Count=" + std::to_string(r.p[6]) +
               " Trade=" + std::to_string(r.p[7]));
        answerGuildTrade(r.s, r.p, r.id == GP_CLI_COMMAND_GUILD_BUY ? 0 : 1);
      });
  }

 private:
  static constexpr std::size_t kShopListPerRecord = 8;    // a shop of 16 comes in two records
  static constexpr std::size_t kGuildListPerRecord = 30;  // what a list record holds

  // The shop's entries from index `offset` on, by index, eight a record, each record's offset
  // its first entry's index; nothing to send is one record without an entry.
  void answerShopList(Session& s, u8 offset) {
    std::vector<ZoneScenario::ShopEntry> e;
    for (const ZoneScenario::ShopEntry& x : scenario.shop)
      if (x.index >= offset) e.push_back(x);
    std::sort(e.begin(), e.end(), [](const auto& a, const auto& b) { return a.index < b.index; });
    std::size_t from = 0;
    do {
      const std::size_t n = std::min(kShopListPerRecord, e.size() - from);
      std::vector<u8> r(8 + 8 * n, 0);
      le::store16(&r[4], n ? e[from].index : offset);
      for (std::size_t i = 0; i < n; ++i) {
        const ZoneScenario::ShopEntry& x = e[from + i];
        le::store32(&r[8 + 8 * i], x.price);
        le::store16(&r[12 + 8 * i], x.itemNo);
        r[14 + 8 * i] = x.index;
      }
      zone::finishRecord(r, GP_SERV_COMMAND_SHOP_LIST);
      queue(s, std::move(r), "SHOP_LIST offset=" + std::to_string(n ? e[from].index : offset) + " entries=" + std::to_string(n));
      from += n;
    } while (from < e.size());
  }

  const ZoneScenario::ShopEntry* shopEntry(u16 index) const {
    for (const ZoneScenario::ShopEntry& x : scenario.shop)
      if (x.index == index) return &x;
    return nullptr;
  }

  // The sale the last appraisal priced, which SHOP_SELL_SET completes.
  struct PendingSale : SessionState {
    bool set = false;
    u8 place = 0;
    u32 count = 0, price = 0;
  };

  // A purchase: BuyState 1 for an entry the shop has, a quantity of one or more and the money
  // for it, else 0. A done purchase first changes the inventory and the money.
  void answerShopBuy(Session& s, const u8* p) {
    const u16 index = le::load16(p + 10);
    const u32 quantity = le::load32(p + 4);
    const ZoneScenario::ShopEntry* e = shopEntry(index);
    u8 state = e && quantity >= 1 ? 1 : 0;
    if (state) {
      std::string why;
      const u64 cost = u64{e->price} * quantity;
      if (cost > 0xFFFFFFFFu || !carriedBuy(core, s, e->itemNo, quantity, static_cast<u32>(cost), &why)) {
        note(s, "purchase refused: " + (why.empty() ? std::string("too dear") : why));
        state = 0;
      }
    }
    std::vector<u8> r = record(GP_SERV_COMMAND_SHOP_BUY, 8);
    le::store16(&r[4], index);
    r[6] = state;
    queue(s, std::move(r), "SHOP_BUY ShopItemIndex=" + std::to_string(index) + " BuyState=" + std::to_string(state));
  }

  // A sell price: for each item a quarter of the shop's price of that item number (at least 1),
  // 1 for an item the shop does not sell.
  void answerShopSell(Session& s, const u8* p) {
    const u32 quantity = le::load32(p + 4);
    const u16 itemNo = le::load16(p + 8);
    u32 each = 1;
    for (const ZoneScenario::ShopEntry& x : scenario.shop)
      if (x.itemNo == itemNo) {
        each = std::max<u32>(1, x.price / 4);
        break;
      }
    const u32 price = static_cast<u32>(std::min<u64>(u64{each} * quantity, 0xFFFFFFFFu));
    PendingSale& sale = s.state<PendingSale>();
    sale = PendingSale{};
    sale.set = true;
    sale.place = p[10];
    sale.count = quantity;
    sale.price = price;
    std::vector<u8> r = record(GP_SERV_COMMAND_SHOP_SELL, 12);
    le::store32(&r[4], price);
    r[8] = p[10];
    queue(s, std::move(r), "SHOP_SELL Price=" + std::to_string(price) + " PropertyItemIndex=" + std::to_string(p[10]));
  }

  // The sale: SellFlg 1 sells what the last appraisal priced (its quantity from its place for its
  // price), answered with the changed place and the money; anything else, or no appraisal, is
  // noted and not answered.
  void answerShopSellSet(Session& s, u16 flag) {
    PendingSale& sale = s.state<PendingSale>();
    if (flag != 1 || !sale.set) {
      note(s, flag != 1 ? "sale not confirmed" : "no appraisal to sell");
      sale = PendingSale{};
      return;
    }
    std::string why;
    if (!carriedSell(core, s, sale.place, sale.count, sale.price, &why)) note(s, "sale refused: " + why);
    sale = PendingSale{};
  }

  // A guild list: 30 entries a record, the first record marked 0x40 and the last 0x80 (one
  // record with both for a list of 30 or fewer, an empty list too).
  void answerGuildList(Session& s, int kind) {
    const std::vector<ZoneScenario::GuildEntry>& list = guildLists[static_cast<std::size_t>(kind)];
    const std::size_t records = std::max<std::size_t>(1, (list.size() + kGuildListPerRecord - 1) / kGuildListPerRecord);
    for (std::size_t k = 0; k < records; ++k) {
      std::vector<u8> r = record(kind == 0 ? GP_SERV_COMMAND_GUILD_BUYLIST : GP_SERV_COMMAND_GUILD_SELLLIST, 248);
      const std::size_t from = k * kGuildListPerRecord;
      const std::size_t n = std::min(kGuildListPerRecord, list.size() - std::min(from, list.size()));
      for (std::size_t i = 0; i < n; ++i) {
        const ZoneScenario::GuildEntry& e = list[from + i];
        u8* q = &r[4 + 8 * i];
        le::store16(q, e.itemNo);
        q[2] = e.count;
        q[3] = e.max;
        le::store32(q + 4, static_cast<u32>(e.price));
      }
      r[244] = static_cast<u8>(n);
      r[245] = static_cast<u8>((k == 0 ? 0x40 : 0) | (k + 1 == records ? 0x80 : 0));
      queue(s, std::move(r), std::string(kind == 0 ? "GUILD_BUYLIST " : "GUILD_SELLLIST ") + std::to_string(k + 1) + "/" +
                                 std::to_string(records) + " Count=" + std::to_string(n));
    }
  }

  // A guild trade: the request's Trade is how many (its Count the inventory slot of a sale); a
  // purchase takes them from the buy list's stock, a sale adds them to the sell list's up to its
  // limit, and either changes the session's inventory and money as a shop's trade does (the
  // changed places first); the answer carries the item, its stock now and that many when done,
  // 0 when refused (not enough stock, past the limit, a count of 0, the money or a free place
  // missing, the slot not holding that many of the item); an item not listed is answered with
  // stock 0 and Trade 0.
  void answerGuildTrade(Session& s, const u8* p, int kind) {
    const u16 itemNo = le::load16(p + 4);
    const u8 slot = p[6];
    const u8 count = p[7];
    std::vector<ZoneScenario::GuildEntry>& list = guildLists[static_cast<std::size_t>(kind)];
    const auto it = std::find_if(list.begin(), list.end(), [&](const auto& e) { return e.itemNo == itemNo; });
    u8 stock = 0, done = 0;
    if (it != list.end()) {
      bool ok = count > 0 && (kind == 0 ? count <= it->count : it->count + count <= it->max);
      const u64 total = u64{static_cast<u32>(std::max<std::int64_t>(0, it->price))} * count;
      std::string why;
      if (ok && it->price < 0) {
        why = "no price";
        ok = false;
      } else if (ok && total > 0xFFFFFFFFu) {
        why = "too dear";
        ok = false;
      } else if (ok && kind == 0) {
        ok = carriedBuy(core, s, itemNo, count, static_cast<u32>(total), &why);
      } else if (ok) {
        if (carriedItem(s, slot) != itemNo) {
          why = "no item " + std::to_string(itemNo) + " in place " + std::to_string(slot);
          ok = false;
        } else {
          ok = carriedSell(core, s, slot, count, static_cast<u32>(total), &why);
        }
      }
      if (!why.empty()) note(s, std::string(kind == 0 ? "guild purchase" : "guild sale") + " refused: " + why);
      if (ok) it->count = static_cast<u8>(kind == 0 ? it->count - count : it->count + count);
      stock = it->count;
      done = ok ? count : 0;
    }
    std::vector<u8> r = record(kind == 0 ? GP_SERV_COMMAND_GUILD_BUY : GP_SERV_COMMAND_GUILD_SELL, 8);
    le::store16(&r[4], itemNo);
    r[6] = stock;
    r[7] = done;
    queue(s, std::move(r), std::string(kind == 0 ? "GUILD_BUY" : "GUILD_SELL") + " ItemNo=" + std::to_string(itemNo) +
                               " Count=" + std::to_string(stock) + " Trade=" + std::to_string(done));
  }

  // The guild shop's lists as the client's trades leave them (every session's), from the
  // scenario's `guild` lines.
  std::array<std::vector<ZoneScenario::GuildEntry>, 2> guildLists;
};

}  // namespace

void attachShops(ZoneCore& core) { core.add(std::make_unique<Shops>(core)); }

}  // namespace peers::zonepeer
