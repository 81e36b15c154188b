// The characters the server will report, until the character packets are built: the sample's
// guide of the opening event (a non-player character shown by no actor), the door of the house
// and the boat beside it, made as the character packets will make them, at their actor indices
// in the buffer table, and counted as the first reports of the zone. The zone set-up calls it
// once the own character exists. docs/zone-session.md ("Stand-ins").
#pragma once

#include "console/ee/ee.h"

class VmAtelBuff;

// The sample's characters: actor index, unique number (index in the low ten bits).
inline constexpr u16 kSampleGuideIndex = 0x10;
inline constexpr u32 kSampleGuideUniqueNo = 0x01000010;
inline constexpr u16 kSampleDoorIndex = 0x11;
inline constexpr u32 kSampleDoorUniqueNo = 0x01000011;
inline constexpr u16 kSampleBoatIndex = 0x12;
inline constexpr u32 kSampleBoatUniqueNo = 0x01000012;

// Makes them (an index already in use keeps its buffer); `own` gives the guide its height.
void AtelStandInReportedCharacters(const VmAtelBuff* own);
