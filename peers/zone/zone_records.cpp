/*
 * Maps text names and values to the bytes of zone records. A caller gets a field table from
 * recordDef or from one of the accessors such as loginFields, looks a name up with findField, and
 * lets setField parse the value and write it into the record, marking the written bits in an
 * optional mask. finishRecord comes last, because text at a record's end can still change the
 * length that it writes into the head. packBattle goes another way: it packs its values bit by bit
 * and finishes the record itself. The tables are constant once built and are shared by all
 * callers.
 */
#include "peers/zone/zone_records.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <deque>

#include "console/bytes/bytes.h"

namespace peers::zone {

namespace {

using T = FieldType;

// The offset is the byte where the whole 32-bit word starts, not the byte the bits fall in; the
// shift counts from the word's lowest bit. So "YellFlag" at 32 with shift 13 is bit 5 of byte 33.
// Shift plus width must stay within 32. The last member, the count, is 0 because the width gives
// the range.
FieldDef bits(const char* name, u16 offset, u8 shift, u8 width) { return {name, offset, T::bits32, shift, width, 0}; }
// The same within a 16-bit word. setField then needs, loads and stores two bytes, so this form
// also fits where fewer than four bytes are left in the record, and shift plus width must stay
// within 16.
FieldDef bits16(const char* name, u16 offset, u8 shift, u8 width) { return {name, offset, T::bits16, shift, width, 0}; }

// GP_SERV_POS_HEAD at byte 4 of the log-in and character records.
std::vector<FieldDef> makePosHead() {
  // Four words are split into bits. The word at 24 is full (13+1+1+1+1+15 = 32), as is the one at
  // 32; the word at 36 has a colour byte in each of its low three bytes and flags in the top one;
  // of the word at 40 just the low eight bits have names. The head ends at byte 48, where the
  // records' own fields begin.
  return {
      {"UniqueNo", 4, T::u32},
      {"ActIndex", 8, T::u16},
      {"SendFlg", 10, T::u8},
      {"dir", 11, T::u8},
      {"x", 12, T::f32},
      {"y", 16, T::f32},
      {"z", 20, T::f32},
      bits("MovTime", 24, 0, 13),
      bits("RunMode", 24, 13, 1),
      bits("TargetMode", 24, 14, 1),
      bits("GroundFlag", 24, 15, 1),
      bits("KingFlag", 24, 16, 1),
      bits("facetarget", 24, 17, 15),
      {"Speed", 28, T::u8},
      {"SpeedBase", 29, T::u8},
      {"HpMax", 30, T::u8},
      {"server_status", 31, T::u8},
      bits("MonsterFlag", 32, 0, 1),
      bits("HideFlag", 32, 1, 1),
      bits("SleepFlag", 32, 2, 1),
      bits("MonStat", 32, 3, 2),
      bits("Ploover_Index", 32, 5, 3),
      bits("CliPosInitFlag", 32, 8, 1),
      bits("GraphSize", 32, 9, 2),
      bits("LfgFlag", 32, 11, 1),
      bits("AnonymousFlag", 32, 12, 1),
      bits("YellFlag", 32, 13, 1),
      bits("AwayFlag", 32, 14, 1),
      bits("Gender", 32, 15, 1),
      bits("OrbileaneFlag", 32, 16, 1),
      bits("ChimelinkFlag", 32, 17, 1),
      bits("LinkDeadFlag", 32, 18, 1),
      bits("TargetOffFlag", 32, 19, 1),
      bits("TalkUcoffFlag", 32, 20, 1),
      bits("PartyLeaderFlg", 32, 21, 1),
      bits("AllianceLeaderFlg", 32, 22, 1),
      bits("DebugClientFlg", 32, 23, 1),
      bits("GmLevel", 32, 24, 3),
      bits("Hackmove", 32, 27, 1),
      bits("GMInvisFlag", 32, 28, 1),
      bits("InvisFlag", 32, 29, 1),
      bits("TurnFlag", 32, 30, 1),
      bits("BazaarFlag", 32, 31, 1),
      bits("r", 36, 0, 8),
      bits("g", 36, 8, 8),
      bits("b", 36, 16, 8),
      bits("PvPFlag", 36, 24, 1),
      bits("ShadowFlag", 36, 25, 1),
      bits("ShipStartMode", 36, 26, 1),
      bits("CharmFlag", 36, 27, 1),
      bits("GmIconFlag", 36, 28, 1),
      bits("NamedFlag", 36, 29, 1),
      bits("SingleFlag", 36, 30, 1),
      bits("AutoPartyFlag", 36, 31, 1),
      bits("PetMode", 40, 0, 2),
      bits("PetNewFlag", 40, 2, 1),
      bits("PetKillFlag", 40, 3, 1),
      bits("MotStopFlag", 40, 4, 1),
      bits("CliPriorityFlag", 40, 5, 1),
      bits("NpcPetFlag", 40, 6, 1),
      bits("OcclusionoffFlag", 40, 7, 1),
      {"BtTargetID", 44, T::u32},
  };
}

// The offsets in own count from the start of the record, not from the end of the head, so nothing
// is shifted here. The head's fields come first, and as findField takes the first match, a name
// repeated in own would find the head's field.
std::vector<FieldDef> withPosHead(std::vector<FieldDef> own) {
  std::vector<FieldDef> all = makePosHead();
  all.insert(all.end(), own.begin(), own.end());
  return all;
}

// GP_SERV_LOGIN after the position header (the certificate at 148 is the peer's own).
std::vector<FieldDef> makeLogin() {
  // The offsets run on without a gap up to the name, which ends at 132 + 16 = 148, and go on at
  // 156. Radoze and ConfData are raw bytes given as hexadecimal digits, two a byte: 136 digits for
  // the 68 bytes and 24 for the 12. The last field ends at 260. The name has width 0, so setField
  // keeps its 16th byte for the zero.
  return withPosHead({
      {"ZoneNo", 48, T::u32},
      {"ntTime", 52, T::u32},
      {"ntTimeSec", 56, T::u32},
      {"GameTime", 60, T::u32},
      {"EventNo", 64, T::u16},
      {"MapNumber", 66, T::u16},
      {"GrapIDTbl", 68, T::u16list, 0, 0, 9},
      {"MusicNum", 86, T::u16list, 0, 0, 5},
      {"SubMapNumber", 96, T::u16},
      {"EventNum", 98, T::u16},
      {"EventPara", 100, T::u16},
      {"EventMode", 102, T::u16},
      {"WeatherNumber", 104, T::u16},
      {"WeatherNumber2", 106, T::u16},
      {"WeatherTime", 108, T::u32},
      {"WeatherTime2", 112, T::u32},
      {"WeatherOffsetTime", 116, T::u16},
      {"WeatherOffsetTime2", 118, T::u16},
      {"ShipStart", 120, T::u32},
      {"ShipEnd", 124, T::u32},
      {"LoginState", 128, T::u32},
      {"name", 132, T::text, 0, 0, 16},
      {"Ver", 156, T::u32},
      {"PlayTime", 160, T::u32},
      {"DeadCounter", 164, T::s32},
      {"MyRoomFlag", 168, T::u8},
      {"WGMLevel", 169, T::u8},
      {"MyroomMapNumber", 170, T::u16},
      {"SendCount", 172, T::u16},
      {"MyRoomExitBit", 174, T::u8},
      {"PufZoneFlag", 175, T::u8},
      {"Radoze", 176, T::hex, 0, 0, 68},
      {"ConfData", 244, T::hex, 0, 0, 12},
      {"UpperNetworkMark", 256, T::u16},
      {"LowerNetworkMark", 258, T::u16},
  });
}

// CHAR_PC: IP and Port are not read by the client; the name at 72 ends the record.
std::vector<FieldDef> makeCharPc() {
  // The nine model numbers take 18 bytes from 54 and so end exactly at 72, where the name starts.
  // The name is a tail: setField lengthens the record to fit it, up to 15 bytes and a zero.
  return withPosHead({
      {"IP", 48, T::u32},
      {"Port", 52, T::u16},
      {"GrapIDTbl", 54, T::u16list, 0, 0, 9},
      {"name", 72, T::tail, 0, 0, 16},
  });
}

// CHAR_NPC and its layouts by sub-kind: 0 the model number and a name, 1 a model table, 2 to
// 4 a door, lift or model with its schedule.
std::vector<FieldDef> makeCharNpc() {
  // These fields overlap, because each sub-kind reads the same bytes in its own way: Grap is the
  // first number of GrapIDTbl, and id, Time, EndTime and name lie over the rest of that table.
  // Whatever is set last wins, so a record should get just the fields of its own sub-kind. SubKind
  // and Status share one word without disturbing each other: SubKind 1 and Status 2 give 1 + (2 <<
  // 3) = 17.
  return withPosHead({
      bits16("SubKind", 48, 0, 3),
      bits16("Status", 48, 3, 13),
      {"Grap", 50, T::u16},
      {"GrapIDTbl", 50, T::u16list, 0, 0, 9},
      {"id", 52, T::u32},
      {"Time", 56, T::u32},
      {"EndTime", 60, T::u16},
      {"name", 52, T::tail, 0, 0, 16},
  });
}

// A table carries no length or end mark; kRecords passes its count beside the pointer. Bytes that
// no field names, here 14 and 15 of the 16, cannot be reached through setField.
const FieldDef kSystemMes[] = {{"para", 4, T::u32}, {"para2", 8, T::u32}, {"Number", 12, T::u16}};
const FieldDef kTalkNum[] = {
    {"UniqueNo", 4, T::u32}, {"ActIndex", 8, T::u16}, {"MesNum", 10, T::u16}, {"Type", 12, T::u8}};
// For a tail the count is the most bytes it may take, its zero included. Here 13 + 247 = 260, the
// same limit packBattle keeps as kMaxRecord, and the tails of tell, talk, chat, switchstart and
// switchproc are sized by the same sum. A tail's offset or count should be changed together with
// the other.
const FieldDef kMessage[] = {{"UniqueNo", 4, T::u32},
                             {"ActIndex", 8, T::u16},
                             {"MesNo", 10, T::u16},
                             {"Attr", 12, T::u8},
                             {"Data", 13, T::tail, 0, 0, 247}};
const FieldDef kWeather[] = {
    {"StartTime", 4, T::u32}, {"WeatherNumber", 8, T::u16}, {"WeatherOffsetTime", 10, T::u16}};
const FieldDef kMusic[] = {{"Slot", 4, T::u16}, {"MusicNum", 6, T::u16}};
const FieldDef kEvent[] = {{"UniqueNo", 4, T::u32},
                           {"ActIndex", 8, T::u16},
                           {"EventNum", 10, T::u16},
                           {"EventPara", 12, T::u16},
                           {"Mode", 14, T::u16}};
// EVENTSTR: EVENT's fields and four strings of 16 bytes (a string may fill its 16).
const FieldDef kEventStr[] = {{"UniqueNo", 4, T::u32},
                              {"ActIndex", 8, T::u16},
                              {"EventNum", 10, T::u16},
                              {"EventPara", 12, T::u16},
                              {"Mode", 14, T::u16},
                              {"String0", 16, T::text, 0, 1, 16},
                              {"String1", 32, T::text, 0, 1, 16},
                              {"String2", 48, T::text, 0, 1, 16},
                              {"String3", 64, T::text, 0, 1, 16}};
// The eight numbers sit between UniqueNo and ActIndex, so the fields after them lie 32 bytes
// further on than in kEvent: ActIndex at 40 instead of 8.
const FieldDef kEventNum[] = {{"UniqueNo", 4, T::u32},
                              {"num", 8, T::s32list, 0, 0, 8},
                              {"ActIndex", 40, T::u16},
                              {"EventNum", 42, T::u16},
                              {"EventPara", 44, T::u16},
                              {"Mode", 46, T::u16}};
const FieldDef kWpos[] = {{"x", 4, T::f32},          {"y", 8, T::f32},          {"z", 12, T::f32},
                          {"UniqueNo", 16, T::u32}, {"ActIndex", 20, T::u16}, {"Mode", 22, T::u8},
                          {"dir", 23, T::u8}};
// Names four bytes of a record that kRecords declares as 28 long; the other bytes keep what the
// record was created with.
const FieldDef kPacketControl[] = {{"PacketCnt", 4, T::u32}};
const FieldDef kRes[] = {{"UniqueNo", 4, T::u32}, {"ActIndex", 8, T::u16}, {"type", 10, T::u16}};
// A u32list takes four bytes a number, so eight numbers fill 4 to 35 and Port follows at 36.
const FieldDef kMission[] = {{"Data", 4, T::u32list, 0, 0, 8}, {"Port", 36, T::u16}};
// Two tables of 16 words, 64 bytes each: the second starts at 4 + 64 = 68 and ends at 132, the
// record's full size.
const FieldDef kScenarioItem[] = {{"GetItemFlag", 4, T::u32list, 0, 0, 16}, {"LookItemFlag", 68, T::u32list, 0, 0, 16}};
// GP_SERV_SERVERSTATUS: the own character's status effects, flags, speed and status.
const FieldDef kServerStatus[] = {{"BufStatus", 4, T::hex, 0, 0, 32},
                                  {"UniqueNo", 36, T::u32},
                                  bits("hideflag", 40, 0, 1),
                                  bits("sleepflag", 40, 1, 1),
                                  bits("GroundFlag", 40, 2, 1),
                                  bits("HpMax", 40, 16, 8),
                                  bits("ChimelinkFlag", 40, 25, 1),
                                  bits("GmLevel", 40, 29, 3),
                                  bits("Speed", 44, 0, 12),
                                  bits("FreezeFlag", 44, 13, 1),
                                  bits("InvisFlag", 44, 15, 1),
                                  bits("SpeedBase", 44, 17, 12),
                                  bits("CharmFlag", 44, 30, 1),
                                  {"server_status", 48, T::u8},
                                  {"r", 49, T::u8},
                                  {"g", 50, T::u8},
                                  {"b", 51, T::u8},
                                  bits("PetIndex", 52, 3, 16)};

// The messages, schedules, battle messages, event data, item-making, digging, assist,
// delivery-box and auction answers and the small notices.
const FieldDef kTell[] = {{"UniqueNo", 4, T::u32}, {"ActIndex", 8, T::u16}, {"Attr", 10, T::u8},
                          {"Str", 12, T::tail, 0, 0, 248}};
const FieldDef kTalk[] = {{"Attr", 4, T::u8}, {"Channel", 5, T::u8}, {"Type", 6, T::u8}, {"Str", 7, T::tail, 0, 0, 253}};
// For a text field the width is no bit count but a switch: 1 lets the value fill the whole count,
// here 16 bytes with no closing zero, and 0 keeps the last byte for the zero.
const FieldDef kTalkNumName[] = {{"UniqueNo", 4, T::u32},
                                 {"ActIndex", 8, T::u16},
                                 {"MesNum", 10, T::u16},
                                 {"Type", 12, T::u8},
                                 {"sName", 16, T::text, 0, 1, 16}};
const FieldDef kTalkNumWork[] = {{"UniqueNo", 4, T::u32},
                                 {"num", 8, T::s32list, 0, 0, 4},
                                 {"ActIndex", 24, T::u16},
                                 {"MesNum", 26, T::u16},
                                 {"Type", 28, T::u8}};
// Type is two bytes wide here, while kTalkNum, kTalkNumName and kTalkNumWork give it one, so the
// tables cannot stand in for each other.
const FieldDef kTalkNumWork2[] = {{"UniqueNo", 4, T::u32}, {"ActIndex", 8, T::u16}, {"MesNum", 10, T::u16},
                                  {"Type", 12, T::u16},    {"num", 16, T::s32},       {"String", 20, T::text, 0, 1, 32}};
const FieldDef kMotionMes[] = {{"CasUniqueNo", 4, T::u32}, {"TarUniqueNo", 8, T::u32}, {"CasActIndex", 12, T::u16},
                               {"TarActIndex", 14, T::u16}, {"MesNum", 16, T::u16},     {"Mode", 18, T::u8},
                               {"type", 19, T::u8}};
// Serves both schedule and mapschedule, so a change here alters both records. The id4 field takes
// four characters as they are written, the first at byte 12, or a number written with 0x.
const FieldDef kSchedulor[] = {{"UniqueNoCas", 4, T::u32},  {"UniqueNoTar", 8, T::u32}, {"id", 12, T::id4},
                               {"ActIndexCas", 16, T::u16}, {"ActIndexTar", 18, T::u16}};
const FieldDef kMagicSchedulor[] = {{"UniqueNoCas", 4, T::u32}, {"UniqueNoTar", 8, T::u32}, {"ActIndexCas", 12, T::u16},
                                    {"ActIndexTar", 14, T::u16}, {"fileNum", 16, T::u16}};
const FieldDef kBattleMessage[] = {{"UniqueNoCas", 4, T::u32},  {"UniqueNoTar", 8, T::u32}, {"data", 12, T::u32},
                                   {"data2", 16, T::u32},       {"ActIndexCas", 20, T::u16}, {"ActIndexTar", 22, T::u16},
                                   {"MessageNum", 24, T::u16},  {"Type", 26, T::u8}};
// The same field names as kBattleMessage, but the two ActIndex fields come before data and data2
// instead of after them. From MessageNum at 24 on, the two layouts agree again.
const FieldDef kBattleMessage2[] = {{"UniqueNoCas", 4, T::u32},  {"UniqueNoTar", 8, T::u32}, {"ActIndexCas", 12, T::u16},
                                    {"ActIndexTar", 14, T::u16}, {"data", 16, T::u32},       {"data2", 20, T::u32},
                                    {"MessageNum", 24, T::u16},  {"Type", 26, T::u8}};
const FieldDef kEventMes[] = {{"UniqueNo", 4, T::u32}, {"ActIndex", 8, T::u16}, {"Number", 10, T::u16}};
const FieldDef kUcOff[] = {{"Mode", 4, T::u32}};
const FieldDef kPendingNum[] = {{"num", 4, T::s32list, 0, 0, 8}};
const FieldDef kRecipe[] = {{"productitem", 4, T::u16},  {"need_skill_1", 6, T::u16}, {"need_skill_2", 8, T::u16},
                            {"need_skill_3", 10, T::u16}, {"need_item", 12, T::u16},   {"itemnum", 16, T::u16list, 0, 0, 8},
                            {"itemcount", 32, T::u16list, 0, 0, 8}};
const FieldDef kFriendPass[] = {{"leftNum", 4, T::s32},
                                {"leftDays", 8, T::s32},
                                {"passPop", 12, T::s32},
                                {"String", 16, T::text, 0, 1, 16},
                                {"Type", 32, T::u8}};
const FieldDef kEffect[] = {{"UniqueNo", 4, T::u32}, {"ActIndex", 8, T::u16}, {"effectnum", 10, T::s16},
                            {"type", 12, T::u8},     {"status", 13, T::u8}};
const FieldDef kDig[] = {{"TarUniqueNo", 4, T::u32}, {"TarActIndex", 8, T::u16}};
const FieldDef kAssist[] = {{"UniqueNo", 4, T::u32}, {"AssistNo", 8, T::u32}, {"ActIndex", 12, T::u16}};
// State spans bytes 20 to 59 as one run of 80 hexadecimal digits. It must be given whole, since
// setField refuses a hex value of any other length.
const FieldDef kPbxResult[] = {{"Command", 4, T::u8},    {"BoxNo", 5, T::u8},      {"PostWorkNo", 6, T::u8},
                               {"ItemWorkNo", 7, T::u8}, {"ItemStacks", 8, T::s32}, {"Result", 12, T::u8},
                               {"ResParam1", 13, T::u8}, {"ResParam2", 14, T::u8},  {"ResParam3", 15, T::u8},
                               {"Represent", 16, T::u32},   {"State", 20, T::hex, 0, 0, 40}};
const FieldDef kAuc[] = {{"Command", 4, T::u8},      {"AucWorkIndex", 5, T::u8},     {"Result", 6, T::u8},
                         {"ResultStatus", 7, T::u8}, {"Param", 8, T::hex, 0, 0, 12}, {"Parcel", 20, T::hex, 0, 0, 40}};
// A delivery arriving for the character (`postarrive`): the slot state's receive side as the
// peer's answers will carry it, at its offsets in GP_SERV_PBX_RESULT; the peer keeps it.
const FieldDef kPostArrive[] = {{"From", 20, T::text, 0, 0, 16},     {"RequestID", 36, T::u32},
                                {"RequestTime", 40, T::u32},         {"OpponentPBoxNo", 44, T::s32},
                                {"ItemNo", 48, T::u16},              {"Kind", 52, T::u32},
                                {"Stack", 56, T::u32}};
const FieldDef kDebugPrint[] = {{"data", 4, T::s32}, {"port", 8, T::u8}};
const FieldDef kSubMapNum[] = {{"MapNum", 4, T::u32}};
const FieldDef kLogoutInfo[] = {{"Mode", 4, T::u32}};

// The game-state records. Items: capacities, a slot's count, its item, its attributes, the
// tables being changed.
const FieldDef kItemMax[] = {{"ItemNum", 4, T::u8list, 0, 0, 3}};
const FieldDef kItemNum[] = {
    {"ItemNum", 4, T::u32}, {"Category", 8, T::u8}, {"ItemIndex", 9, T::u8}, {"LockFlg", 10, T::u8}};
const FieldDef kItemList[] = {{"ItemNum", 4, T::u32},    {"ItemNo", 8, T::u16}, {"Category", 10, T::u8},
                              {"ItemIndex", 11, T::u8}, {"LockFlg", 12, T::u8}};
// Attr starts at the odd offset 17 and its 24 bytes end before 41. Hex fields are stored byte by
// byte, so their place needs no alignment.
const FieldDef kItemAttr[] = {{"ItemNum", 4, T::u32},   {"Price", 8, T::u32},     {"ItemNo", 12, T::u16},
                              {"Category", 14, T::u8},  {"ItemIndex", 15, T::u8}, {"LockFlg", 16, T::u8},
                              {"Attr", 17, T::hex, 0, 0, 24}};
const FieldDef kItemSame[] = {{"State", 4, T::u8}};
// The configuration block as the log-in record carries it, and the level the client does not read.
const FieldDef kConfig[] = {{"ConfData", 4, T::hex, 0, 0, 12}, {"GmLevel", 16, T::u8}};
// A chat line: the sender's name may fill its 15 bytes; the text ends the record.
const FieldDef kChat[] = {{"Attr", 4, T::u8},
                          {"sName", 5, T::text, 0, 1, 15},
                          {"Kind", 20, T::u8},
                          {"Mes", 21, T::tail, 0, 0, 239}};
// A vote's start and its progress; the proposer's name may fill its 15 bytes.
const FieldDef kSwitchStart[] = {{"UniqueNo", 4, T::u32},          {"AllNum", 8, T::u32}, {"ActIndex", 12, T::u16},
                                 {"sName", 14, T::text, 0, 1, 15}, {"Kind", 29, T::u8},   {"Str", 30, T::tail, 0, 0, 230}};
// The proposer's name takes bytes 29 to 43 and the text starts right after it at 44. A name of the
// full 15 bytes therefore has no zero between itself and the text.
const FieldDef kSwitchProc[] = {{"AllNum", 4, T::u32},
                                {"VoteNumTbl", 8, T::u16list, 0, 0, 9},
                                {"Kind", 26, T::u8},
                                {"State", 27, T::u8},
                                {"QuestionNum", 28, T::u8},
                                {"sPropName", 29, T::text, 0, 1, 15},
                                {"Str", 44, T::tail, 0, 0, 216}};
// A group member's list record (221, and 226 the same layout): GAttr whole or by its bits.
const FieldDef kGroupList[] = {{"UniqueNo", 4, T::u32},
                               {"Hp", 8, T::s32},
                               {"Mp", 12, T::s32},
                               {"Tp", 16, T::s32},
                               {"GAttr", 20, T::u32},
                               bits("PartyNo", 20, 0, 2),
                               bits("PartyLeaderFlg", 20, 2, 1),
                               bits("AllianceLeaderFlg", 20, 3, 1),
                               bits("PartyRFlg", 20, 4, 1),
                               bits("AllianceRFlg", 20, 5, 1),
                               bits("MasterComFlg", 20, 6, 1),
                               bits("SubMasterComFlg", 20, 7, 1),
                               {"ActIndex", 24, T::u16},
                               {"Kind", 28, T::u8},
                               {"HpMax", 29, T::u8},
                               {"MpMax", 30, T::u8},
                               {"ZoneNo", 31, T::u8},
                               {"Name", 32, T::tail, 0, 0, 16}};

// The GM records: a GM's message (its text read for the record less 6 bytes) and a GM command
// (less 12); the server's preference segment.
const FieldDef kGm[] = {{"Mes", 4, T::tail, 0, 0, 255}};
// Both texts of the GM records are tails, so the sizes in kRecords, 4 and 8, are just the bytes in
// front of the text.
const FieldDef kGmCommand[] = {{"GMUniqueNo", 4, T::u32}, {"Mes", 8, T::tail, 0, 0, 249}};
const FieldDef kPreference[] = {{"ContentLen", 4, T::s32},
                                {"SegmentIndex", 8, T::s32},
                                {"PreferenceData", 12, T::hex, 0, 0, 50},
                                {"SendDone", 62, T::u8}};

// Field names made at start-up (an entry's number after its field's); they stay for good.
const char* madeName(const std::string& n) {
  // A FieldDef holds a bare character pointer, so the text needs an owner that outlives every
  // table. A deque does not move its elements when it grows at the end; in a vector, growth would
  // move the strings, and pointers to short ones kept inside the string object would dangle.
  static std::deque<std::string> names;
  names.push_back(n);
  return names.back().c_str();
}

// The group table: Kind, then 20 entries of 8 bytes, each field named with its entry (UniqueNo0
// ... UniqueNo19).
std::vector<FieldDef> makeGroupTbl() {
  std::vector<FieldDef> f = {{"Kind", 4, T::u8}};
  for (int i = 0; i < kGroupTblEntries; ++i) {
    // Entry 0 starts at 8 and entry 19 at 8 + 8 * 19 = 160, so the table ends at 168, the size
    // kRecords gives. The entry size of 8, the count of entries and that record size have to
    // change together.
    const u16 at = static_cast<u16>(8 + 8 * i);
    const std::string n = std::to_string(i);
    f.push_back({madeName("UniqueNo" + n), at, T::u32});
    f.push_back({madeName("ActIndex" + n), static_cast<u16>(at + 4), T::u16});
    // The entry's attribute bits and its zone share the 16-bit word at its byte 6. The seven
    // attributes fill the low byte, as they do in GAttr of kGroupList, and ZoneNo with shift 8 is
    // the whole upper byte.
    static const struct {
      const char* name;
      u8 shift, width;
    } kBits[] = {{"PartyNo", 0, 2},      {"PartyLeaderFlg", 2, 1}, {"AllianceLeaderFlg", 3, 1}, {"PartyRFlg", 4, 1},
                 {"AllianceRFlg", 5, 1}, {"MasterComFlg", 6, 1},   {"SubMasterComFlg", 7, 1},   {"ZoneNo", 8, 8}};
    // Each name must go through madeName, because b.name + n is a temporary string that is gone
    // once the push_back is done.
    for (const auto& b : kBits) f.push_back(bits16(madeName(b.name + n), static_cast<u16>(at + 6), b.shift, b.width));
  }
  return f;
}

// The black list: 12 entries of 20 bytes (ID0, Name0 ... ID11, Name11; a name of at most 15
// bytes), the first and last record bits and the count.
std::vector<FieldDef> makeBlackList() {
  std::vector<FieldDef> f;
  for (int i = 0; i < kBlackListEntries; ++i) {
    // Twelve entries of 20 bytes (4 for the ID, 16 for the name) fill 4 to 243, the last starting
    // at 4 + 20 * 11 = 224. Stat and Num at 244 and 245 are fixed numbers below, so they do not
    // follow a change in the number of entries.
    const u16 at = static_cast<u16>(4 + 20 * i);
    f.push_back({madeName("ID" + std::to_string(i)), at, T::u32});
    f.push_back({madeName("Name" + std::to_string(i)), static_cast<u16>(at + 4), T::text, 0, 0, 16});
  }
  f.push_back({"Stat", 244, T::u8});
  // First and Last are the two lowest bits of Stat, so both set give Stat 3, and setting Stat
  // afterwards replaces them. Their 16-bit word also takes in Num at 245, which keeps its value
  // because setField changes just the bits of the field.
  f.push_back(bits16("First", 244, 0, 1));
  f.push_back(bits16("Last", 244, 1, 1));
  f.push_back({"Num", 245, T::u8});
  return f;
}

// Both tables have to stay above kRecords. Objects of one source file are built in the order of
// their definitions, and kRecords copies the data pointer and the size of these vectors; placed
// before them, it would take both from vectors not yet built. They must not be changed later
// either, as growth would leave that pointer dangling.
const std::vector<FieldDef> kGroupTbl = makeGroupTbl();
const std::vector<FieldDef> kBlackList = makeBlackList();

// The private room's answers: a result; the diary; the jobs' levels.
const FieldDef kMyroomResult[] = {{"Result", 4, T::u8}};
// Two lists of ten 16-bit numbers, 20 bytes each: Rare fills 12 to 31 and Event 32 to 51, up to
// the record's end at 52.
const FieldDef kMyroomDiary[] = {{"KillCount", 4, T::u32},
                                 {"DeadCount", 8, T::u32},
                                 {"Rare", 12, T::u16list, 0, 0, 10},
                                 {"Event", 32, T::u16list, 0, 0, 10}};
const FieldDef kMyroomPlace[] = {
    {"job_lev", 4, T::u8list, 0, 0, 16}, {"curjob", 20, T::u8list, 0, 0, 2}, {"second", 22, T::u8}};

// The shops' and the synthesis answers: the shop's opening, a sell price, a purchase's answer;
// the guild shop's trade answers and its opening; the answer to the own synthesis and another
// character's result (the synthesizer's name may fill its 16 bytes).
const FieldDef kShopOpen[] = {{"ShopListNum", 4, T::u16}};
const FieldDef kShopSell[] = {{"Price", 4, T::u32}, {"PropertyItemIndex", 8, T::u8}};
const FieldDef kShopBuy[] = {{"ShopItemIndex", 4, T::u16}, {"BuyState", 6, T::u8}};
// Shared by guildbuy and guildsell, which differ just in their record number.
const FieldDef kGuildTrade[] = {{"ItemNo", 4, T::u16}, {"Count", 6, T::u8}, {"Trade", 7, T::u8}};
const FieldDef kGuildOpen[] = {{"Stat", 4, T::u32}, {"Time", 8, T::u32}};
const FieldDef kCombineAns[] = {{"Result", 4, T::u8},  {"Grade", 5, T::u8},
                                {"Count", 6, T::u8},   {"ItemNo", 8, T::u16},
                                {"BreakNo", 10, T::u16list, 0, 0, 8}, {"UpKind", 26, T::u8list, 0, 0, 4},
                                {"UpLevel", 30, T::u8list, 0, 0, 4}};
// The same start as kCombineAns up to the end of BreakNo at 26. After it UniqueNo has two bytes
// here, so setField refuses a value above 65535, where the four-byte UniqueNo of the other tables
// would take it.
const FieldDef kCombineInf[] = {{"Result", 4, T::u8},      {"Grade", 5, T::u8},
                                {"Count", 6, T::u8},       {"ItemNo", 8, T::u16},
                                {"BreakNo", 10, T::u16list, 0, 0, 8}, {"UniqueNo", 26, T::u16},
                                {"ActIndex", 28, T::u16},  {"name", 30, T::text, 0, 1, 16}};
// The trade with a second character: its request, the answers, its offer by trade slot and the
// acknowledgement of the player's; the loot pool's entries and draw results.
const FieldDef kTradeReq[] = {{"UniqueNo", 4, T::u32}, {"ActIndex", 8, T::u16}};
const FieldDef kTradeRes[] = {{"UniqueNo", 4, T::u32}, {"Kind", 8, T::u32}, {"ActIndex", 12, T::u16}};
const FieldDef kTradeList[] = {{"ItemNum", 4, T::u32},          {"TradeCounter", 8, T::u16},
                               {"ItemNo", 10, T::u16},          {"ItemFreeSpaceNum", 12, T::u8},
                               {"TradeIndex", 13, T::u8},       {"Attr", 14, T::hex, 0, 0, 24}};
const FieldDef kTradeMyList[] = {
    {"ItemNum", 4, T::u32}, {"ItemNo", 8, T::u16}, {"TradeIndex", 10, T::u8}, {"ItemIndex", 11, T::u8}};
// The bytes 22 and 23 have no name; StartTime goes on at the next multiple of four.
const FieldDef kTrophyList[] = {{"TrophyItemNum", 4, T::u32},   {"TargetUniqueNo", 8, T::u32},
                                {"Gold", 12, T::u16},           {"Exp", 14, T::u16},
                                {"TrophyItemNo", 16, T::u16},   {"TargetActIndex", 18, T::u16},
                                {"TrophyItemIndex", 20, T::u8}, {"Entry", 21, T::u8},
                                {"StartTime", 24, T::u32}};
// EntryActIndex and EntryFlg share one 16-bit word, the flag in its top bit: index 300 with the
// flag set is 300 + 32768 = 33068. The two points are s16 and take negative values.
const FieldDef kTrophySolution[] = {{"LootUniqueNo", 4, T::u32},    {"EntryUniqueNo", 8, T::u32},
                                    {"LootActIndex", 12, T::u16},   {"LootPoint", 14, T::s16},
                                    bits16("EntryActIndex", 16, 0, 15), bits16("EntryFlg", 16, 15, 1),
                                    {"EntryPoint", 18, T::s16},     {"TrophyItemIndex", 20, T::u8},
                                    {"JudgeFlg", 21, T::u8},        {"sLootName", 22, T::text, 0, 1, 16}};

// Equipment and inspection: a slot's inventory slot; the inspection's three forms (one item,
// the option data, a list of up to eight items ending at an item number 0) after their common
// head; the inspected character's title message. The ability and spell tables.
const FieldDef kEquipList[] = {{"PropertyItemIndex", 4, T::u8}, {"EquipKind", 5, T::u8}};
const FieldDef kInspectItem[] = {{"UniqNo", 4, T::u32},   {"ActIndex", 8, T::u16}, {"OptionFlag", 10, T::u16},
                                 {"ItemNo", 12, T::u16}, {"EquipKind", 14, T::u8}};
// The four comlink colours are four bits each in one word, the first in the lowest bits: R 15 and
// G 1 give 0x1F. The name may use all of its 15 bytes, from 20 to 34, and the first level follows
// directly at 35.
const FieldDef kInspectOption[] = {{"UniqNo", 4, T::u32},
                                   {"ActIndex", 8, T::u16},
                                   {"OptionFlag", 10, T::u16},
                                   {"comlinkItemNo", 14, T::u16},
                                   bits16("comlinkR", 16, 0, 4),
                                   bits16("comlinkG", 16, 4, 4),
                                   bits16("comlinkB", 16, 8, 4),
                                   bits16("comlinkA", 16, 12, 4),
                                   {"job", 18, T::u8list, 0, 0, 2},
                                   {"comlinkName", 20, T::text, 0, 1, 15},
                                   {"lvl", 35, T::u8list, 0, 0, 2}};
// The item numbers and the equipment kinds are two parallel lists, so place i of one belongs to
// place i of the other. A shorter value leaves the further places as they were.
const FieldDef kInspectList[] = {{"UniqNo", 4, T::u32},
                                 {"ActIndex", 8, T::u16},
                                 {"OptionFlag", 10, T::u16},
                                 {"ItemNo", 12, T::u16list, 0, 0, 8},
                                 {"EquipKind", 28, T::u8list, 0, 0, 8}};
// The text takes bytes 4 to 126, and the two flags sit in the 16-bit word at 126, which includes
// the text's last byte. Their shifts of 8 and 9 put them in byte 127, so setting a flag keeps the
// text and setting the text keeps the flags, in either order.
const FieldDef kInspectMessage[] = {{"sInspectMessage", 4, T::text, 0, 1, 123},
                                    bits16("BazaarFlag", 126, 8, 1),  // bits 0 and 1 of byte 127
                                    bits16("MyFlag", 126, 9, 1),
                                    {"sName", 128, T::text, 0, 1, 16},
                                    {"DesignationNo", 144, T::u32}};
// The three tables of this kind are given as plain bytes separated by commas, 20, 96 and 64 of
// them, and not as single bits.
const FieldDef kFeatData[] = {{"FeatDataTbl", 4, T::u8list, 0, 0, 20}};
const FieldDef kCommandData[] = {{"CommandDataTbl", 4, T::u8list, 0, 0, 96}};
const FieldDef kMagicData[] = {{"MagicDataTbl", 4, T::u8list, 0, 0, 64}};
// The three inspection forms share record number 201, and OptionFlag at byte 10 tells them apart:
// this function writes 1 for the option data, the next one 2 for the list. inspectitem has no such
// function and keeps the value the record starts with.
void inspectOptionDefaults(std::vector<u8>& rec) { le::store16(rec.data() + 10, 1); }
void inspectListDefaults(std::vector<u8>& rec) { le::store16(rec.data() + 10, 2); }

// The bazaar's records, the map group's answer and the tracking records (names may fill their
// 16 bytes, for the client's bounds).
const FieldDef kBazaarList[] = {{"Price", 4, T::u32},    {"ItemNum", 8, T::u32},   {"TaxRate", 12, T::u16},
                                {"ItemNo", 14, T::u16},  {"ItemIndex", 16, T::u8}, {"Attr", 17, T::hex, 0, 0, 24}};
const FieldDef kBazaarBuy[] = {{"State", 4, T::u32}, {"sName", 8, T::text, 0, 1, 16}};
const FieldDef kBazaarClose[] = {{"sName", 4, T::text, 0, 1, 16}};
const FieldDef kBazaarShopping[] = {{"UniqueNo", 4, T::u32},  {"State", 8, T::u32}, {"HideLevel", 12, T::u8},
                                    {"ActIndex", 14, T::u16}, {"sName", 16, T::text, 0, 1, 16}};
const FieldDef kBazaarSell[] = {{"UniqueNo", 4, T::u32},        {"ItemNum", 8, T::u32},
                                {"ActIndex", 12, T::u16},       {"BazaarActIndex", 14, T::u16},
                                {"sName", 16, T::text, 0, 1, 16}, {"ItemIndex", 32, T::u8}};
const FieldDef kBazaarSale[] = {{"ItemNum", 4, T::u32}, {"ItemNo", 8, T::u16}, {"sName", 10, T::text, 0, 1, 16}};
// The zone is a signed 16-bit number, so negative values pass. It is followed by two unnamed
// bytes, which put the coordinates on a multiple of four.
const FieldDef kMapGroup[] = {
    {"uniqueID", 4, T::u32}, {"zone", 8, T::s16}, {"x", 12, T::f32}, {"y", 16, T::f32}, {"z", 20, T::f32}};
// One 32-bit word holds the index (16 bits), the level (8) and the type (3, so 0 to 7). Index 5,
// level 10 and type 1 give 5 + (10 << 16) + (1 << 24) = 0x010A0005.
const FieldDef kTrackingList[] = {bits("ActIndex", 4, 0, 16), bits("Level", 4, 16, 8), bits("Type", 4, 24, 3),
                                  {"x", 8, T::s16},           {"z", 10, T::s16},       {"sName", 12, T::text, 0, 1, 16}};
const FieldDef kTrackingPos[] = {
    {"x", 4, T::f32}, {"y", 8, T::f32}, {"z", 12, T::f32}, {"Level", 16, T::u8}, {"State", 20, T::u32}};
const FieldDef kTrackingState[] = {{"State", 4, T::u32}};

// No status effect in any slot, speed 4.0, the log-in record's hit points.
void serverStatusDefaults(std::vector<u8>& rec) {
  std::memset(rec.data() + 4, 0xFF, 32);
  // Puts 100 into HpMax, bits 16 to 23 of the word. The two stores here replace whole words and so
  // clear their flags; the defaults have to be in place before any field of the record is set.
  le::store32(rec.data() + 40, 100u << 16);
  // Speed has its lowest bit at 0 and SpeedBase at 17, so both receive 40: 40 + (40 << 17) =
  // 0x500028.
  le::store32(rec.data() + 44, 40u | 40u << 17);
}

// Each row gives the directive's name, the record number, the size in bytes at the start, the
// field table with its count and, for some rows, a function that fills in defaults. Several
// directives may share a number, as pbx and postarrive do with 75. The size must reach past each
// field of fixed length, or setField refuses that field as beyond the record. Where the last field
// is a tail, the size is the tail's offset, and setField adds the text.
const RecordDef kRecords[] = {
    {"systemmes", 83, 16, kSystemMes, std::size(kSystemMes)},
    {"talknum", 54, 16, kTalkNum, std::size(kTalkNum)},
    {"message", 9, 13, kMessage, std::size(kMessage)},
    {"weather", 87, 12, kWeather, std::size(kWeather)},
    {"music", 95, 8, kMusic, std::size(kMusic)},
    {"event", 50, 16, kEvent, std::size(kEvent)},
    {"eventstr", 51, 80, kEventStr, std::size(kEventStr)},
    {"eventnum", 52, 48, kEventNum, std::size(kEventNum)},
    {"wpos", 91, 24, kWpos, std::size(kWpos)},
    {"packetcontrol", 5, 28, kPacketControl, std::size(kPacketControl)},
    {"res", 249, 12, kRes, std::size(kRes)},
    {"mission", 86, 40, kMission, std::size(kMission)},
    {"scenarioitem", 85, 132, kScenarioItem, std::size(kScenarioItem)},
    {"serverstatus", 55, 56, kServerStatus, std::size(kServerStatus), serverStatusDefaults},
    {"tell", 20, 12, kTell, std::size(kTell)},
    {"talk", 22, 7, kTalk, std::size(kTalk)},
    {"talknumname", 67, 32, kTalkNumName, std::size(kTalkNumName)},
    {"talknumwork", 42, 32, kTalkNumWork, std::size(kTalkNumWork)},
    {"talknumwork2", 39, 52, kTalkNumWork2, std::size(kTalkNumWork2)},
    {"emote", 90, 20, kMotionMes, std::size(kMotionMes)},
    {"schedule", 56, 20, kSchedulor, std::size(kSchedulor)},
    {"mapschedule", 57, 20, kSchedulor, std::size(kSchedulor)},
    {"magicschedule", 58, 20, kMagicSchedulor, std::size(kMagicSchedulor)},
    {"battlemes", 41, 28, kBattleMessage, std::size(kBattleMessage)},
    {"battlemes2", 45, 28, kBattleMessage2, std::size(kBattleMessage2)},
    {"eventmes", 59, 12, kEventMes, std::size(kEventMes)},
    {"ucoff", 82, 8, kUcOff, std::size(kUcOff)},
    {"pendingnum", 92, 36, kPendingNum, std::size(kPendingNum)},
    {"recipe", 49, 48, kRecipe, std::size(kRecipe)},
    {"friendpass", 89, 36, kFriendPass, std::size(kFriendPass)},
    {"effect", 48, 16, kEffect, std::size(kEffect)},
    {"dig", 47, 12, kDig, std::size(kDig)},
    {"assist", 88, 16, kAssist, std::size(kAssist)},
    // 60 bytes: the client takes the delivery box's state behind the answer's own fields.
    {"pbx", 75, 60, kPbxResult, std::size(kPbxResult)},
    {"auc", 76, 60, kAuc, std::size(kAuc)},
    {"postarrive", 75, 60, kPostArrive, std::size(kPostArrive)},
    {"debugprint", 84, 12, kDebugPrint, std::size(kDebugPrint)},
    {"openpufmenu", 46, 4, nullptr, 0},
    {"submapnum", 270, 8, kSubMapNum, std::size(kSubMapNum)},
    {"logoutinfo", 271, 8, kLogoutInfo, std::size(kLogoutInfo)},
    {"itemmax", 28, 8, kItemMax, std::size(kItemMax)},
    {"itemnum", 30, 12, kItemNum, std::size(kItemNum)},
    {"itemlist", 31, 16, kItemList, std::size(kItemList)},
    // 41 bytes used: the attribute bytes run past the 20 the record declares.
    {"itemattr", 32, 44, kItemAttr, std::size(kItemAttr)},
    {"itemsame", 29, 8, kItemSame, std::size(kItemSame)},
    {"grouptbl", 200, 168, kGroupTbl.data(), kGroupTbl.size()},
    {"grouplist", 221, 32, kGroupList, std::size(kGroupList)},
    {"grouplist2", 226, 32, kGroupList, std::size(kGroupList)},
    {"blacklist", 65, 248, kBlackList.data(), kBlackList.size()},
    {"config", 180, 20, kConfig, std::size(kConfig)},
    {"chat", 23, 21, kChat, std::size(kChat)},
    {"switchstart", 120, 30, kSwitchStart, std::size(kSwitchStart)},
    {"switchproc", 121, 44, kSwitchProc, std::size(kSwitchProc)},
    {"myroomenter", 150, 8, kMyroomResult, std::size(kMyroomResult)},
    {"myroomexit", 151, 8, kMyroomResult, std::size(kMyroomResult)},
    {"myroomis", 152, 8, kMyroomResult, std::size(kMyroomResult)},
    {"myroomexist", 153, 8, kMyroomResult, std::size(kMyroomResult)},
    {"myroomplant", 154, 8, kMyroomResult, std::size(kMyroomResult)},
    {"myroomraise", 155, 8, kMyroomResult, std::size(kMyroomResult)},
    {"myroomharvest", 156, 8, kMyroomResult, std::size(kMyroomResult)},
    {"myroomdiary", 157, 52, kMyroomDiary, std::size(kMyroomDiary)},
    {"myroomplace", 158, 24, kMyroomPlace, std::size(kMyroomPlace)},
    {"gm", 18, 4, kGm, std::size(kGm), nullptr, 1},
    {"gmcommand", 19, 8, kGmCommand, std::size(kGmCommand), nullptr, 3},
    {"preference", 100, 64, kPreference, std::size(kPreference)},
    {"shopopen", 62, 8, kShopOpen, std::size(kShopOpen)},
    {"shopsell", 61, 12, kShopSell, std::size(kShopSell)},
    {"shopbuy", 63, 8, kShopBuy, std::size(kShopBuy)},
    {"guildbuy", 130, 8, kGuildTrade, std::size(kGuildTrade)},
    {"guildsell", 132, 8, kGuildTrade, std::size(kGuildTrade)},
    {"guildopen", 134, 12, kGuildOpen, std::size(kGuildOpen)},
    {"combineans", 111, 36, kCombineAns, std::size(kCombineAns)},
    {"combineinf", 112, 48, kCombineInf, std::size(kCombineInf)},
    {"tradereq", 33, 12, kTradeReq, std::size(kTradeReq)},
    {"traderes", 34, 16, kTradeRes, std::size(kTradeRes)},
    // 38 bytes used, sent as whole words.
    {"tradelist", 35, 40, kTradeList, std::size(kTradeList)},
    {"trademylist", 37, 12, kTradeMyList, std::size(kTradeMyList)},
    {"trophylist", 210, 28, kTrophyList, std::size(kTrophyList)},
    {"trophysolution", 211, 40, kTrophySolution, std::size(kTrophySolution)},
    {"equiplist", 80, 8, kEquipList, std::size(kEquipList)},
    {"equipclear", 79, 8, nullptr, 0},
    {"inspectitem", 201, 16, kInspectItem, std::size(kInspectItem)},
    // 37 bytes used: the option data's second level is its last byte.
    {"inspectoption", 201, 37, kInspectOption, std::size(kInspectOption), inspectOptionDefaults},
    {"inspectlist", 201, 36, kInspectList, std::size(kInspectList), inspectListDefaults},
    {"inspectmessage", 202, 148, kInspectMessage, std::size(kInspectMessage)},
    {"featdata", 171, 24, kFeatData, std::size(kFeatData)},
    {"commanddata", 172, 100, kCommandData, std::size(kCommandData)},
    {"magicdata", 170, 68, kMagicData, std::size(kMagicData)},
    {"bazaarlist", 261, 44, kBazaarList, std::size(kBazaarList)},
    {"bazaarbuy", 262, 24, kBazaarBuy, std::size(kBazaarBuy)},
    {"bazaarclose", 263, 20, kBazaarClose, std::size(kBazaarClose)},
    {"bazaarshopping", 264, 32, kBazaarShopping, std::size(kBazaarShopping)},
    {"bazaarsell", 265, 36, kBazaarSell, std::size(kBazaarSell)},
    {"bazaarsale", 266, 28, kBazaarSale, std::size(kBazaarSale)},
    {"mapgroup", 160, 24, kMapGroup, std::size(kMapGroup)},
    {"trackinglist", 244, 28, kTrackingList, std::size(kTrackingList)},
    {"trackingpos", 245, 24, kTrackingPos, std::size(kTrackingPos)},
    {"trackingstate", 246, 8, kTrackingState, std::size(kTrackingState)},
};

// The bytes a field takes at its offset, which setField uses for its bounds check and for marking
// lists. A tail gives 0, as its length depends on the value. A new field type needs a case here
// too; without one it would fall to the 0 at the end and pass the bounds check unmeasured.
std::size_t fieldBytes(const FieldDef& f) {
  switch (f.type) {
    case T::u8: return 1;
    case T::u16: case T::s16: case T::bits16: return 2;
    case T::u32: case T::s32: case T::f32: case T::bits32: case T::octets: case T::id4: return 4;
    case T::text: case T::hex: return f.count;
    case T::tail: return 0;
    case T::u8list: return f.count;
    case T::u16list: return 2u * f.count;
    case T::s32list: case T::u32list: return 4u * f.count;
  }
  return 0;
}

// Keeps empty parts, so the result has at least one element: an empty string gives one empty part,
// and "1,,2" gives "1", "" and "2". parseNumber refuses an empty part, so a stray comma in a list
// is an error rather than a skipped place.
std::vector<std::string> splitCommas(const std::string& s) {
  std::vector<std::string> parts;
  std::size_t pos = 0;
  for (;;) {
    const std::size_t c = s.find(',', pos);
    parts.push_back(s.substr(pos, c == std::string::npos ? std::string::npos : c - pos));
    if (c == std::string::npos) return parts;
    pos = c + 1;
  }
}

// The mask is optional, and null means that nobody wants the marks. A mask shorter than the record
// is allowed too: the loop stops at its end.
void markBytes(std::vector<u8>* mask, std::size_t at, std::size_t n) {
  if (!mask) return;
  for (std::size_t i = 0; i < n && at + i < mask->size(); ++i) (*mask)[at + i] = 0xFF;
}

}  // namespace

// The table is made at the first call and kept, so this accessor and the three below also work
// while other source files are still building their globals. Pointers that findField returns into
// these vectors remain good until the program ends.
const std::vector<FieldDef>& posHeadFields() {
  static const std::vector<FieldDef> f = makePosHead();
  return f;
}
const std::vector<FieldDef>& loginFields() {
  static const std::vector<FieldDef> f = makeLogin();
  return f;
}
const std::vector<FieldDef>& charPcFields() {
  static const std::vector<FieldDef> f = makeCharPc();
  return f;
}
const std::vector<FieldDef>& charNpcFields() {
  static const std::vector<FieldDef> f = makeCharNpc();
  return f;
}

// Searches by name, since a record number can belong to several rows. The comparison is exact and
// an unknown name gives null. kRecords is filled in at start-up because it depends on the group
// and black list vectors, so this must not be called from the start-up code of another source
// file.
const RecordDef* recordDef(const std::string& directive) {
  for (const RecordDef& r : kRecords)
    if (directive == r.directive) return &r;
  return nullptr;
}

// The result points into defs, so defs has to outlive it and must not grow in the meantime. A name
// that is not there gives null.
const FieldDef* findField(const std::vector<FieldDef>& defs, const std::string& name) {
  for (const FieldDef& f : defs)
    if (name == f.name) return &f;
  return nullptr;
}

// The same search over a table row, whose fields are a bare pointer and a count; a count of 0, as
// for openpufmenu, never touches the null pointer. Case matters: serverstatus has "hideflag" where
// the position head has "HideFlag".
const FieldDef* findField(const RecordDef& def, const std::string& name) {
  for (std::size_t i = 0; i < def.count; ++i)
    if (name == def.fields[i].name) return &def.fields[i];
  return nullptr;
}

// Reads a whole decimal or 0x number with an optional minus in front; spaces, a plus sign or
// trailing characters make it fail. The limits are inclusive, and out is written on success alone.
bool parseNumber(const std::string& s, std::int64_t min, std::int64_t max, std::int64_t* out) {
  std::size_t i = 0;
  bool neg = false;
  if (i < s.size() && s[i] == '-') {
    neg = true;
    ++i;
  }
  int base = 10;
  // The length test asks for a digit after the prefix. A bare "0x" therefore stays decimal and
  // fails at the x. The minus has been taken off before, so "-0x10" is read as -16.
  if (s.size() > i + 2 && s[i] == '0' && (s[i + 1] == 'x' || s[i + 1] == 'X')) {
    base = 16;
    i += 2;
  }
  // Catches the empty string and a lone minus, which would otherwise pass as 0.
  if (i >= s.size()) return false;
  std::uint64_t v = 0;
  for (; i < s.size(); ++i) {
    const char c = s[i];
    int d;
    if (c >= '0' && c <= '9') d = c - '0';
    else if (base == 16 && c >= 'a' && c <= 'f') d = c - 'a' + 10;
    else if (base == 16 && c >= 'A' && c <= 'F') d = c - 'A' + 10;
    else return false;
    v = v * static_cast<unsigned>(base) + static_cast<unsigned>(d);
    // Checked after each digit, so v is at most 2^40 before the next step, and 2^40 * 16 + 15 is
    // still far below the 64-bit limit. Any number of digits can thus be read without wrapping
    // round into the accepted range, and the conversion to a signed number below cannot overflow.
    if (v > (std::uint64_t{1} << 40)) return false;  // far past any field
  }
  const std::int64_t r = neg ? -static_cast<std::int64_t>(v) : static_cast<std::int64_t>(v);
  if (r < min || r > max) return false;
  *out = r;
  return true;
}

// Takes plain decimal notation with an optional exponent, such as "-12.5" or "1e3", of at most 32
// characters and at most 10,000,000 either way. Whole numbers in that range fit a float exactly,
// as it is below 2^24; fractions are rounded to the nearest float.
bool parseFloat(const std::string& s, float* out) {
  if (s.empty() || s.size() > 32) return false;
  char* end = nullptr;
  const double v = std::strtod(s.c_str(), &end);
  // strtod stops at the first character it cannot use, so the end must be the string's end:
  // "12abc" and a value with a zero byte inside fail here. The character check that follows also
  // drops the leading spaces which strtod would skip.
  if (end != s.c_str() + s.size() || !std::isfinite(v) || std::fabs(v) > 1e7) return false;
  // Hexadecimal floats, "inf" and "nan" are no positions.
  for (char c : s)
    if (!((c >= '0' && c <= '9') || c == '.' || c == '-' || c == '+' || c == 'e' || c == 'E')) return false;
  *out = static_cast<float>(v);
  return true;
}

// Parses the value by the field's type and stores it in rec, low byte first. True means it is
// stored. False means that why, which must not be null, holds the field's name and the reason.
// Numbers are checked before they are stored, but lists, hex and octets are stored piece by piece,
// so after a failure the pieces before the bad one are already in rec and the mask is unmarked.
bool setField(const FieldDef& f, std::vector<u8>& rec, std::vector<u8>* mask, const std::string& value,
              std::string* why) {
  auto fail = [&](const std::string& w) {
    *why = std::string(f.name) + ": " + w;
    return false;
  };
  // All the fixed types write through p without another check, so this test protects them. A tail
  // is let through because its case enlarges the record itself.
  if (f.type != T::tail && f.offset + fieldBytes(f) > rec.size()) return fail("beyond the record");
  u8* p = rec.data() + f.offset;
  std::int64_t n = 0;
  switch (f.type) {
    case T::u8:
      // Negative numbers down to -128 are taken as the same byte in signed form: -1 is stored as
      // 0xFF, just like 255.
      if (!parseNumber(value, -128, 255, &n)) return fail("needs a number of 0-255 (" + value + ")");
      *p = static_cast<u8>(n);
      markBytes(mask, f.offset, 1);
      return true;
    case T::u16:
      if (!parseNumber(value, 0, 65535, &n)) return fail("needs a number of 0-65535 (" + value + ")");
      le::store16(p, static_cast<u16>(n));
      markBytes(mask, f.offset, 2);
      return true;
    case T::s16:
      // The range joins the signed and the unsigned reading of 16 bits, so -1 and 65535 both store
      // 0xFFFF.
      if (!parseNumber(value, -32768, 65535, &n)) return fail("needs a number of -32768-65535 (" + value + ")");
      le::store16(p, static_cast<u16>(n));
      markBytes(mask, f.offset, 2);
      return true;
    case T::id4:
      // The prefix decides before the length does: "0x12" has four characters but is read as the
      // number 0x12, while "main" is copied as four bytes.
      if (value.size() == 4 && value.rfind("0x", 0) != 0) {
        std::memcpy(p, value.data(), 4);  // the first character in the low byte
      } else if (value.rfind("0x", 0) == 0 && parseNumber(value, 0, 0xFFFFFFFFll, &n)) {
        le::store32(p, static_cast<u32>(n));
      } else {
        return fail("needs four characters or a 0x number (" + value + ")");
      }
      markBytes(mask, f.offset, 4);
      return true;
    case T::u32:
      if (!parseNumber(value, 0, 0xFFFFFFFFll, &n)) return fail("needs a 32-bit number (" + value + ")");
      le::store32(p, static_cast<u32>(n));
      markBytes(mask, f.offset, 4);
      return true;
    case T::s32:
      if (!parseNumber(value, -2147483648ll, 2147483647ll, &n)) return fail("needs a signed 32-bit number (" + value + ")");
      le::store32(p, static_cast<u32>(static_cast<std::int32_t>(n)));
      markBytes(mask, f.offset, 4);
      return true;
    case T::f32: {
      float v = 0;
      if (!parseFloat(value, &v)) return fail("needs a number within 10,000,000 (" + value + ")");
      le::storeF32(p, v);
      markBytes(mask, f.offset, 4);
      return true;
    }
    case T::bits16:
    case T::bits32: {
      // Computed in 64 bits so that even a width of 32 would give the right maximum. For MovTime
      // with 13 bits it is 8191.
      const std::int64_t max = (std::int64_t{1} << f.width) - 1;
      if (!parseNumber(value, 0, max, &n))
        return fail("needs a number of 0-" + std::to_string(max) + " (" + value + ")");
      // m covers the field's own bits. The word is loaded, these bits are cleared and the new
      // value put in, so neighbouring fields in the same word keep theirs and can be set in any
      // order.
      const u32 m = static_cast<u32>(max) << f.shift;
      if (f.type == T::bits16) {
        const u16 w = static_cast<u16>((le::load16(p) & ~m) | (static_cast<u32>(n) << f.shift));
        le::store16(p, w);
      } else {
        le::store32(p, (le::load32(p) & ~m) | (static_cast<u32>(n) << f.shift));
      }
      // Just the field's own bits are marked, not its whole bytes, and they are added to earlier
      // marks. RunMode at 24 with shift 13 has m = 0x2000, so byte 24 gets nothing and byte 25
      // gets 0x20.
      if (mask) {
        const std::size_t bytes = f.type == T::bits16 ? 2 : 4;
        for (std::size_t i = 0; i < bytes && f.offset + i < mask->size(); ++i)
          (*mask)[f.offset + i] |= static_cast<u8>(m >> (8 * i));
      }
      return true;
    }
    case T::text: {
      const std::size_t room = f.width ? f.count : f.count - 1u;
      if (value.size() > room) return fail("at most " + std::to_string(room) + " bytes");
      // Clears the whole field first, so a shorter text leaves nothing of a longer one behind, and
      // a text below the full length ends in a zero.
      std::memset(p, 0, f.count);
      std::memcpy(p, value.data(), value.size());
      markBytes(mask, f.offset, f.count);
      return true;
    }
    case T::tail: {
      // The count includes the closing zero, so the name of a character, with a count of 16, has
      // at most 15 bytes.
      if (value.size() + 1 > f.count) return fail("at most " + std::to_string(f.count - 1) + " bytes");
      if (value.find('\0') != std::string::npos) return fail("a text holds no zero byte");
      // Grows the record and never shortens it. For chat the text starts at 21, so "hi" needs 21 +
      // 2 + 1 = 24 bytes. A shorter text set later ends at its own zero, but the rest of the
      // longer one stays behind it. The resize may move the bytes, so p is not used here. A tail
      // leaves the mask as it is.
      rec.resize(std::max<std::size_t>(rec.size(), f.offset + value.size() + 1), 0);
      std::memcpy(rec.data() + f.offset, value.data(), value.size());
      rec[f.offset + value.size()] = 0;
      return true;
    }
    case T::u8list:
    case T::u16list:
    case T::s32list:
    case T::u32list: {
      const std::vector<std::string> parts = splitCommas(value);
      // Fewer numbers than the count are allowed and fill the list from the front; the other
      // places keep their bytes.
      if (parts.size() > f.count) return fail("at most " + std::to_string(f.count) + " numbers");
      const bool wide = f.type == T::s32list || f.type == T::u32list;
      const std::int64_t min = f.type == T::s32list ? -2147483648ll : f.type == T::u8list ? -128 : 0;
      // The limits follow from the element type: 32 bits signed or unsigned, a byte with the same
      // signed form as a single u8, and otherwise 0 to 65535 for u16list.
      const std::int64_t max = f.type == T::s32list   ? 2147483647ll
                               : f.type == T::u32list ? 0xFFFFFFFFll
                               : f.type == T::u8list  ? 255
                                                      : 65535;
      for (std::size_t i = 0; i < parts.size(); ++i) {
        if (!parseNumber(parts[i], min, max, &n)) return fail("needs numbers separated by commas (" + parts[i] + ")");
        if (wide) le::store32(p + 4 * i, static_cast<u32>(n));
        else if (f.type == T::u8list) p[i] = static_cast<u8>(n);
        else le::store16(p + 2 * i, static_cast<u16>(n));
      }
      // Marks the whole list even if fewer numbers were given: three numbers for the nine of
      // GrapIDTbl still mark all 18 bytes.
      markBytes(mask, f.offset, fieldBytes(f));
      return true;
    }
    case T::hex: {
      if (value.size() != 2u * f.count) return fail("needs " + std::to_string(2 * f.count) + " hexadecimal digits");
      for (std::size_t i = 0; i < f.count; ++i) {
        // Each pair of digits gets a 0x prefix so that parseNumber reads it as hexadecimal. A
        // minus cannot slip in, as it would come after the prefix, where it is no digit.
        if (!parseNumber("0x" + value.substr(2 * i, 2), 0, 255, &n)) return fail("needs hexadecimal digits");
        p[i] = static_cast<u8>(n);
      }
      markBytes(mask, f.offset, f.count);
      return true;
    }
    case T::octets: {
      const std::vector<std::string> parts = [&] {
        std::vector<std::string> v;
        std::size_t pos = 0;
        for (;;) {
          const std::size_t d = value.find('.', pos);
          v.push_back(value.substr(pos, d == std::string::npos ? std::string::npos : d - pos));
          if (d == std::string::npos) return v;
          pos = d + 1;
        }
      }();
      // Splitting keeps empty parts, so "1.2.3." has four parts and is refused below for its empty
      // one.
      if (parts.size() != 4) return fail("needs an address a.b.c.d");
      for (std::size_t i = 0; i < 4; ++i) {
        if (parts[i].empty() || parts[i].size() > 3 || !parseNumber(parts[i], 0, 255, &n))
          return fail("needs an address a.b.c.d");
        // The bytes are stored in the order they are written, so a is at the field's offset and d
        // at offset + 3, and no byte order comes into it.
        p[i] = static_cast<u8>(n);
      }
      markBytes(mask, f.offset, 4);
      return true;
    }
  }
  return fail("unknown field type");
}

// Turns every zero byte from textAt to the end into a space, so the text has no end inside the
// record. It belongs after finishRecord: the zeros that finishRecord adds to fill the last word
// would otherwise bring an end back. Fields behind textAt would be changed as well, so the text
// must be the last thing in the record.
void unterminateTail(std::vector<u8>& rec, std::size_t textAt) {
  for (std::size_t i = textAt; i < rec.size(); ++i)
    if (rec[i] == 0) rec[i] = ' ';
}

namespace {

// The order is the order in which packBattle writes, and the index is the place in BattleResult's
// v, so a row cannot be moved alone; kBattleProcFirst and kBattleReactFirst count in this order
// too. The eight rows from miss to bit add up to 80 bits, and the proc and react groups to 33
// each.
const BattleField kBattleResult[kBattleResultFields] = {
    {"miss", 2},      {"kind", 2},       {"sub_kind", 10},   {"info", 4},
    {"scale", 5},     {"value", 16},     {"message", 9},     {"bit", 32},
    {"proc_kind", 6}, {"proc_info", 4},  {"proc_value", 14}, {"proc_message", 9},
    {"react_kind", 6}, {"react_info", 4}, {"react_value", 14}, {"react_message", 9},
};
constexpr std::size_t kMaxRecord = 260;
constexpr u16 kBattle2Command = 40;  // GP_SERV_COMMAND_BATTLE2

// Bits from byte 5 on, each byte filled from its least significant bit.
struct BitWriter {
  // A reference, so put lengthens the caller's vector itself, and the vector must outlive the
  // writer.
  std::vector<u8>& rec;
  // Counts all bits written so far. It carries on from one put to the next, so values follow each
  // other without filling up to whole bytes.
  std::size_t bit = 0;
  // Writes the low width bits of v, the lowest first, and drops any higher ones without notice;
  // packBattle therefore checks the ranges beforehand.
  void put(u32 v, unsigned width) {
    for (unsigned i = 0; i < width; ++i, ++bit) {
      const std::size_t at = 5 + bit / 8;
      // The record grows for zero bits as well. Its length thus comes from the widths written and
      // not from the values, and a field of zeros at the end still takes its room.
      if (at >= rec.size()) rec.resize(at + 1, 0);
      if (v >> i & 1u) rec[at] = static_cast<u8>(rec[at] | 1u << (bit % 8));
    }
  }
};

}  // namespace

const BattleField* battleResultFields() { return kBattleResult; }

// Builds the whole record, with its head and filled up to whole words. An empty vector means
// failure, with the reason in why, which must not be null; a success has at least four bytes. The
// checks run while the record is being built, but nothing of a failed one is returned.
std::vector<u8> packBattle(const Battle& b, std::string* why) {
  auto fail = [&](const std::string& w) {
    *why = w;
    return std::vector<u8>();
  };
  // A trgSum of 0 or more is sent as it stands, even if it differs from the number of targets
  // packed; a negative one means the real number. resultSum works the same way for each target.
  // Both the stated and the real number must fit the bits of the count.
  const std::size_t trgSum = b.trgSum >= 0 ? static_cast<std::size_t>(b.trgSum) : b.targets.size();
  if (trgSum > 63 || b.targets.size() > 63) return fail("at most 63 targets (6 bits)");
  if (b.info > 15 || b.cmdNo > 15) return fail("info and cmd_no are 4 bits (0-15)");
  // Four bytes for the head that finishRecord writes and one for first; the bits start behind them
  // at byte 5.
  std::vector<u8> rec(5, 0);
  rec[4] = b.first;
  BitWriter w{rec};
  // The fixed part is 32 + 6 + 4 + 4 + 32 = 78 bits. The caster fills bytes 5 to 8, the number of
  // targets takes the low six bits of byte 9, and info spreads over bytes 9 and 10. Without any
  // target the record is 15 bytes long, and 16 once finished.
  w.put(b.caster, 32);
  w.put(static_cast<u32>(trgSum), 6);
  w.put(b.info, 4);
  w.put(b.cmdNo, 4);
  w.put(b.cmdArg, 32);
  for (const BattleTarget& t : b.targets) {
    const std::size_t sum = t.resultSum >= 0 ? static_cast<std::size_t>(t.resultSum) : t.results.size();
    if (sum > 15 || t.results.size() > 15) return fail("at most 15 results a target (4 bits)");
    w.put(t.uid, 32);
    w.put(static_cast<u32>(sum), 4);
    for (const BattleResult& r : t.results) {
      for (std::size_t i = 0; i < kBattleResultFields; ++i) {
        const unsigned width = kBattleResult[i].width;
        // The 32-bit field is left out of the test, since a 32-bit value must not be shifted by
        // 32. The test covers each field, also those of a proc or react group that is switched
        // off, so a value that is too large fails even where it would not be sent.
        if (width < 32 && r.v[i] >> width) return fail(std::string(kBattleResult[i].name) + " is " + std::to_string(width) + " bits");
        // Both flag bits are written for every result, right before the place of their group. A
        // reader needs them to know whether the group's fields follow.
        if (i == kBattleProcFirst) w.put(r.proc, 1);
        if (i == kBattleReactFirst) w.put(r.react, 1);
        const bool sent = i < kBattleProcFirst || (i < kBattleReactFirst ? r.proc : r.react);
        if (sent) w.put(r.v[i], width);
      }
    }
  }
  // Checked before the filling to whole words. That cannot push it over, because 260 is itself a
  // multiple of four.
  if (rec.size() > kMaxRecord) return fail("the packed result needs " + std::to_string(rec.size()) + " bytes (260 at most)");
  finishRecord(rec, kBattle2Command);
  // truncate is the length in bytes to cut the finished record to, and 0 leaves it whole. The
  // record is finished a second time so that the size in its head matches what is left: 16 bytes
  // cut to 8 change the size from 4 words to 2.
  if (b.truncate) {
    if (b.truncate % 4 || b.truncate >= rec.size())
      return fail("truncate needs whole words shorter than the record's " + std::to_string(rec.size()) + " bytes");
    rec.resize(b.truncate);
    finishRecord(rec, kBattle2Command);
  }
  return rec;
}

// Fills the record with zeros to whole words and writes its first four bytes; the tables' fields
// all start at 4 or later and are not touched. rec needs at least one byte, so that the rounding
// yields those four. Anything that changes the length afterwards calls for another run, which is
// harmless to repeat.
void finishRecord(std::vector<u8>& rec, u16 command) {
  // Rounds up to a multiple of four: 37 bytes become 40, while 40 stay 40.
  rec.resize((rec.size() + 3) & ~std::size_t{3}, 0);
  const std::size_t size2 = rec.size() / 4;
  // The low nine bits hold the command and the upper seven the size in words. Command 40 with 16
  // bytes gives 40 + (4 << 9) = 0x0828. Larger numbers are cut to their low bits, so a command
  // goes up to 511 and a record up to 127 words, or 508 bytes.
  le::store16(rec.data(), static_cast<u16>((command & 0x1FFu) | (size2 & 0x7Fu) << 9));
  le::store16(rec.data() + 2, 0);
}

}  // namespace peers::zone
