// The developer words that send debug requests to the zone server: the server's character,
// local, zone and server variables and their bits, the movement speed, and two action requests
// (a battle debug value, a job change). The variable readers also show what the client holds
// for the character named (docs/commands.md, "Server debug requests").
#include <cstdio>
#include <cstdlib>

#include "console/bytes/bytes.h"
#include "main/actor/atelnet/atel_buff.h"
#include "main/actor/atelnet/atel_send.h"
#include "main/commandcalc/command_handlers.h"
#include "main/commandcalc/command_helpers.h"
#include "main/commandcalc/command_table.h"
#include "main/commandcalc/commandcalc.h"
#include "main/net/game_cli/gc_zone.h"
#include "main/net/game_prot/game_prot.h"
#include "main/net/sys_ps2/nt_print.h"
#include "main/text/msg_zur.h"

namespace {

// GP_CLI_DEBUG (command 95, 16 bytes).
namespace debug_rec {
constexpr u32 kUniqueNo = 4;  // u32 the character the request is about
constexpr u32 kData = 8;      // s32 the value
constexpr u32 kDebugNo = 12;  // u16 the operation
constexpr u32 kPara = 14;     // u16 the variable or bit number
constexpr int kSize = 16;
}  // namespace debug_rec

constexpr u16 kActionBattleDebug = 6;
constexpr u16 kActionJob = 10;
constexpr int kDefaultSpeed = 4;
constexpr int kDumpRow = 16;

// The operation of each command number.
struct Operation {
  s16 cmdnum;
  u16 debugNo;
};
constexpr Operation kOperations[] = {
    {COM_GETUSER, 0},       {COM_GETLOCAL, 1},       {COM_GETZONE, 2},        {COM_GETSERVER, 3},
    {COM_SETUSER, 4},       {COM_SETLOCAL, 5},       {COM_SETZONE, 6},        {COM_SETSERVER, 7},
    {COM_GETPARTY, 8},      {COM_SPEED, 9},          {COM_GETUSERBIT, 16},    {COM_GETLOCALBIT, 17},
    {COM_GETZONEBIT, 18},   {COM_GETSERVERBIT, 19},  {COM_SETUSERBIT, 20},    {COM_SETLOCALBIT, 21},
    {COM_SETZONEBIT, 22},   {COM_SETSERVERBIT, 23},  {COM_SETUSERBITOFF, 36}, {COM_SETLOCALBITOFF, 37},
    {COM_SETZONEBITOFF, 38}, {COM_SETSERVERBITOFF, 39},
};

u16 debugNoOf(int cmdnum) {
  for (const Operation& o : kOperations)
    if (o.cmdnum == cmdnum) return o.debugNo;
  return 0;
}

const char* word(int i) { return i < argc ? argv[i] : nullptr; }
int number(int i) { return atonN(word(i)); }
int numberOr(int i, int fallback) {
  const int n = number(i);
  return n == -1 ? fallback : n;
}

// Word 2 as a value: -1 when missing; after a "-" the negated number (-1 stays -1).
int value2() {
  const char* w = word(2);
  if (!w) return -1;
  if (w[0] == '-') {
    const int n = atonN(w + 1);
    return n == -1 ? -1 : -n;
  }
  return atonN(w);
}

// The character a word names, or null when it is missing or names no one.
CHAR_ID* named(int i) { return word(i) ? SeekIdByString(word(i), 1) : nullptr; }

// Fills and commits one debug request: about the named character, else the own one.
void sendDebug(u16 debugNo, s32 data, u16 para, const CHAR_ID* who) {
  using namespace debug_rec;
  GP_GAME* slot = gcZoneSendQueSearch(GP_CLI_COMMAND_DEBUG, 0, 0);
  if (!slot) return;
  u8* rec = slot->bytes();
  le::store32(rec + kUniqueNo, who ? who->UniqueNo : (pGlobalNowZone ? pGlobalNowZone->UniqueNo : 0));
  le::store32(rec + kData, static_cast<u32>(data));
  le::store16(rec + kDebugNo, debugNo);
  le::store16(rec + kPara, para);
  gcZoneSendQueSet(slot, kSize, 0);
}

void systemLine(const char* text) {
  if (g_pMsgZurData) g_pMsgZurData->AddSystemString(text);
}

// One buffer's line: its name, index, position and hide and sleep flags.
void bufferLine(const VmAtelBuff& b, int index, const char* format) {
  char line[160];
  std::snprintf(line, sizeof line, format, b.name, index, static_cast<int>(b.pos[0]), static_cast<int>(b.pos[1]),
                static_cast<int>(b.pos[2]), (b.hideflag || b.hideflag2) ? 1 : 0, static_cast<int>(b.eventhideflag),
                static_cast<int>(b.sleepflag), static_cast<int>(b.eventsleepflag));
  systemLine(line);
}

// The whole record, 16 bytes a line: hexadecimal, then the bytes as characters.
void dumpBuffer(const VmAtelBuff& b) {
  const auto* p = reinterpret_cast<const unsigned char*>(&b);
  const int size = static_cast<int>(sizeof b);
  for (int at = 0; at < size; at += kDumpRow) {
    unsigned char r[kDumpRow] = {};
    for (int i = 0; i < kDumpRow && at + i < size; ++i) r[i] = p[at + i];
    char line[96];
    int n = std::snprintf(line, sizeof line, "%02X%02X%02X%02X %02X%02X%02X%02X-%02X%02X%02X%02X %02X%02X%02X%02X |", r[0], r[1],
                          r[2], r[3], r[4], r[5], r[6], r[7], r[8], r[9], r[10], r[11], r[12], r[13], r[14], r[15]);
    for (int i = 0; i < kDumpRow && n < static_cast<int>(sizeof line) - 1; ++i)
      line[n++] = (r[i] < 32 || r[i] > 126) ? '.' : static_cast<char>(r[i]);
    line[n] = '\0';
    systemLine(line);
  }
}

}  // namespace

int cmdf_COM_GETUSER_common(char*, char*, int cmdnum) {
  CHAR_ID* who = named(2);
  sendDebug(debugNoOf(cmdnum), 0, static_cast<u16>(numberOr(1, 0)), who);
  if (who) {
    // The buffer by the character's index, checked against the table.
    if (const VmAtelBuff* b = who->GuideNo < kActerBuffCharNum ? AtelBuffAt(who->GuideNo) : nullptr)
      bufferLine(*b, static_cast<int>(who->GuideNo), "%s(%d):[%d,%d,%d] HIDE.%d(E.%d), SLEEP.%d(E.%d)");
  } else if (word(1)) {
    const int i = std::atoi(word(1));
    if (i >= 0 && i < kActerBuffCharNum) {
      if (const VmAtelBuff* b = AtelBuffAt(i)) {
        bufferLine(*b, i, "%s(%d):[%d,%d,%d] HIDE.%d(%d), SLEEP.%d(%d)");
        dumpBuffer(*b);
      }
    }
  }
  return cmdnum;
}

// The set, bit and party words: word 2 the value, word 3 the character.
int cmdf_COM_SETUSER_common(char*, char*, int cmdnum) {
  sendDebug(debugNoOf(cmdnum), value2(), static_cast<u16>(numberOr(1, 0)), named(3));
  return cmdnum;
}
int cmdf_COM_GETUSERBIT_common(char* raw, char* line, int cmdnum) { return cmdf_COM_SETUSER_common(raw, line, cmdnum); }
int cmdf_COM_SETUSERBIT_common(char* raw, char* line, int cmdnum) { return cmdf_COM_SETUSER_common(raw, line, cmdnum); }

int cmdf_COM_SPEED(char*, char*, int cmdnum) {
  sendDebug(debugNoOf(cmdnum), numberOr(1, kDefaultSpeed), 0, nullptr);
  return cmdnum;
}

int cmdf_COM_BATTLEDEBUG(char*, char*, int cmdnum) {
  const int n = number(1);
  const CHAR_ID* who = word(2) ? named(2) : gcZoneCharID();
  if (n == -1 || !who) {
    wng_print("param err.\n");
    return -cmdnum;
  }
  makeActionPacket(who->GuideNo & 0xFFFF, who->UniqueNo, kActionBattleDebug, static_cast<u32>(n));
  return cmdnum;
}

int cmdf_COM_JOB(char*, char*, int cmdnum) {
  const u32 main = static_cast<u32>(numberOr(1, 0));
  const u32 sub = static_cast<u32>(numberOr(2, 0));
  if (const CHAR_ID* own = gcZoneCharID())
    makeActionPacket(own->GuideNo & 0xFFFF, own->UniqueNo, kActionJob, (main & 255) | ((sub << 8) & 0xFF00));
  return cmdnum;
}

int cmdf_COM_JOBCHANGE(char*, char*, int cmdnum) { return cmdnum; }
