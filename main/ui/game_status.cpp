/*
 * Answers questions about the own character, other characters, items and zones, reading the state
 * through the table in g_hooks. Character checks share one path: an index becomes a buffer through
 * RoAtelAt, and RoAtelRead fills a RoAtelView from it, which the check then tests. A missing
 * buffer turns into a plain 0 or null on the way. CheckGameStatus builds on the single status
 * tests and also posts the reason for a refusal.
 */
#include "main/ui/game_status.h"

#include <cstring>

#include "console/bytes/bytes.h"
#include "main/core/hooks.h"
#include "main/text/msg_zur.h"
#include "main/text/ro_codec.h"
#include "main/text/strings.h"

namespace {

RoStatusHooks g_hooks;

// Compares each slot with a freshly constructed table, not with null, because most slots start at
// a working default function. A slot that still equals its start value counts as not installed.
const char* hooksGap() {
  const RoStatusHooks start;
  return QeFirstEmptySlot({{"buff_at", g_hooks.buff_at != start.buff_at},
                           {"login_act_index", g_hooks.login_act_index != start.login_act_index},
                           {"read_buff", g_hooks.read_buff != start.read_buff},
                           {"zone_flag", g_hooks.zone_flag != start.zone_flag},
                           {"puf_zone_flag", g_hooks.puf_zone_flag != start.puf_zone_flag},
                           {"item_data", g_hooks.item_data != start.item_data},
                           {"item_no", g_hooks.item_no != start.item_no},
                           {"item_look_start", g_hooks.item_look_start != start.item_look_start},
                           {"item_look_next", g_hooks.item_look_next != start.item_look_next},
                           {"key_item_bits", g_hooks.key_item_bits != start.key_item_bits}});
}
// The variable exists for its initialiser, which registers the check during static initialisation.
[[maybe_unused]] const bool g_hooksListed = QeRegisterHookTable("RoStatusHooks", hooksGap);

constexpr u32 kZoneFlagResidence = 0x100;
constexpr u32 kKindNoHostile = 0x100;
constexpr u32 kKindHostileSide = 0x400;
constexpr int kFishlessZone = 211;
constexpr int kZoneTextBase = 100;
constexpr int kZoneNamePage = 4;
constexpr int kZoneFullNamePage = 21;
constexpr int kMessagePage = 9;
constexpr int kUnknownZoneText = 64;
constexpr int kItemSlots = 81;
constexpr int kTradeSlots = 10;
constexpr int kKeyItemBits = 512;

// The chat-group item's specific data (24 bytes): u32 GroupID, u16 GroupKey, u16 colour
// (4-bit r, g, b, a from the low end), u8 ComlinkFlg, 15 bytes of the packed name.
constexpr int kComlinkColor = 6;
constexpr int kComlinkFlg = 8;
constexpr int kComlinkName = 9;
constexpr int kComlinkNameBytes = 15;
constexpr int kComlinkNameOut = 20;

// Needs the hooks to be installed first: this slot starts null, unlike the others, and is called
// without a test.
u32 zoneFlag() { return g_hooks.zone_flag(); }

// The own buffer's fields; false without it.
bool readOwn(RoAtelView* v) { return RoAtelRead(RoGetOwn(), v); }

// The test runs only after a successful read, so a missing own buffer gives 0 whatever the test
// would say of an empty view.
template <class Test>
char ownTest(Test test) {
  RoAtelView v;
  return readOwn(&v) && test(v) ? 1 : 0;
}

}  // namespace

void RoStatusSetHooks(const RoStatusHooks& hooks) { g_hooks = hooks; }
const RoStatusHooks& RoStatusGetHooks() { return g_hooks; }

VmAtelBuff* RoAtelAt(u32 index) {
  // The index is unsigned, so a negative value converted by a caller becomes huge and is rejected
  // here too. The hook sees 0 to 1792.
  if (index >= static_cast<u32>(kRoAtelBuffNum)) return nullptr;
  return g_hooks.buff_at(static_cast<int>(index));
}

bool RoAtelRead(const VmAtelBuff* b, RoAtelView* out) {
  *out = RoAtelView{};
  if (!b) return false;
  g_hooks.read_buff(b, out);
  return true;
}

// Index 0 means that there is no own character, although RoAtelAt itself accepts 0 as a table
// entry.
VmAtelBuff* RoGetOwn() {
  const u16 own = g_hooks.login_act_index();
  return own ? RoAtelAt(own) : nullptr;
}

VmAtelBuff* RoGetPet() {
  RoAtelView v;
  if (!readOwn(&v) || v.PetIndex == 0) return nullptr;
  return RoAtelAt(v.PetIndex);
}

char IsGameStatus(int gstat) {
  return ownTest([gstat](const RoAtelView& v) { return v.game_status == gstat; });
}
char IsPloover() { return IsGameStatus(kGStatPloover); }
char IsFishing() { return IsGameStatus(kGStatFishing); }
// Tests the status the server reported, where the other tests use the status as shown.
char IsCombine() {
  return ownTest([](const RoAtelView& v) { return v.server_statsu == kGStatItemMake; });
}
char IsHealing() {
  return ownTest([](const RoAtelView& v) { return v.game_status == kGStatCamp || v.game_status == kGStatObl; });
}
char IsSitting() { return IsGameStatus(kGStatSit); }

char IsPufHouse(char outside) {
  if (zoneFlag() & kZoneFlagResidence) return 1;
  if (!outside) return 0;
  // The hook answers -1 without a zone connection, so the test is for above 0 and not for
  // non-zero.
  return g_hooks.puf_zone_flag() > 0 ? 1 : 0;
}

char IsFishArea(unsigned int zone) { return zone == kFishlessZone ? 0 : 1; }

const char* RoGetZoneName(int zone, char full) {
  // Zone 230 reads text 130. A missing full name is returned as null, while a missing short name
  // gets the substitute text below.
  if (full) return VmStrGet(kZoneFullNamePage, zone - kZoneTextBase);
  const char* name = VmStrGet(kZoneNamePage, zone - kZoneTextBase);
  return name ? name : VmStrGet(kMessagePage, kUnknownZoneText);
}

char CheckGameStatus(int bit) {
  struct Condition {
    int mask;
    char (*holds)();
    int text;  // error text of page 7
  };
  // The order decides which reason is reported: with bit 0x30 and a sitting character, the resting
  // row fails, the sitting row holds, and text 159 is posted.
  static const Condition kConditions[] = {
      {0x10, IsHealing, 80},
      {0x20, IsSitting, 159},
      {0x01, IsPloover, 75},
      {0x02, IsFishing, 76},
      {0x04, IsCombine, 77},
      {0x08, [] { return static_cast<char>((zoneFlag() & kZoneFlagResidence) ? 1 : 0); }, 68},
  };
  for (const Condition& c : kConditions) {
    if (!(bit & c.mask) || !c.holds()) continue;
    // Without a message store the action is still refused, just silently.
    if (g_pMsgZurData) g_pMsgZurData->AddErr(c.text);
    return 0;
  }
  return 1;
}

// The no-hostile bit is tested first and overrides the monster and charm flags. If neither flag is
// set, the target is hostile only when it and the own character both carry kKindHostileSide.
char IsEnemy(VmAtelBuff* target) {
  RoAtelView t;
  if (!RoAtelRead(target, &t)) return 0;
  if (t.ActorInfo & kKindNoHostile) return 0;
  if (t.MonsterFlag) return 1;
  if (t.CharmFlag) return 1;
  RoAtelView own;
  if (!readOwn(&own)) return 0;
  return (own.ActorInfo & kKindHostileSide) && (t.ActorInfo & kKindHostileSide) ? 1 : 0;
}

u8* RoGetItemDataCategory(int cate, int tbl) {
  if (tbl < 0) return nullptr;
  if (cate >= 0 && cate <= 2) return tbl < kItemSlots ? g_hooks.item_data(cate, tbl) : nullptr;
  if (cate == 3) return tbl < kTradeSlots ? g_hooks.item_data(cate, tbl) : nullptr;
  return nullptr;
}

u16 RoGetItemNo(int tbl) {
  if (tbl < 0 || tbl >= kItemSlots) return 0;
  return g_hooks.item_no(tbl);
}

char RoIsHaveItem(int cate, u16 item) {
  // The next call takes no argument, so the position of the walk is kept behind the hooks; a
  // second walk must not be started inside this loop.
  for (int no = g_hooks.item_look_start(cate); no >= 0; no = g_hooks.item_look_next())
    if (no == item) return 1;
  return 0;
}

char RoGetComlinkData2(int cate, int tbl, char* name, unsigned long* color) {
  const u8* data = RoGetItemDataCategory(cate, tbl);
  if (!data || data[kComlinkFlg] == 0) return 0;
  if (name) {
    // The extra zeroed byte ends the string even when all 15 packed bytes are in use.
    char packed[kComlinkNameBytes + 1] = {};
    std::memcpy(packed, data + kComlinkName, kComlinkNameBytes);
    const char* plain = FromCompressStr(packed);
    // A fixed 20 bytes are copied whatever the length of the name, so the caller's buffer must
    // have room for 20.
    std::memcpy(name, plain, kComlinkNameOut);
  }
  if (color) {
    const u16 c = console::le::load16(data + kComlinkColor);
    // Maps 0 to 15 onto 56 to 251. A field of 0x000F gives red 251 and green and blue 56, so the
    // colour is 0x80FB3838; the top four bits of the field are not used.
    auto channel = [c](int shift) { return static_cast<u32>(13 * ((c >> shift) & 0xF) + 56); };
    *color = 0x80000000ul | channel(0) << 16 | channel(4) << 8 | channel(8);
  }
  return 1;
}

char RoGetComlinkData(int tbl, char* name, unsigned long* color) { return RoGetComlinkData2(0, tbl, name, color); }

char RoEventFlag(int bit) {
  if (bit < 0 || bit >= kKeyItemBits) return 0;
  const u8* bits = g_hooks.key_item_bits();
  if (!bits) return 0;
  // Bit 70 lies in word 2, at byte offset 8, as bit 6 of that word.
  const u32 word = console::le::load32(bits + 4 * (bit / 32));
  return (word >> (bit % 32)) & 1 ? 1 : 0;
}
