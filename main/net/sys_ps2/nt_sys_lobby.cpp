// The lobby accessors of the network object: the character list, creation record, world names
// and errors of the lobby client, reached through its hook table, and the two web addresses
// the platform's browser opens (the strategy page and the web magazine).
#include <cstdio>
#include <cstring>

#include "main/net/sys_ps2/nt_game.h"
#include "main/net/sys_ps2/nt_hooks.h"
#include "main/net/sys_ps2/nt_sys.h"

namespace {

constexpr int kCliModeLobby = 3;
constexpr std::size_t kUrlSize = 370;  // the address buffer, its terminating zero included
constexpr int kPatternLobby = 0;       // the strategy page without a character
constexpr int kPatternWeb = 1;         // the strategy page of a character, the web magazine

// The address handed to the platform; it keeps the text until the next one.
char g_url[kUrlSize];

// Builds an address in g_url. A piece that does not fit whole ends the address there: the
// address is cut, never overrun, and never ends in part of an escape.
class UrlBuilder {
 public:
  UrlBuilder() { g_url[0] = '\0'; }

  void text(const char* s, std::size_t n) {
    if (full_ || n > kUrlSize - 1 - len_) {
      full_ = true;
      return;
    }
    std::memcpy(g_url + len_, s, n);
    len_ += n;
    g_url[len_] = '\0';
  }
  void text(const char* s) { text(s, std::strlen(s)); }
  void number(s32 v) {
    char buf[16];
    const int n = std::snprintf(buf, sizeof buf, "%d", static_cast<int>(v));
    text(buf, static_cast<std::size_t>(n));
  }
  // A query value: RFC 3986's unreserved characters as they are, every other byte as %XX, so
  // that a name cannot end its value or add parameters. At most n bytes of s are read.
  void encoded(const char* s, std::size_t n) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    for (std::size_t i = 0; i < n && s[i] != '\0'; ++i) {
      const unsigned char c = static_cast<unsigned char>(s[i]);
      if (unreserved(c)) {
        const char one = static_cast<char>(c);
        text(&one, 1);
      } else {
        const char esc[3] = {'%', kHex[c >> 4], kHex[c & 15]};
        text(esc, 3);
      }
    }
  }
  // The scheme and the installation's web host.
  void origin(const char* scheme) {
    const NT_DEPLOYMENT& d = ntGameDeployment();
    text(scheme);
    text(d.webHost, strnlen(d.webHost, sizeof d.webHost));
  }

 private:
  static bool unreserved(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '.' || c == '_' || c == '~';
  }

  std::size_t len_ = 0;
  bool full_ = false;
};

void handToPlatform(int pattern) {
  ntGetHooks().text.setOblUrl(g_url, pattern);
}

}  // namespace

// ---- Forwarders to the lobby client -------------------------------------------------------
// Without a lobby client the slots give their defaults' answers (nt_lobby_default).

namespace {

const NtLobbyHooks& lobby() { return ntGetHooks().lobby; }

}  // namespace

int NT_SYS::getTotalCharacters() { return lobby().gcLoginGetTotalCharacters(); }
char* NT_SYS::getChrName(unsigned int chrno) { return lobby().gcLoginGetChrName(chrno); }
int NT_SYS::getChrStatus(unsigned int chrno) { return lobby().gcLoginGetChrStatus(chrno); }
int NT_SYS::getRenameFlag(unsigned int chrno) { return lobby().gcLoginGetRenameFlag(chrno); }
int NT_SYS::getMonsNo(unsigned int chrno) { return lobby().gcLoginGetMonsNo(chrno); }
int NT_SYS::getJob(unsigned int chrno) { return lobby().gcLoginGetJob(chrno); }
int NT_SYS::getFaceNo(unsigned int chrno) { return lobby().gcLoginGetFaceNo(chrno); }
int NT_SYS::getTownNo(unsigned int chrno) { return lobby().gcLoginGetTownNo(chrno); }
int NT_SYS::getHair(unsigned int chrno) { return lobby().gcLoginGetHair(chrno); }
int NT_SYS::getSize(unsigned int chrno) { return lobby().gcLoginGetSize(chrno); }
u16* NT_SYS::getEuip(unsigned int chrno) { return lobby().gcLoginGetEuip(chrno); }
int NT_SYS::getWorld(unsigned int chrno) { return lobby().gcLoginGetWorld(chrno); }
u32 NT_SYS::getTZVMID(unsigned int chrno) { return lobby().gcLoginGetTZVMID(chrno); }
char* NT_SYS::getWorldName(unsigned int chrno) { return lobby().gcLoginGetWorldName(chrno); }
int NT_SYS::getArea(unsigned int chrno) { return lobby().gcLoginGetArea(chrno); }
int NT_SYS::getLv(unsigned int chrno) { return lobby().gcLoginGetLv(chrno); }
int NT_SYS::setChrInfo(unsigned int chrno, void* info) { return lobby().gcLoginSetChrInfo(chrno, info); }
int NT_SYS::setChrName(unsigned int chrno, char* name) { return lobby().gcLoginSetChrName(chrno, name); }
int NT_SYS::setFriendPasswd(unsigned int chrno, char* passwd) {
  return lobby().gcLoginSetFriendPasswd(chrno, passwd);
}
int NT_SYS::setWorldName(unsigned int chrno, char* worldname) {
  return lobby().gcLoginSetWorldName(chrno, worldname);
}
int NT_SYS::setVersionString(char* version) { return lobby().gcLoginSetVersionString(version); }
int NT_SYS::setGMWorldNo(int worldno) { return lobby().gcLoginSetGMWorldNo(worldno); }
int NT_SYS::getLastError() { return lobby().gcLoginGetVmError(); }
int NT_SYS::safeError() { return lobby().gcLoginSafeError(); }
int NT_SYS::isConnect() { return lobby().gcLoginIsConnect(); }
int NT_SYS::terminateTCP() {
  return ntGetHooks().service.gcLoginProcBreak();
}

// ---- The creation record ------------------------------------------------------------------

int NT_SYS::setMonsNo(void* ptr, int mon_no) {
  lobby().gcChrMakeSetMonsNo(ptr, mon_no);
  return 1;
}
int NT_SYS::setJob(void* ptr, int jobno) {
  lobby().gcChrMakeSetJob(ptr, jobno);
  return 1;
}
int NT_SYS::setFaceNo(void* ptr, int faceno) {
  lobby().gcChrMakeSetFaceNo(ptr, faceno);
  return 1;
}
int NT_SYS::setTownNo(void* ptr, int town_no) {
  lobby().gcChrMakeSetTownNo(ptr, town_no);
  return 1;
}
int NT_SYS::setHair(void* ptr, int hairno) {
  lobby().gcChrMakeSetHairNo(ptr, hairno);
  return 1;
}
int NT_SYS::setSize(void* ptr, int size) {
  lobby().gcChrMakeSetSize(ptr, size);
  return 1;
}

// ---- World names and web addresses --------------------------------------------------------

char* NT_SYS::getWorldNameByNo(int worldno) {
  // Only the lobby client has a world list.
  if (m_climode != kCliModeLobby) return nullptr;
  return lobby().gcLoginGetWorldNameByNo(worldno);
}

int NT_SYS::resetDataFileParam() {
  ntGetHooks().text.resetOblUrl();
  return 0;
}

int NT_SYS::setDataFileParam(data_file_t* pData) {
  if (!pData) {
    UrlBuilder url;
    url.origin("http://");
    url.text("/oblapps/s/tzvm.tactics?a=1");
    handToPlatform(kPatternLobby);
    return 0;
  }
  // Read as the result is polled: a waiting result is taken; nothing while a mode works.
  if (modeGet() == kNtModeBusy) return 0;
  const data_file_t& d = *pData;
  const char* world = getWorldNameByNo(d.worldno);
  UrlBuilder url;
  url.origin("http://");
  url.text("/oblapps/s/tzvm.tactics?");
  url.text("a=");
  url.encoded(d.name, sizeof d.name);
  url.text("&b=");
  if (world) url.encoded(world, kUrlSize);
  const struct {
    const char* key;
    s32 value;
  } fields[] = {
      {"&c=", d.areano},   {"&d=", d.hasmap},     {"&e=", d.isparty}, {"&f=", d.mainjob},
      {"&g=", d.mainjob_lv}, {"&h=", d.subjob},   {"&i=", d.subjob_lv}, {"&j=", d.country},
      {"&k=", d.hascrysta}, {"&l=", d.ruler},     {"&m=", d.attack},  {"&n=", d.defense},
      {"&x=", d.posx},     {"&y=", d.posy},       {"&z=", d.posz},
  };
  for (const auto& f : fields) {
    url.text(f.key);
    url.number(f.value);
  }
  handToPlatform(kPatternWeb);
  return 0;
}

int NT_SYS::setDataFileParam2() {
  if (modeGet() == kNtModeBusy) return 0;
  UrlBuilder url;
  url.origin("https://");
  url.text("/pml/magazine/ethr/etpm01.pml?ref=1");
  handToPlatform(kPatternWeb);
  return 0;
}
