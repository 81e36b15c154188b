// Start-up and shutdown, the application phase machine and the frame loop.
//
// ee_main is the game's `main`: the console's main thread runs it with the arguments the
// platform passed. It fills the application record, resets the I/O processor and loads its
// modules (VmHardInitialize), keeps the platform's argument, creates every long-lived
// component (VmBootInitialize), runs the program that the boot mode selects (MainProg),
// hands the exit code to the platform and shuts down (VmExit), which powers the console off.
#pragma once

#include "console/ee/ee.h"
#include "console/sif/sif.h"
#include "main/core/app.h"
#include "main/core/diag.h"
#include "main/core/kernel_config.h"

// ---------------------------------------------------------------------------------------
// Globals of start-up

// The real-boot switch. The launch options set it (console::launcher); see docs/startup.md.
extern u8 is_majiboot;
extern s32 s_oblPriority;          // the main thread's priority as the platform left it
extern char ver_str[256];          // version text of the debug overlay
extern u8 is_first_login;          // 0 on the first zone entry after the lobby

class VmInfo;
extern VmInfo* g_pVmInfo;

// The boot mode of config.boot_mode that start-up stores when the launch options do not
// choose another (see docs/startup.md).
constexpr int kBootModeInstaller = 4;
constexpr int kBootModePatch = 5;

// ---------------------------------------------------------------------------------------
// Entry points

int ee_main(int argc, char** argv);
int VmHardInitialize(int argc, char** argv);  // 0
int VmBootInitialize();                       // 0, or 1 on failure
void MainProg(void*);
[[noreturn]] void VmExit();
[[noreturn]] void VmShutDown();
// Creates the file manager for read source 0..5; on failure g_vmFileManager stays null.
void nuInitFileSystem(int source);
int MainFlow();  // 0

// The frame loop.
void MainIdle();
// Whether MainIdle hands the window keys out before the game plays (the account window's wait).
void MainIdleMenuKeys(bool on);
void DrawOverRap();
void PutDebugString();
// The cross-fade's sprite alpha for an opacity of 0..1 (128 is opaque).
u8 OverRapAlpha(float ratio);
extern void* overrap_image;
extern u32 overrap_image_size;
extern float overrap_ratio;
extern s32 debug_str_phase;
const char* VmDebugOverlayText();  // the overlay page's text of the last frame
// Links the frame's 2D packet into the display chain: the frame-copy tag calls the packet
// and the packet's leading tag returns to the drawing environment's tag. Nothing without a
// packet or a frame-copy list.
void LinkMenuPacket();
extern const void* main_idle_caller;

// The read source VmBootInitialize chooses for the boot mode and the switches.
int VmChooseReadSource(int bootMode, bool majiboot, bool readHdd, bool readArchive);
// The menu-shape files of the language: shape file, second and third.
struct VmMenuShapeFiles {
  int shape, second, third;
};
VmMenuShapeFiles VmMenuShapeFilesFor(int language);
// The string file of the language; -1 for a language without one.
int VmStringFileFor(int language);
// The pages start-up loads beside page 24: 2 the job names (text n names job n; the text
// commands' job tokens read them), 4 the short zone names and 21 the full ones (text
// ZoneNo - 100), 5 the area names (text ZoneNo - 100 names a zone; the zone log-in announces
// it), 7 the error texts (the error dispositions' formats and texts, the message store's error
// texts), 8 the lobby client's progress texts, 9 the system's answers (the message store's
// numbered messages, the event refusal, the game-master tell answers), 10 the network texts
// (the welcome line after the message of the day), 12 the item texts (races, slots, skills),
// 13 the window titles, 14 the dialogs' questions and help lines, 23 further
// error texts of the dispositions, and the names the message decoder reads, 15 the sixteen
// compass points and 16 the weather names (20 + 20). Their files by language: 7040 + page
// (Japanese), 7070 + page (English); -1 for other pages and languages.
// The lobby screens' pages: 1 the creation panel's fields, 6 the race names.
inline constexpr int kStrPageMake = 1;
inline constexpr int kStrPageRaces = 6;
inline constexpr int kStrPageJobs = 2;
// The job names of the select screen's information panel.
inline constexpr int kStrPageLobbyJobs = 3;
inline constexpr int kStrPageZoneNames = 4;
inline constexpr int kStrPageArea = 5;
inline constexpr int kStrPageErrors = 7;
inline constexpr int kStrPageLobby = 8;
inline constexpr int kStrPageMessages = 9;
inline constexpr int kStrPageNetwork = 10;
// The settings menus' labels.
inline constexpr int kStrPageSettings = 11;
inline constexpr int kStrPageItems = 12;
inline constexpr int kStrPageTitles = 13;
inline constexpr int kStrPageDialogs = 14;
inline constexpr int kStrPageCompass = 15;
inline constexpr int kStrPageWeather = 16;
inline constexpr int kStrPageZoneFullNames = 21;
inline constexpr int kStrPageErrorNotes = 23;
inline constexpr int kNamePageFileJapanese = 7040;
inline constexpr int kNamePageFileEnglish = 7070;
int VmNamePageFileFor(int page, int language);

// Thin kernel wrappers.
int VmSifCallRpc(sceSifClientData* client, u32 number, u32 mode, void* send, int sendSize,
                 void* receive, int receiveSize, sceSifEndFunc endFunction, void* endArgument);
int VmSifCheckStatRpc(sceSifClientData* client, int wait);

// The exception screen and the kernel's debug handlers for codes 1-7 and 10-13.
int Gs_Initialize();
const char* VmExceptionText(int code);  // null for a code without a text
[[noreturn]] void InstallerDebugHandler(int code, u32 stat, u32 cause, u32 epc, u32 bva,
                                        u32 bpa, u32 gpr);

// The developer settings of the network command line and the debug platform sign-in. The
// program has none built in: the host's launch options or config file supply them, empty
// otherwise (see docs/startup.md).
struct VmDeveloperSettings {
  char command_line[128];   // the real-boot default of config.ps2_ip
  char default_login[128];  // the "-name ... -accunt ..." default of the game branch
  char platform_host[64];   // debug platform server: host name
  char platform_address[64];
  char platform_id_prefix[3];  // the debug sign-in identifier's first two characters
};
extern VmDeveloperSettings g_vmDeveloper;
