// The zone session's requests: the end of an event or the answer to one of its pending tags
// (GP_CLI_COMMAND_EVENTEND 91, GP_CLI_COMMAND_EVENTENDXZY 92; the event fields come from the
// event state CliEventUniqueNo, CliEventIndex, CliEventNum, CliEventPara and the result from
// Work_Zone), the cancel of a status effect (241), an action and the own position report.
#pragma once

#include "console/ee/ee.h"

// Layouts of the two records (offsets from the record start; the 4-byte sub-packet header first).
namespace event_end_rec {
// GP_CLI_EVENTEND (command 91, 20 bytes).
inline constexpr u32 kUniqueNo = 4;    // u32 the event character's unique number
inline constexpr u32 kEndPara = 8;     // s32 the result (zone work word 1, or the cancel value)
inline constexpr u32 kActIndex = 12;   // u16 its actor index
inline constexpr u32 kMode = 14;       // u16 0 the end, 1 a pending tag's answer
inline constexpr u32 kEventNum = 16;   // u16 the event number
inline constexpr u32 kEventPara = 18;  // u16 the event parameter
inline constexpr u32 kSize = 20;
}  // namespace event_end_rec

namespace event_end_xzy_rec {
// GP_CLI_EVENTENDXZY (command 92, 32 bytes).
inline constexpr u32 kX = 4;           // f32 x, y (height), z
inline constexpr u32 kY = 8;
inline constexpr u32 kZ = 12;
inline constexpr u32 kUniqueNo = 16;   // u32
inline constexpr u32 kEndPara = 20;    // s32
inline constexpr u32 kEventNum = 24;   // u16
inline constexpr u32 kEventPara = 26;  // u16
inline constexpr u32 kActIndex = 28;   // u16
inline constexpr u32 kMode = 30;       // u8 1
inline constexpr u32 kDir = 31;        // s8 the direction in the protocol's 256 steps a turn
inline constexpr u32 kSize = 32;
}  // namespace event_end_xzy_rec

// GP_CLI_BUFFCANCEL (command 241, 8 bytes): the player asks to lose one status effect.
namespace buff_cancel_rec {
inline constexpr u32 kBuffNo = 4;  // u16 the status effect's number
inline constexpr u32 kDammy = 6;   // u16 0
inline constexpr u32 kSize = 8;
}  // namespace buff_cancel_rec

// The senders take a slot with keys 0, 0 and answer 1 when the request is queued, 0 (nothing
// changed) when the send queue gives no slot; the caller decides whether to try again.
// The event's end: the result is 0x40000000 when CancelEvent is set, else zone work word 1;
// then CliEventPara := 0xFFFF and a note of the record goes to the log.
char SendEventEnd();
// A pending tag's answer (mode 1, result zone work word 1); CliEventPara stays.
char SendPendingTag();
// The same with a position (x, z, y: height last, as the scripts give it) and a direction.
char SendPendingXzyTag(float x, float z, float y, float dir);
// Asks the server to cancel status effect BuffNo; once queued, every CliStatus entry holding
// it is emptied (0xFFFF) at once.
char SendBuffCancel(u16 BuffNo);

// GP_CLI_ACTION (command 26, 16 bytes): an action of a character on a target.
namespace action_rec {
inline constexpr u32 kUniqueNo = 4;   // u32 the target's unique number
inline constexpr u32 kActIndex = 8;   // u16 the target's actor index
inline constexpr u32 kActionID = 10;  // u16 the kind of action
inline constexpr u32 kActionBuf = 12; // u32 its parameter
inline constexpr u32 kSize = 16;
}  // namespace action_rec

// The zone session's ready action of the own character, once its actor exists.
inline constexpr u16 kActionReady = 20;

// Queues an action request (keys 0, 0): 0 when queued, -1 when the send queue has no slot.
int makeActionPacket(u32 ActIndex, u32 UniqueNo, u16 ActionID, u32 ActionBuf);

// GP_CLI_POS (command 21, 24 bytes): the own character's position report.
namespace pos_rec {
inline constexpr u32 kX = 4;           // f32 x, y (height), z
inline constexpr u32 kY = 8;
inline constexpr u32 kZ = 12;
inline constexpr u32 kMovTime = 16;    // u16 0
inline constexpr u32 kMoveFlame = 18;  // u16 the walking time of this frame
inline constexpr u32 kDir = 20;        // s8 the heading in the protocol's 256 steps a turn
inline constexpr u32 kModes = 21;      // u8 bit 0 target mode, 1 run mode, 2 on the ground; 3-7 0
inline constexpr u32 kFaceTarget = 22; // u16 the low 16 bits of the target's actor index, or 0
inline constexpr u32 kSize = 24;
inline constexpr u8 kTargetMode = 0x01, kRunMode = 0x02, kGroundMode = 0x04;
}  // namespace pos_rec
