// The IP service: "netconfig" and the hosts files read by file number, the interface brought
// up (Ethernet with the own address from the first source that gives one, or dial-up), and
// its end.
#include <cstring>

#include "console/ee/ee.h"
#include "main/core/diag.h"
#include "main/files/file_manager.h"
#include "main/net/sys_ps2/nt_ip.h"
#include "main/net/sys_ps2/nt_ip_text.h"
#include "main/net/sys_ps2/sys_ps2.h"
#include "main/platform/online/online.h"

// Errors carry the source "ntIP" and their line.
#define NTIP_ERR(...) (ErrNoSet("ntIP", __LINE__), err_print(__VA_ARGS__))

// The index decides how __check_description stores the value: 1 to 12 are plain texts, 13 to 15
// are switches, 16 is the interface, 17 and 18 are paths and 19 is a route slot. Reordering the
// table means changing those ranges too.
const NT_IP_CONFIG_TAG Configure_Tags[kNtIPConfigTags] = {
    {0, ""},           {1, "ClientName"},    {2, "DomainName"},    {3, "PrimaryDNS"},   {4, "SecondaryDNS"},
    {5, "Gateway"},    {6, "ClientIP"},      {7, "ClientMask"},    {8, "ClientBcast"},  {9, "DialUp"},
    {10, "TonePulse"}, {11, "Auth_ID"},      {12, "Auth_Password"}, {13, "UseHostsFile"}, {14, "UseDNS"},
    {15, "UseDHCP"},   {16, "Interface"},    {17, "Hosts_common"}, {18, "Hosts_local"}, {19, "ExRoute"},
};

NT_IP_CONFIG* pNtIP_configure = nullptr;
NT_IP_HOSTLIST* pNtIP_hostlist = nullptr;
int NtIP_Is_Initialized = 0;
int NtIP_DHCP_Initialized = 0;
int NtIP_DNS_awakening = 0;
int NtIP_OBLCMN_flag = 0;
int NtIP_DoGetIP_flag = 1;
int NtIP_InterfaceType = 0;
int NtIP_IP_source = NTIP_SOURCE_UNKNOWN;
char NtIP_conf_filepath[kNtIPPathMax] = {};
char NtIP_host_common_filepath[kNtIPPathMax] = {};
char NtIP_host_local_filepath[kNtIPPathMax] = {};
char NtIP_ExIPaddress[kNtIPTextMax] = {};
char NtIP_ExIPnetmask[kNtIPTextMax] = {};
char NtIP_ExIPbcast[kNtIPTextMax] = {};
char NtIP_ExIPgateway[kNtIPTextMax] = {};

namespace {

// The storage behind pNtIP_configure and pNtIP_hostlist. The pointers are set only once the
// records are filled, so a null pointer tells the other methods that there is nothing to use yet.
NT_IP_CONFIG NtIP_configure;
NT_IP_HOSTLIST NtIP_hostlist;
// configureLinesRead sets it back to 0 before each pass, otherwise a second reading would go on
// behind the slots of the first.
int g_exRouteCount = 0;  // route slots taken while "netconfig" is read

// The file reader: one buffer, read whole, parsed in place.
struct FileReader {
  char buffer[kNtIPFileMax];
  int size = 0;
  int pos = 0;
};
// The three files share this one reader, so a file must be parsed to its end before the next
// _FileRead replaces it.
FileReader g_reader;

// Indexed by the NTIP_SOURCE_* values, so both must keep the same order.
const char* const kSourceNames[7] = {"unknown", "asis", "ppp", "dhcp", "name", "file", "extra"};


// Host-order numbers of the platform's address record.
u32 hostOrder(const kvInternetAddress& a) {
  u32 v;
  std::memcpy(&v, a.Addr, 4);
  return v;
}
kvInternetAddress platformAddress(u32 host) {
  kvInternetAddress a{1, 0, {}};
  std::memcpy(a.Addr, &host, 4);
  return a;
}
// A dotted text as a host-order number; false when inet_aton refuses it.
bool textToHost(const char* text, u32* host) {
  in_addr a{};
  if (!inet_aton(text, &a)) return false;
  *host = ntohl(a.s_addr);
  return true;
}
const char* hostToText(u32 host) { return IPToStr(htonl(host)); }
// The target must be one of the fields of kNtIPTextMax bytes. The text passes through the shared
// buffer of inet_ntoa and is copied out at once.
void setText(char* field, u32 host) { ntIPCopyText(field, hostToText(host), kNtIPTextMax - 1); }

}  // namespace

// ---- The file reader -------------------------------------------------------------------

int _PrepRead(const char* data, int size) {
  if (!data || size < 0) size = 0;
  if (size > kNtIPFileMax) size = kNtIPFileMax;
  if (size > 0) std::memcpy(g_reader.buffer, data, static_cast<std::size_t>(size));
  g_reader.size = size;
  g_reader.pos = 0;
  return size;
}

int _FileRead(int fileNo) {
  // Emptied before the read, so that after a failure no lines of the previous file can be parsed
  // again.
  g_reader.size = 0;
  g_reader.pos = 0;
  if (!g_vmFileManager) return -1;
  int n = g_vmFileManager->readFileNow(fileNo, g_reader.buffer, kNtIPFileMax, 0);
  if (n < 0) return -1;
  g_reader.size = n > kNtIPFileMax ? kNtIPFileMax : n;
  return g_reader.size;
}

// Steps through the buffer by g_reader.pos, which stays on the line end it stopped at; the next
// call skips it. Blank lines vanish in the same way.
int _GetLine(char* line) {
  auto lineEnd = [](char c) { return c == '\r' || c == '\n'; };
  for (;;) {
    // A run of line ends counts as one end.
    while (g_reader.pos < g_reader.size && lineEnd(g_reader.buffer[g_reader.pos])) ++g_reader.pos;
    if (g_reader.pos >= g_reader.size) {
      line[0] = '\0';
      return -1;
    }
    int n = 0;
    // The limit of 255 characters leaves room for the terminator. Reading then resumes where it
    // stopped, so 300 characters without a line end come back as 255 and then 45.
    while (g_reader.pos < g_reader.size && n < kNtIPLineMax && !lineEnd(g_reader.buffer[g_reader.pos]))
      line[n++] = g_reader.buffer[g_reader.pos++];
    line[n] = '\0';
    // An embedded zero byte ends the text of the line.
    const int length = static_cast<int>(std::strlen(line));
    // The '#' counts only in the first column; further along it is part of the text.
    if (length == 0 || line[0] == '#') continue;
    return length;
  }
}

// ---- "netconfig" -----------------------------------------------------------------------

int __tag_search(const char* key) {
  for (const NT_IP_CONFIG_TAG& t : Configure_Tags)
    if (std::strcmp(key, t.tag_str) == 0) return t.tag_index;
  return 0;
}

void __check_description(NT_IP_CONFIG* config, const char* line) {
  constexpr std::size_t kKeyMax = 15, kValueMax = kNtIPTextMax - 1;
  char key[kKeyMax + 1];
  char value[kValueMax + 1];
  auto blank = [](char c) { return c == ' ' || c == '\t'; };
  const char* p = line;
  std::size_t n = 0;
  while (*p && !blank(*p)) {
    // Characters past the limit are dropped but still stepped over, so the value is found behind
    // an overlong key. No tag has 15 characters, so a cut key cannot match one by accident.
    if (n < kKeyMax) key[n++] = *p;
    ++p;
  }
  key[n] = '\0';
  while (blank(*p) || *p == ':') ++p;
  n = 0;
  while (*p && !blank(*p)) {
    if (n < kValueMax) value[n++] = *p;
    ++p;
  }
  value[n] = '\0';
  if (key[0] == '\0') return;

  // Indexed directly by the tag, which is why slot 0 is filled with null and never used.
  char* const texts[13] = {nullptr,
                           config->sHostName,
                           config->sDomainName,
                           config->sPrimaryDnsServer,
                           config->sSecondaryDnsServer,
                           config->sGateWay,
                           config->sLocalIPaddr,
                           config->sLocalIPnetmask,
                           config->sLocalIPbcast,
                           config->sDialUp,
                           config->sTonePulse,
                           config->sAuthID,
                           config->sAuthPassword};
  const int tag = __tag_search(key);
  // An empty value is stored too and so clears an earlier text.
  if (tag >= 1 && tag <= 12) {
    ntIPCopyText(texts[tag], value, kValueMax);
  } else if (tag >= 13 && tag <= 15) {
    char* const flags[3] = {&config->fUseHostsFile, &config->fUseDNS, &config->fUseDHCP};
    // Only the exact text "ON" counts, and nothing else changes the switch.
    if (std::strcmp(value, "ON") == 0) *flags[tag - 13] = 1;  // a later "OFF" leaves it on
  } else if (tag == 16) {
    // Any value other than "PPP" selects Ethernet, which is also the setting when the line is
    // absent, because the record starts out zeroed.
    config->fInterface = std::strcmp(value, "PPP") == 0 ? 1 : 0;
  } else if (tag == 17) {
    ntIPCopyText(config->sLocalHostsFile_common, value, kValueMax);
  } else if (tag == 18) {
    ntIPCopyText(config->sLocalHostsFile_local, value, kValueMax);
  } else if (tag == 19) {
    // Routes beyond the eighth are reported and dropped, while the rest of the file is still read.
    if (g_exRouteCount >= kNtIPExRouteMax) {
      NTIP_ERR("too many ex-route\n");
      return;
    }
    ntIPCopyText(config->sExRoute[g_exRouteCount++], value, kValueMax);
  }
}

void configureLinesRead(NT_IP_CONFIG* config) {
  char line[kNtIPLineMax + 1];
  g_exRouteCount = 0;
  while (_GetLine(line) >= 0) __check_description(config, line);
}

int configureFileRead(NT_IP_CONFIG* config) {
  if (_FileRead(kNtIPFileNetconfig) < 0) return -1;
  configureLinesRead(config);
  return 0;
}

// ---- The hosts files -------------------------------------------------------------------

void hostsLinesRead(NT_IP_HOSTLIST* list) {
  char line[kNtIPLineMax + 1];
  while (_GetLine(line) >= 0) __check_host_entry(list, line);
}

int hosts_commonFileRead(NT_IP_HOSTLIST* list) {
  if (_FileRead(kNtIPFileHostsCommon) < 0) return -1;
  hostsLinesRead(list);
  return 0;
}

int hosts_localFileRead(NT_IP_HOSTLIST* list) {
  if (_FileRead(kNtIPFileHostsLocal) < 0) return -1;
  hostsLinesRead(list);
  return 0;
}

// ---- Start-up steps --------------------------------------------------------------------

int ntIPinitModules() { return 0; }

// A missing file is not an error here: the record stays empty, DHCP is switched on in its place
// and the start-up continues.
int ntIPinitConfig() {
  if (pNtIP_configure) return 0;
  NT_IP_CONFIG* config = &NtIP_configure;
  // Zeroing comes before the paths are copied in, and both come before the file is read, so its
  // "Hosts_common" and "Hosts_local" lines can replace the paths.
  std::memset(config, 0, sizeof *config);
  ntIPCopyText(config->sLocalConfigFile, NtIP_conf_filepath, kNtIPPathMax - 1);
  ntIPCopyText(config->sLocalHostsFile_common, NtIP_host_common_filepath, kNtIPPathMax - 1);
  ntIPCopyText(config->sLocalHostsFile_local, NtIP_host_local_filepath, kNtIPPathMax - 1);
  if (configureFileRead(config) == 0) {
    wng_print("ntIPinitConfig() : %d(fileno)\n", kNtIPFileNetconfig);
  } else {
    wng_print("trying fileno[%d] as \"netconfig\" file, but fail...\n", kNtIPFileNetconfig);
    wng_print("(will try DHCP later)\n");
    config->fUseDHCP = 1;
  }
  // Set last, and also after a failed read. Later calls return at the top until ntIPserviceEnd
  // clears the pointer.
  pNtIP_configure = config;
  return 0;
}

// Gives 0 even when neither file can be read; the table is then empty but usable, and
// ntIPinitInterface can still add the own entry.
int ntIPinitHosts() {
  if (pNtIP_hostlist) return 0;
  NT_IP_HOSTLIST* list = &NtIP_hostlist;
  __initHostList(list);
  if (!pNtIP_configure) {
    NTIP_ERR("network is not configured.\n");
  } else {
    // The common file goes in first. As look-ups return the first match, its entry wins over one
    // of the same name in the local file, and both files share the 16 slots.
    if (hosts_commonFileRead(list) == 0)
      wng_print("ntIPinitHosts() common : %d(fileno)\n", kNtIPFileHostsCommon);
    else
      wng_print("trying %d(fileno) as \"hosts_common\" file, but fail.\n", kNtIPFileHostsCommon);
    if (hosts_localFileRead(list) == 0)
      wng_print("ntIPinitHosts() local  : %d(fileno)\n", kNtIPFileHostsLocal);
    else
      wng_print("trying %d(fileno) as \"hosts_local\" file, but fail.\n", kNtIPFileHostsLocal);
  }
  pNtIP_hostlist = list;
  wng_print(" ntIPinitHosts(), entried hosts count: %d\n", list->entry_count);
  return 0;
}

char* build_Hostname(char* out, int source, const char* address, const char* domain) {
  const char* head = source >= 1 && source <= 6 ? kSourceNames[source] : kSourceNames[0];
  // The name is built here first and cut to 63 characters only when it is copied out.
  char text[3 * kNtIPTextMax + 3];
  std::size_t n = 0;
  auto put = [&](const char* s) {
    while (*s && n < sizeof text - 1) text[n++] = *s++;
  };
  put(head);
  put(".");
  put(address ? address : "");
  if (domain && *domain) {
    put(".");
    put(domain);
  }
  text[n] = '\0';
  ntIPCopyText(out, text, kNtIPTextMax - 1);
  return out;
}

// Takes the gateway in network order and turns it round for the platform. When the platform owns
// the service, the routing table is left alone and the call still counts as a success.
int ntIPaddRoute(u32 destination, u32 gateway) {
  (void)destination;  // only the default route is ever asked for
  wng_print("ntIPaddRoute(), add Gateway addr : %s\n", IPToStr(gateway));
  if (NtIP_OBLCMN_flag == 1) {
    wng_print("in ntIPaddRoute(), \"NtIP_OBLCMN_flag\" is ON, NOT call kvAddRoutingTable()\n");
    return 0;
  }
  kvInternetAddress g = platformAddress(ntohl(gateway));
  if (kvAddRoutingTable(0, &g) < 0) {
    NTIP_ERR("kvAddRoutingTable() failed\n");
    return -1;
  }
  return 0;
}

int ntIPsetEther(kvInternetAddress* address, kvInternetAddress* netmask, kvInternetAddress* broadcast) {
  // All three addresses must be present and not zero, so the caller has to fill in a default
  // netmask and broadcast before it calls.
  if (!address || !netmask || !broadcast || hostOrder(*address) == 0 || hostOrder(*netmask) == 0 ||
      hostOrder(*broadcast) == 0) {
    NTIP_ERR("!!! in ntIPsetEther(), illegal IP address parameter(s)\n");
    return -1;
  }
  wng_print("( try to set IP address to ETHER interface...)\n");
  int r = kvEthernetIfConfig(address, netmask, broadcast);
  if (r < 0) {
    NTIP_ERR(" %d = kvEthernetIfConfig() failed.\n", r);
    return -1;
  }
  wng_print("kvEthernetIfConfig() successed.\n");
  return 0;
}

// Asks for a lease and writes what was served into the configuration. Returns the reply bits, or
// -1. domain must hold 256 bytes, since the whole of it is cleared.
int ntIPtryDHCP(kvInternetAddress* address, kvInternetAddress* netmask, kvInternetAddress* broadcast,
                kvInternetAddress* gateway, kvInternetAddress* primary, kvInternetAddress* secondary,
                char* domain) {
  NT_IP_CONFIG* c = pNtIP_configure;
  if (!c || !address || !netmask || !broadcast || !gateway || !primary || !secondary || !domain) return -1;
  for (kvInternetAddress* a : {address, netmask, broadcast, gateway, primary, secondary}) *a = platformAddress(0);
  std::memset(domain, 0, 256);
  int r = kvDhcpInit();
  if (r < 0) {
    NTIP_ERR("%d = kvDhcpInit(), fail !!\n", r);
    return -1;
  }
  // Set before the request is made, so that ntIPserviceEnd shuts DHCP down even if the request
  // then fails.
  NtIP_DHCP_Initialized = 1;
  r = kvDhcpRequest();
  if (r < 0) {
    NTIP_ERR("%d = kvDhcpRequest(), fail !!\n", r);
    return -1;
  }
  // Polls once per vertical blank while the check returns 0. There is no time limit here; only a
  // reply or an error from the platform ends the wait.
  do {
    sceGsSyncV(0);
    r = kvDhcpRequestCheck(address, netmask, broadcast, gateway, primary, secondary, domain);
  } while (r == 0);
  if (r < 0) {
    NTIP_ERR("%d = kvDhcpRequestCheck(), fail !!\n", r);
    return -1;
  }
  domain[255] = '\0';
  wng_print("got reply with DHCP request...\n");
  // The result is a set of bits: 1 address, 2 gateway, 4 primary DNS, 8 secondary DNS, 16 domain.
  // A reply of 7 thus brings address, gateway and primary DNS. Without bit 1 the reply is of no
  // use and counts as a failure.
  if (!(r & 1)) {
    NTIP_ERR("No IP was served!!\n");
    return -1;
  }
  setText(c->sLocalIPaddr, hostOrder(*address));
  setText(c->sLocalIPnetmask, hostOrder(*netmask));
  setText(c->sLocalIPbcast, hostOrder(*broadcast));
  wng_print("DHCP result : KV_DHCP_REP_IPADDR\n");
  // Each remaining field is replaced only if its bit is set, so a value from "netconfig" survives
  // when the server did not send one.
  if (r & 2) {
    setText(c->sGateWay, hostOrder(*gateway));
    wng_print("DHCP result : KV_DHCP_REP_DEFAULT_GW\n");
  }
  if (r & 4) {
    setText(c->sPrimaryDnsServer, hostOrder(*primary));
    wng_print("DHCP result : KV_DHCP_REP_PRIMARY_DNS\n");
    wng_print(" PRIMARY_DNS   IP addr: %s\n", c->sPrimaryDnsServer);
  }
  if (r & 8) {
    setText(c->sSecondaryDnsServer, hostOrder(*secondary));
    wng_print("DHCP result : KV_DHCP_REP_SECONDARY_DNS\n");
    wng_print(" SECONDARY_DNS IP addr: %s\n", c->sSecondaryDnsServer);
  }
  if (r & 16) {
    ntIPCopyText(c->sDomainName, domain, kNtIPTextMax - 1);
    wng_print("DHCP result : KV_DHCP_REP_DOMAINNAME\n");
    wng_print(" DOMAINNAME           : %s\n", c->sDomainName);
  }
  return r;
}

// Hangs up first, waits for the line to be idle, then dials and waits for the outcome. Neither
// wait has a time limit of its own.
int ntIPinitPPP() {
  NT_IP_CONFIG* c = pNtIP_configure;
  if (!c) return -1;
  wng_print("try to disconnect first...\n");
  int r = kvDisconnectDial();
  if (r < 0) {
    wng_print("%d = kvDisconnectDial() failed\n", r);
    return -1;
  }
  int previous = -1;
  auto poll = [&previous] {
    int s = kvGetDialupState();
    // Logged only when the state changes, because the loops poll once per vertical blank.
    if (s != previous) wng_print("PPP Negotiation Level = %d\n", s);
    previous = s;
    return s;
  };
  for (;;) {
    int s = poll();
    // State 1 means disconnected, and dialling starts only from there. State 0 is an error, and
    // any other state means waiting for another vertical blank.
    if (s == 1) {
      wng_print("PPP disconnect done.\n");
      break;
    }
    if (s == 0) {
      NTIP_ERR("KV_PPP_GET_STATUS_ERROR = kvGetDialupState()\n");
      return -1;
    }
    sceGsSyncV(0);
  }
  const int pulse = std::strcmp(c->sTonePulse, "PULSE") == 0 ? 1 : 0;
  wng_print("kick kvStartDialup()\n");
  // The account's name and password go to the platform only, never to a log.
  r = kvStartDialup(pulse, c->sDialUp, c->sAuthID, c->sAuthPassword);
  wng_print("%d = kvStartDialup()\n", r);
  if (r < 0) {
    wng_print("failed\n");
    return -1;
  }
  for (;;) {
    sceGsSyncV(0);
    int s = poll();
    if (s < 0) {
      NTIP_ERR("%d = kvGetDialupState(), failed\n", s);
      return -1;
    }
    // State 5 is an established connection; 9 and negative values are failures. All others are
    // steps of the negotiation and keep the loop going.
    if (s == 5) {
      wng_print("PPP Connection Established\n");
      return 0;
    }
    if (s == 9) {
      NTIP_ERR("%d = kvGetDialupState()\n", s);
      NTIP_ERR("PPP Negotiation failed.\n");
      return -1;
    }
  }
}

// Opens a datagram socket just to read the address it is bound to, then closes it again. On
// failure out keeps its value, so the caller should pass in a zero address.
void detectInterfaceIP(kvInternetAddress* out) {
  wng_print("detecting myself IP address...\n");
  kvInternetAddress a{1, 0, {}};
  int s = kvCreateDatagramSocket(0, &a);
  if (s >= 0) {
    if (kvGetSockName(s, &a) == 0 && out) *out = a;
    kvCloseDatagramSocket(s);
  }
  wng_print("Detected IP addr: %s\n", hostToText(out ? hostOrder(*out) : 0));
}

// With Ethernet, tries the address sources in a fixed order until address is no longer 0, fills in
// netmask, broadcast and name, and then sets the interface. The dial-up and platform-owned paths
// skip all that and reach the tail with address still 0.
int ntIPinitInterface() {
  NT_IP_CONFIG* c = pNtIP_configure;
  auto fail = [] {
    NTIP_ERR("ntIPinitInterface() error\n");
    return -1;
  };
  if (!c) return fail();
  u32 address = 0;  // host order; 0 while no source gave one
  bool ownEntryFound = false;

  if (NtIP_OBLCMN_flag == 1) {
    NtIP_IP_source = NTIP_SOURCE_ASIS;
    wng_print("in ntIPinitInterface(), didnt call kvInitSocketAPI(), means as is...\n");
  } else {
    const bool ppp = c->fInterface == 1;
    NtIP_InterfaceType = ppp ? 0 : 1;
    wng_print("calling kvInitSocketAPI( %s )...\n", ppp ? "PPP" : "ETHER");
    int r = kvInitSocketAPI(ppp ? 0 : 1);
    if (r < 0) {
      NTIP_ERR("%d = kvInitSocketAPI() failed\n", r);
      return fail();
    }
    wng_print("(kvInitSocketAPI() done)\n");
    if (ppp) {
      if (ntIPinitPPP() != 0) {
        NTIP_ERR("ntIPinitPPP() failed\n");
        return fail();
      }
      NtIP_IP_source = NTIP_SOURCE_PPP;
      // From here on the platform counts as the owner: a later start takes the "as is" path and
      // does not dial again, and ntIPaddRoute and ntIPserviceEnd leave routes and DHCP alone.
      NtIP_OBLCMN_flag = 1;
      NtIP_DNS_awakening = 1;
    } else {
      // a. The interface already has an address.
      kvInternetAddress ifAddress{1, 0, {}}, ifMask{1, 0, {}}, ifBcast{1, 0, {}};
      if (kvGetIfConfig(&ifAddress, &ifMask, &ifBcast) == 0) {
        address = hostOrder(ifAddress);
        if (address != 0 && hostOrder(ifMask) != 0 && hostOrder(ifBcast) != 0) {
          NtIP_IP_source = NTIP_SOURCE_ASIS;
          setText(c->sLocalIPaddr, address);
          setText(c->sLocalIPnetmask, hostOrder(ifMask));
          setText(c->sLocalIPbcast, hostOrder(ifBcast));
          wng_print("\n--interface ALREADY have an IP address...\n");
        }
      }
      // b. DHCP.
      if (address == 0 && c->fUseDHCP == 1) {
        wng_print(" trying IP configure by DHCP...\n");
        kvInternetAddress a, m, b, g, primary, secondary;
        char domain[256];
        int bits = ntIPtryDHCP(&a, &m, &b, &g, &primary, &secondary, domain);
        // A failure returns -1 and leaves address at 0, so the next source is tried. On success
        // ntIPtryDHCP has already stored the texts in the configuration.
        if (bits > 0) {
          NtIP_IP_source = NTIP_SOURCE_DHCP;
          address = hostOrder(a);
          if (bits & (4 | 8 | 16)) {
            wng_print("...got DNS information...try to initDNS\n");
            // A resolver that fails to start only clears the flag; the address from DHCP is still
            // used.
            if (kvInitDnsResolver(domain, &primary, &secondary) == 1) {
              NtIP_DNS_awakening = 1;
              wng_print("initDNS success\n");
            } else {
              NtIP_DNS_awakening = 0;
              wng_print("initDNS fail\n");
            }
          }
        }
      }
      // c. The own name in the hosts table.
      if (address == 0) {
        wng_print(" trying IP configure by name-hosts...\n");
        if (c->sHostName[0] != '\0') {
          wng_print("...got \"my\" hostname : %s\n", c->sHostName);
          wng_print("search hosts entry...\n");
          // Needs the hosts table, which is why ntIPinitHosts runs before this step.
          if (hostent* h = ntIPgethostbyname(c->sHostName)) {
            wng_print("IP configure by name & hosts...\n");
            u32 net;
            std::memcpy(&net, h->h_addr_list[0], 4);
            address = ntohl(net);
            setText(c->sLocalIPaddr, address);
            NtIP_IP_source = NTIP_SOURCE_NAME;
            ownEntryFound = true;
          }
        }
      }
      // d. The address written in the file.
      if (address == 0) {
        wng_print("check direct IPaddr description in file...\n");
        u32 v;
        // A file without "ClientIP" leaves an empty text, which reads as 0. The address then stays
        // 0 and the extra description is tried next.
        if (textToHost(c->sLocalIPaddr, &v)) {
          address = v;
          NtIP_IP_source = NTIP_SOURCE_FILE;
          wng_print("IP configure by file description...\n");
        }
      }
      // e. The extra description.
      if (address == 0) {
        wng_print("check IPaddr description in extra work...\n");
        u32 v;
        if (textToHost(NtIP_ExIPaddress, &v)) {
          address = v;
          setText(c->sLocalIPaddr, address);
          NtIP_IP_source = NTIP_SOURCE_EXTRA;
          wng_print("IP configure by EXTRA description...\n");
          // Only texts that were filled in replace those of the configuration; an empty one leaves
          // the value from "netconfig" in force.
          if (NtIP_ExIPnetmask[0]) ntIPCopyText(c->sLocalIPnetmask, NtIP_ExIPnetmask, kNtIPTextMax - 1);
          if (NtIP_ExIPbcast[0]) ntIPCopyText(c->sLocalIPbcast, NtIP_ExIPbcast, kNtIPTextMax - 1);
          if (NtIP_ExIPgateway[0]) ntIPCopyText(c->sGateWay, NtIP_ExIPgateway, kNtIPTextMax - 1);
        }
      }
      if (address == 0) {
        NTIP_ERR("NO IP ADDRESS WAS GIVEN!!!!\n");
        return fail();
      }

      u32 netmask = 0;
      if (!textToHost(c->sLocalIPnetmask, &netmask) || netmask == 0) {
        netmask = 0xFFFF0000u;
        wng_print("set default netmask...\n");
      }
      u32 broadcast = 0;
      if (!textToHost(c->sLocalIPbcast, &broadcast) || broadcast == 0) {
        // The upper half of the own address, whatever the netmask.
        broadcast = (address & 0xFFFF0000u) | 0x0000FFFFu;
        wng_print("set generated broadcast address...\n");
      }
      u32 gateway = 0;
      // A missing gateway text reads as 0, and with 0 no route is added further down.
      if (!textToHost(c->sGateWay, &gateway)) {
        gateway = 0;
        wng_print("...no gateway assigned\n");
      }
      // Must come before the hosts entry is added, because that entry needs a name that is not
      // empty.
      if (c->sHostName[0] == '\0') {
        wng_print("...build up my hostname...\n");
        build_Hostname(c->sHostName, NtIP_IP_source, c->sLocalIPaddr, c->sDomainName);
        wng_print("...named : %s\n", c->sHostName);
      }
      // Lets the console look up its own name. When the address came from the hosts table the
      // entry is there already. A full table refuses the new entry, and the start-up goes on
      // without it.
      if (!ownEntryFound) {
        __make_one_host_entry(pNtIP_hostlist, c->sHostName, c->sLocalIPaddr);
        wng_print("...add my own entry to hosts database...\n");
      }
      wng_print("\nInterface Name   : %s\n", c->sHostName);
      wng_print("Interface IP addr: %s\n", hostToText(address));
      wng_print("Interface IP mask: %s\n", hostToText(netmask));
      wng_print("Interface IP bcas: %s\n", hostToText(broadcast));
      kvInternetAddress a = platformAddress(address), m = platformAddress(netmask), b = platformAddress(broadcast);
      if (ntIPsetEther(&a, &m, &b) != 0) return fail();
      // The route is added only after the interface has accepted its address.
      if (gateway != 0 && ntIPaddRoute(0, htonl(gateway)) < 0) return fail();
    }
  }

  // The tail: an address still unknown is read from a socket once the game plays on line.
  if (address != 0) return 0;
  kvInternetAddress found{1, 0, {}};
  if (is_playing && is_netconnected) detectInterfaceIP(&found);
  address = hostOrder(found);
  // An address that is still unknown is no failure: the service counts as ready without one.
  if (address == 0) return 0;
  // The address text is stored first because the name is built from it. The new name replaces the
  // one in the configuration, even one set by "ClientName".
  setText(c->sLocalIPaddr, address);
  build_Hostname(c->sHostName, NtIP_IP_source, c->sLocalIPaddr, c->sDomainName);
  __make_one_host_entry(pNtIP_hostlist, c->sHostName, c->sLocalIPaddr);
  wng_print("Interface Name   : %s\n", c->sHostName);
  return 0;
}

// ---- The service -----------------------------------------------------------------------

void ntIP_SET_OBLCMN() { NtIP_OBLCMN_flag = 1; }

// Once ready, further calls return 0 at once. After a failed start the configuration and the hosts
// table stay loaded, so the next call repeats only the interface step unless ntIPserviceEnd came
// in between.
int ntIPinitIPservice(const char* conf_filename) {
  wng_print("ntIPinitIPservice(), start\n");
  if (NtIP_Is_Initialized) return 0;
  if (conf_filename) {
    const char* p = conf_filename;
    while (*p == ' ' || *p == '\t') ++p;
    // Takes the first word of the text, at most 79 characters. A null or blank argument leaves the
    // earlier path in place.
    if (*p) {
      std::size_t n = 0;
      while (p[n] && p[n] != ' ' && p[n] != '\t' && n < kNtIPPathMax - 1) {
        NtIP_conf_filepath[n] = p[n];
        ++n;
      }
      NtIP_conf_filepath[n] = '\0';
    }
  }
  NtIP_DoGetIP_flag = 1;
  // The order matters: the hosts step expects a configuration, and the interface step needs both.
  // The first failure skips the rest.
  if (ntIPinitModules() != 0 || ntIPinitConfig() != 0 || ntIPinitHosts() != 0 || ntIPinitInterface() != 0)
    return -1;
  NtIP_Is_Initialized = 1;
  return 0;
}

int ntIPserviceEnd() {
  // DHCP is shut down only if this service started it and the platform does not own the
  // connection.
  if (NtIP_OBLCMN_flag != 1 && NtIP_DHCP_Initialized) {
    wng_print("in ntIPserviceEnd(), calling kvDhcpUnInit()\n");
    kvDhcpUnInit();
    NtIP_DHCP_Initialized = 0;
  }
  NtIP_DNS_awakening = 0;
  NtIP_Is_Initialized = 0;
  // Clears the entries in place, so a hostent obtained earlier now holds null pointers and must
  // not be used after this call. The file paths, the extra description, the address source and the
  // platform flag survive.
  std::memset(&NtIP_hostlist, 0, sizeof NtIP_hostlist);
  pNtIP_hostlist = nullptr;
  std::memset(&NtIP_configure, 0, sizeof NtIP_configure);
  pNtIP_configure = nullptr;
  wng_print("ntIPserviceEnd(), all end\n");
  return 0;
}

void ntIPReset() {
  // Runs before the flags are cleared, because it needs them to decide whether DHCP has to be shut
  // down.
  ntIPserviceEnd();
  // ntIPserviceEnd leaves this set when the platform flag is on, so it is cleared here in any
  // case.
  NtIP_DHCP_Initialized = 0;
  NtIP_OBLCMN_flag = 0;
  NtIP_DoGetIP_flag = 1;
  NtIP_InterfaceType = 0;
  NtIP_IP_source = NTIP_SOURCE_UNKNOWN;
  // An empty first character is enough, as these texts are read only up to their terminator.
  for (char* t : {NtIP_conf_filepath, NtIP_host_common_filepath, NtIP_host_local_filepath}) t[0] = '\0';
  for (char* t : {NtIP_ExIPaddress, NtIP_ExIPnetmask, NtIP_ExIPbcast, NtIP_ExIPgateway}) t[0] = '\0';
  g_exRouteCount = 0;
  // Empties the reader as well, so that no lines are left over for a later _GetLine.
  _PrepRead(nullptr, 0);
}
