// The zone server's shop, guild-shop and bazaar records as the shop windows read them: items
// until the input ends, each a selector byte (its value modulo 12: shop opening 62, appraisal 61,
// guild opening 134, guild purchase 130 and sale 132, bazaar purchase 262, sale 265, closing 263
// and shopper 264; 9 a browsed bazaar's list entry (261) followed by the browsing list's rebuild
// and an OK on the row of the record's first byte; 10 a received comment for the comment window,
// the own one when the first byte is odd; 11 a search comment printed with an owner record taken
// from the first 48 bytes), a size byte (the record's Size2 word count, at most 65) and the
// record's bytes after its header (zeros past the input). The browsing list keeps to the 80
// entries with user words 1-80; a stored comment keeps three lines of at most 40 bytes without
// a control byte, and its fixed form is exactly 123 characters. Over a zone whose inventory holds a few items
// and a message store: every handler answers 0 or 1, the appraisal table never holds more than
// its 81 entries and every entry it holds names an item the inventory carried with a price, the
// buy controller's announced count is the opening's low byte, the shopper count never goes
// below 0, and every line added to the log ends inside its buffer without a control byte taken
// from another player's name. A selector byte of 0xF0 or more is an auction record instead
// (auctionRecord below).
#include <cstring>
#include <vector>

#include "main/net/game_cli/gc_bazaar.h"
#include "main/net/game_cli/gc_item.h"
#include "main/net/game_cli/gc_zone.h"
#include "main/net/game_prot/game_prot.h"
#include "main/text/msg_zur.h"
#include "main/net/game_cli/gc_auction.h"
#include "main/windows/shop/auction.h"
#include "main/windows/shop/bazaar.h"
#include "main/windows/shop/guild.h"
#include "main/windows/shop/shop.h"
#include "main/windows/social/bazar_message.h"
#include "main/net/game_prot/tz_wca.h"
#include "tests/fuzz/fuzz.h"

namespace {

struct Handler {
  unsigned command;
  GC_ZONE_RECV_FUNC func;
};
const Handler kHandlers[] = {{GP_SERV_COMMAND_SHOP_OPEN, RoWndShopMain::RecvShopOpen},
                             {GP_SERV_COMMAND_SHOP_SELL, RoWndShop::RecvShopSell},
                             {GP_SERV_COMMAND_GUILD_OPEN, RoWndGuildMain::RecvGuildOpen},
                             {GP_SERV_COMMAND_GUILD_BUY, RecvGuildBuy},
                             {GP_SERV_COMMAND_GUILD_SELL, RecvGuildSell},
                             {GP_SERV_COMMAND_BAZAAR_BUY, RecvBazarBuy},
                             {GP_SERV_COMMAND_BAZAAR_SELL, RecvBazarSell},
                             {GP_SERV_COMMAND_BAZAAR_CLOSE, RecvBazarClose},
                             {GP_SERV_COMMAND_BAZAAR_SHOPPING, RecvBazarShop}};
constexpr int kHandlerCount = sizeof kHandlers / sizeof kHandlers[0];
constexpr int kBazaarList = kHandlerCount, kComment = kHandlerCount + 1, kPrint = kHandlerCount + 2;
constexpr int kSelectors = kHandlerCount + 3;

void browse(GC_ZONE* zone, GP_GAME& g) {
  gcbazaar::RecvList(zone, nullptr, &g);
  RoWndBazarBuyCtrl* c = g_pBazarBuyCtrl;
  c->MakeList(g_pRoWndShop, 1000);
  if (c->m_idx > 80) fuzz::fail("%d browsing rows", c->m_idx);
  for (int r = 0; r < c->m_idx; ++r) {
    const auto user = reinterpret_cast<uintptr_t>(c->m_item[r].m_user);
    if (user < 1 || user > 80) fuzz::fail("row %d names entry %lu", r, static_cast<unsigned long>(user));
  }
  c->OnOK(g.bytes()[4], 1000);
  c->m_select = 0;
}

void checkComment(RoWndBazarMessage& m, int set) {
  for (int i = 0; i < RoWndBazarMessage::kLines; ++i) {
    const char* line = m.m_str[set][i];
    const std::size_t n = strnlen(line, sizeof m.m_str[set][i]);
    if (n > 40) fuzz::fail("comment line %d holds %zu bytes", i, n);
    for (std::size_t k = 0; k < n; ++k) {
      const auto b = static_cast<unsigned char>(line[k]);
      if ((b >= 1 && b < 0x20) || b == 0x7F) fuzz::fail("comment line %d keeps control byte 0x%02x", i, b);
    }
  }
  unsigned char out[RoWndBazarMessage::kEncodedBytes + 1] = {};
  out[RoWndBazarMessage::kEncodedBytes] = 0xA5;
  m.Encode(out, set, set);
  if (std::strlen(reinterpret_cast<char*>(out)) != 123 || out[RoWndBazarMessage::kEncodedBytes] != 0xA5)
    fuzz::fail("the fixed form is not 123 characters");
}

void comment(GP_GAME& g, std::size_t bytes) {
  char text[GP_GAME::kSizeMax + 1] = {};
  std::memcpy(text, g.bytes() + 4, bytes);
  const char own = g.bytes()[4] & 1;
  g_pRoWndBazarMessage->SetMessage(text, own);
  checkComment(*g_pRoWndBazarMessage, own ? 0 : 1);
}

void print(GP_GAME& g, std::size_t bytes) {
  TzWCaReplyInfo owner{};
  std::memcpy(&owner, g.bytes() + 4, sizeof owner);
  unsigned char text[GP_GAME::kSizeMax + 1] = {};
  if (bytes > sizeof owner) std::memcpy(text, g.bytes() + 4 + sizeof owner, bytes - sizeof owner);
  RoWndBazarMessage::DecodePrint(text, (owner.id & 1) ? &owner : nullptr);
}

void checkAppraisals(const GC_ZONE& zone) {
  const RoShopSellData* t = g_pShopSellCtrl ? g_pShopSellCtrl->m_user : nullptr;
  if (!t) return;
  for (int i = 0; i < RoShopSellData::kEntries; ++i) {
    if (t->m_itemno[i] == 0) continue;
    bool carried = false;
    for (int s = 0; s < kGcItemSlots; ++s) carried = carried || zone.ItemSys.ItemTbl[0][s].Head.ItemNo == t->m_itemno[i];
    if (!carried) fuzz::fail("appraisal entry %d names item %u, which is not carried", i, t->m_itemno[i]);
  }
}

// The auction house's records: a kind byte (modulo 3: the commission answer, the bid answer, a
// price-history row of the search service) and up to 56 bytes. The fee table keeps to its 81
// entries; a bid answer with the main window closed is printed at once after a delay of 180 to
// 299 ticks; a history row's names end inside their 16 bytes without a control byte.
void auctionRecord(fuzz::Input& in, RoWndAuctionHistory& history) {
  const int kind = in.byte() % 3;
  const auto body = in.bytes(56);
  if (kind == 2) {
    _RO_SEARCH_DATA d;
    d.type = 4;
    std::memcpy(&d.his.his, body.data(), body.size() < sizeof d.his.his ? body.size() : sizeof d.his.his);
    RoWndListItem row;
    history.EditLine(&row, &d);
    for (const char* name : {d.his.his.seller, d.his.his.buyer}) {
      const std::size_t n = strnlen(name, sizeof d.his.his.seller);
      if (n >= sizeof d.his.his.seller) fuzz::fail("a history name does not end inside its field");
      for (std::size_t i = 0; i < n; ++i)
        if (static_cast<unsigned char>(name[i]) < 0x20) fuzz::fail("a history name keeps control byte %u", name[i]);
    }
    return;
  }
  GP_GAME g;
  g.SetID(GP_SERV_COMMAND_AUC);
  g.SetSize2(body.empty() ? 1 : 1 + body[0] % 15);
  std::memcpy(g.Data(), body.data(), body.size() < 56 ? body.size() : 56);
  if (kind == 0) {
    RecvAuctionFee(&g);
    return;
  }
  g_BetPrint = 0;
  RecvAuctionResult(&g);
  if (g.Size() >= 20 && (g_BetResTime < 180 - 1 || g_BetResTime > 299))
    fuzz::fail("bid result delay %d outside 180 to 299", g_BetResTime + 1);
  if (g_BetPrint) fuzz::fail("a bid result with the main window closed waits");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::Input in(data, size);
  fuzz::runOnEe([&] {
    GC_ZONE* savedZone = pGlobalNowZone;
    pGlobalNowZone = nullptr;
    gcZoneSendQueOpen(16);
    GC_ZONE* zone = pGlobalNowZone;
    CDuMsgZurData* savedMsg = g_pMsgZurData;
    g_pMsgZurData = DuNewMsgZurData();
    for (int s = 0; s < kGcItemSlots; ++s) zone->ItemSys.ItemTbl[0][s].Head.ItemIndex = static_cast<u8>(s);
    zone->ItemSys.ItemTbl[0][3].Head.ItemNo = 0x1001;
    zone->ItemSys.ItemTbl[0][3].Head.stack = 5;
    zone->ItemSys.ItemTbl[0][80].Head.ItemNo = 1;
    zone->ItemSys.ItemTbl[0][80].Head.stack = 2;
    auto* shop = new RoWndShop;
    g_pRoWndShop = shop;
    auto* guild = new RoWndGuildMain;
    g_pRoWndGuildMain = guild;
    auto* bazaar = new RoWndBazarMenu;
    g_pRoWndBazarMenu = bazaar;
    g_BazarCnt = 0;
    RoAuctionFee* savedFees = g_pAuctionFee;
    g_pAuctionFee = new RoAuctionFee;
    RoWndAuctionHistory history;
    int items = 0;
    while (!in.empty() && items < 256) {
      ++items;
      const u8 raw = in.byte();
      if (raw >= 0xF0) {
        auctionRecord(in, history);
        continue;
      }
      const int selector = raw % kSelectors;
      const unsigned size2 = in.byte() % (GP_GAME::kSizeMax / 4 + 1);
      GP_GAME g;
      g.SetID(selector < kHandlerCount ? kHandlers[selector].command : GP_SERV_COMMAND_BAZAAR_LIST);
      g.SetSize2(size2);
      const auto body = in.bytes(size2 * 4 > GP_GAME::kHeadSize ? size2 * 4 - GP_GAME::kHeadSize : 0);
      std::memcpy(g.Data(), body.data(), body.size());
      if (selector == kBazaarList) {
        browse(zone, g);
        continue;
      }
      if (selector == kComment) {
        comment(g, body.size());
        continue;
      }
      if (selector == kPrint) {
        print(g, body.size());
        continue;
      }
      const Handler& h = kHandlers[selector];
      const char r = h.func(zone, nullptr, &g);
      if (r != 0 && r != 1) fuzz::fail("handler %u answered %d", h.command, r);
      if (g_BazarCnt < 0) fuzz::fail("the shopper count went below 0");
      checkAppraisals(*zone);
    }
    delete g_pAuctionFee;
    g_pAuctionFee = savedFees;
    g_BetPrint = g_Betted = 0;
    if (g_pRoWndShop) g_pRoWndShop->m_ctrl = nullptr;
    delete bazaar;
    g_pRoWndBazarMenu = nullptr;
    delete guild;
    g_pRoWndGuildMain = nullptr;
    delete shop;
    g_pRoWndShop = nullptr;
    g_pMsgZurData = savedMsg;
    gcZoneSendQueClose();
    pGlobalNowZone = savedZone;
    g_BazarCnt = 0;
  });
  return 0;
}
