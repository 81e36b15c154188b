// The attendant character of the player's private room: which buffer it is, hiding it, and
// the system messages it speaks.
#pragma once

#include "console/ee/ee.h"

// Actor index of the attendant: the first buffer of entries 0 to 1791 that has its actor
// (ResFlag), a unique number whose top byte is not 0xFF and kind 1 or 2; 0 when there is none.
s16 GetPufIndex();
// Shows (0) or hides (1) the attendant (hideflag2 := n & 1); nothing without one.
void SetPufHide(char n);
// System message MessNum (SystemMess) as spoken by the attendant: "<name> : " before it, the
// attendant as caster and target, CommandMessWork words 0 to 3 cleared. Nothing without an
// attendant, when the level filter hides the message or when the table has no such template;
// the first 24 bytes of string slots 0 and 1 are as before.
void PutPufMessage(u16 MessNum);
