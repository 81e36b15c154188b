// The zone session's character buffers: one record per character that the zone server
// reports, held in ActerBuffPtr by the server's actor index. The packet handlers fill the
// table; until the zone session is built it stays empty.
#pragma once

#include "main/core/mcb.h"

class VmActor;

// A character's identity as packets and windows carry it. UniqueNo 0 marks an empty buffer.
struct CHAR_ID {
  u32 GuideNo = 0;   // the server's actor index
  u32 UniqueNo = 0;  // the server's unique number
};

class VmAtelBuff : public QeElemObject {
 public:
  static const QeRuntimeClass classVmAtelBuff;
  const QeRuntimeClass* GetRuntimeClass() const override;

  VmAtelBuff() = default;
  ~VmAtelBuff() = default;
  VmAtelBuff(const VmAtelBuff&) = delete;
  VmAtelBuff& operator=(const VmAtelBuff&) = delete;

  // The buffer's id when its unique number is idnum (also when both are 0), else null.
  CHAR_ID* CheckId(u32 idnum) { return id.UniqueNo == idnum ? &id : nullptr; }

  CHAR_ID id;
  VmActor* actp = nullptr;     // the actor that shows the character; null while none
  VmActor* actsubp = nullptr;  // its mount or fishing rod
};

// Entries 0 to 1791 by actor index; 1792 is the private room's exit door.
inline constexpr int kActerBuffNum = 1793;
// Loops over the server's characters visit these entries.
inline constexpr int kActerBuffCharNum = 1792;
extern VmAtelBuff* ActerBuffPtr[kActerBuffNum];

// The id of the first buffer of entries 0 to 1791 whose unique number is `unique`, or null.
CHAR_ID* SearchUniqueID(u32 unique);
