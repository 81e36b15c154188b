// The zone session: the glue between the zone connection and the world the player sees. The
// application phase machine calls InitLogin before each zone, AtelIdle once a frame and Logout
// when the zone is left; the first AtelIdle after the zone log-in (flag 0x01 of the zone flag
// word) runs ZoneSetUp: the map from the log-in record, the session's packet handlers, the own
// character's buffer and actor, the zone's message tables, weather, music and the first event.
// docs/zone-session.md.
#pragma once

#include "console/ee/ee.h"
#include "main/actor/atelnet/atel_buff.h"

class VmAtelMess;

// ---- Session state (one zone session at a time) ----------------------------------------------
extern s32 ZoneSetUpFlag;     // 1 from InitLogin until ZoneSetUp has run
extern s32 CommandRdyFlag;    // the game may issue commands (set by ZoneStartOk)
extern char IsMyroom;         // the zone entered is the player's private room
extern s32 RecvKingCounter;   // characters of the initial batch received so far
extern s32 RecvKingCounter2;  // ticks left to wait for the initial batch (600 at InitLogin)
extern float CameraPos[4];    // reference points of display and talk distance
extern float TalkPos[4];
extern float CamPos[4];       // the camera's place at zone entry
extern float TalkMLen;        // distance measure of the nearest character found this frame
extern CHAR_ID TalkCharID;
extern float SpBossPos[4];
extern float SpBossDir[4];
extern s8 SpBossCopyFlag;
extern char ZoneChgReqFlag;   // a zone change through a zone line is requested
extern s32 ZoneChgId;         // the zone-line box crossed
extern s32 ZoneChgMode;
extern char IsCallMotd;       // the message-of-the-day requests of this zone were made
extern char IsCallClMotd;
extern u8 LastClMotd;
extern char CliStatusFlag;    // the status dump is on
extern u32 DebugBuf[8];       // the eight debug ports and their remaining display time
extern s16 DebugCounter[8];
extern char OpenPufMenuFlag;  // the private room's menu is asked for
extern s32 messcounter;
extern s8 DebugMoveMode;
extern s8 DebugPosFlag;
extern s8 debugSow;

// ---- Progress marks ---------------------------------------------------------------------------
// ZoneSetUp writes two-byte marks {step, 9}, {map low byte, 10}, {sub-map low byte, 11} into
// client information record 0 ("info00.bin"), so that a run that hangs shows how far it got.
inline constexpr char kMarkStep = 9, kMarkMap = 10, kMarkSubMap = 11;

// ---- Entry points -----------------------------------------------------------------------------
// Resets every piece of zone-session state before a zone is entered. Returns 1.
char InitLogin();
// Frees everything the session made when the zone is left. Returns 1.
char Logout();
// The set-up of the zone in the first frame after the zone log-in: 0 without a zone
// connection; 1 (and only the final mark) once it has run.
char ZoneSetUp();
// Queues the game-start report once per zone: 0 while the send queue has no slot (tried
// again next frame), else 1.
char ZoneStartOk();
// The zone session's step, once a frame after the actors' move and draw.
bool AtelIdle();
// The kind of exit of the private room by its map number and the exit mask (1 to 4), 0 when
// the mask bit is clear or the map is no room.
u8 GetExitMyroomType();
// The server's message of the day, once per zone and only after a fresh log-in.
void CallMotd();
// The chat group's message of the day: its board is read again whenever the equipped
// chat-group item is another than the one last read for.
void CallClMotd();
// The own character's buffer takes its actor's position and direction (and the display and
// talk reference points too) while the player moves it: outside an event unless charmed, in
// an event whose mode lets the player move (bit 4).
void AtelFollowOwnActor(VmAtelBuff* own);

// What the zone set-up asks of the settings above it: the server settings' packet handler
// registered beside the session's own (NuGameServerStart). The slot starts at
// atel_session_default's answer, which registers nothing, and is called without a test;
// start-up installs it.
namespace atel_session_default {
inline void noServerStart() {}
}  // namespace atel_session_default
struct AtelSessionHooks {
  void (*server_start)() = atel_session_default::noServerStart;
};
void AtelSetSessionHooks(const AtelSessionHooks& hooks);
const AtelSessionHooks& AtelGetSessionHooks();

// Installs what the zone asks of the session (VmZoneSessionHooks): every indoor sub-map the
// zone enters becomes the zone connection's sub-map change request of kind 2.
void AtelInstallZoneHooks();

// A boot starts with no session: the blocks of an earlier boot in the same process (tests boot
// several times, and a boot may end without a log-out) lived in heaps this boot reset, so they
// are forgotten, not freed.
void AtelSessionForget();
