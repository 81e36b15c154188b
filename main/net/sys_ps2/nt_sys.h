// The network mode machine: one object, NtSys, reached through g_pNtSys once the network has
// started. The application flow calls Proc once every frame and asks for network modes with
// modeSet, polling modeGet for their end; the work of each mode is a handler of the lobby
// client (NtModeHooks). The same object carries the accessors the lobby screens use for the
// character list, creation, world names, errors and the platform's web addresses.
#pragma once

#include "console/ee/types.h"

enum NT_MODE : s32 {
  NT_MODE_IDLE = 0,
  NT_MODE_LOGIN = 1,
  NT_MODE_CHRLIST = 2,
  NT_MODE_CHRSELECT = 3,
  NT_MODE_CHRCREATE = 4,
  NT_MODE_CHRDELETE = 5,
  NT_MODE_CLIINIT = 6,
  NT_MODE_DATALOAD = 7,
  NT_MODE_DATARELOAD = 8,
  NT_MODE_ZONE = 9,
  NT_MODE_ZONECHANGE = 10,
  NT_MODE_TZVMOUT = 11,
  NT_MODE_RAGOUT = 12,
  NT_MODE_LOGOUT = 14,
  NT_MODE_CHRBIND = 17,
  NT_MODE_HNCREATE = 18,
  NT_MODE_CHARLOAD = 19,
  NT_MODE_CHRCREATEPRE = 20,
  NT_MODE_OBLOUT = 21,
  NT_MODE_RENAMECHR = 22,
  NT_MODE_MOVEGMCHR = 23,
  NT_MODE_ERR_ORDER = 201,
  NT_MODE_ERR_ABORT = 202,
  NT_MODE_ERR_FAIL = 203,
};
// What modeGet answers while a mode works, and when nothing is posted.
inline constexpr int kNtModeBusy = 100;
inline constexpr int kNtModeRest = 101;
// NT_SYS::m_lastError after Init.
inline constexpr int kNtErrorNone = 200;

// The character parameters of the web strategy page (setDataFileParam).
struct data_file_t {
  char name[16];
  s32 worldno;
  s32 areano;
  s32 hasmap;
  s32 mainjob;
  s32 mainjob_lv;
  s32 subjob;
  s32 subjob_lv;
  s32 country;
  s32 hascrysta;
  s32 ruler;
  s32 attack;
  s32 defense;
  s32 posx;
  s32 posy;
  s32 posz;
  s32 isparty;
};
static_assert(sizeof(data_file_t) == 80);

class NT_SYS_BASE {
 public:
  NT_SYS_BASE() = default;
  // Sets g_pNtSys and starts the network (ntGameInit); 1 in every case.
  char Init();
  // Stops the network's services when they were started; 1.
  char End();
  char IsActive() const { return static_cast<char>(initf); }

  u8 Flg = 0;
  u8 ModeFlg = 0;
  u8 initf = 0;  // completed Init calls
  u32 m_Step = 0;
};

class NT_SYS : public NT_SYS_BASE {
 public:
  NT_SYS() = default;
  ~NT_SYS();
  NT_SYS(const NT_SYS&) = delete;
  NT_SYS& operator=(const NT_SYS&) = delete;

  // The mode machine.
  char Init();
  char Proc();
  char ProcBase();
  int modeSet(int mode, int data);
  int modeGet();
  int getTotalModePhase(int mode);
  const char* getInfoMationString();
  int getOBLCON();
  int setZoneChangeState(unsigned int ZoneNo, unsigned int MapNo, float x, float y, float z,
                         float dir);
  int setLogoutStts(int flg);

  // The lobby client's character list, creation record, world names and errors.
  int getTotalCharacters();
  char* getChrName(unsigned int chrno);
  int getChrStatus(unsigned int chrno);
  int getRenameFlag(unsigned int chrno);
  int getMonsNo(unsigned int chrno);
  int getJob(unsigned int chrno);
  int getFaceNo(unsigned int chrno);
  int getTownNo(unsigned int chrno);
  int getHair(unsigned int chrno);
  int getSize(unsigned int chrno);
  u16* getEuip(unsigned int chrno);
  int getWorld(unsigned int chrno);
  u32 getTZVMID(unsigned int chrno);
  char* getWorldName(unsigned int chrno);
  int getArea(unsigned int chrno);
  int getLv(unsigned int chrno);
  int setChrInfo(unsigned int chrno, void* info);
  int setChrName(unsigned int chrno, char* name);
  int setFriendPasswd(unsigned int chrno, char* passwd);
  int setWorldName(unsigned int chrno, char* worldname);
  int setVersionString(char* version);
  int setGMWorldNo(int worldno);
  int getLastError();
  int safeError();
  int isConnect();
  int terminateTCP();
  int setMonsNo(void* ptr, int mon_no);
  int setJob(void* ptr, int jobno);
  int setFaceNo(void* ptr, int faceno);
  int setTownNo(void* ptr, int town_no);
  int setHair(void* ptr, int hairno);
  int setSize(void* ptr, int size);
  char* getWorldNameByNo(int worldno);
  // The platform's browser addresses: the strategy page (with or without a character) and the
  // web magazine.
  int resetDataFileParam();
  int setDataFileParam(data_file_t* pData);
  int setDataFileParam2();

  u32 m_Step = 0;          // 0 normal, 1 fading out, 2 starting the job-change scene, 4 in it
  s32 m_localPhase = 0;    // the current mode's phase counter
  s32 m_login = 0;         // 1 on the first zone entry of the character chosen in the lobby
  s32 m_lastmode = 0;      // the last result modeGet handed out
  char ErrFileName[100] = {};  // source of the last ErrNoSet
  u32 ErrLineNo = 0;
  s32 m_select = 0;        // character-list index of the character modes
  s32 m_handle = 0;        // handle-name index of modes 17 and 18
  s32 m_currentMode = 0;
  s32 m_ret = -1;          // the result waiting to be collected, -1 for none
  s32 m_status = kNtModeRest;
  s32 m_lastError = kNtErrorNone;
  s32 m_climode = 0;
  s32 m_zonemode = 0;
  s32 m_logoutstts = 0;    // 0: the next log-out ends in mode 14, else 11 (to the platform)
  s32 m_oblcon = 0;
  s32 m_clientcode = 1;
  u32 m_SrvExCode = 0;
  u32 m_CliExCode = 0;
  s32 m_OblIrcResult = 0;

 private:
  // Runs the handler of a lobby mode or a zone mode and turns its answer into the result.
  void stepLobbyMode();
  void stepZoneMode();
  void handlerResult(int mode, int r);
};

extern NT_SYS NtSys;
// Null until NT_SYS_BASE::Init.
extern NT_SYS* g_pNtSys;

// Forgets an earlier boot's network (the object's fields, the records and their pointers)
// without stopping anything: a boot starts from the program's initial state.
void ntSysForget();

// Whether the zone connection's flag word shows a log-in in one of the return states that
// waits for the job-change scene (flag 0x0200 without 0x0400, or 0x2000 without 0x4000): the
// mode machine then starts the scene, and the network's printers stay silent.
bool ntJobChangePending();
