// The zone session's part in events, minimal until the zone session is built: the log-in opens
// the send queue and the message queue, registers the player's buffer and the sample's guide
// and starts the zone's opening event (event 1); the frame step starts and ends events, runs
// the message queue and hands the queued requests out (one log note each); the log-out tears a
// running event down and lets everything go.
#pragma once

#include "console/ee/ee.h"

class VmAtelBuff;

// The player's character in the zone session stand-in and the sample's guide.
inline constexpr u16 kSampleLoginActIndex = 0x400;
inline constexpr u32 kSampleLoginUniqueNo = 0x00100400;  // top byte 0: a player character
inline constexpr u16 kSampleGuideIndex = 0x10;
inline constexpr u32 kSampleGuideUniqueNo = 0x01000010;
inline constexpr u16 kSampleOpeningEvent = 1;
inline constexpr int kZoneSendQueSlots = 64;

// Log-in: `own` is the player's buffer (its actor, when it has one, already in actp).
void AtelEventLogin(VmAtelBuff* own);
// Once a frame: EventStartWait until the event starts, the characters' scripts, the end, the
// message queue, the send queue.
void AtelEventFrame();
// Log-out (also the zone's close).
void AtelEventLogout();
// A boot starts with no characters, events or queues: the pointers of an earlier boot in the
// same process (tests boot several times, and a boot may end without a log-out) lived in heaps
// this boot reset, so they are forgotten, not freed.
void AtelEventForget();

// Clears the input control's target at the end of an event; minimal until targeting is built:
// there is no target to clear.
void EventTargetCancel();
// Clears the event parameter words of the zone work area (words 2 to 9).
void ClrZoneWork();
// Runs the message-of-the-day command once after zone entry if it is still due; minimal until
// the zone session is built: none is ever due.
void CallMotd();
