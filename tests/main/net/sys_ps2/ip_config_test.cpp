// "netconfig" and the file reader: keys, separators and values, the flags, the route slots,
// and the line rules every file of the configuration shares.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "tests/main/net/sys_ps2/network_up.h"
#include "console/ee/ee.h"
#include "main/net/sys_ps2/nt_ip.h"
#include "tools/datapack/datapack.h"

namespace {

// Parses text as "netconfig" into a cleared record.
NT_IP_CONFIG parseConfig(const std::string& text) {
  // Starts from zeros, so a field the text does not name reads as empty or 0 and nothing carries
  // over from an earlier parse.
  NT_IP_CONFIG c{};
  _PrepRead(text.data(), static_cast<int>(text.size()));
  configureLinesRead(&c);
  return c;
}

// The reader's lines of text.
std::vector<std::string> lines(const std::string& text) {
  _PrepRead(text.data(), static_cast<int>(text.size()));
  std::vector<std::string> out;
  char line[kNtIPLineMax + 1];
  // Only a negative count ends the loop; it is the reader's sign that the text is used up.
  for (int n; (n = _GetLine(line)) >= 0;) {
    // The count must agree with the text up to its first zero byte: for "ab\0cd" it is 2, not 5.
    EXPECT_EQ(n, static_cast<int>(std::strlen(line)));
    out.emplace_back(line);
  }
  return out;
}

// The network's log lines while it lives.
struct LogCapture {
  LogCapture() {
    // The sink holds this object's address, so the capture has to stay where it is until its
    // destructor takes the sink away again.
    ee::setLogSink([this](ee::LogEntry kind, const char* text) {
      if (kind == ee::LogEntry::line) lines.push_back(text);
    });
  }
  ~LogCapture() { ee::setLogSink({}); }
  std::vector<std::string> lines;
};

TEST(Netconfig, KeySeparatorAndValueForms) {
  struct Case {
    const char* line;
    const char* address;  // what ClientIP holds afterwards
  } cases[] = {
      {"ClientIP 192.168.0.5", "192.168.0.5"},
      {"ClientIP : 192.168.0.5", "192.168.0.5"},
      {"ClientIP\t:192.168.0.5", "192.168.0.5"},
      {"ClientIP\t192.168.0.5", "192.168.0.5"},
      {"ClientIP ::: \t 192.168.0.5", "192.168.0.5"},
      {"ClientIP 192.168.0.5 the rest", "192.168.0.5"},  // a value has no blanks
      {"ClientIP 192.168.0.5\tx", "192.168.0.5"},
      {"ClientIP: 10.0.0.1", ""},   // the colon belongs to the key
      {" ClientIP 10.0.0.1", ""},   // an empty key
      {"\tClientIP 10.0.0.1", ""},
      {"clientip 10.0.0.1", ""},    // keys match exactly
      {"ClientIPX 10.0.0.1", ""},
      {"ClientIP", ""},             // no value: an empty text
      {"ClientIPClientIPClientIP 10.0.0.1", ""},
  };
  // The key runs up to the first blank or tab, and then blanks, tabs and colons are skipped in any
  // number and mix. That is why "ClientIP :" works, while "ClientIP:" makes a nine-character key
  // that matches nothing.
  for (const Case& c : cases) {
    // A new record for each case, so an empty address means that this line set none.
    NT_IP_CONFIG config{};
    __check_description(&config, c.line);
    EXPECT_STREQ(config.sLocalIPaddr, c.address) << "[" << c.line << "]";
  }
  NT_IP_CONFIG config{};
  __check_description(&config, ("ClientName " + std::string(100, 'n')).c_str());
  EXPECT_EQ(std::string(config.sHostName), std::string(63, 'n')) << "a value keeps 63 characters";
  // Shorter than the 63 characters before it, so a value stored without its closing zero would
  // show the old tail.
  __check_description(&config, "ClientName second");
  EXPECT_STREQ(config.sHostName, "second") << "a later line overwrites";
}

TEST(Netconfig, EveryFieldFromTheWrittenFileWithEachSeparator) {
  datapack::NetconfigFields f;
  f.clientName = "tzvm-client";
  f.domainName = "tzvm.test";
  f.primaryDns = "10.0.2.3";
  f.secondaryDns = "10.0.2.4";
  f.gateway = "10.0.2.2";
  f.clientIp = "10.0.2.15";
  f.clientMask = "255.255.255.0";
  f.clientBcast = "10.0.2.255";
  f.dialUp = "*99#";
  f.tonePulse = "PULSE";
  f.authId = "user";
  f.authPassword = "pass";
  f.useHostsFile = "ON";
  f.useDns = "ON";
  f.useDhcp = "ON";
  f.interfaceKind = "PPP";
  f.hostsCommon = "pfs0:/hosts";
  f.hostsLocal = "pfs0:/hosts.local";
  f.exRoutes = {"10.1.0.0/16", "10.2.0.0/16"};
  // Five separators with three line ends make fifteen files, each with the same fields. Nearly all
  // texts differ from one another, so a value that lands in the wrong field is noticed.
  for (const char* separator : {" ", " : ", "\t:", "\t", " \t "}) {
    for (const char* lineEnd : {"\n", "\r\n", "\r"}) {
      f.separator = separator;
      f.lineEnd = lineEnd;
      NT_IP_CONFIG c = parseConfig(datapack::netconfigText(f));
      SCOPED_TRACE(std::string("separator [") + separator + "]");
      EXPECT_STREQ(c.sHostName, "tzvm-client");
      EXPECT_STREQ(c.sDomainName, "tzvm.test");
      EXPECT_STREQ(c.sPrimaryDnsServer, "10.0.2.3");
      EXPECT_STREQ(c.sSecondaryDnsServer, "10.0.2.4");
      EXPECT_STREQ(c.sGateWay, "10.0.2.2");
      EXPECT_STREQ(c.sLocalIPaddr, "10.0.2.15");
      EXPECT_STREQ(c.sLocalIPnetmask, "255.255.255.0");
      EXPECT_STREQ(c.sLocalIPbcast, "10.0.2.255");
      EXPECT_STREQ(c.sDialUp, "*99#");
      EXPECT_STREQ(c.sTonePulse, "PULSE");
      EXPECT_STREQ(c.sAuthID, "user");
      EXPECT_STREQ(c.sAuthPassword, "pass");
      EXPECT_EQ(c.fUseHostsFile, 1);
      EXPECT_EQ(c.fUseDNS, 1);
      EXPECT_EQ(c.fUseDHCP, 1);
      EXPECT_EQ(c.fInterface, 1);
      EXPECT_STREQ(c.sLocalHostsFile_common, "pfs0:/hosts");
      EXPECT_STREQ(c.sLocalHostsFile_local, "pfs0:/hosts.local");
      EXPECT_STREQ(c.sExRoute[0], "10.1.0.0/16");
      EXPECT_STREQ(c.sExRoute[1], "10.2.0.0/16");
      // Two routes were written, so the third slot must be untouched.
      EXPECT_STREQ(c.sExRoute[2], "");
    }
  }
}

TEST(Netconfig, FlagsStayOnAndTheInterfaceTakesTheLastLine) {
  struct Case {
    const char* text;
    int dhcp, interfaceKind;
  } cases[] = {
      {"UseDHCP ON\nUseDHCP OFF\n", 1, 0},
      {"UseDHCP OFF\nUseDHCP ON\n", 1, 0},
      {"UseDHCP on\nUseDHCP yes\n", 0, 0},
      {"Interface PPP\n", 0, 1},
      {"Interface PPP\nInterface ETHER\n", 0, 0},
      {"Interface ETHER\nInterface PPP\n", 0, 1},
      {"Interface ppp\n", 0, 0},
  };
  // The exact word ON sets the flag and nothing takes it back, so OFF after ON still leaves 1.
  // Interface is written anew by each line, so ETHER after PPP returns it to 0.
  for (const Case& c : cases) {
    NT_IP_CONFIG config = parseConfig(c.text);
    EXPECT_EQ(config.fUseDHCP, c.dhcp) << c.text;
    EXPECT_EQ(config.fInterface, c.interfaceKind) << c.text;
  }
}

TEST(Netconfig, NineRoutesFillEightSlotsAndReportTheNinth) {
  datapack::NetconfigFields f;
  for (int i = 1; i <= 9; ++i) f.exRoutes.push_back("route" + std::to_string(i));
  // Declared before the network, so it is destroyed after it and still catches what the network
  // logs while going down.
  LogCapture log;
  nettest::NetworkUp network;  // the report carries the place
  NT_IP_CONFIG c = parseConfig(datapack::netconfigText(f));
  for (int i = 0; i < 8; ++i) EXPECT_EQ(std::string(c.sExRoute[i]), "route" + std::to_string(i + 1));
  // One line for the whole parse: the eight routes that fit are silent, and so is bringing up the
  // network.
  ASSERT_EQ(log.lines.size(), 1u);
  EXPECT_NE(log.lines[0].find("ntIP("), std::string::npos) << log.lines[0];
  EXPECT_NE(log.lines[0].find("too many ex-route"), std::string::npos);
  // The slots are counted from the start of each read.
  f.exRoutes = {"again"};
  c = parseConfig(datapack::netconfigText(f));
  EXPECT_STREQ(c.sExRoute[0], "again");
  // Still the one report from before: a count carried over from the first read would have added
  // another and left slot 0 empty.
  EXPECT_EQ(log.lines.size(), 1u);
}

TEST(FileReader, LineRules) {
  // Exactly the longest line the reader gives out in one piece, so one more character starts a new
  // line.
  const std::string line255(255, 'a');
  struct Case {
    std::string text;
    std::vector<std::string> lines;
  } cases[] = {
      {"one\ntwo\n", {"one", "two"}},
      {"one\r\n\r\n\n\rtwo", {"one", "two"}},  // a run of line ends is one end
      {"# comment\n#\nkey value\n", {"key value"}},
      {"  # indented\n", {"  # indented"}},
      {"\n\n\n", {}},
      {"", {}},
      {line255 + "b\n", {line255, "b"}},              // cut at 255; the rest is the next line
      {line255 + "#rest\n", {line255}},               // ... and may be a comment
      {line255 + "\nnext", {line255, "next"}},
      {std::string("ab\0cd\nef", 8), {"ab", "ef"}},  // a zero byte ends the line's text
      {std::string("\0xyz\nef", 7), {"ef"}},
  };
  // The texts with a zero byte are built with their length, or the string would stop at the zero.
  // What follows the zero is skipped up to the line end, and a line that begins with one counts as
  // empty and is not given out.
  for (const Case& c : cases) EXPECT_EQ(lines(c.text), c.lines) << "[" << c.text << "]";
  // Only the first 2,048 bytes are read.
  std::string big;
  while (big.size() < 3000) big += "line" + std::to_string(big.size()) + "\n";
  std::vector<std::string> got = lines(big);
  std::size_t covered = 0;
  // The 1 stands for the line end, which the reader takes away.
  for (const std::string& l : got) covered += l.size() + 1;
  // The cut at 2,048 can fall inside a line, whose end is then counted above without having been
  // read: hence 2,049. The lower bound leaves some room but catches a reader that stops early.
  EXPECT_LE(covered, 2049u);
  EXPECT_GE(covered, 2000u);
}

}  // namespace
