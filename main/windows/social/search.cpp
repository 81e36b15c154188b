/*
 * Sends player, message and auction queries to the cache client and turns its replies into list
 * rows, then acts on the row the player picks. OpenSearch closes the previous list, picks a
 * SearchResult as g_data and submits one query; AddSearchListItem then receives the zones, the hit
 * count, the records and a final null descriptor. The rows point into the arrays of g_data, so the
 * window is emptied before those arrays are freed. g_check is the shared gate: a new search or
 * message read starts only while it is 4. The option menu reads the selected row again whenever it
 * needs it.
 */
#include "main/windows/social/search.h"

#include <cstdio>
#include <cstring>
#include <new>

#include "main/actor/atelnet/atel_buff.h"
#include "main/net/game_cli/gc_chat.h"
#include "main/net/game_cli/gc_conf.h"
#include "main/net/game_cli/gc_group.h"
#include "main/net/game_cli/gc_zone.h"
#include "main/render/menu_shape.h"
#include "main/sound/sound.h"
#include "main/text/command.h"
#include "main/text/msg_zur.h"
#include "main/text/strings.h"
#include "main/text/text_input.h"
#include "main/ui/du_help.h"
#include "main/ui/du_menu_ctrl.h"
#include "main/ui/game_status.h"
#include "main/ui/menu_mng.h"
#include "main/ui/ro_common.h"
#include "main/ui/yesno.h"
#include "main/windows/social/bazar_message.h"
#include "main/windows/social/message.h"
#include "main/windows/social/party.h"
#include "main/windows/social/search_menu.h"

// The search state: 4 is idle, 0 lasts while OpenSearch closes the old list, 1 waits for a reply,
// 2 means the hit count came and 3 means records are arriving. ReadMessage also uses 1 for its own
// query, so a message read and a search exclude each other.
s32 g_check = 4;
// g_normal and g_history own their rows; g_data only points at one of them, or is null after
// CloseSearch, and must never be deleted itself.
SearchResult* g_normal = nullptr;
SearchResult* g_history = nullptr;
SearchResult* g_data = nullptr;
TzWCaReplyInfo g_messageinfo{};
RoWndSearchMain* g_pRoWndSearchMain = nullptr;
RoWndSearchMenu* g_pRoWndSearchMenu = nullptr;

// The row index is the area number that ZoneToArea returns. A zero ends a row with fewer than
// eight zones, so loops stop at a zero or at the eighth entry; zone 141 is found in row 4.
const u8 ZoneSortTbl[kSearchAreas][8] = {
    {230, 231, 232, 233},
    {234, 235, 236, 237},
    {238, 239, 240, 241, 242},
    {243, 244, 245, 246},
    {100, 101, 140, 141, 142, 190, 167},
    {103, 108, 196, 102, 193, 248},
    {104, 105, 195, 149, 150},
    {106, 107, 172, 143, 191, 173},
    {109, 110, 197, 147, 148},
    {115, 116, 145, 169, 192, 194},
    {118, 117, 198, 249, 213},
    {119, 120, 200, 151, 152},
    {111, 166, 204},
    {112, 161, 162},
    {126, 127, 158, 157, 184},
    {121, 122, 251, 153, 154},
    {114, 125, 247, 208},
    {113, 174, 128, 212},
    {123, 250, 252, 176},
    {124, 159, 160, 205},
    {130, 177, 178},
};

namespace {

constexpr char kResultId[] = "menu    scresult";
constexpr char kOptionId[] = "menu    scoption";
constexpr char kRefineId[] = "menu    scsibori";
// The head takes row 0, so a normal result holds 512 records below it and a history result 13.
constexpr int kNormalRows = 513, kHistoryRows = 14;
constexpr unsigned kLoadBit = 8;
constexpr int kPageList = 7, kNoReply = 100, kNoRows = 106;
constexpr int kPageResult = 10, kOneZone = 5, kSeveralZones = 53, kAnyZone = 6;
constexpr int kPageMsg = 9, kMoreHits = 189, kHeadFormat = 39;
constexpr int kPageHelp = 14, kHeadHelp = 19, kLeaderInviteHelp = 97;
constexpr int kPageRows = 15, kColumns = 7;
constexpr short kRowHeight = 16;
constexpr u32 kHeadColour = 0x60808080u;
constexpr int kMainMenuKey = 7, kOkKey = 5;
constexpr int kShapesMenu = 1, kShapesIcons = 2;
constexpr int kCursorShape = 75, kHeadShape = 234, kLeaderInviteShape = 88;
constexpr int kTellShape = 131, kKnockShape = 92;
constexpr u32 kPressedColour = 0x80805020u;

s16 rosearch_offset[kColumns + 1] = {0, 18, 156, 160, 248, 256, 270, 300};
constexpr int rosearchiconidx[10] = {0, 0, 68, 69, 352, 70, 65, 67, 156, 157};

// Kept at file level so that the question's text still exists after OnKey has returned and the
// yes/no window is waiting for an answer.
char ZoneYesnoStr[256];

ObHelpMes* helpMes() { return g_pDuHelp ? &g_pDuHelp->m_helpMes : nullptr; }
void loadStart() {
  if (ObHelpMes* h = helpMes()) h->SetLoadMes(kLoadBit);
}
void loadStop() {
  if (ObHelpMes* h = helpMes()) h->ResetLoadMes(kLoadBit);
}

// Zone 0 stands for having no zone connection; ZoneToArea answers -1 for it.
int currentZone() { return pGlobalNowZone ? static_cast<int>(pGlobalNowZone->ZoneNo) : 0; }
bool searchable(int zone) { return (TzWCaGetAreaType(static_cast<u16>(zone)) & 2) != 0; }
// The reply's 16-bit id against the connection's own number.
bool isOwn(const TzWCaReplyInfo& info) {
  return pGlobalNowZone && info.id == static_cast<u16>(pGlobalNowZone->UniqueNo & 0xFFFFu);
}

void systemLine(const char* text) {
  if (g_pMsgZurData) g_pMsgZurData->AddSystemString(text);
}

// A name of a reply record, terminated.
void nameOf(const TzWCaReplyInfo& info, char (&out)[sizeof info.name + 1]) {
  std::memcpy(out, info.name, sizeof info.name);
  out[sizeof info.name] = '\0';
}

void freeRows(SearchResult* r) {
  if (r) r->Free();
}

}  // namespace

// Sets m_max to -1 as the mark of a result without rows. m_idx and m_hit keep their old values, so
// code must test m_max before it trusts the row count.
void SearchResult::Free() {
  delete[] m_item;
  delete[] m_user;
  m_item = nullptr;
  m_user = nullptr;
  m_max = -1;
}

// Gives both arrays or neither: if one allocation fails, the other is released and m_max stays -1.
// Old rows are freed first, so no list may still be using them.
bool SearchResult::Alloc() {
  Free();
  m_item = new (std::nothrow) RoWndListItem[m_capacity];
  m_user = new (std::nothrow) _RO_SEARCH_DATA[m_capacity];
  if (!m_item || !m_user) {
    Free();
    return false;
  }
  m_max = m_capacity;
  return true;
}

bool IsSearchBusy() { return g_check != 4; }

int ZoneToArea(int zone) {
  if (zone <= 0) return -1;
  for (int a = 0; a < kSearchAreas; ++a)
    for (int i = 0; i < 8 && ZoneSortTbl[a][i]; ++i)
      if (ZoneSortTbl[a][i] == zone) return a;
  return -1;
}

// Fills out with the searchable zones of the area that the given zone lies in, and returns null
// for a zone outside the table. The closing -1 is written only if there is room: four searchable
// zones with room for 4 leave no end mark, so the caller must also count up to room.
short* GetZoneListInArea(int zone, short* out, int room) {
  const int area = ZoneToArea(zone);
  if (area < 0 || !out) return nullptr;
  int n = 0;
  for (int i = 0; i < 8 && ZoneSortTbl[area][i] && n < room; ++i)
    if (searchable(ZoneSortTbl[area][i])) out[n++] = ZoneSortTbl[area][i];
  if (n < room) out[n] = -1;
  return out;
}

// Accepts 1 to 15 plain letters and nothing else, since the name is pasted into command lines
// where a space or a slash would change the command. The scan stops at size, so an unterminated
// field is not read past its end; 16 letters in a row are refused.
bool SearchNameSafe(const char* name, int size) {
  if (!name) return false;
  int n = 0;
  for (; n < size && name[n]; ++n) {
    const char c = name[n];
    if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))) return false;
  }
  return n >= 1 && n <= 15;
}

// Replaces the text of the head record with the hit count, for example " [25]". Records are told
// apart by type 1, so other rows pass through unchanged.
void SetTitleStr(RoWndListItem* rows, int count) {
  if (!g_data || !rows) return;
  for (int i = 0; i < count; ++i) {
    auto* d = static_cast<_RO_SEARCH_DATA*>(rows[i].m_user);
    if (d && d->type == 1) std::snprintf(d->str, sizeof d->str, " [%d]", g_data->m_hit);
  }
}

// Called once for each part of a reply, with the list window as context. A null descriptor ends
// the reply and sets g_check back to 4.
void AddSearchListItem(void* window, GcCacheCallbackDesc* desc) {
  // Comes before the checks below so that the loading notice goes away even if the window or the
  // result is gone.
  loadStop();
  auto* w = static_cast<RoWndSearchList*>(window);
  if (!w || !g_data) return;
  SearchResult& r = *g_data;
  if (!desc) {
    // Still 1 at the end means that no hit count was taken in, so the no-reply text is shown
    // rather than the one for an empty result.
    if (g_check == 1) {
      w->SetItem(nullptr, 0);
      w->m_defstr = const_cast<char*>(VmStrGet(kPageList, kNoReply));
      w->m_defx = RoWndList::kDefX;
      w->m_defy = RoWndList::kDefY;
    } else if (r.m_max > 0) {
      SetTitleStr(r.m_item, r.m_idx);
      w->SetItem(r.m_item, static_cast<short>(r.m_idx));
      if (r.m_idx == 0) {
        w->m_defstr = const_cast<char*>(VmStrGet(kPageList, kNoRows));
        w->m_defx = RoWndList::kDefX;
        w->m_defy = RoWndList::kDefY;
      }
      if (r.m_result) {
        const int text = r.m_world == 2 ? kAnyZone : r.m_world == 1 ? kSeveralZones : kOneZone;
        char line[128];
        VmStrSnprintf(line, sizeof line, kPageResult, text, r.m_hit);
        systemLine(line);
        // The head is not a hit, hence the minus one. With 600 hits the list stops at 513 rows,
        // and 512 < 600 brings the notice; 20 hits make 21 rows, and 20 < 20 does not.
        if (r.m_idx - 1 < r.m_hit && g_pMsgZurData) g_pMsgZurData->AddMsg(kMoreHits);
      }
    }
    w->EndLine();
    g_check = 4;
    // Cleared for the next search, which may get no zone descriptor of its own.
    r.m_world = 0;
    return;
  }
  switch (desc->type) {
    case GCCACHE_QUERYZONE: {
      // The data pointer carries two 16-bit zone numbers, not an address. 0x00EB00EA means zones
      // 234 and 235 and gives 1, several zones; a zero low half gives 2, any zone; a zero high
      // half alone gives 0, one zone.
      const auto v = static_cast<u32>(reinterpret_cast<uintptr_t>(desc->data));
      const u32 zone = v & 0xFFFFu, second = v >> 16;
      r.m_world = zone == 0 ? 2 : second == 0 ? 0 : 1;
      break;
    }
    case GCCACHE_REPLYCOUNT: {
      const auto hits = static_cast<s32>(reinterpret_cast<intptr_t>(desc->data));
      // The window lets go of its rows before Alloc frees the arrays behind them.
      w->SetItem(nullptr, 0);
      if (!r.Alloc()) break;  // no rows: the end shows the empty text
      r.m_hit = hits;
      r.m_idx = 0;
      r.m_user[0].type = 1;
      w->m_defstr = nullptr;
      if (w->EditHead(&r.m_item[0], &r.m_user[0])) {
        r.m_idx = 1;
        w->SetItem(r.m_item, static_cast<short>(r.m_idx));
      }
      g_check = 2;
      break;
    }
    case GCCACHE_REPLYSTRUCT: {
      if (r.m_max <= 0 || !desc->data) break;
      // Fills the next free slot and keeps it only if EditLine accepts the row; otherwise m_idx
      // stays and the next record reuses the slot. Records beyond the capacity are dropped without
      // a message, while m_hit still holds the full count.
      auto add = [&](auto fill) {
        if (r.m_idx >= r.m_max) return;
        _RO_SEARCH_DATA& d = r.m_user[r.m_idx];
        RoWndListItem& row = r.m_item[r.m_idx];
        row = RoWndListItem();
        fill(d);
        if (w->EditLine(&row, &d)) {
          row.m_user = &d;
          ++r.m_idx;
        }
      };
      if (desc->subType == GCCACHE_REPLYSTRUCT_ITEMINFO) {
        if (w->m_type == 4) {
          const auto* info = static_cast<const TzWCaReplyItemInfo*>(desc->data);
          const int n = info->nelem < TZWCA_REPLY_ITEM_MAX ? info->nelem : TZWCA_REPLY_ITEM_MAX;
          for (int i = 0; i < n; ++i) {
            const TzWCaReplyItemInfoData& e = info->itemInfo[i];
            // One item can make two rows, type 2 for count and type 3 for countStack. A negative
            // number makes no row, but zero does.
            if (e.count >= 0) add([&](_RO_SEARCH_DATA& d) { d.type = 2; d.item = e; });
            if (e.countStack >= 0) add([&](_RO_SEARCH_DATA& d) { d.type = 3; d.item = e; });
          }
        }
      } else if (desc->subType == GCCACHE_REPLYSTRUCT_HISTINFO) {
        if (w->m_type == 5 || w->m_type == 6) {
          const auto* info = static_cast<const TzWCaReplyItemHistInfo*>(desc->data);
          // The record count from the reply is capped at the array size before the loop uses it.
          const int n = info->nelem < TZWCA_REPLY_HIST_MAX ? info->nelem : TZWCA_REPLY_HIST_MAX;
          for (int i = 0; i < n; ++i)
            add([&](_RO_SEARCH_DATA& d) {
              d.type = 4;
              d.his.his = info->hist[i];
              d.his.item = info->itemNo;
            });
        }
      } else {
        const auto* info = static_cast<const TzWCaReplyInfo*>(desc->data);
        add([&](_RO_SEARCH_DATA& d) {
          d.type = 0;
          d.info = *info;
        });
      }
      w->SetItem(r.m_item, static_cast<short>(r.m_idx));
      g_check = 3;
      break;
    }
    default:
      break;
  }
}

void UserMessageCallBack(void* id, GcCacheCallbackDesc* desc) {
  if (desc && desc->type == GCCACHE_REPLYSTRUCT && desc->subType == GCCACHE_REPLYSTRUCT_USERMSG && desc->data) {
    const auto* m = static_cast<const TzWCaReplyUserMessageInfo*>(desc->data);
    // One byte longer than the message field, so that a message filling the whole field still gets
    // its terminator.
    unsigned char text[TZWCA_USERMSG_MAX + 1];
    std::memcpy(text, m->message, TZWCA_USERMSG_MAX);
    text[TZWCA_USERMSG_MAX] = 0;
    // Another player's text: no markup reaches the message store.
    gcChatScrub(reinterpret_cast<char*>(text));
    // g_messageinfo describes the player whose message was asked for, so it is passed on only if
    // the reply carries the id that ReadMessage gave as context.
    const bool same = m->id == static_cast<u16>(reinterpret_cast<uintptr_t>(id));
    RoWndBazarMessage::DecodePrint(text, same ? &g_messageinfo : nullptr);
  }
  g_check = 4;
}

// The answer to the question OnKey opens; the zone number travels inside the pointer. The game
// master level is tested again here because the answer comes later than the key press.
void ZoneCallBack(void* zone, char yes) {
  if (!yes || gcConfGmLevelGet() == 0) return;
  const int z = static_cast<int>(reinterpret_cast<intptr_t>(zone));
  char line[64];
  std::snprintf(line, sizeof line, "DEBUG: zone to %d", z);
  systemLine(line);
  std::snprintf(line, sizeof line, "//z %d", z);
  CommandCalc(line, 0);
}

// ---- the search list ----------------------------------------------------------------------

void RoWndSearchList::OpenSearch(int kind, void* query, char report, char keep) {
  if (g_check != 4 || !g_normal || !g_history) return;
  g_check = 0;
  // Must run before g_data and its flags are set: it frees the previous rows according to the
  // previous search's m_notclear and leaves g_data null.
  CloseSearch();
  loadStart();
  g_check = 1;
  g_data = g_normal;
  constexpr int kReply = GCCACHE_REPLYSTRUCT;
  constexpr u16 kPerFrame = 5;
  switch (kind) {
    case 0:
      gcCacheSubmitQueryByQInfo2(static_cast<TzWCaQueryInfo*>(query), 0, kReply, AddSearchListItem, this, kPerFrame);
      break;
    case 1:
      gcCacheSubmitQueryByQExInfo2(static_cast<TzWCaQueryExInfo*>(query), 0, kReply, AddSearchListItem, this,
                                   kPerFrame);
      break;
    case 2:
      gcCacheSubmitQueryByGroupId(static_cast<TzWCaQueryGrpInfo*>(query), 0, kReply, AddSearchListItem, this);
      break;
    case 3:
      gcCacheSubmitQueryByString2(static_cast<const char*>(query), 0, kReply, AddSearchListItem, this, kPerFrame);
      break;
    case 4:
      // An auction listing drops both stores, even rows kept by m_notclear, so the window is
      // emptied first.
      SetItem(nullptr, 0);
      freeRows(g_normal);
      freeRows(g_history);
      gcCacheSubmitQueryByAuctionItem2(static_cast<TzWCaAuctionQInfo*>(query), 0, kReply, AddSearchListItem, this,
                                       kPerFrame);
      break;
    case 5:
    case 6: {
      // Price history goes into its own store, so a listing kept in g_normal is still there for
      // kind 7 to show again.
      g_data = g_history;
      const int item = static_cast<int>(reinterpret_cast<intptr_t>(query));
      const int house = GetAuctionNum(currentZone());
      if (kind == 5)
        gcCacheSubmitQueryForAuctionHist2(item, house, kReply, AddSearchListItem, this, kPerFrame);
      else
        gcCacheSubmitQueryForAuctionStackItemHist2(item, house, kReply, AddSearchListItem, this, kPerFrame);
      break;
    }
    case 7:
      // Shows the rows kept from an earlier search without sending a query, so the state goes
      // straight back to idle and the loading notice is taken down here.
      SetItem(g_normal->m_max > 0 ? g_normal->m_item : nullptr, static_cast<short>(g_normal->m_idx));
      OpenWindow();
      EndLine();
      loadStop();
      g_check = 4;
      m_type = kind;
      g_normal->m_result = report;
      g_normal->m_notclear = keep;
      return;
    default:
      break;
  }
  m_type = kind;
  g_data->m_result = report;
  g_data->m_notclear = keep;
  OpenWindow();
}

namespace {
// Shared by CloseSearch and OnDestroy. The list is emptied before the rows are freed, and a result
// marked m_notclear keeps its rows for a later kind 7.
void closeRows(RoWndSearchList& w) {
  w.CloseWindow();
  w.m_cur = nullptr;
  w.SetItem(nullptr, 0);
  if (g_data && !g_data->m_notclear) g_data->Free();
  loadStop();
}
}  // namespace

void RoWndSearchList::CloseSearch() {
  closeRows(*this);
  g_data = nullptr;
}

void RoWndSearchList::OnDestroy() { closeRows(*this); }

void RoWndSearchList::ClearAllCache() {
  m_cur = nullptr;
  SetItem(nullptr, 0);
  freeRows(g_normal);
  freeRows(g_history);
}

// Gives the record under the cursor, or null. Both bounds matter: m_max is -1 once the rows are
// freed, while m_idx is the number of rows really filled.
_RO_SEARCH_DATA* RoWndSearchList::GetCurData() {
  if (!g_data || g_data->m_max <= 0 || !g_data->m_user) return nullptr;
  const int pos = GetCurPos();
  if (pos < 0 || pos >= g_data->m_max || pos >= g_data->m_idx) return nullptr;
  return static_cast<_RO_SEARCH_DATA*>(g_data->m_item[pos].m_user);
}

// Prepares m_info for either the whole area or the current zone alone. With withArea set, zone 111
// asks for whichever of 111, 166 and 204 are searchable; a zone that is not searchable or has no
// area falls back to the single zone.
void RoWndSearchList::InitInfo(char withArea) {
  TzWCaInitQueryExInfo(&m_info);
  if (!pGlobalNowZone) return;
  const int zone = currentZone();
  const int area = ZoneToArea(zone);
  if (withArea && searchable(zone) && area >= 0) {
    for (int i = 0; i < 8 && ZoneSortTbl[area][i]; ++i)
      if (searchable(ZoneSortTbl[area][i])) TzWCaSetQueryZone(&m_info.base, ZoneSortTbl[area][i]);
  } else {
    TzWCaSetQueryDefaultZone(&m_info.base, static_cast<u8>(zone));
  }
}

void RoWndSearchList::InitAucInfo() { TzWCaInitItemQuery(&m_aucinfo); }

// Asks for the player's message if status bit 0x10 says there is one. Returns 0 only for a null
// record or a busy search; 1 does not mean that a query was sent.
int RoWndSearchList::ReadMessage(TzWCaReplyInfo* info) {
  if (!info || g_check != 4) return 0;
  if (info->status & 0x10) {
    void* ctx = reinterpret_cast<void*>(static_cast<uintptr_t>(info->id));
    if (gcCacheSubmitQueryForUserMsg(info->id, 0, GCCACHE_REPLYSTRUCT, UserMessageCallBack, ctx)) {
      // Copied because the row may be freed before UserMessageCallBack needs the sender's record.
      g_messageinfo = *info;
      g_check = 1;
    }
  }
  return 1;
}

// Builds a player row from the status bits. The row is given the address of the record inside
// data, so data must be an element of the result's array, not a temporary.
int RoWndSearchList::EditLine(RoWndListItem* row, _RO_SEARCH_DATA* data) {
  TzWCaReplyInfo& info = data->info;
  const u16 s = info.status;
  auto icon = [&](int i) -> void* { return m_iconres ? m_iconres[i] : nullptr; };
  // Only one main icon fits, so the order of the tests is the priority: status 0x0500 has both
  // 0x400 and 0x100 and gets icon 5, not 6.
  const int main = s & 0x4000 ? 7 : s & 0x400 ? 5 : s & 0x800 ? 2 : s & 0x100 ? 6 : s & 0x20 ? 4 : s & 0x8000 ? 3 : 1;
  row->Set(0, 10, icon(main), kNeutral);
  if (s & 0x10) {
    const u32 g = info.msgType;
    row->Set(2, 10, icon(g & 2 ? 10 : g & 4 ? 11 : g & 8 ? 12 : 13), kNeutral);
  }
  row->Set(3, 26, &info, kNeutral);
  row->Set(1, 11, &info, kNeutral);
  if (pGlobalNowZone && info.zone != currentZone())
    row->Set(6, 20, const_cast<char*>(RoGetZoneName(info.zone, 0)), kNeutral);
  if (s & (0x8000 | 0x20)) {
    // Two bits choose the icons in columns 4 and 5: 0 shows icon 8, 1 shows 8 and 9, 2 shows 9 and
    // 3 shows neither. Status 0x8040 gives 1, so both appear.
    switch ((s & 0xC0) >> 6) {
      case 0:
        row->Set(4, 10, icon(8), kNeutral);
        break;
      case 1:
        row->Set(4, 10, icon(8), kNeutral);
        row->Set(5, 10, icon(9), kNeutral);
        break;
      case 2:
        row->Set(4, 10, icon(9), kNeutral);
        break;
      default:
        break;
    }
  }
  return 1;
}

// ---- the result window ----------------------------------------------------------------------

RoWndSearchMain::RoWndSearchMain() : RoWndSearchList(0) {
  if (!g_pRoWndSearchMenu) g_pRoWndSearchMenu = new (std::nothrow) RoWndSearchMenu;
  RoSearchMenusCreate();
  if (!g_normal) g_normal = new (std::nothrow) SearchResult(kNormalRows);
  if (!g_history) g_history = new (std::nothrow) SearchResult(kHistoryRows);
}

// The window is closed and emptied while the stores still exist, because closing it may need them;
// g_data is cleared as it pointed into one of them.
RoWndSearchMain::~RoWndSearchMain() {
  if (m_pParentMCD) g_DuMenuMng.DestroyDrawMenu(kResultId);
  SetItem(nullptr, 0);
  delete g_pRoWndSearchMenu;
  g_pRoWndSearchMenu = nullptr;
  RoSearchMenusDelete();
  delete g_normal;
  delete g_history;
  g_normal = g_history = nullptr;
  g_data = nullptr;
  ReleaseInstance();
}

void RoWndSearchMain::OpenWindow() {
  SetLine(kPageRows);
  m_column = kColumns;
  m_h = kRowHeight;
  m_dx = 0;
  m_dy = 4;
  m_offset = rosearch_offset;
  QeMenuShapeFile* menu = GetMenuRes(kShapesMenu);
  QeMenuShapeFile* icons = GetMenuRes(kShapesIcons);
  m_cur = menu ? (*menu)[kCursorShape] : nullptr;
  m_head = menu ? (*menu)[kHeadShape] : nullptr;
  for (int i = 0; i < 10; ++i) m_icon[i] = icons ? (*icons)[rosearchiconidx[i]] : nullptr;
  // Icons from 10 on are consecutive menu shapes, so icon 10 is shape 496 and icon 13 is shape
  // 499. EditLine picks 10 to 13 by message type.
  for (int i = 10; i < kIcons; ++i) m_icon[i] = menu ? (*menu)[496 + (i - 10)] : nullptr;
  m_iconres = m_icon;
  g_DuMenuMng.CreateDrawMenu(kResultId, 1, 0);
}

void RoWndSearchMain::CloseWindow() {
  if (m_pParentMCD) g_DuMenuMng.DestroyDrawMenu(kResultId);
  // The option menu works on the selected row, so it may not stay open without the list.
  if (g_pRoWndSearchMenu && g_pRoWndSearchMenu->m_pParentMCD) g_DuMenuMng.DestroyDrawMenu(kOptionId);
}

// Fills the head row with a heading text that SetTitleStr replaces with the hit count when the
// reply ends. Returns 1, so the head is counted in m_idx.
int RoWndSearchMain::EditHead(RoWndListItem* row, _RO_SEARCH_DATA* data) {
  data->str[0] = '\0';
  row->Set(0, 17, m_head, kNeutral);
  row->Set(6, 1, data->str, kHeadColour);
  row->m_user = data;
  if (m_type == 1) row->m_help = const_cast<char*>(VmStrGet(kPageHelp, kHeadHelp));
  std::snprintf(data->str, sizeof data->str, "%s", VmStrGet(kPageMsg, kHeadFormat));
  return 1;
}

// On the head or with no row, a kind 1 search opens the refine menu and other kinds leave the key
// unhandled. On a player row it asks for the message, or beeps if a query is running, and opens
// the option menu either way.
char RoWndSearchMain::OnKeyOK(short) {
  _RO_SEARCH_DATA* d = GetCurData();
  if (!d || d->type == 1) {
    if (m_type != 1) return 0;
    g_DuMenuMng.CreateDrawMenu(kRefineId, 1, 0);
    return 1;
  }
  if (d->type == 0) {
    if (!IsSearchBusy()) ReadMessage(&d->info);
    else QeSePlayBeep();
  }
  g_DuMenuMng.CreateDrawMenu(kOptionId, 1, 0);
  return 1;
}

// The travel aid of a row, for game masters only: a name goes into the command line only when
// it is plain letters.
char RoWndSearchMain::OnKey(short key, short) {
  if (key != kMainMenuKey) return 0;
  _RO_SEARCH_DATA* d = GetCurData();
  if (!d || d->type != 0 || gcConfGmLevelGet() == 0) return 0;
  const TzWCaReplyInfo& info = d->info;
  char name[sizeof info.name + 1];
  nameOf(info, name);
  // In the same zone the command runs at once by name; for another zone the player is asked first
  // and ZoneCallBack does the rest. The key is reported as unhandled in both cases.
  if (info.zone == currentZone()) {
    if (!SearchNameSafe(info.name, sizeof info.name)) {
      QeSePlayBeep();
      return 0;
    }
    std::snprintf(ZoneYesnoStr, sizeof ZoneYesnoStr, "DEBUG: go to %s", name);
    systemLine(ZoneYesnoStr);
    char line[32];
    std::snprintf(line, sizeof line, "//gm goto %s", name);
    CommandCalc(line, 0);
  } else if (info.zone > 0 && g_pRoWndYesno) {
    std::snprintf(ZoneYesnoStr, sizeof ZoneYesnoStr, "DEBUG: zone to %s(%d)?", RoGetZoneName(info.zone, 0), info.zone);
    g_pRoWndYesno->Open(ZoneCallBack, reinterpret_cast<void*>(static_cast<intptr_t>(info.zone)), ZoneYesnoStr, 1,
                        nullptr, 1);
  }
  return 0;
}

// ---- the option menu ----------------------------------------------------------------------

namespace {

// Only player records (type 0) have options; the head and the auction rows give null.
_RO_SEARCH_DATA* optionRow() {
  if (!g_pRoWndSearchMain) return nullptr;
  _RO_SEARCH_DATA* d = g_pRoWndSearchMain->GetCurData();
  return d && d->type == 0 ? d : nullptr;
}

bool sameArea(int a, int b) {
  const int x = ZoneToArea(a), y = ZoneToArea(b);
  // Two zones outside the table both give -1, so the area numbers are checked before they are
  // compared.
  return x >= 0 && y >= 0 && x == y && searchable(a) && searchable(b);
}

}  // namespace

void RoWndSearchMenu::OnInitialUpdatePrimitive() {
  m_btn[0] = m_btn[1] = nullptr;  // without a row the framework draws button 1
  _RO_SEARCH_DATA* d = optionRow();
  CDuMenuCtrlData* c = m_pParentMCD;
  if (!d || !c) return;
  const TzWCaReplyInfo& info = d->info;
  m_btn[0] = DuShapeOf(GetMenuRes(kShapesMenu), kTellShape);
  m_btn[1] = DuShapeOf(GetMenuRes(kShapesIcons), kKnockShape);
  m_mode = info.status & 0x400 ? 1 : 0;
  // The framework's own drawing of button 1 is turned off because OnDrawPrimitive paints it, with
  // the tell or the knock shape according to m_mode.
  c->DisableDrawButton(1, 1);
  c->SetButtonHelpString(1, VmStrGet(kPageHelp, m_mode ? 17 : 18));
  if (isOwn(info)) c->SetButtonStatus(DU_MENUCTRL_DISABLE, 2);
  const int here = currentZone();
  const bool away = info.zone != here;
  // Status 0x2000 alone rules out an invitation, but 0x2000 with 0x8 does not: such a row gets the
  // leader's invitation below if the player leads a party. A player in another zone can be invited
  // only within the same area.
  const bool noInvite = RoPartyListBase::IsParty(info.id, 1) || (info.status & 0x400) ||
                        ((info.status & 0x2000) && !(info.status & 0x8)) || (away && !sameArea(here, info.zone));
  if (noInvite) {
    c->SetButtonStatus(DU_MENUCTRL_DISABLE, 3);
  } else if (info.status & 0x8) {
    if (RoPartyListBase::IsLeader(1)) {
      c->SetButtonShape(3, DuShapeOf(GetMenuRes(kShapesMenu), kLeaderInviteShape));
      c->SetButtonHelpString(3, VmStrGet(kPageHelp, kLeaderInviteHelp));
    } else {
      c->SetButtonStatus(DU_MENUCTRL_DISABLE, 3);
    }
  }
}

void RoWndSearchMenu::OnDrawPrimitive() {
  CDuMenuCtrlData* c = m_pParentMCD;
  CShape* s = m_btn[m_mode ? 1 : 0];
  if (!c || !s) return;
  DURECT r;
  c->GetButtonLocate(r, 1);
  const short x = static_cast<short>(r.left), y = static_cast<short>(r.top);
  if (c->m_CursolNum == 1) {
    // The selected button first plays the blur for as long as the neck time lasts, then stays in
    // the pressed colour.
    if (c->m_ActiveButtonNeckTime > 0) c->Blur4Draw(s, x, y, 30, c->m_ActiveButtonNeckTime);
    else s->ExtraDraw(x, y, 1.0f, 1.0f, kPressedColour, 0, 0, 0);
  } else {
    s->Draw(x, y, RoWndList::kNeutral, 0, 0);
  }
}

void RoWndSearchMenu::OnKeyDown(short key, short button) {
  if (key != kOkKey) {
    CDuMenuPrimitive::OnKeyDown(key, button);
    return;
  }
  if (!g_pRoWndSearchMain) return;
  // The row is looked up again at the key press, and if it is gone nothing is sent. The menu
  // closes on OK in every case where the search window exists.
  if (_RO_SEARCH_DATA* d = optionRow()) {
    TzWCaReplyInfo& info = d->info;
    if (button == 1 && m_mode == 0) {
      // Only a plain name goes onto the chat line.
      if (!SearchNameSafe(info.name, sizeof info.name)) {
        QeSePlayBeep();
      } else if (g_nuTextInput) {
        char name[sizeof info.name + 1];
        nameOf(info, name);
        // The command word and two spaces take 7 characters, so 8 more than the terminated name is
        // enough.
        char line[sizeof name + 8];
        std::snprintf(line, sizeof line, "%s %s ", "/tell", name);
        g_nuTextInput->openCommandline(line);
      }
    } else if (button == 1) {
      if (pGlobalNowZone && g_pRoWndMessage) {
        // The modulo keeps the index inside the actor table; an empty slot there sends zeros for
        // race and equipment.
        const VmAtelBuff* own = ActerBuffPtr[pGlobalNowZone->ActIndex % kActerBuffNum];
        g_pRoWndMessage->Knock(&info, own ? own->race : 0, own ? own->Equip[0] / 2 : 0);
      }
    } else if (button == 2) {
      if (g_pRoWndMessage) g_pRoWndMessage->Send(&info, 0);
    } else if (button == 3) {
      // The last argument is 2 for a player with status 0x8, matching the leader's invitation set
      // up in OnInitialUpdatePrimitive, and 0 for a plain one.
      gcGroupSolicitReqSet(info.id, 0, info.status & 0x8 ? 2 : 0);
    }
  }
  g_DuMenuMng.DestroyDrawMenu(kOptionId);
}
