// The configuration module: the player's settings block as the zone server keeps it, and the
// configuration request (source "gcconf"). Its state is GC_ZONE::ConfSys.
#pragma once

#include "console/ee/types.h"

struct GC_ZONE;

// The player's configuration as the server keeps it (12 bytes on the wire; decoded from the
// log-in record field by field).
struct SAVE_CONF {
  u8 InviteFlg : 1 = 0;
  u8 AwayFlg : 1 = 0;
  u8 AnonymityFlg : 1 = 0;
  u8 Language : 2 = 0;
  u8 GmLevel : 3 = 0;
  u8 InvisFlg : 1 = 0;
  u8 InvulFlg : 1 = 0;
  u8 IgnoreFlg : 1 = 0;
  u8 SysMesFilterLevel : 2 = 0;  // system messages below this level are dropped
  u8 GmNoPrintFlg : 1 = 0;
  u8 AutoTargetOffFlg : 1 = 0;
  u8 AutoPartyFlg : 1 = 0;
  u8 JailNo = 0;
  u8 DammyByte2 = 0;
  u32 MassageFilter = 0;   // battle message filter: a set bit hides its messages
  u32 MassageFilter2 = 0;
};
static_assert(sizeof(SAVE_CONF) == 12);

struct GC_CONF_SYS {
  SAVE_CONF ConfData;  // filled by the log-in
};

char gcConfInit();
char gcConfProc();
char gcConfEnd();

// The player's own GM level as the zone connection holds it; 0 when not connected (always 0
// until the zone connection is built).
int gcConfGmLevelGet();
// The player's "invisible" setting (0 or 1) as the zone connection holds it; 0 when not
// connected (always 0 until the zone connection is built).
int gcConfInvisGet();
// Sets *conf to the player's configuration kept in the current zone record and returns 1; 0
// (conf untouched, reported) without one.
char gcConfGet(SAVE_CONF** conf);
// Writes the configuration into the current zone record (null clears it); nothing without one.
void gcConfSet(const SAVE_CONF* conf);
