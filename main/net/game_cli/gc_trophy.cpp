// The loot pool: the server's pool and draw records, the entry and pass requests, the getters
// and the members' points.
#include "main/net/game_cli/gc_trophy.h"

#include <cstdio>
#include <cstring>

#include "main/net/game_cli/gc_group.h"
#include "main/net/game_cli/gc_record_view.h"
#include "main/net/game_cli/gc_zone.h"
#include "main/net/sys_ps2/nt_print.h"

namespace {

constexpr const char* kFile = "gcitem";
constexpr const char* kNoun = "loot record";  // what a short record's report calls it

// The server message tables' loot texts.
constexpr u16 kMesGiven = 15;      // the leader gets the item without a roll
constexpr u16 kMesItem = 16;       // an item went into the pool
constexpr u16 kMesRoll = 17;       // a member's roll
constexpr u16 kMesWinner = 18;     // the roll that decides the draw
constexpr u16 kMesGold = 19;       // money obtained
constexpr u16 kMesNobody = 31;     // given without a roll to nobody
constexpr u16 kMesRollNoOne = 130;    // a roll of unique number 0
constexpr u16 kMesWinnerNoOne = 131;  // a decided draw of unique number 0
constexpr char kLootMode = 1;
constexpr int kLootPointClearEntries = 3;

enum : u8 { kUseInPool = 2, kUseGone = 3 };
enum : u8 { kJudgeRoll = 0, kJudgeDecided = 1, kJudgeGiven = 2 };

// ---- records ------------------------------------------------------------------------------------
// Byte views over a sub-packet, its 4-byte header included.

class GP_CLI_TROPHY_ENTRY {
  GC_REC_VIEW(GP_CLI_TROPHY_ENTRY, 6)
  GC_REC_U8(TrophyItemIndex, 4)
  GC_REC_U8(PropertyItemIndex, 5)
};
class GP_CLI_TROPHY_ABSENCE {
  GC_REC_VIEW(GP_CLI_TROPHY_ABSENCE, 6)
  GC_REC_U8(TrophyItemIndex, 4)
};

class GP_SERV_TROPHY_LIST {
  GC_REC_VIEW(GP_SERV_TROPHY_LIST, 28)
  GC_REC_U32(TrophyItemNum, 4)
  GC_REC_U32(TargetUniqueNo, 8)
  GC_REC_U16(Gold, 12)
  GC_REC_U16(Exp, 14)
  GC_REC_U16(TrophyItemNo, 16)
  GC_REC_U16(TargetActIndex, 18)
  GC_REC_U8(TrophyItemIndex, 20)
  GC_REC_U8(Entry, 21)
  GC_REC_U32(StartTime, 24)
};
class GP_SERV_TROPHY_SOLUTION {
  GC_REC_VIEW(GP_SERV_TROPHY_SOLUTION, 40)
  GC_REC_U32(LootUniqueNo, 4)
  GC_REC_U32(EntryUniqueNo, 8)
  GC_REC_U16(LootActIndex, 12)
  GC_REC_U16(LootPointWord, 14)
  GC_REC_U16(EntryWord, 16)  // bits 0-14 EntryActIndex, bit 15 EntryFlg
  GC_REC_U16(EntryPointWord, 18)
  GC_REC_U8(TrophyItemIndex, 20)
  GC_REC_U8(JudgeFlg, 21)
  GC_REC_BYTES(sLootName, 22, 16)
 public:
  s16 LootPoint() const { return static_cast<s16>(LootPointWord()); }
  s16 EntryPoint() const { return static_cast<s16>(EntryPointWord()); }
  u16 EntryActIndex() const { return static_cast<u16>(gcBits(EntryWord(), 0, 15)); }
  bool EntryFlg() const { return gcBits(EntryWord(), 15, 1) != 0; }
};

static_assert(sizeof(GP_SERV_TROPHY_LIST) == 28 && sizeof(GP_SERV_TROPHY_SOLUTION) == 40);
static_assert(alignof(GP_SERV_TROPHY_SOLUTION) == 1);

// A pool entry a record names; false (reported) past entry 9.
bool poolEntry(unsigned index, int line) {
  if (index < static_cast<unsigned>(kGcTrophyNum)) return true;
  ErrNoSet(kFile, static_cast<u32>(line));
  err_print("no loot pool entry %u\n", index);
  return false;
}

GC_ITEM_SYS* block() { return pGlobalNowZone ? &pGlobalNowZone->ItemSys : nullptr; }

// A loot message: actor, target and the first parameter, optionally a text.
void lootMessage(u16 mesNo, u32 cas, u32 tar, s32 para0, const char* string2 = nullptr) {
  SYSMES s;
  std::memset(&s, 0, sizeof s);
  s.CasUniqueNo = cas;
  s.TarUniqueNo = tar;
  s.MesNo = mesNo;
  s.Para[0] = para0;
  if (string2) std::snprintf(s.String2, sizeof s.String2, "%s", string2);
  s.Mode = kLootMode;
  gcZoneGetHooks().PutSystemMessage(&s);
}

// The points of every member entry of the party and alliance table for one pool entry.
void clearPoints(GC_ZONE& z, int index, int entries) {
  for (int i = 0; i < entries && i < kGcGroupMemberNum; ++i) z.GroupSys.GroupTbl[0].MemberTbl[i].LootPointTbl[index] = 0;
}

// Queues a 6-byte pool request naming `index` (and `slot` for an entry); false without a slot.
template <class View>
bool poolRequest(unsigned command, int index, u8 slot) {
  GP_GAME* g = gcZoneSendQueSearch(command, 0, 0);
  if (!g) return false;
  View* r = View::at(g);
  r->SetTrophyItemIndex(static_cast<u8>(index));
  if constexpr (requires { r->SetPropertyItemIndex(slot); }) r->SetPropertyItemIndex(slot);
  if (!gcZoneSendQueSet(g, View::kSize, 0)) {
    ErrNoSet(kFile, __LINE__);
    err_print("ERR_GOTO\n");
    return false;
  }
  return true;
}

}  // namespace

// ---- received records ---------------------------------------------------------------------------

char RecvTrophyList(GC_ZONE* pZone, GP_GAME_PACKET_HEAD*, GP_GAME* pRecv) {
  const auto* r = gcRecordAs<GP_SERV_TROPHY_LIST>(pRecv, gcShortError(kFile, __LINE__, kNoun));
  if (!pZone || !r) return 0;
  // The money names no pool entry: it is shown whatever entry the record names.
  if (r->Gold() > 0) lootMessage(kMesGold, pZone->UniqueNo, r->TargetUniqueNo(), r->Gold());
  if (!poolEntry(r->TrophyItemIndex(), __LINE__)) return 0;
  GC_ITEM_SYS& s = pZone->ItemSys;
  const int index = r->TrophyItemIndex();
  GC_TROPHY& t = s.TrophyTbl[index];
  if (r->TrophyItemNo() != 0) {
    if (s.TrophyNum < kGcTrophyNum) ++s.TrophyNum;  // never past the pool's ten
    t.Use = kUseInPool;
    t.Entry = static_cast<GC_ITEM_TROPHY_ENTRY_KIND>(r->Entry());
    t.Item.Head.ItemNo = r->TrophyItemNo();
    t.Item.Head.stack = r->TrophyItemNum();
    t.TragetUniqueNo = r->TargetUniqueNo();
    t.itemUpdateTime = r->StartTime();
    if (r->TargetUniqueNo() != 0) lootMessage(kMesItem, 0, r->TargetUniqueNo(), r->TrophyItemNo());
  } else {
    t.Use = kUseGone;
    t.Entry = GC_ITEM_TROPHY_ENTRY_KIND_NONE;
    t.Item.Head.ItemNo = 0;
    t.Item.Head.stack = 0;
    t.itemUpdateTime = 0;
  }
  t.Point = 0;
  t.LootPoint = 0;
  t.LootActIndex = 0;
  t.LootUniqueNo = 0;
  s.Trg = GC_TROPHY_TRG_LIST;
  LootPointClear(index);
  return 1;
}

char RecvTrophySolution(GC_ZONE* pZone, GP_GAME_PACKET_HEAD*, GP_GAME* pRecv) {
  const auto* r = gcRecordAs<GP_SERV_TROPHY_SOLUTION>(pRecv, gcShortError(kFile, __LINE__, kNoun));
  if (!pZone || !r || !poolEntry(r->TrophyItemIndex(), __LINE__)) return 0;
  GC_ITEM_SYS& s = pZone->ItemSys;
  const int index = r->TrophyItemIndex();
  GC_TROPHY& t = s.TrophyTbl[index];
  if (t.Item.Head.ItemNo == 0) {
    wng_print("gcitem: draw result for loot pool entry %d, which holds no item\n", index);
    return 0;
  }
  const s16 roll = r->EntryPoint();
  for (GC_GROUP_MEMBER* m = gcGroupLookStart(kGcGroupAlliance); m; m = gcGroupLookNext())
    if (m->ActIndex == r->EntryActIndex()) m->LootPointTbl[index] = roll;
  if (r->EntryUniqueNo() == pZone->UniqueNo) {
    t.Point = roll;
    t.Entry = r->EntryFlg() ? GC_ITEM_TROPHY_ENTRY_KIND_YES : GC_ITEM_TROPHY_ENTRY_KIND_NO;
  }
  t.LootPoint = r->LootPoint();
  t.LootActIndex = r->LootActIndex();
  t.LootUniqueNo = r->LootUniqueNo();

  const u16 itemNo = t.Item.Head.ItemNo;
  const u32 enemy = t.TragetUniqueNo;
  const auto rollMessage = [&] {
    if (roll <= 0) return;  // 0 and -1: no roll
    char text[16];
    std::snprintf(text, sizeof text, "%d", static_cast<int>(roll));
    lootMessage(r->EntryUniqueNo() != 0 ? kMesRoll : kMesRollNoOne, r->EntryUniqueNo(), enemy, itemNo, text);
  };
  switch (r->JudgeFlg()) {
    case kJudgeRoll: rollMessage(); break;
    case kJudgeDecided:
      rollMessage();
      lootMessage(r->LootUniqueNo() != 0 ? kMesWinner : kMesWinnerNoOne, r->LootUniqueNo(), enemy, itemNo);
      break;
    case kJudgeGiven:
      if (r->LootUniqueNo() != 0) lootMessage(kMesGiven, r->LootUniqueNo(), enemy, itemNo);
      else lootMessage(kMesNobody, 0, enemy, itemNo);
      break;
    default: break;
  }
  if (r->JudgeFlg() != kJudgeRoll) {
    t.Use = kUseGone;
    t.Item = GC_ITEM_DATA{};
  }
  s.Trg = GC_TROPHY_TRG_SOLUTION;
  if (t.Use == kUseGone) {
    if (s.TrophyNum > 0) --s.TrophyNum;
    clearPoints(*pZone, index, kGcGroupMemberNum);
  }
  return 1;
}

// ---- requests -----------------------------------------------------------------------------------

char gcItemTrophyEntrySet(int index, u8 slot) {
  GC_ITEM_SYS* s = block();
  if (!s || index < 0 || index >= kGcTrophyNum) return 0;
  if (slot == 0 && !gcItemFreeSpaceGet(&slot, 1)) return 0;  // nowhere to put the item
  if (!poolRequest<GP_CLI_TROPHY_ENTRY>(GP_CLI_COMMAND_TROPHY_ENTRY, index, slot)) return 0;
  s->TrophyTbl[index].Entry = GC_ITEM_TROPHY_ENTRY_KIND_YES;
  return 1;
}

char gcItemTrophyAbsenceSet(int index) {
  GC_ITEM_SYS* s = block();
  if (!s || index < 0 || index >= kGcTrophyNum) return 0;
  if (!poolRequest<GP_CLI_TROPHY_ABSENCE>(GP_CLI_COMMAND_TROPHY_ABSENCE, index, 0)) return 0;
  s->TrophyTbl[index].Entry = GC_ITEM_TROPHY_ENTRY_KIND_NO;
  return 1;
}

// ---- getters ------------------------------------------------------------------------------------

char gcItemTrophyList(u16* pItemNo, u8* pNum, u8* pEntry, int index) {
  const GC_TROPHY* t = gcItemTrophyList3(index);
  if (!t) return 0;
  if (pItemNo) *pItemNo = t->Item.Head.ItemNo;
  if (pNum) *pNum = static_cast<u8>(t->Item.Head.stack);
  if (pEntry) *pEntry = static_cast<u8>(t->Entry);
  return 1;
}

GC_TROPHY* gcItemTrophyList3(int index) {
  GC_ITEM_SYS* s = block();
  if (!s || index < 0 || index >= kGcTrophyNum) return nullptr;
  GC_TROPHY& t = s->TrophyTbl[index];
  return t.Use == kUseInPool ? &t : nullptr;
}

int gcItemTrophyNum() {
  GC_ITEM_SYS* s = block();
  if (!s) return 0;
  s8 n = 0;
  for (const GC_TROPHY& t : s->TrophyTbl)
    if (t.Use == kUseInPool) ++n;
  s->TrophyNum = n;
  return n;
}

void LootPointClear(int index) {
  if (!pGlobalNowZone || index < 0 || index >= kGcTrophyNum) return;
  clearPoints(*pGlobalNowZone, index, kLootPointClearEntries);
}

void gcItemTrophyAllClear() {
  GC_ITEM_SYS* s = block();
  if (!s) return;
  for (GC_TROPHY& t : s->TrophyTbl) t = GC_TROPHY{};
  s->Trg = GC_TROPHY_TRG_NONE;
  s->TrophyNum = 0;
}
