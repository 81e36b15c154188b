// The battle-message filter: whether a numbered battle message between a caster and a target
// is shown in the log or as a pop-up, by the player's filter word and damage display setting;
// the level table of numbered system messages; whether the compass may be shown.
#pragma once

#include <array>

#include "console/ee/ee.h"
#include "main/actor/atelnet/atel_buff.h"

// Battle message numbers with table entries; a number at or above this uses entry 0.
inline constexpr int kMessageFilterNum = 512;
using MessageFilterTable = std::array<u32, kMessageFilterNum>;

// Relation tables by battle message number: 0 (never hidden) or the one bit of the filter word
// (SAVE_CONF::MassageFilter) that hides the message.
extern const MessageFilterTable MessageFilterType;   // the caster is the player
extern const MessageFilterTable MessageFilterType2;  // the target is the player
extern const MessageFilterTable MessageFilterType3;  // the caster is the player's pet or a party member
extern const MessageFilterTable MessageFilterType4;  // the target is the player's pet or a party member
extern const MessageFilterTable MessageFilterType5;  // the caster is an alliance member
extern const MessageFilterTable MessageFilterType6;  // the target is an alliance member
extern const MessageFilterTable MessageFilterType7;  // anyone else, or a character the client does not know
// Pop-up kind by battle message number: 0 none, 1 to 3 the kind the caller draws.
extern const std::array<u8, kMessageFilterNum> MessagePopType;

// Levels of the numbered system messages 0 to 256; the zone session drops a message whose
// level is below the player's SAVE_CONF::SysMesFilterLevel.
inline constexpr int kSysMesNum = 257;
extern const std::array<s8, kSysMesNum> sysmes_mask_level;

// Output asked of MessageFilter.
inline constexpr char kMessageFilterLog = 0;
inline constexpr char kMessageFilterPop = 1;

// Whether the log line (mode 0) or the pop-up (mode 1) of battle message `mesnum` from `cas`
// to `tar` is hidden (1) or shown (0). Writes the message's pop-up kind to *retvalue (0 when
// the filter word hides it); retvalue may be null. Hidden when the zone connection holds no
// configuration record.
char MessageFilter(CHAR_ID* cas, CHAR_ID* tar, u16 mesnum, char mode, u8* retvalue);

// Whether the compass may be shown: once the zone's start-up data is complete, in a zone
// whose map number is not 220, 221 or 223 to 228.
bool IsCompass();
