// A character's identity as packets and windows carry it.
#pragma once

#include "console/ee/types.h"

// UniqueNo 0 marks an empty buffer; a UniqueNo whose top byte is 0 is a player character.
struct CHAR_ID {
  u32 GuideNo = 0;   // the server's actor index
  u32 UniqueNo = 0;  // the server's unique number
};
