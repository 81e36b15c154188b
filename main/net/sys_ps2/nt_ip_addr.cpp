// The address conversions and the hosts table with its look-ups.
#include <cstring>

#include "main/net/sys_ps2/nt_ip.h"
#include "main/net/sys_ps2/nt_ip_text.h"

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }
// The -1 also covers the terminating zero, so the hexadecimal scan in inet_aton stops at the end
// of the text by itself.
int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}


char g_ntoaBuffer[17];

u32 entryAddress(const NT_IP_HOSTS_ENTRY& e) {
  u32 a;
  std::memcpy(&a, e.inAddr, 4);
  return a;
}

}  // namespace

// Splits the text at its dots, keeps the numbers before the last one in parts and the last one in
// value, then joins them by the number of dots. addr is written only on success.
int inet_aton(const char* pStr, in_addr* addr) {
  if (!pStr) return 0;
  u32 parts[4] = {};
  int dots = 0;
  u32 value = 0;
  const char* p = pStr;
  if (*p != '\0') {
    for (;;) {
      if (!isDigit(*p)) return 0;
      value = 0;
      // The base is chosen for each part on its own. A leading 0 without x stays decimal, so "010"
      // is 10.
      if (p[0] == '0' && (p[1] == 'x' || p[1] == 'X')) {
        p += 2;
        for (int h; (h = hexValue(*p)) >= 0; ++p) value = value * 16u + static_cast<u32>(h);
      } else {
        for (; isDigit(*p); ++p) value = value * 10u + static_cast<u32>(*p - '0');
      }
      if (*p == '.') {
        if (dots >= 3) return 0;
        parts[dots++] = value;
        ++p;
        // A dot may end the text: the number before it is then the last part as well.
        if (*p == '\0' || isSpace(*p)) break;
        continue;
      }
      if (*p == '\0' || isSpace(*p)) break;
      return 0;
    }
  }
  u32 host = 0;
  switch (dots) {
    case 0:
      host = value;
      break;
    case 1:
      if (value >= 0x1000000u) return 0;
      host = (parts[0] & 0xFFu) << 24 | value;
      break;
    case 2:
      if (value >= 0x10000u) return 0;
      host = (parts[0] & 0xFFu) << 24 | (parts[1] & 0xFFu) << 16 | value;
      break;
    default:
      if (value >= 0x100u) return 0;
      host = (parts[0] & 0xFFu) << 24 | (parts[1] & 0xFFu) << 16 | (parts[2] & 0xFFu) << 8 | value;
      break;
  }
  if (addr) addr->s_addr = htonl(host);
  return 1;
}

char* _put_one_number(char* out, u8 value) {
  if (value >= 100) *out++ = static_cast<char>('0' + value / 100);
  // The test is on the whole value, not on the tens digit, so the inner zero of 205 is still
  // written.
  if (value >= 10) *out++ = static_cast<char>('0' + value / 10 % 10);
  *out++ = static_cast<char>('0' + value % 10);
  return out;
}

char* inet_ntoa(in_addr inaddr) {
  u8 b[4];
  std::memcpy(b, &inaddr.s_addr, 4);
  char* p = g_ntoaBuffer;
  for (int i = 0; i < 4; ++i) {
    if (i) *p++ = '.';
    p = _put_one_number(p, b[i]);
  }
  *p = '\0';
  return g_ntoaBuffer;
}

char* IPToStr(u32 IP) { return inet_ntoa(in_addr{IP}); }

u32 StrToIP(const char* pStr) {
  in_addr a{};
  if (inet_aton(pStr, &a)) return a.s_addr;
  if (!pNtIP_hostlist) return 0;
  hostent* h = ntIPgethostbyname(pStr);
  if (!h) return 0;
  u32 ip;
  std::memcpy(&ip, h->h_addr_list[0], 4);
  return ip;
}

// ---- The hosts table ------------------------------------------------------------------

void __initHostList(NT_IP_HOSTLIST* list) {
  std::memset(list, 0, sizeof *list);
  // Each entry points into itself, so a copied entry would still refer to the texts and address of
  // its source. Entries are therefore filled in place.
  auto link = [](NT_IP_HOSTS_ENTRY& e) {
    e.alias_name[0] = e.sHostAddr;
    e.alias_name[1] = nullptr;
    e.addr_ptr_list[0] = reinterpret_cast<char*>(e.inAddr);
    e.addr_ptr_list[1] = nullptr;
    e._host_ent.h_name = e.sHostName;
    e._host_ent.h_aliases = e.alias_name;
    e._host_ent.h_addrtype = 0;
    e._host_ent.h_length = 0;
    e._host_ent.h_addr_list = e.addr_ptr_list;
  };
  link(list->host_none);
  for (NT_IP_HOSTS_ENTRY& e : list->hosts) link(e);
}

// Appends without looking for duplicates. A full table, an empty text or an unreadable address
// gives 0 and leaves the list as it was.
int __make_one_host_entry(NT_IP_HOSTLIST* list, const char* name, const char* address) {
  if (!list || !name || !address || !*name || !*address) return 0;
  in_addr a{};
  if (!inet_aton(address, &a)) return 0;
  if (list->entry_count < 0 || list->entry_count >= kNtIPHostsMax) return 0;
  NT_IP_HOSTS_ENTRY& e = list->hosts[list->entry_count];
  ntIPCopyText(e.sHostName, name, kNtIPTextMax - 1);
  ntIPCopyText(e.sHostAddr, address, kNtIPTextMax - 1);
  e.sin_family = 2;
  std::memset(e.inAddr, 0, sizeof e.inAddr);
  std::memcpy(e.inAddr, &a.s_addr, 4);
  e._host_ent.h_addrtype = 2;
  e._host_ent.h_length = 4;
  ++list->entry_count;
  return 1;
}

// Takes "address name" from the start of the line. A line that begins with a blank yields an empty
// address and is refused, and whatever follows the name is ignored.
int __check_host_entry(NT_IP_HOSTLIST* list, const char* line) {
  constexpr std::size_t kPartMax = 127;
  char address[kPartMax + 1];
  char name[kPartMax + 1];
  std::size_t n = 0;
  const char* p = line;
  while ((isDigit(*p) || *p == '.') && n < kPartMax) address[n++] = *p++;
  address[n] = '\0';
  while (isDigit(*p) || *p == '.') ++p;  // the rest of an address too long to keep
  while (*p == ' ' || *p == '\t') ++p;
  n = 0;
  auto ends = [](char c) { return c == '\0' || c == ' ' || c == '\t' || c == '#' || c == '\r' || c == '\n'; };
  while (!ends(*p) && n < kPartMax) name[n++] = *p++;
  name[n] = '\0';
  return __make_one_host_entry(list, name, address);
}

hostent* ntIPgethostbyname(const char* hostname) {
  NT_IP_HOSTLIST* list = pNtIP_hostlist;
  if (!list || !hostname) return nullptr;
  in_addr key{};
  // A name that is no address gets key 0, which the comparison below excludes, so it can match by
  // text only.
  if (!inet_aton(hostname, &key)) key.s_addr = 0;
  const int count = list->entry_count < kNtIPHostsMax ? list->entry_count : kNtIPHostsMax;
  // The first match wins, so of two entries with the same name the one added earlier answers.
  for (int i = 0; i < count; ++i) {
    NT_IP_HOSTS_ENTRY& e = list->hosts[i];
    const u32 a = entryAddress(e);
    if (a == 0) continue;
    if (std::strcmp(e.sHostName, hostname) == 0 || (key.s_addr != 0 && a == key.s_addr)) return &e._host_ent;
  }
  return nullptr;
}

int ntIPgethostname(char* name, u32 namelen) {
  if (!name || !pNtIP_configure || pNtIP_configure->sHostName[0] == '\0') return -1;
  const char* own = pNtIP_configure->sHostName;
  u32 n = 0;
  for (; n < namelen && own[n]; ++n) name[n] = own[n];
  // A name that fills all namelen characters gets no terminator: with namelen 4, "console" gives
  // just "cons".
  if (n < namelen) name[n] = '\0';
  return 0;
}

// max does not count the terminator, so out needs max + 1 bytes.
void ntIPCopyText(char* out, const char* in, std::size_t max) {
  std::size_t n = 0;
  while (n < max && in[n]) {
    out[n] = in[n];
    ++n;
  }
  out[n] = '\0';
}
