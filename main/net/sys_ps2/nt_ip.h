// IP configuration: the network configuration file "netconfig" and the two hosts files, the
// start of the console's IP interface (Ethernet or dial-up, the own address from a fixed
// order of sources), the hosts table that answers the program's own name look-ups, and the
// address conversions and byte-order swaps that the transport and the clients share.
//
// Addresses in `in_addr`, `sockaddr_in` and the hosts table are in network byte order (the
// most significant byte first in memory); the platform's kvInternetAddress carries host-order
// numbers. The text results of inet_ntoa and IPToStr share one static buffer.
#pragma once

#include <cstddef>

#include "console/ee/types.h"

// ---------------------------------------------------------------------------------------
// Records

struct in_addr {
  u32 s_addr;  // network byte order
};
static_assert(sizeof(in_addr) == 4);

// The BSD socket address: port and address in network byte order.
struct sockaddr_in {
  s16 sin_family;  // 2
  u16 sin_port;
  u32 sin_addr;
  u8 sin_zero[8];
};
static_assert(sizeof(sockaddr_in) == 16);
static_assert(offsetof(sockaddr_in, sin_port) == 2 && offsetof(sockaddr_in, sin_addr) == 4 &&
              offsetof(sockaddr_in, sin_zero) == 8);

// The BSD host entry a look-up returns (a native record: its texts and lists point into the
// hosts table).
struct hostent {
  char* h_name;
  char** h_aliases;
  int h_addrtype;  // 2 when used
  int h_length;    // 4 when used
  char** h_addr_list;
};

inline constexpr int kNtIPTextMax = 64;    // texts of the configuration and the hosts table
inline constexpr int kNtIPPathMax = 80;    // path texts
inline constexpr int kNtIPExRouteMax = 8;  // "ExRoute" slots
inline constexpr int kNtIPHostsMax = 16;   // hosts table entries
inline constexpr int kNtIPFileMax = 2048;  // bytes read of each file
inline constexpr int kNtIPLineMax = 255;   // characters of a line; longer lines are cut

// The game data files of the configuration, by number.
inline constexpr int kNtIPFileHostsCommon = 5812;
inline constexpr int kNtIPFileNetconfig = 5814;
inline constexpr int kNtIPFileHostsLocal = 5815;

// The network configuration ("netconfig"); every text terminated.
struct NT_IP_CONFIG {
  char sLocalConfigFile[kNtIPPathMax];        // the path given to ntIPinitIPservice (kept)
  char sLocalHostsFile_common[kNtIPPathMax];  // "Hosts_common" (kept)
  char sLocalHostsFile_local[kNtIPPathMax];   // "Hosts_local" (kept)
  char sHostName[kNtIPTextMax];               // "ClientName": the own host name
  char sDomainName[kNtIPTextMax];             // "DomainName"; DHCP may set it
  char sPrimaryDnsServer[kNtIPTextMax];       // "PrimaryDNS"; DHCP may set it
  char sSecondaryDnsServer[kNtIPTextMax];     // "SecondaryDNS"; DHCP may set it
  char sGateWay[kNtIPTextMax];                // "Gateway"
  char sLocalIPaddr[kNtIPTextMax];            // "ClientIP"
  char sLocalIPnetmask[kNtIPTextMax];         // "ClientMask"
  char sLocalIPbcast[kNtIPTextMax];           // "ClientBcast"
  char sDialUp[kNtIPTextMax];                 // "DialUp"
  char sTonePulse[kNtIPTextMax];              // "TonePulse": "PULSE" dials by pulses
  char sAuthID[kNtIPTextMax];                 // "Auth_ID": dial-up user name
  char sAuthPassword[kNtIPTextMax];           // "Auth_Password": dial-up password, never logged
  char fUseHostsFile;                         // "UseHostsFile" ON (kept)
  char fUseDNS;                               // "UseDNS" ON (kept)
  char fUseDHCP;                              // "UseDHCP" ON: DHCP is tried
  char fInterface;                            // "Interface": 1 PPP, 0 Ethernet
  char sExRoute[kNtIPExRouteMax][kNtIPTextMax];  // "ExRoute" lines in file order (kept)
};

// One key of "netconfig": tag_index is its position in Configure_Tags.
struct NT_IP_CONFIG_TAG {
  s32 tag_index;
  char tag_str[16];
};
inline constexpr int kNtIPConfigTags = 20;
extern const NT_IP_CONFIG_TAG Configure_Tags[kNtIPConfigTags];

struct NT_IP_HOSTS_ENTRY {
  char sHostName[kNtIPTextMax];
  char sHostAddr[kNtIPTextMax];  // the address text as written
  s16 sin_family;                // 2 when used
  u8 inAddr[16];                 // the IPv4 address, network order, in the first 4; 0: free
  char* alias_name[2];           // {sHostAddr, null}
  char* addr_ptr_list[2];        // {inAddr, null}
  hostent _host_ent;             // {sHostName, alias_name, 2, 4, addr_ptr_list}
};

struct NT_IP_HOSTLIST {
  s32 entry_count;
  NT_IP_HOSTS_ENTRY host_none;  // stays empty
  NT_IP_HOSTS_ENTRY hosts[kNtIPHostsMax];
};

// Where the own address came from (NtIP_IP_source); the texts head a built host name.
enum : int {
  NTIP_SOURCE_UNKNOWN = 0,
  NTIP_SOURCE_ASIS = 1,
  NTIP_SOURCE_PPP = 2,
  NTIP_SOURCE_DHCP = 3,
  NTIP_SOURCE_NAME = 4,
  NTIP_SOURCE_FILE = 5,
  NTIP_SOURCE_EXTRA = 6,
};

// ---------------------------------------------------------------------------------------
// State

extern NT_IP_CONFIG* pNtIP_configure;  // null until "netconfig" was taken in
extern NT_IP_HOSTLIST* pNtIP_hostlist;  // null until the hosts table was built
extern int NtIP_Is_Initialized;
extern int NtIP_DHCP_Initialized;
extern int NtIP_DNS_awakening;
extern int NtIP_OBLCMN_flag;  // the platform owns the IP service; never cleared
extern int NtIP_DoGetIP_flag;
extern int NtIP_InterfaceType;  // 0 PPP, 1 Ethernet
extern int NtIP_IP_source;      // NTIP_SOURCE_*
extern char NtIP_conf_filepath[kNtIPPathMax];
extern char NtIP_host_common_filepath[kNtIPPathMax];
extern char NtIP_host_local_filepath[kNtIPPathMax];
// The extra description: dotted texts typed into the developer account window.
extern char NtIP_ExIPaddress[kNtIPTextMax];
extern char NtIP_ExIPnetmask[kNtIPTextMax];
extern char NtIP_ExIPbcast[kNtIPTextMax];
extern char NtIP_ExIPgateway[kNtIPTextMax];

// ---------------------------------------------------------------------------------------
// The service

void ntIP_SET_OBLCMN();
// Reads the configuration and the hosts files (once) and brings the interface up; waits one
// vertical blank per poll for dial-up and DHCP. 0 ready (also when already initialised), -1.
int ntIPinitIPservice(const char* conf_filename);
// Stops DHCP if this service started it; forgets the configuration and the hosts table. 0.
int ntIPserviceEnd();
// Copies the own name into name, at most namelen characters (terminated when it is shorter).
// 0, or -1 when no own name is configured.
int ntIPgethostname(char* name, u32 namelen);
// The hosts table's entry of the name (or of the dotted address); null when none.
hostent* ntIPgethostbyname(const char* hostname);

// ---------------------------------------------------------------------------------------
// Address conversions

// The address of a dotted text or of a known host name, network order; 0 when neither.
u32 StrToIP(const char* pStr);
// inet_ntoa of the address (network order).
char* IPToStr(u32 IP);
// Parses an IPv4 text (decimal, or hexadecimal after 0x; 1 to 4 parts; the text ends at its end
// or at a white space). 1 accepted (the address stored in network order when addr is given),
// 0 rejected. The empty text is 0.0.0.0.
int inet_aton(const char* pStr, in_addr* addr);
// Dotted decimal of the four bytes in memory order, in the one static buffer.
char* inet_ntoa(in_addr inaddr);

inline u16 htons(u16 v) { return static_cast<u16>((v >> 8) | (v << 8)); }
inline u16 ntohs(u16 v) { return htons(v); }
inline u32 htonl(u32 v) {
  return (v >> 24) | ((v >> 8) & 0x0000FF00u) | ((v << 8) & 0x00FF0000u) | (v << 24);
}
inline u32 ntohl(u32 v) { return htonl(v); }

// ---------------------------------------------------------------------------------------
// The steps (the start-up's parts, the file reader and the line parsers)

int ntIPinitModules();
int ntIPinitConfig();
int ntIPinitHosts();
int ntIPinitInterface();

// Reads game data file fileNo (up to kNtIPFileMax bytes) into the reader's buffer: the count,
// or -1 when it cannot be read. _PrepRead puts the given bytes there instead (tests, fuzzing).
int _FileRead(int fileNo);
int _PrepRead(const char* data, int size);
// The next line of the buffer into line (kNtIPLineMax + 1 bytes, terminated), comments and
// empty lines skipped: its length, or -1 at the end.
int _GetLine(char* line);

// "netconfig" into the record: one line; every line of the reader's buffer (the route slots
// counted from the first); the file.
void __check_description(NT_IP_CONFIG* config, const char* line);
int __tag_search(const char* key);
void configureLinesRead(NT_IP_CONFIG* config);
int configureFileRead(NT_IP_CONFIG* config);

// The hosts table: cleared and linked; one line; every line of the reader's buffer; the files.
void __initHostList(NT_IP_HOSTLIST* list);
int __check_host_entry(NT_IP_HOSTLIST* list, const char* line);
int __make_one_host_entry(NT_IP_HOSTLIST* list, const char* name, const char* address);
void hostsLinesRead(NT_IP_HOSTLIST* list);
int hosts_commonFileRead(NT_IP_HOSTLIST* list);
int hosts_localFileRead(NT_IP_HOSTLIST* list);

struct kvInternetAddress;
int ntIPinitPPP();
int ntIPsetEther(kvInternetAddress* address, kvInternetAddress* netmask, kvInternetAddress* broadcast);
int ntIPtryDHCP(kvInternetAddress* address, kvInternetAddress* netmask, kvInternetAddress* broadcast,
                kvInternetAddress* gateway, kvInternetAddress* primary, kvInternetAddress* secondary,
                char* domain);
void detectInterfaceIP(kvInternetAddress* out);
// "source.address.domain" (or "source.address"), at most 63 characters, into out (64 bytes).
char* build_Hostname(char* out, int source, const char* address, const char* domain);
int ntIPaddRoute(u32 destination, u32 gateway);
// Writes one byte as decimal digits without leading zeros; the position after them.
char* _put_one_number(char* out, u8 value);

// Forgets the whole service, the platform flag included (tests: consoles come and go).
void ntIPReset();
