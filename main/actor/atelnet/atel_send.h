// The zone session's requests that end an event or answer its pending tags: one record of
// GP_CLI_COMMAND_EVENTEND (91) or GP_CLI_COMMAND_EVENTENDXZY (92) in the zone send queue.
// Minimal until the zone session is built: the event fields come from the event state
// (CliEventUniqueNo, CliEventIndex, CliEventNum, CliEventPara) and the result from Work_Zone.
#pragma once

#include "console/ee/ee.h"

// Layout of the EVENTEND record (offsets from the record start; the 4-byte sub-packet header
// first). EVENTENDXZY carries the same fields and then x, y, z and the direction as floats.
namespace event_end_rec {
inline constexpr u32 kUniqueNo = 4;    // u32 the event character's unique number
inline constexpr u32 kActIndex = 8;    // u16 its actor index
inline constexpr u32 kEventNum = 10;   // u16 the event number
inline constexpr u32 kEventPara = 12;  // u16 the event parameter
inline constexpr u32 kMode = 14;       // u16 0 the end, 1 a pending tag's answer
inline constexpr u32 kEndPara = 16;    // s32 the result (zone work word 1, or the cancel value)
inline constexpr u32 kSize = 20;
inline constexpr u32 kX = 20;          // EVENTENDXZY: f32 x, y, z, direction (radians)
inline constexpr u32 kY = 24;
inline constexpr u32 kZ = 28;
inline constexpr u32 kDir = 32;
inline constexpr u32 kSizeXzy = 36;
}  // namespace event_end_rec

// Queues the event's end: the result is 0x40000000 when CancelEvent is set, else zone work word
// 1; then CliEventPara := 0xFFFF and a note of the record goes to the log. 0 (nothing queued)
// when the send queue has no slot.
int SendEventEnd();
// Queues a pending tag's answer (mode 1, result zone work word 1); 0 when the queue is full.
int SendPendingTag();
// The same with a position (x, z, y: height last, as the scripts give it) and a direction.
int SendPendingXzyTag(float x, float z, float y, float dir);
