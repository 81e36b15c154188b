// The lists filled from the search server: the shared search list (one query at a time, two
// result caches that outlive the window), the player search's result window
// ("menu    scresult") and the option menu of a result row ("menu    scoption"). Also the
// search areas (zones searched together) and the default player query. docs/social-windows.md.
#pragma once

#include "console/ee/types.h"
#include "main/net/game_cli/gc_cache.h"
#include "main/ui/du_primitive.h"
#include "main/ui/ro_wnd_list.h"

class CShape;
class QeMenuShape;

struct _RO_SEARCH_HISDATA {
  TzWCaReplyItemHistInfoData his;
  u16 item;  // the item the history is of
};

// One row record. type: 0 player, 1 head row, 2 auction item sold singly, 3 sold as a stack,
// 4 price-history entry.
struct _RO_SEARCH_DATA {
  s32 type = 0;
  union {
    TzWCaReplyInfo info;
    TzWCaReplyItemInfoData item;
    _RO_SEARCH_HISDATA his;
    char str[48];
  };
  _RO_SEARCH_DATA() : info{} {}
};

// One result cache: the rows of the last result put into it.
class SearchResult {
 public:
  explicit SearchResult(int capacity) : m_capacity(capacity) {}
  ~SearchResult() { Free(); }
  SearchResult(const SearchResult&) = delete;
  SearchResult& operator=(const SearchResult&) = delete;

  // Rows and records freed, m_max -1.
  void Free();
  // m_capacity rows and records; false (nothing allocated, m_max -1) when memory runs out.
  bool Alloc();

  s32 m_max = -1;       // rows allocated, -1 when none
  s32 m_capacity;       // rows a result gets
  s32 m_idx = 0;        // rows filled (head row included)
  s32 m_hit = 0;        // hits the server reported
  u8 m_world = 0;       // zone scope: 0 one zone, 1 several, 2 no zone condition
  char m_result = 0;    // report the result in the message log at the end
  char m_notclear = 0;  // closing keeps the rows
  RoWndListItem* m_item = nullptr;
  _RO_SEARCH_DATA* m_user = nullptr;
};

// Query state: 4 idle, 0 opening, 1 submitted, 2 count received, 3 receiving rows.
extern s32 g_check;
extern SearchResult* g_normal;   // 513 rows: players, groups, texts, auction items
extern SearchResult* g_history;  // 14 rows: price histories
extern SearchResult* g_data;     // the result in flight or shown, or null
extern TzWCaReplyInfo g_messageinfo;  // the player whose comment is being fetched

inline constexpr int kSearchAreas = 21;
// Each area's zones, zero-terminated.
extern const u8 ZoneSortTbl[kSearchAreas][8];

bool IsSearchBusy();
// The first area holding the zone, or -1.
int ZoneToArea(int zone);
// The zone's area's searchable zones (area type bit 2) in table order while room lasts, then
// -1 when room is left; null (out untouched) when the zone is in no area.
short* GetZoneListInArea(int zone, short* out, int room);
// The reply callback of every list query; `window` is the RoWndSearchList.
void AddSearchListItem(void* window, GcCacheCallbackDesc* desc);
// The reply callback of a search comment query; `id` is the player id.
void UserMessageCallBack(void* id, GcCacheCallbackDesc* desc);
// " [hits]" into the text of every head row among the first count rows.
void SetTitleStr(RoWndListItem* rows, int count);
// The travel dialog's answer; `zone` is the zone number.
void ZoneCallBack(void* zone, char yes);
// A server-sent name fit for a command line: 1-15 letters, nothing else.
bool SearchNameSafe(const char* name, int size);

class RoWndSearchList : public RoWndList {
 public:
  explicit RoWndSearchList(char rows) : RoWndList(rows) {}

  // Kinds: 0 TzWCaQueryInfo, 1 TzWCaQueryExInfo, 2 TzWCaQueryGrpInfo, 3 text,
  // 4 TzWCaAuctionQInfo, 5 and 6 an item number (histories), 7 the kept rows again.
  // Dropped while a query is in flight.
  void OpenSearch(int kind, void* query, char report, char keep);
  void CloseSearch();
  void OnDestroy() override;
  void ClearAllCache();
  _RO_SEARCH_DATA* GetCurData();
  // The default player query: the current zone, or (withArea) its area's searchable zones.
  void InitInfo(char withArea);
  void InitAucInfo();
  // Asks for the player's search comment: 0 when null or a query is in flight, else 1.
  int ReadMessage(TzWCaReplyInfo* info);

  virtual void OpenWindow() {}
  virtual void CloseWindow() {}
  // Fills a player row; nonzero accepts it.
  virtual int EditLine(RoWndListItem* row, _RO_SEARCH_DATA* data);
  virtual int EditHead(RoWndListItem*, _RO_SEARCH_DATA*) { return 0; }
  virtual void EndLine() {}

  QeMenuShape** m_iconres = nullptr;
  QeMenuShape* m_curres = nullptr;
  s32 m_type = 0;
  TzWCaQueryExInfo m_info{};
  TzWCaAuctionQInfo m_aucinfo{};
};

class RoWndSearchMenu;

class RoWndSearchMain : public RoWndSearchList {
 public:
  static constexpr int kIcons = 14;

  RoWndSearchMain();
  ~RoWndSearchMain() override;
  RoWndSearchMain(const RoWndSearchMain&) = delete;
  RoWndSearchMain& operator=(const RoWndSearchMain&) = delete;

  static short* GetZoneListInRegion(short zone, short* out, int room) { return GetZoneListInArea(zone, out, room); }

  char OnKey(short key, short cursor) override;
  char OnKeyOK(short index) override;
  void OpenWindow() override;
  void CloseWindow() override;
  int EditHead(RoWndListItem* row, _RO_SEARCH_DATA* data) override;

  QeMenuShape* m_icon[kIcons] = {};
  QeMenuShape* m_head = nullptr;
};

class RoWndSearchMenu : public CDuMenuPrimitive {
 public:
  ~RoWndSearchMenu() override { ReleaseInstance(); }
  // The buttons by the row under the result window's cursor.
  void OnInitialUpdatePrimitive() override;
  // Button 1's shape for the mode: blurred while pressed, lit under the cursor.
  void OnDrawPrimitive() override;
  // OK: 1 tell or knock, 2 platform message, 3 invitation; then the menu closes.
  void OnKeyDown(short key, short button) override;

  s32 m_mode = 0;  // 0 tell, 1 knock
  CShape* m_btn[2] = {};  // button 1 for tell, for knock
};

extern RoWndSearchMain* g_pRoWndSearchMain;  // made by RoInit
extern RoWndSearchMenu* g_pRoWndSearchMenu;  // made by the result window
