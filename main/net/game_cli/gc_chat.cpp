#include "main/net/game_cli/gc_chat.h"

#include <cstring>

#include "main/net/game_cli/gc_black.h"
#include "main/net/game_cli/gc_group.h"
#include "main/net/game_cli/gc_record_view.h"
#include "main/net/game_cli/gc_zone.h"
#include "main/net/sys_ps2/nt_game.h"
#include "main/net/sys_ps2/nt_print.h"

namespace {

constexpr const char* kFile = "gcchat";

void report(int line, const char* text) {
  ErrNoSet(kFile, static_cast<u32>(line));
  err_print("%s", text);
}

// GP_CLI_CHAT_STD (181): 4 Kind, 5 Dammy, 6 Str (the text and its NUL); fixed size 8.
class CliChatStd {
  GC_REC_VIEW(CliChatStd, GP_GAME::kSizeMax)
  static constexpr int kFixed = 8;
  GC_REC_U8(Kind, 4)
  GC_REC_U8(Dammy, 5)
  GC_REC_BYTES(Str, 6, GP_GAME::kSizeMax - 6)
};
// GP_CLI_CHAT_NAME (182): 4 Dammy, 5 sName (15 bytes), 20 Mes (the text and its NUL); fixed
// size 22.
class CliChatName {
  GC_REC_VIEW(CliChatName, GP_GAME::kSizeMax)
  static constexpr int kFixed = 22;
  GC_REC_U8(Dammy, 4)
  GC_REC_BYTES(sName, 5, 15)
  GC_REC_BYTES(Mes, 20, GP_GAME::kSizeMax - 20)
};
// GP_SERV_CHAT_STD (23): 4 Attr (bit 0: a GM), 5 sName (15 bytes), 20 Kind, 21 Mes to the end
// of the sub-packet; a record holds its head at least.
class ServChatStd {
  GC_REC_VIEW(ServChatStd, GP_GAME::kSizeMax)
  static constexpr unsigned kHead = 21;
  static constexpr u8 kGmBit = 0x01;
  GC_REC_U8(Attr, 4)
  GC_REC_BYTES(sName, 5, 15)
  GC_REC_U8(Kind, 20)
  GC_REC_BYTES(Mes, 21, GP_GAME::kSizeMax - 21)
};

// The formats of the shown kinds (their GM mark, name and text); null for a kind that is not
// shown the usual way.
const char* lineFormat(u8 kind) {
  switch (kind) {
    case 0:
    case 1: return "%s%s : %s\n";
    case 3: return "%s%s>> %s\n";
    case 4: return "(%s%s) %s\n";
    case 5: return "<%s%s> %s\n";
    case 8: return "%s%s %s\n";
    default: return nullptr;
  }
}

void systemMessage(u16 mesNo) {
  SYSMES s;
  std::memset(&s, 0, sizeof s);
  s.MesNo = mesNo;
  gcZoneGetHooks().PutSystemMessage(&s);
}

}  // namespace

char gcChatInit() {
  if (!gcZoneRecvCallBack2(GP_SERV_COMMAND_CHAT_STD, RecvStdChat)) {
    report(__LINE__, "gcZoneRecvCallBack2( GP_SERV_COMMAND_CHAT_STD , (COMMAND_FUNC)RecvStdChat )");
    return 0;
  }
  return 1;
}

char gcChatProc() { return 1; }
char gcChatEnd() { return 1; }

char gcChatStdSend(u8 Kind, void*, const char* pMes) {
  if (!pMes) {
    report(__LINE__, "pMes");
    return 0;
  }
  if (!pMes[0]) {
    report(__LINE__, "pMes[0]");
    return 0;
  }
  if (Kind == kGcChatParty && gcGroupNumGet(2) < 2) {
    systemMessage(kGcChatNoPartyMes);
    return 1;
  }
  if (Kind == kGcChatGroup && gcGroupComlinkActiveGet(nullptr, nullptr) != 1) {
    systemMessage(kGcChatNoGroupMes);
    return 1;
  }
  const std::size_t n = strnlen(pMes, kGcChatTextMax);
  GP_GAME* pSend = gcZoneSendQueSearch(GP_CLI_COMMAND_CHAT_STD, 0, 0);
  if (!pSend) {
    report(__LINE__, "pSend = (GP_CLI_CHAT_STD*)gcZoneSendQueSearch( GP_CLI_COMMAND_CHAT_STD , 0 , 0 )");
    return 0;
  }
  CliChatStd& r = *CliChatStd::at(pSend);
  r.SetKind(Kind);
  r.SetDammy(0);
  std::memcpy(r.Str(), pMes, n);
  r.Str()[n] = 0;
  gcZoneSendQueSet(pSend, CliChatStd::kFixed, static_cast<int>(n) - 1);
  return 1;
}

char gcChatNameSend(char* sSendName, void*, const char* pMes) {
  if (!sSendName) {
    report(__LINE__, "sSendName");
    return 0;
  }
  if (!sSendName[0]) {
    report(__LINE__, "sSendName[0]");
    return 0;
  }
  if (!pMes) {
    report(__LINE__, "pMes");
    return 0;
  }
  if (!pMes[0]) {
    report(__LINE__, "pMes[0]");
    return 0;
  }
  if (pGame && pGame->CliMode >= 2 && sSendName[0] >= 'a' && sSendName[0] <= 'z')
    sSendName[0] = static_cast<char>(sSendName[0] - 'a' + 'A');
  GP_GAME* pSend = gcZoneSendQueSearch(GP_CLI_COMMAND_CHAT_NAME, 0, 0);
  if (!pSend) {
    report(__LINE__, "pSend = (GP_CLI_CHAT_NAME*)gcZoneSendQueSearch( GP_CLI_COMMAND_CHAT_NAME , 0 , 0 )");
    return 0;
  }
  const std::size_t nameLen = strnlen(sSendName, kGcChatNameMax + 1);
  if (nameLen > static_cast<std::size_t>(kGcChatNameMax)) {
    report(__LINE__, "ERR_GOTO\n");
    return 0;  // the slot stays uncommitted: the queue passes over it
  }
  CliChatName& r = *CliChatName::at(pSend);
  r.SetDammy(0);
  std::memcpy(r.sName(), sSendName, nameLen);  // a 15-byte name fills the field
  const std::size_t n = strnlen(pMes, kGcChatTextMax);
  std::memcpy(r.Mes(), pMes, n);
  r.Mes()[n] = 0;
  gcZoneSendQueSet(pSend, CliChatName::kFixed, static_cast<int>(n) - 1);
  return 1;
}

char RecvStdChat(GC_ZONE*, GP_GAME_PACKET_HEAD*, GP_GAME* pRecv) {
  if (!pRecv) return 0;
  const ServChatStd* r =
      gcRecordAs<ServChatStd>(pRecv, gcShortErrorText(kFile, __LINE__, "ERR_GOTO\n"), ServChatStd::kHead);
  if (!r) return 0;
  const u8 attr = r->Attr();
  const u8 kind = r->Kind();
  char sMes[kGcChatTextMax + 1];
  std::size_t n = pRecv->Size() - ServChatStd::kHead;
  if (n > static_cast<std::size_t>(kGcChatTextMax)) n = kGcChatTextMax;
  std::memcpy(sMes, r->Mes(), n);
  sMes[n] = 0;
  char sName[kGcChatNameMax + 1];
  std::memcpy(sName, r->sName(), kGcChatNameMax);
  sName[kGcChatNameMax] = 0;

  const bool gm = (attr & ServChatStd::kGmBit) != 0;
  const char* sGM = gm ? "[GM]" : "";
  // A GM's lines are never dropped; while the ignore list is not ready (2) nothing is.
  if (!gm && gcCheckBlack(sName) == 1) {
    report(__LINE__, "ERR_GOTO\n");
    return 0;
  }
  // No sender can colour, split or fake a line with the store's control bytes; the system
  // lines and a GM's keep theirs.
  gcChatScrub(sName);
  if (kind != 6 && kind != 7 && !gm) gcChatScrub(sMes);

  int printed = 1;
  if (const char* format = lineFormat(kind)) {
    printed = ntSysChatPrint(kind, format, sGM, sName, sMes);
    if (!printed) {
      ErrNoSet(kFile, __LINE__);
      err_print("ntSysChatPrint( pRecv->Kind ,\"%s\" , sGM , sName , sMes )", format);
    }
  } else if (kind == 6 || kind == 7) {
    printed = ntSysChatPrint(kind, "----== SystemMessage ==----\n%s %s\n", sName, sMes);
    if (!printed) report(__LINE__, "ntSysChatPrint( pRecv->Kind ,\"----== SystemMessage ==----\\n%s %s\\n\" , sName , sMes )");
  } else if (kind >= 9 && kind <= 11) {
    return 1;
  } else if (kind == kGcChatGmTell) {
    wng_print("GM(%s) %s\n", sName, sMes);
    gcZoneGetHooks().OpenGmTellMessage(sName, sMes);
    return 1;
  } else if ((kind >= 13 && kind <= 23)) {
    printed = ntSysChatPrint(kind, "%s\n", sMes);
    if (!printed) report(__LINE__, "ntSysChatPrint( pRecv->Kind ,\"%s\\n\" , sMes )");
  } else {
    return 0;  // 2, and 24 and above: not shown
  }
  if (!printed) return 0;
  if (kind == kGcChatTell || kind == 21) SetLastTeller(sName);
  return 1;
}

char* SetLastTeller(char* sName) {
  ntSysSetLastTeller(sName);
  return ntSysGetLastTeller();
}

char* GetLastTeller() { return ntSysGetLastTeller(); }

void gcChatScrub(char* text) {
  if (!text) return;
  while (*text) {
    // An indexed dictionary word (0xFD, four identifier bytes, 0xFD) whole before the end keeps
    // its identifier: the reader's dictionary turns it into text without control bytes.
    if (static_cast<unsigned char>(*text) == 0xFD) {
      int k = 1;
      while (k < 6 && text[k] != '\0') ++k;
      if (k == 6 && static_cast<unsigned char>(text[5]) == 0xFD) {
        text += 6;
        continue;
      }
    }
    const auto c = static_cast<unsigned char>(*text);
    if (c < 0x20 || c == 0x7F) *text = ' ';
    ++text;
  }
}
