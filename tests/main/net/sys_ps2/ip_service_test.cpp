// The IP service on a console with the IP stack: the files read by number, the sources of the
// own address in their order, DHCP and dial-up by the stack's scripts, the platform's own
// interface, and the end.
#include <cstring>
#include <string>
#include <vector>

#include "tests/main/net/sys_ps2/network_up.h"
#include "main/net/sys_ps2/nt_udp.h"
#include "tests/main/net/sys_ps2/net_fixture.h"
#include "tools/mkdata/sample.h"

namespace {

using nettest::NetFixture;
using Fields = datapack::NetconfigFields;

class IpService : public NetFixture {
 protected:
  // netconfig from the fields (and the two hosts files when given).
  void files(const Fields& f, const std::vector<datapack::HostsEntry>& common = {},
             const std::vector<datapack::HostsEntry>& local = {}) {
    // A hosts list left empty writes no file at all, so the service meets a missing file and not
    // an empty one.
    std::map<int, std::string> m{{kNtIPFileNetconfig, datapack::netconfigText(f)}};
    if (!common.empty()) m[kNtIPFileHostsCommon] = datapack::hostsText(common);
    if (!local.empty()) m[kNtIPFileHostsLocal] = datapack::hostsText(local);
    putNetFiles(m);
  }
  // The plain starting point: no DHCP, no dial-up, no name and no address. Each test adds just the
  // sources it is about.
  static Fields ether() {
    Fields f;
    f.interfaceKind = "ETHER";
    f.useDhcp = "OFF";
    return f;
  }
};

TEST_F(IpService, WithoutNetconfigDhcpServesTheInterface) {
  putNetFiles({});
  runNet([&] {
    ASSERT_EQ(ntIPinitIPservice(nullptr), 0);
    ASSERT_NE(pNtIP_configure, nullptr);
    const NT_IP_CONFIG& c = *pNtIP_configure;
    // Nothing asked for DHCP here; a missing netconfig turns it on by itself.
    EXPECT_EQ(c.fUseDHCP, 1);
    EXPECT_EQ(NtIP_IP_source, NTIP_SOURCE_DHCP);
    EXPECT_STREQ(c.sLocalIPaddr, "10.0.2.15");
    EXPECT_STREQ(c.sLocalIPnetmask, "255.255.255.0");
    EXPECT_STREQ(c.sLocalIPbcast, "10.0.2.255");
    EXPECT_STREQ(c.sGateWay, "10.0.2.2");
    EXPECT_STREQ(c.sPrimaryDnsServer, "10.0.2.3");
    EXPECT_STREQ(c.sSecondaryDnsServer, "") << "not served";
    EXPECT_STREQ(c.sDomainName, "tzvm.test");
    // Source, address and domain joined by dots, as no name was configured.
    EXPECT_STREQ(c.sHostName, "dhcp.10.0.2.15.tzvm.test");
    EXPECT_EQ(NtIP_DNS_awakening, 1);
    EXPECT_EQ(NtIP_DHCP_Initialized, 1);
    EXPECT_EQ(ifConfig(), (std::vector<std::string>{"10.0.2.15", "255.255.255.0", "10.0.2.255"}));
    EXPECT_EQ(StrToIP("dhcp.10.0.2.15.tzvm.test"), StrToIP("10.0.2.15")) << "the own entry";
    // Both hosts files are missing, so the table holds just the entry the service added for
    // itself.
    EXPECT_EQ(pNtIP_hostlist->entry_count, 1);
    EXPECT_EQ(logged("trying fileno[5814] as \"netconfig\" file, but fail..."), 1);
    EXPECT_EQ(logged("(will try DHCP later)"), 1);
    EXPECT_EQ(logged("trying 5812(fileno) as \"hosts_common\" file, but fail."), 1);
    EXPECT_EQ(logged("trying 5815(fileno) as \"hosts_local\" file, but fail."), 1);
    EXPECT_EQ(logged("ntIPaddRoute(), add Gateway addr : 10.0.2.2"), 1);

    EXPECT_EQ(ntIPinitIPservice(nullptr), 0) << "a second start returns at once";
    // Counts the whole log, so 1 proves that the second start did not ask for another lease.
    EXPECT_EQ(logged(" trying IP configure by DHCP..."), 1);
    EXPECT_EQ(ntIPserviceEnd(), 0);
    EXPECT_EQ(logged("in ntIPserviceEnd(), calling kvDhcpUnInit()"), 1);
    EXPECT_EQ(NtIP_DHCP_Initialized, 0);
    // The end gives up both records, so the pointers into them must not be kept past it; look-ups
    // then find nothing.
    EXPECT_EQ(pNtIP_configure, nullptr);
    EXPECT_EQ(pNtIP_hostlist, nullptr);
    EXPECT_EQ(StrToIP("dhcp.10.0.2.15.tzvm.test"), 0u);
  });
  // The file layer's disposition for each missing file.
  EXPECT_EQ(fmtest::disposed(), (std::vector<int>{2003, 2003, 2003}));
}

TEST_F(IpService, TheOwnAddressComesFromTheFirstSourceThatGivesOne) {
  struct Case {
    const char* name;
    bool interfaceUp;   // the interface has 10.0.0.5/255.0.0.0 before the start
    const char* dhcp;   // UseDHCP value
    const char* ownName;
    const char* clientIp;
    const char* extra;  // NtIP_ExIPaddress
    int source;
    const char* address;
    const char* resolves;  // the own name's address: a hosts line before the own entry wins
  } cases[] = {
      {"asis", true, "ON", "alpha", "10.0.0.9", "10.9.9.9", NTIP_SOURCE_ASIS, "10.0.0.5", "10.0.0.7"},
      {"dhcp", false, "ON", "alpha", "10.0.0.9", "10.9.9.9", NTIP_SOURCE_DHCP, "10.0.2.15", "10.0.0.7"},
      {"name", false, "OFF", "alpha", "10.0.0.9", "10.9.9.9", NTIP_SOURCE_NAME, "10.0.0.7", "10.0.0.7"},
      {"file", false, "OFF", "nobody", "10.0.0.9", "10.9.9.9", NTIP_SOURCE_FILE, "10.0.0.9", "10.0.0.9"},
      {"extra", false, "OFF", "", "", "10.9.9.9", NTIP_SOURCE_EXTRA, "10.9.9.9", "10.9.9.9"},
  };
  // Each case takes away the source that won the case before and leaves the later ones in place,
  // which proves the order: the interface as it is, DHCP, the own name in the hosts table,
  // ClientIP, then the extra address. In "file" the name nobody is set but has no hosts line, so
  // the search goes on.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The service keeps its state in globals, so each case begins with a reset, and what the case
    // sets comes after it.
    ntIPReset();
    Fields f = ether();
    f.useDhcp = c.dhcp;
    f.clientName = c.ownName;
    f.clientIp = c.clientIp;
    files(f, {{"alpha", "10.0.0.7"}}, {{"beta", "10.0.0.8"}});
    std::strcpy(NtIP_ExIPaddress, c.extra);
    runNet([&] {
      if (c.interfaceUp) interfaceUp();
      ASSERT_EQ(ntIPinitIPservice(nullptr), 0);
      EXPECT_EQ(NtIP_IP_source, c.source);
      EXPECT_STREQ(pNtIP_configure->sLocalIPaddr, c.address);
      EXPECT_EQ(ifConfig()[0], c.address);
      EXPECT_EQ(IPToStr(StrToIP(pNtIP_configure->sHostName)), std::string(c.resolves));
      // alpha and beta from the two files, the own entry unless the table had it already.
      EXPECT_EQ(pNtIP_hostlist->entry_count, c.source == NTIP_SOURCE_NAME ? 2 : 3);
      ntIPserviceEnd();
    });
  }
}

TEST_F(IpService, ExtraDescriptionBuildsTheNameAndReplacesTheOtherTexts) {
  Fields f = ether();
  f.domainName = "tzvm.test";
  f.clientMask = "255.0.0.0";
  files(f);
  std::strcpy(NtIP_ExIPaddress, "10.1.2.3");
  std::strcpy(NtIP_ExIPnetmask, "255.255.255.0");
  std::strcpy(NtIP_ExIPbcast, "10.1.2.255");
  runNet([&] {
    ASSERT_EQ(ntIPinitIPservice(nullptr), 0);
    EXPECT_EQ(NtIP_IP_source, NTIP_SOURCE_EXTRA);
    EXPECT_STREQ(pNtIP_configure->sHostName, "extra.10.1.2.3.tzvm.test");
    EXPECT_STREQ(pNtIP_configure->sLocalIPnetmask, "255.255.255.0");
    EXPECT_EQ(ifConfig(), (std::vector<std::string>{"10.1.2.3", "255.255.255.0", "10.1.2.255"}));
  });
}

TEST_F(IpService, DefaultNetmaskAndGeneratedBroadcastIgnoreTheNetmask) {
  struct Case {
    const char* mask;
    const char* bcast;
    std::vector<std::string> expected;
  } cases[] = {
      {"", "", {"10.1.2.3", "255.255.0.0", "10.1.255.255"}},
      {"255.255.255.0", "", {"10.1.2.3", "255.255.255.0", "10.1.255.255"}},
      {"0.0.0.0", "0.0.0.0", {"10.1.2.3", "255.255.0.0", "10.1.255.255"}},
      {"bad", "10.1.2.7", {"10.1.2.3", "255.255.0.0", "10.1.2.7"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mask);
    ntIPReset();
    Fields f = ether();
    f.clientIp = "10.1.2.3";
    f.clientMask = c.mask;
    f.clientBcast = c.bcast;
    files(f);
    runNet([&] {
      ASSERT_EQ(ntIPinitIPservice(nullptr), 0);
      EXPECT_EQ(ifConfig(), c.expected);
      EXPECT_STREQ(pNtIP_configure->sHostName, "file.10.1.2.3");
      ntIPserviceEnd();
    });
  }
}

TEST_F(IpService, DhcpIsTriedOnlyWhenAskedAndAFailureFallsThrough) {
  struct Case {
    const char* useDhcp;
    console::iop::IpScript::Kind script;
    int dhcpTries;
    int source;
  } cases[] = {
      {"", console::iop::IpScript::ok, 0, NTIP_SOURCE_FILE},
      {"OFF", console::iop::IpScript::ok, 0, NTIP_SOURCE_FILE},
      {"ON", console::iop::IpScript::fail, 1, NTIP_SOURCE_FILE},
      {"ON", console::iop::IpScript::ok, 1, NTIP_SOURCE_DHCP},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.useDhcp);
    ntIPReset();
    // logged() counts over the whole log. The last two cases each expect one try, and without this
    // the fourth would count two.
    log_.clear();
    stackOptions_.dhcp.kind = c.script;
    Fields f = ether();
    f.useDhcp = c.useDhcp;
    // The address to fall back on: a failed DHCP then still ends in a start that returns 0.
    f.clientIp = "127.0.0.1";
    files(f);
    runNet([&] {
      ASSERT_EQ(ntIPinitIPservice(nullptr), 0);
      EXPECT_EQ(logged(" trying IP configure by DHCP..."), c.dhcpTries);
      EXPECT_EQ(NtIP_IP_source, c.source);
      if (c.script == console::iop::IpScript::fail) {
        EXPECT_EQ(logged("= kvDhcpRequestCheck(), fail !!"), 1);
      }
      ntIPserviceEnd();
    });
  }
}

TEST_F(IpService, NoAddressFailsAndASecondStartOnlyRepeatsTheInterface) {
  Fields f = ether();
  // This name has no hosts line, DHCP is off and no address is given, so every source comes up
  // empty.
  f.clientName = "tzvm-client";
  files(f, {{"localhost", "127.0.0.1"}});
  nettest::NetworkUp network;  // the reports carry the place
  runNet([&] {
    EXPECT_EQ(ntIPinitIPservice(nullptr), -1);
    EXPECT_EQ(logged("NO IP ADDRESS WAS GIVEN!!!!"), 1);
    EXPECT_EQ(logged("ntIP("), 2);
    EXPECT_EQ(logged("ntIPinitInterface() error"), 1);
    // The flag stays 0, so the next start goes on to the interface and does not return at once.
    EXPECT_EQ(NtIP_Is_Initialized, 0);
    ASSERT_NE(pNtIP_configure, nullptr) << "the configuration stays";
    ASSERT_NE(pNtIP_hostlist, nullptr);
    // Supplies the missing address between the two starts; the counts below show that only the
    // interface step is repeated.
    std::strcpy(NtIP_ExIPaddress, "127.0.0.1");
    EXPECT_EQ(ntIPinitIPservice(nullptr), 0);
    EXPECT_EQ(logged("ntIPinitConfig() : 5814(fileno)"), 1) << "no file is read again";
    EXPECT_EQ(logged("ntIPinitHosts() common : 5812(fileno)"), 1);
    EXPECT_EQ(NtIP_IP_source, NTIP_SOURCE_EXTRA);
    // localhost from the file read the first time, and the own entry added by the start that
    // succeeded.
    EXPECT_EQ(pNtIP_hostlist->entry_count, 2);
  });
}

TEST_F(IpService, ThePlatformsInterfaceIsUsedAsItIs) {
  Fields f = ether();
  f.useDhcp = "ON";
  f.clientIp = "10.0.0.9";
  files(f);
  runNet([&] {
    // The platform's connection brought the interface up.
    interfaceUp();
    // Marks the interface as the platform's. DHCP is ON and a ClientIP is given, yet neither may
    // touch an interface that someone else brought up.
    ntIP_SET_OBLCMN();
    ASSERT_EQ(ntIPinitIPservice(nullptr), 0);
    EXPECT_EQ(NtIP_IP_source, NTIP_SOURCE_ASIS);
    EXPECT_EQ(logged("didnt call kvInitSocketAPI(), means as is"), 1);
    EXPECT_EQ(logged(" trying IP configure by DHCP..."), 0);
    EXPECT_EQ(ifConfig()[0], "10.0.0.5") << "the interface is left as it was";
    EXPECT_STREQ(pNtIP_configure->sHostName, "") << "no address detected before the game plays";
    // Reports success although no route is added; only the log tells the difference.
    EXPECT_EQ(ntIPaddRoute(0, htonl(0x0A000001u)), 0);
    EXPECT_EQ(logged("\"NtIP_OBLCMN_flag\" is ON, NOT call kvAddRoutingTable()"), 1);
    // Needed before the second start, which would otherwise return at once and leave the name
    // empty.
    ntIPserviceEnd();
    EXPECT_EQ(logged("kvDhcpUnInit"), 0);
    EXPECT_EQ(NtIP_OBLCMN_flag, 1) << "never cleared";

    // On line: the address is read from a socket, and the name built from it.
    is_playing = 1;
    // Set together with is_playing before the start, which detected no address while they were
    // unset.
    is_netconnected = 1;
    ASSERT_EQ(ntIPinitIPservice(nullptr), 0);
    EXPECT_STREQ(pNtIP_configure->sLocalIPaddr, "10.0.0.5");
    EXPECT_STREQ(pNtIP_configure->sHostName, "asis.10.0.0.5");
    EXPECT_EQ(IPToStr(StrToIP("asis.10.0.0.5")), std::string("10.0.0.5"));
  });
}

TEST_F(IpService, DialUpKeepsTheAccountOutOfTheLog) {
  struct Case {
    console::iop::IpScript dial;
    int result;
    const char* report;
  } cases[] = {
      {{console::iop::IpScript::ok, 5}, 0, "PPP Connection Established"},
      {{console::iop::IpScript::fail, 9}, -1, "PPP Negotiation failed."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.report);
    ntIPReset();
    // The second outcome is checked against its own log, not against what the first one wrote.
    log_.clear();
    stackOptions_.dial = c.dial;
    Fields f;
    f.interfaceKind = "PPP";
    f.dialUp = "*99#";
    f.tonePulse = "PULSE";
    f.authId = "dial-user-17";
    f.authPassword = "s3cret-Pa55";
    // Conversion marks in the name: used as a format anywhere on the way, it would read arguments
    // that are not there.
    f.clientName = "%s%s%n";
    files(f);
    runNet([&] {
      EXPECT_EQ(ntIPinitIPservice(nullptr), c.result);
      EXPECT_GE(logged(c.report), 1) << logText();
      if (c.result == 0) {
        EXPECT_EQ(NtIP_IP_source, NTIP_SOURCE_PPP);
        // A dialled link sets the same flag as the platform's own interface, so from here on
        // routes are left alone too.
        EXPECT_EQ(NtIP_OBLCMN_flag, 1);
        EXPECT_EQ(ifConfig()[0], "10.64.0.2");
      } else {
        EXPECT_EQ(logged("ntIPinitPPP() failed"), 1);
      }
      // Looked for after success and failure alike, since both paths write reports. Any new log
      // line on the dial-up path has to leave out the id as well as the password.
      EXPECT_EQ(logText().find("s3cret-Pa55"), std::string::npos);
      EXPECT_EQ(logText().find("dial-user-17"), std::string::npos);
    });
  }
}

TEST_F(IpService, TextsFromTheFilesArePrintedAsTheyStand) {
  Fields f = ether();
  f.clientName = "%s%n%x";
  f.clientIp = "10.0.0.9";
  files(f);
  runNet([&] {
    ASSERT_EQ(ntIPinitIPservice(nullptr), 0);
    // The text must come out character for character, so it has to be passed as an argument and
    // not as the format.
    EXPECT_EQ(logged("...got \"my\" hostname : %s%n%x"), 1) << logText();
    EXPECT_EQ(logged("Interface Name   : %s%n%x"), 1);
  });
}

TEST_F(IpService, TheSampleInstallationGivesTheLoopbackClient) {
  putNetFiles({{mkdata::kNetconfigFile, mkdata::sampleNetconfig()},
               {mkdata::kHostsCommonFile, mkdata::sampleHostsCommon()},
               {mkdata::kHostsLocalFile, mkdata::sampleHostsLocal()}});
  runNet([&] {
    ASSERT_EQ(ntIPinitIPservice(nullptr), 0);
    // The own name has no hosts line: the address is the netconfig's, and the start-up adds
    // the name with it to the table, where the UDP start finds it.
    EXPECT_EQ(NtIP_IP_source, NTIP_SOURCE_FILE);
    EXPECT_EQ(logged("IP configure by file description..."), 1) << logText();
    EXPECT_EQ(logged("...add my own entry to hosts database..."), 1) << logText();
    EXPECT_STREQ(pNtIP_configure->sHostName, mkdata::kSampleClientName);
    // The broadcast has the generated form, the first two bytes of the address and then 255.255,
    // although the mask is 255.0.0.0.
    EXPECT_EQ(ifConfig(), (std::vector<std::string>{"127.0.0.1", "255.0.0.0", "127.0.255.255"}));
    EXPECT_EQ(logged("ntIP("), 0) << logText();
    ASSERT_EQ(ntUdpInit(), 1);
    EXPECT_EQ(ntUdpMyIP(), htonl(0x7F000001u));
    ntUdpEnd();
  });
}

}  // namespace
