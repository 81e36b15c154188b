// The network configuration's files: the whole input is read as "netconfig" and as a hosts
// file (both through the one file reader, which keeps the first 2,048 bytes), then every
// line of it goes through inet_aton and the hosts table's look-up. Every text the readers
// keep must end inside its field, the route slots and the table must stay within their
// counts, and each entry's address must be what inet_aton makes of its text (when it was
// kept whole).
#include <cstring>
#include <string>

#include "main/net/sys_ps2/nt_ip.h"
#include "tests/fuzz/fuzz.h"

namespace {

void terminated(const char* field, std::size_t size, const char* what) {
  if (!std::memchr(field, 0, size)) fuzz::fail("%s is not terminated inside its field", what);
}

void checkConfig(const NT_IP_CONFIG& c) {
  const struct {
    const char* text;
    std::size_t size;
    const char* name;
  } fields[] = {
      {c.sLocalHostsFile_common, sizeof c.sLocalHostsFile_common, "Hosts_common"},
      {c.sLocalHostsFile_local, sizeof c.sLocalHostsFile_local, "Hosts_local"},
      {c.sHostName, sizeof c.sHostName, "ClientName"},
      {c.sDomainName, sizeof c.sDomainName, "DomainName"},
      {c.sPrimaryDnsServer, sizeof c.sPrimaryDnsServer, "PrimaryDNS"},
      {c.sSecondaryDnsServer, sizeof c.sSecondaryDnsServer, "SecondaryDNS"},
      {c.sGateWay, sizeof c.sGateWay, "Gateway"},
      {c.sLocalIPaddr, sizeof c.sLocalIPaddr, "ClientIP"},
      {c.sLocalIPnetmask, sizeof c.sLocalIPnetmask, "ClientMask"},
      {c.sLocalIPbcast, sizeof c.sLocalIPbcast, "ClientBcast"},
      {c.sDialUp, sizeof c.sDialUp, "DialUp"},
      {c.sTonePulse, sizeof c.sTonePulse, "TonePulse"},
      {c.sAuthID, sizeof c.sAuthID, "Auth_ID"},
      {c.sAuthPassword, sizeof c.sAuthPassword, "Auth_Password"},
  };
  for (const auto& f : fields) terminated(f.text, f.size, f.name);
  for (const auto& r : c.sExRoute) terminated(r, sizeof r, "an ExRoute slot");
  for (char flag : {c.fUseHostsFile, c.fUseDNS, c.fUseDHCP, c.fInterface})
    if (flag != 0 && flag != 1) fuzz::fail("a flag holds %d", flag);
}

void checkHosts(const NT_IP_HOSTLIST& list) {
  if (list.entry_count < 0 || list.entry_count > kNtIPHostsMax) fuzz::fail("%d hosts entries", list.entry_count);
  for (int i = 0; i < list.entry_count; ++i) {
    const NT_IP_HOSTS_ENTRY& e = list.hosts[i];
    terminated(e.sHostName, sizeof e.sHostName, "a host name");
    terminated(e.sHostAddr, sizeof e.sHostAddr, "a host address");
    if (!e.sHostName[0] || !e.sHostAddr[0]) fuzz::fail("entry %d has an empty part", i);
    // A text of 63 characters or more may have been cut when it was kept.
    in_addr a{};
    if (std::strlen(e.sHostAddr) < kNtIPTextMax - 1) {
      if (!inet_aton(e.sHostAddr, &a)) fuzz::fail("entry %d's address text is refused", i);
      if (std::memcmp(e.inAddr, &a.s_addr, 4) != 0) fuzz::fail("entry %d's address differs from its text", i);
    }
    if (e._host_ent.h_name != e.sHostName || e._host_ent.h_addr_list[0] != reinterpret_cast<const char*>(e.inAddr))
      fuzz::fail("entry %d's hostent points elsewhere", i);
  }
  for (int i = list.entry_count; i < kNtIPHostsMax; ++i)
    if (list.hosts[i].sHostName[0]) fuzz::fail("entry %d past the count is filled", i);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const int n = size > 1u << 20 ? 1 << 20 : static_cast<int>(size);
  const char* text = reinterpret_cast<const char*>(data);

  static NT_IP_CONFIG config;
  std::memset(&config, 0, sizeof config);
  _PrepRead(text, n);
  configureLinesRead(&config);
  checkConfig(config);

  static NT_IP_HOSTLIST list;
  __initHostList(&list);
  _PrepRead(text, n);
  hostsLinesRead(&list);
  checkHosts(list);

  // Each line as an address text and as a name to look up.
  pNtIP_hostlist = &list;
  _PrepRead(text, n);
  char line[kNtIPLineMax + 1];
  for (int length; (length = _GetLine(line)) >= 0;) {
    if (length > kNtIPLineMax || line[length] != '\0') fuzz::fail("a line of %d characters", length);
    in_addr a{};
    if (inet_aton(line, &a)) {
      const std::string dotted = inet_ntoa(a);
      in_addr back{};
      if (!inet_aton(dotted.c_str(), &back) || back.s_addr != a.s_addr)
        fuzz::fail("[%s] does not read back as itself", dotted.c_str());
    }
    if (hostent* h = ntIPgethostbyname(line)) {
      bool inside = false;
      for (int i = 0; i < list.entry_count; ++i) inside = inside || h == &list.hosts[i]._host_ent;
      if (!inside) fuzz::fail("a look-up gave a host entry outside the table's entries");
    }
    StrToIP(line);
  }
  pNtIP_hostlist = nullptr;
  return 0;
}
