// The lobby's view of the character list and the character information drawing: the select
// window's packed copy of the lobby client's 16 slots, the lobby menu's item flags, the
// creation record written into a free slot, and the glyph text and creation summary panel.
#pragma once

#include "console/ee/types.h"

class QeMenuShapeFile;
class VmActor;

// One entry of the select window's list.
struct SelectMenuCnvForm {
  char area[16];
  char name[16];
  char worldname[16];
  s32 bindno;  // the lobby client's slot (0 to 15)
  s32 enable;  // 1 when the entry holds a character
  s32 status;
  s32 worldno;
  s32 race;  // as the server reports it (1-based)
  s32 job;
  s32 face;
  s32 town;
  s32 hair;
  s32 size;
  s32 lv;  // at least 1
  s32 renamef;
  s32 disablef;  // 1 for a slot of status 2
  s16 euip[8];
  VmActor* pActor;
  float pos[4];
  float cpos[4];
  float escape[4];
  s32 is_read_complete;
};

inline constexpr int kEfSlots = 16;
inline constexpr int kEfRaces = 8, kEfJobs = 6, kEfAttributes = 7;
// The creation panel's attribute ratings by race, starting job and attribute.
extern const u8 s_attrInfo[kEfRaces][kEfJobs][kEfAttributes];

// Rebuilds the select window's list and counters and the lobby menu's item flags from the
// lobby client's list; the number of slots of status 1 or 2.
int EfLoadCharInfo();
// Writes the creation windows' choices into the first usable free slot; that slot, or -1.
int EfSetCharInfo();
// Frees the slot again (its name becomes " "); 0.
int EfClearCharInfo(int slot);
// The creation screens' world-name check: every name passes; 0.
int EfCheckWorldName(char* name);
// Draws letters and digits with the glyphs of the file (12 + digit, 22 + capital, 48 + small
// letter); any other byte leaves a 6-pixel gap.
void DrawScriptString(QeMenuShapeFile* file, const char* text, int x, int y);
// The creation summary panel for the choices (each counted from 0).
void DrawCharMakeInfomation(int race, int face, int hair, int size, int job);
