// Minimal IP configuration and UDP transport until they are built.
#include <cstdlib>
#include <cstring>

#include "main/net/sys_ps2/nt_ip.h"
#include "main/net/sys_ps2/nt_udp.h"

u16 htons(u16 v) { return static_cast<u16>((v >> 8) | (v << 8)); }
u32 StrToIP(char*) { return 0; }
void ntIP_SET_OBLCMN() {}
int ntIPinitIPservice(char*) { return 0; }
int ntIPserviceEnd() { return 0; }
char ntUdpInit() { return 1; }
char ntUdpEnd() { return 1; }
char ntUdpProc() { return 1; }
u32 ntUdpMyIP() { return 0; }
