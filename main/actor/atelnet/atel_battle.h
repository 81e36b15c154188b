// Server schedules and battle results of the zone session: the orders that make characters play
// an action schedule or a magic, the packed battle result that starts an attack or a casting,
// and the battle messages with their number pop-ups. docs/battle-messages.md.
#pragma once

#include <array>

#include "console/ee/ee.h"
#include "main/effect/sch_status.h"

struct GC_ZONE;
class GP_GAME_PACKET_HEAD;
class GP_GAME;

// Battle message numbers with a message kind; a larger number is dropped.
inline constexpr int kBattleMessageNum = 512;
using MessageColorTable = std::array<u8, kBattleMessageNum>;

// Message kinds (the line's DU_DATAHEDDER type) by battle message number, one table for each
// relation of caster and target to the player (chosen by GetMessageColor).
extern const MessageColorTable MessageColorType;   // the caster is the player
extern const MessageColorTable MessageColorType2;  // the target is the player
extern const MessageColorTable MessageColorType3;  // the caster is a party member
extern const MessageColorTable MessageColorType4;  // the target is a party member
extern const MessageColorTable MessageColorType5;  // the caster is an alliance member
extern const MessageColorTable MessageColorType6;  // the target is an alliance member
extern const MessageColorTable MessageColorType7;  // anyone else, or a character not known here
// The kind of every message the tables do not name.
inline constexpr u8 kBattleMessageKindDefault = 122;

// GP_SERV_SCHEDULOR (56) and GP_SERV_MAPSCHEDULOR (57), 20 bytes.
namespace schedulor_rec {
inline constexpr u32 kUniqueNoCas = 4;
inline constexpr u32 kUniqueNoTar = 8;
inline constexpr u32 kId = 12;  // the schedule id, four characters
inline constexpr u32 kActIndexCas = 16;
inline constexpr u32 kActIndexTar = 18;
inline constexpr u32 kSize = 20;
}  // namespace schedulor_rec

// GP_SERV_MAGICSCHEDULOR (58), 20 bytes.
namespace magic_schedulor_rec {
inline constexpr u32 kUniqueNoCas = 4;
inline constexpr u32 kUniqueNoTar = 8;
inline constexpr u32 kActIndexCas = 12;
inline constexpr u32 kActIndexTar = 14;
inline constexpr u32 kFileNum = 16;  // the magic to play
inline constexpr u32 kSize = 20;
}  // namespace magic_schedulor_rec

// GP_SERV_BATTLE2 (40): the packed battle result from byte 4 to the record's end.
namespace battle2_rec {
inline constexpr u32 kData = 4;
}  // namespace battle2_rec

// GP_SERV_BATTLE_MESSAGE (41), 28 bytes.
namespace battle_message_rec {
inline constexpr u32 kUniqueNoCas = 4;
inline constexpr u32 kUniqueNoTar = 8;
inline constexpr u32 kData = 12;
inline constexpr u32 kData2 = 16;
inline constexpr u32 kActIndexCas = 20;
inline constexpr u32 kActIndexTar = 22;
inline constexpr u32 kMessageNum = 24;
inline constexpr u32 kType = 26;  // s8
inline constexpr u32 kSize = 28;
}  // namespace battle_message_rec

// GP_SERV_BATTLE_MESSAGE2 (45), 28 bytes.
namespace battle_message2_rec {
inline constexpr u32 kUniqueNoCas = 4;
inline constexpr u32 kUniqueNoTar = 8;
inline constexpr u32 kActIndexCas = 12;
inline constexpr u32 kActIndexTar = 14;
inline constexpr u32 kData = 16;
inline constexpr u32 kData2 = 20;
inline constexpr u32 kMessageNum = 24;
inline constexpr u32 kType = 26;  // s8
inline constexpr u32 kSize = 28;
}  // namespace battle_message2_rec

// The property bit of the windows during which a battle does not pick the player's target.
inline constexpr u32 kBattleNoTargetWindow = 0x20000;

// Shows the message of result iR of a battle action status: the result's own message
// (NOR_MES), its added effect's (PROC_MES) or its reaction's (REACT_MES), and starts the number
// pop-up ("damv", "curv", "misv") the message calls for. Called by the status's message steps
// while the action plays. Nothing outside the zone phase, for a missing character, for message
// 0 or a message without a template (the pop-up still starts then).
void PutBattleMessage(CVmSchStatus* pSch, int iR, RESULT_MES_TYPE type);

// The message kind of battle message mesnum between the characters at the two server actor
// indexes, by their relation to the player; kBattleMessageKindDefault for a number outside 0
// to 511.
int GetMessageColor(u16 CasIndex, u16 TarIndex, int mesnum);

// Handler table 1 (registered by the zone set-up). Each answers 1 when it acted, 0 when it
// dropped the record.
// 56: the caster's actor plays schedule id on the target's.
char RecvSchedulor(GC_ZONE* pZone, GP_GAME_PACKET_HEAD* pHead, GP_GAME* pRecv);
// 57: the zone plays its own schedule id between the two actors.
char RecvMapSchedulor(GC_ZONE* pZone, GP_GAME_PACKET_HEAD* pHead, GP_GAME* pRecv);
// 58: the caster's actor plays magic fileNum on the target's.
char RecvMagicSchedulor(GC_ZONE* pZone, GP_GAME_PACKET_HEAD* pHead, GP_GAME* pRecv);
// 40: a battle result; a record that ends inside its bit stream is dropped.
char RecvBattleCalc2(GC_ZONE* pZone, GP_GAME_PACKET_HEAD* pHead, GP_GAME* pRecv);
// 41 and 45: a numbered battle message between two characters.
char RecvBattleMessage(GC_ZONE* pZone, GP_GAME_PACKET_HEAD* pHead, GP_GAME* pRecv);
char RecvBattleMessage2(GC_ZONE* pZone, GP_GAME_PACKET_HEAD* pHead, GP_GAME* pRecv);
