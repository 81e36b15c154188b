/*
 * Turns a few rows of message ranges into flat look-up tables at compile time, so that judging a
 * battle message costs one index and one mask test. Each row holds the mask bits and the pop-up
 * kind its messages share, and the builders spread them over arrays indexed by message number. At
 * run time the caster and target select one relation table, whose entry is tested against the
 * player's filter word; the damage display setting is consulted only after that. The system
 * message levels and the compass test stand apart from this path.
 */
#include "main/actor/event/message_filter.h"

#include "main/net/game_cli/game_cli.h"
#include "main/text/config.h"

namespace {

// --- the relation tables, built from rows of messages that share their entries ---------------

struct MesRange {
  // Both ends are included: {30, 32} covers 30, 31 and 32, and a single message repeats its
  // number.
  u16 first;
  u16 last;
};

// Indices into Row::entry: one per relation table.
enum Relation : int { kCasPlayer, kTarPlayer, kCasParty, kTarParty, kCasAlliance, kTarAlliance, kOther, kRelationNum };

// The values in entry follow the order of Relation, since buildTable indexes them with it;
// reordering the enum means reordering each row's masks.
struct Row {
  const MesRange* messages;
  int messageNum;
  u32 entry[kRelationNum];
  u8 pop;
  const MesRange* popNone;  // messages of the row without a pop-up
  int popNoneNum;
};

// Damage and effects dealt.
constexpr MesRange kRowDamage[] = {{1, 2},     {67, 67},   {110, 110}, {130, 130}, {157, 157}, {160, 165},
                                   {167, 167}, {169, 169}, {185, 185}, {187, 187}, {196, 197}, {223, 223},
                                   {225, 229}, {252, 252}, {264, 265}, {274, 275}, {281, 281}, {288, 302},
                                   {317, 317}, {329, 335}, {352, 353}};
// These messages keep the damage row's filter bits and lose only the pop-up: 160 gets kind 0,
// while 161 keeps kind 1.
constexpr MesRange kRowDamageNoPop[] = {{160, 160}, {164, 164}, {329, 335}};
// The same seen from the other side (the target's message).
constexpr MesRange kRowDamageReverse[] = {{33, 33}, {44, 44}};
// Misses and evasions (pop-up kind 3, the miss numbers).
constexpr MesRange kRowMiss[] = {{15, 15},   {30, 32},   {63, 63},   {69, 70},   {75, 76},   {85, 86},
                                 {137, 137}, {139, 139}, {153, 153}, {156, 156}, {158, 158}, {188, 189},
                                 {221, 221}, {240, 240}, {244, 245}, {248, 248}, {282, 284}, {312, 312},
                                 {323, 324}, {354, 355}};
// Recoveries (pop-up kind 2, the recovery numbers).
constexpr MesRange kRowRecover[] = {{7, 7},     {24, 26},   {102, 103}, {122, 122}, {224, 224}, {238, 238},
                                    {263, 263}, {276, 276}, {306, 306}, {318, 318}};
// Effects on the caster's side.
constexpr MesRange kRowEffectCas[] = {{23, 23},   {100, 101}, {108, 109}, {115, 121}, {123, 126}, {128, 129},
                                      {131, 135}, {140, 140}, {142, 148}, {150, 150}, {152, 152}, {203, 206},
                                      {241, 241}, {303, 305}, {311, 311}, {350, 351}};
// Effects on the target's side.
constexpr MesRange kRowEffectTar[] = {{82, 83},   {93, 93},   {127, 127}, {136, 136}, {138, 138}, {141, 141},
                                      {149, 149}, {151, 151}, {159, 159}, {166, 166}, {168, 168}, {186, 186},
                                      {194, 194}, {230, 231}, {236, 237}, {242, 243}, {266, 273}, {277, 280},
                                      {285, 287}, {319, 322}, {341, 344}};
// Defeats.
constexpr MesRange kRowDefeat[] = {{3, 3}, {28, 28}, {43, 43}, {326, 327}};

// Takes the array by reference so its length is deduced; Row keeps only a pointer, which no longer
// carries it.
template <int N>
constexpr int count(const MesRange (&)[N]) {
  return N;
}

// A mask of 0 means the filter word cannot hide that relation, as for recoveries cast by a party
// or alliance member. The reversed damage row swaps each caster and target pair: message 33 with
// the player as caster uses 0x200, the bit message 1 uses with the player as target.
constexpr Row kRows[] = {
    {kRowDamage, count(kRowDamage), {0x40, 0x200, 0x4000, 0x20000, 0x80000, 0x400000, 0x800}, 1, kRowDamageNoPop,
     count(kRowDamageNoPop)},
    {kRowDamageReverse, count(kRowDamageReverse), {0x200, 0x40, 0x20000, 0x4000, 0x400000, 0x80000, 0x800}, 1,
     nullptr, 0},
    {kRowMiss, count(kRowMiss), {0x80, 0x100, 0x8000, 0x10000, 0x100000, 0x200000, 0x1000}, 3, nullptr, 0},
    {kRowRecover, count(kRowRecover), {0x20, 0x20, 0, 0x2000, 0, 0x40000, 0x400}, 2, nullptr, 0},
    {kRowEffectCas, count(kRowEffectCas), {0x20, 0x20, 0x2000, 0x400, 0x40000, 0x400, 0x400}, 0, nullptr, 0},
    {kRowEffectTar, count(kRowEffectTar), {0x20, 0x20, 0x400, 0x2000, 0x400, 0x40000, 0x400}, 0, nullptr, 0},
    {kRowDefeat, count(kRowDefeat), {0x10, 0x10, 0x800000, 0x2000000, 0x1000000, 0x2000000, 0x2000000}, 0,
     nullptr, 0},
};

// A null r is fine when n is 0, which is how rows without pop-up exceptions are passed.
constexpr bool inRanges(const MesRange* r, int n, int mes) {
  for (int i = 0; i < n; ++i)
    if (mes >= r[i].first && mes <= r[i].last) return true;
  return false;
}

// The row of a message, or -1 when it has none.
constexpr int rowOf(int mes) {
  for (int i = 0; i < static_cast<int>(std::size(kRows)); ++i)
    if (inRanges(kRows[i].messages, kRows[i].messageNum, mes)) return i;
  return -1;
}

// No message is in two rows, and every row lies inside the tables.
constexpr bool rowsAreSound() {
  for (const Row& row : kRows)
    for (int i = 0; i < row.messageNum; ++i)
      if (row.messages[i].first > row.messages[i].last || row.messages[i].last >= kMessageFilterNum) return false;
  // Counts rows, not ranges, so overlapping ranges within one row pass. A number shared by two
  // rows must fail because rowOf would silently take the earlier row.
  for (int mes = 0; mes < kMessageFilterNum; ++mes) {
    int rows = 0;
    for (const Row& row : kRows) rows += inRanges(row.messages, row.messageNum, mes) ? 1 : 0;
    if (rows > 1) return false;
  }
  return true;
}
static_assert(rowsAreSound(), "a battle message is in two rows, or a row lies outside the tables");

constexpr MessageFilterTable buildTable(Relation relation) {
  MessageFilterTable t{};
  for (int mes = 0; mes < kMessageFilterNum; ++mes) {
    const int row = rowOf(mes);
    t[mes] = row < 0 ? 0 : kRows[row].entry[relation];
  }
  return t;
}

constexpr std::array<u8, kMessageFilterNum> buildPop() {
  std::array<u8, kMessageFilterNum> t{};
  for (int mes = 0; mes < kMessageFilterNum; ++mes) {
    const int row = rowOf(mes);
    if (row < 0) continue;
    const Row& r = kRows[row];
    t[mes] = inRanges(r.popNone, r.popNoneNum, mes) ? 0 : r.pop;
  }
  return t;
}

constexpr std::array<s8, kSysMesNum> buildSysMesLevels() {
  std::array<s8, kSysMesNum> t{};
  // The default must be filled in first, as the lines below overwrite single entries. At a filter
  // level of 2, messages 89 to 91 are dropped while 7 and 8 still pass.
  for (s8& level : t) level = 3;
  t[7] = t[8] = 2;
  t[89] = 0;
  t[90] = t[91] = 1;
  for (int i = 118; i <= 121; ++i) t[i] = 2;
  return t;
}

}  // namespace

// The extern declarations in the header give these constexpr tables external linkage; without them
// each would be private to this source file.
constexpr MessageFilterTable MessageFilterType = buildTable(kCasPlayer);
constexpr MessageFilterTable MessageFilterType2 = buildTable(kTarPlayer);
constexpr MessageFilterTable MessageFilterType3 = buildTable(kCasParty);
constexpr MessageFilterTable MessageFilterType4 = buildTable(kTarParty);
constexpr MessageFilterTable MessageFilterType5 = buildTable(kCasAlliance);
constexpr MessageFilterTable MessageFilterType6 = buildTable(kTarAlliance);
constexpr MessageFilterTable MessageFilterType7 = buildTable(kOther);
constexpr std::array<u8, kMessageFilterNum> MessagePopType = buildPop();
constexpr std::array<s8, kSysMesNum> sysmes_mask_level = buildSysMesLevels();

namespace {

// A character's buffer, or null when the client has none (an index outside the table too).
VmAtelBuff* BuffOf(const CHAR_ID* id) {
  return id ? AtelBuffAt(id->GuideNo) : nullptr;
}

// Whether a member of the group `kind` (party or alliance) has the unique number `unique`,
// which is not the player's own.
bool InGroup(int kind, u32 unique, u32 own) {
  // The player is ruled out before the walk, so the player's own entry in the group list never
  // counts as a match.
  if (unique == own) return false;
  for (const GC_GROUP_MEMBER* m = gcGroupLookStart(kind); m; m = gcGroupLookNext())
    if (m->UniequeNo == unique) return true;
  return false;
}

// The first match wins, so the order is the priority. A player acting on themselves gets the
// target table, and a party member acting on another party member gets the caster's party table.
// The first test also guarantees that cas and tar are non-null for the tests after it.
const MessageFilterTable& ChooseTable(const CHAR_ID* cas, const CHAR_ID* tar) {
  if (!BuffOf(cas) || !BuffOf(tar)) return MessageFilterType7;
  if (tar->GuideNo == LoginActIndex) return MessageFilterType2;
  if (cas->GuideNo == LoginActIndex) return MessageFilterType;
  const VmAtelBuff* player = AtelBuffAt(LoginActIndex);
  // Without the player's buffer the zone connection's own number stands for it.
  const CHAR_ID* zoneOwn = gcZoneCharID();
  const u32 own = player ? player->id.UniqueNo : (zoneOwn ? zoneOwn->UniqueNo : 0);
  // 0 stands for no pet, hence the pet != 0 tests below; without them a character with GuideNo 0
  // would match.
  const u32 pet = player ? player->PetIndex : 0;
  if (pet != 0 && pet == cas->GuideNo) return MessageFilterType3;
  if (InGroup(kGcGroupParty, cas->UniqueNo, own)) return MessageFilterType3;
  if (pet != 0 && pet == tar->GuideNo) return MessageFilterType4;
  if (InGroup(kGcGroupParty, tar->UniqueNo, own)) return MessageFilterType4;
  if (InGroup(kGcGroupAlliance, cas->UniqueNo, own)) return MessageFilterType5;
  if (InGroup(kGcGroupAlliance, tar->UniqueNo, own)) return MessageFilterType6;
  return MessageFilterType7;
}

}  // namespace

// *retvalue is cleared before any early return, so a caller never reads a stale kind.
char MessageFilter(CHAR_ID* cas, CHAR_ID* tar, u16 mesnum, char mode, u8* retvalue) {
  if (retvalue) *retvalue = 0;
  SAVE_CONF* conf = nullptr;
  if (!gcConfGet(&conf) || !conf) return 1;
  // Numbers past the tables read entry 0 (no entry, no pop-up).
  const int mes = mesnum < kMessageFilterNum ? mesnum : 0;
  if (conf->MassageFilter() & ChooseTable(cas, tar)[mes]) return 1;
  const int display = GetConfig(NU_CONFIG_DAMAGEDISPLAY);
  const u8 pop = MessagePopType[mes];
  // Written before the display tests, so the kind is reported even when this output is hidden:
  // message 1 in log mode with display 2 returns 1 but still gives kind 1.
  if (retvalue) *retvalue = pop;
  // A message without a pop-up can only appear in the log, and the display setting does not affect
  // it.
  if (pop == 0) return mode != kMessageFilterLog ? 1 : 0;
  if (mode == kMessageFilterPop && display == 0) return 1;
  if (mode == kMessageFilterLog && display == 2) return 1;
  return 0;
}

bool IsCompass() {
  if (!RecvKingCounterFlag || !pGlobalNowZone) return false;
  const u16 map = pGlobalNowZone->MapNumber;
  // Map 222 lies between the excluded numbers and passes.
  return !(map == 220 || map == 221 || (map >= 223 && map <= 228));
}
