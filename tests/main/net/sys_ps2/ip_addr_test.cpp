// The address conversions, the hosts table's lines and look-ups, and the built host name.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "main/net/sys_ps2/nt_ip.h"
#include "tools/datapack/datapack.h"

namespace {

// Gives the address bytes in the order they lie in memory, which for a network-order value is the
// order of the dotted text. Comparing these lists keeps the expected values readable and free of
// the machine's own byte order.
std::vector<int> bytesOf(u32 network) {
  u8 b[4];
  std::memcpy(b, &network, 4);
  return {b[0], b[1], b[2], b[3]};
}

TEST(InetAton, AcceptsAndRejectsAsTheSystemReadsAddresses) {
  struct Case {
    const char* text;
    int accepted;
    std::vector<int> bytes;
  } cases[] = {
      {"192.168.0.5", 1, {192, 168, 0, 5}},
      {"10.1", 1, {10, 0, 0, 1}},                 // 8 + 24 bits
      {"10.1.2", 1, {10, 1, 0, 2}},               // 8 + 8 + 16 bits
      {"167772161", 1, {10, 0, 0, 1}},            // one part: the whole address
      {"0x0a.1.2.3", 1, {10, 1, 2, 3}},
      {"0X0A.0xff.0.1", 1, {10, 255, 0, 1}},
      {"010.0.0.1", 1, {10, 0, 0, 1}},            // a leading 0 is not octal
      {"1.2.3.4 and more", 1, {1, 2, 3, 4}},      // ends at a white space
      {"1.2.3.4\tx", 1, {1, 2, 3, 4}},
      {"", 1, {0, 0, 0, 0}},
      {"1.2.", 1, {1, 2, 0, 2}},                  // a final dot repeats the last number
      {"1.2.3.", 1, {1, 2, 3, 3}},
      {"266.1.2.3", 1, {10, 1, 2, 3}},            // leading parts modulo 256
      {"1.16777215", 1, {1, 255, 255, 255}},
      {"1.16777216", 0, {}},
      {"1.2.65536", 0, {}},
      {"1.2.3.256", 0, {}},
      {"1.2.3.4.5", 0, {}},
      {"1.2.3.4.", 0, {}},
      {"1.2.3.4x", 0, {}},
      {"a.b.c.d", 0, {}},
      {"1..2", 0, {}},
      {" 1.2.3.4", 0, {}},
      {"-1.2.3.4", 0, {}},
      {"localhost", 0, {}},
  };
  // The last part must fit the bytes that are left, while the parts before it wrap. After "1."
  // three bytes remain, so 16777215 (2^24 - 1) fills them with 255 and 16777216 is refused; 266 in
  // front is taken as 266 - 256 = 10.
  for (const Case& c : cases) {
    // A value that none of the accepted texts gives, so that a write on refusal, or a missing
    // write on success, shows up.
    in_addr a{0xDEADBEEFu};
    EXPECT_EQ(inet_aton(c.text, &a), c.accepted) << "[" << c.text << "]";
    if (c.accepted) {
      EXPECT_EQ(bytesOf(a.s_addr), c.bytes) << "[" << c.text << "]";
    } else {
      EXPECT_EQ(a.s_addr, 0xDEADBEEFu) << "a refused text leaves the address: [" << c.text << "]";
    }
    // The address record is optional: with a null pointer the call serves as a plain check and
    // must give the same verdict.
    EXPECT_EQ(inet_aton(c.text, nullptr), c.accepted) << "without an address record: [" << c.text << "]";
  }
  EXPECT_EQ(inet_aton(nullptr, nullptr), 0);
}

TEST(InetNtoa, DottedBytesInMemoryOrderInOneBuffer) {
  struct Case {
    std::vector<u8> bytes;
    const char* text;
  } cases[] = {{{0, 0, 0, 0}, "0.0.0.0"},
               {{255, 255, 255, 255}, "255.255.255.255"},
               {{192, 168, 0, 5}, "192.168.0.5"},
               {{10, 100, 9, 200}, "10.100.9.200"}};
  for (const Case& c : cases) {
    in_addr a;
    // Copied in as bytes, so bytes[0] is the first number of the text on any machine.
    std::memcpy(&a.s_addr, c.bytes.data(), 4);
    EXPECT_STREQ(inet_ntoa(a), c.text);
    EXPECT_STREQ(IPToStr(a.s_addr), c.text);
  }
  // Both share the one buffer: an earlier result changes with the next call.
  char* first = IPToStr(htonl(0x01020304u));
  char* second = inet_ntoa(in_addr{htonl(0x05060708u)});
  EXPECT_EQ(first, second);
  EXPECT_STREQ(first, "5.6.7.8");
}

TEST(ByteOrder, SwapsAreByteReversals) {
  // These literals hold on a little-endian machine, where host and network order differ.
  EXPECT_EQ(htons(0x1234), 0x3412);
  // 54090 is above 32767, so a signed 16-bit result would come back negative and fail here.
  EXPECT_EQ(ntohs(htons(54090)), 54090);
  EXPECT_EQ(htonl(0x0A000001u), 0x0100000Au);
  EXPECT_EQ(ntohl(0x0100000Au), 0x0A000001u);
  EXPECT_EQ(bytesOf(htonl(0xC0A80005u)), (std::vector<int>{192, 168, 0, 5}));
}

// A hosts table built from lines, as pNtIP_hostlist for the look-ups.
class HostsTable : public ::testing::Test {
 protected:
  // The line readers are handed the list, but the look-ups go through the global pointer. Both
  // have to mean the same table for a test to find what it has read.
  void SetUp() override {
    __initHostList(&list_);
    pNtIP_hostlist = &list_;
  }
  // list_ ends with the fixture, so the global must not keep pointing to it.
  void TearDown() override { pNtIP_hostlist = nullptr; }
  // _PrepRead hands the text to the line reader, and hostsLinesRead then takes its lines from
  // there; the order cannot be turned round.
  void read(const std::string& text) {
    _PrepRead(text.data(), static_cast<int>(text.size()));
    hostsLinesRead(&list_);
  }
  NT_IP_HOSTLIST list_;
};

TEST_F(HostsTable, LinesGiveOneNamePerValidAddress) {
  struct Case {
    const char* line;
    const char* name;  // null: no entry
    const char* address;
  } cases[] = {
      {"10.0.0.2 alpha beta", "alpha", "10.0.0.2"},  // one name a line
      {"10.0.0.3\t\tgamma#comment", "gamma", "10.0.0.3"},
      {"10.0.0.4 delta\r", "delta", "10.0.0.4"},
      {"010.0.0.9 octet", "octet", "010.0.0.9"},     // the text as written, the value 10.0.0.9
      {"10.0.0.5", nullptr, nullptr},                // no name
      {" 10.0.0.6 indented", nullptr, nullptr},      // no address at the start
      {"1.2.3.256 wide", nullptr, nullptr},          // refused by inet_aton
      {"1.2.3.4.5 long", nullptr, nullptr},
      {"10.0.0.7#x", nullptr, nullptr},
      {"host 10.0.0.8", nullptr, nullptr},
  };
  for (const Case& c : cases) {
    // The table is not cleared between the cases, so an accepted line is expected at index before,
    // and a refused one must leave the count alone.
    const int before = list_.entry_count;
    EXPECT_EQ(__check_host_entry(&list_, c.line), c.name ? 1 : 0) << c.line;
    if (!c.name) {
      EXPECT_EQ(list_.entry_count, before) << c.line;
      continue;
    }
    ASSERT_EQ(list_.entry_count, before + 1) << c.line;
    const NT_IP_HOSTS_ENTRY& e = list_.hosts[before];
    EXPECT_STREQ(e.sHostName, c.name);
    EXPECT_STREQ(e.sHostAddr, c.address);
    EXPECT_EQ(e.sin_family, 2);
    EXPECT_EQ(e._host_ent.h_addrtype, 2);
    EXPECT_EQ(e._host_ent.h_length, 4);
  }
  in_addr octet{};
  ASSERT_EQ(inet_aton("10.0.0.9", &octet), 1);
  // Asks for the value and not the text: 010 read as octal would have given 8.0.0.9.
  EXPECT_EQ(StrToIP("octet"), octet.s_addr);
}

TEST_F(HostsTable, LongPartsAreCutAndASeventeenthEntryIsDropped) {
  const std::string longName(200, 'n');
  EXPECT_EQ(__check_host_entry(&list_, ("10.0.0.1 " + longName).c_str()), 1);
  // The field keeps 63 characters and the closing zero; the over-long name is cut, not refused.
  EXPECT_EQ(std::string(list_.hosts[0].sHostName), std::string(63, 'n'));

  std::vector<datapack::HostsEntry> hosts;
  // The long name already holds slot 0, so h1 to h15 go into slots 1 to 15 and h16 finds the table
  // full.
  for (int i = 1; i <= 16; ++i) hosts.push_back({"h" + std::to_string(i), "10.1.0." + std::to_string(i)});
  read(datapack::hostsText(hosts));
  EXPECT_EQ(list_.entry_count, 16);
  EXPECT_STREQ(list_.hosts[15].sHostName, "h15");
  EXPECT_EQ(StrToIP("h16"), 0u) << "the seventeenth entry was dropped";
  // A full table is reported with 0 and nothing is overwritten.
  EXPECT_EQ(__make_one_host_entry(&list_, "more", "10.9.9.9"), 0);
}

TEST_F(HostsTable, LookUpsByNameAndAddress) {
  read(datapack::hostsText({{"alpha", "10.0.0.2"}, {"zero", "0.0.0.0"}, {"alpha", "10.0.0.3"}, {"beta", "10.0.0.4"}}) +
       "# a comment line\n\n10.0.0.5 gamma\n");
  // alpha twice, zero, beta and gamma: duplicates and the zero address are stored, and only the
  // look-ups pass over them. The comment and the empty line add nothing.
  EXPECT_EQ(list_.entry_count, 5);
  hostent* h = ntIPgethostbyname("alpha");
  ASSERT_NE(h, nullptr);
  EXPECT_STREQ(h->h_name, "alpha");
  EXPECT_STREQ(h->h_aliases[0], "10.0.0.2");
  EXPECT_EQ(h->h_aliases[1], nullptr);
  EXPECT_EQ(h->h_addrtype, 2);
  EXPECT_EQ(h->h_length, 4);
  ASSERT_NE(h->h_addr_list[0], nullptr);
  EXPECT_EQ(h->h_addr_list[1], nullptr);
  EXPECT_EQ(bytesOf(StrToIP("alpha")), (std::vector<int>{10, 0, 0, 2})) << "the first of two";
  // The pointers are compared, so both keys must lead to the very same record.
  EXPECT_EQ(ntIPgethostbyname("10.0.0.4"), ntIPgethostbyname("beta")) << "the address is a second key";
  EXPECT_EQ(ntIPgethostbyname("zero"), nullptr) << "an entry of address 0 is never found";
  EXPECT_EQ(ntIPgethostbyname("0.0.0.0"), nullptr);
  EXPECT_EQ(ntIPgethostbyname("Alpha"), nullptr) << "names match exactly";
  EXPECT_EQ(ntIPgethostbyname("delta"), nullptr);
  EXPECT_NE(ntIPgethostbyname("gamma"), nullptr);
  // StrToIP has no separate error: 0 stands for "not found", the same value an entry of address 0
  // would give.
  EXPECT_EQ(StrToIP("delta"), 0u);
  EXPECT_EQ(bytesOf(StrToIP("10.7.7.7")), (std::vector<int>{10, 7, 7, 7})) << "dotted texts need no entry";
  // Without a table the look-ups have to report "not found" and not follow the pointer.
  pNtIP_hostlist = nullptr;
  EXPECT_EQ(ntIPgethostbyname("alpha"), nullptr);
  EXPECT_EQ(StrToIP("alpha"), 0u);
}

TEST(HostName, OwnNameCopyAndBuiltNames) {
  NT_IP_CONFIG config{};
  pNtIP_configure = nullptr;
  char name[16] = "unchanged";
  EXPECT_EQ(ntIPgethostname(name, sizeof name), -1);
  // config is a local of this test, so the pointer to it is taken back below, before the test
  // ends.
  pNtIP_configure = &config;
  EXPECT_EQ(ntIPgethostname(name, sizeof name), -1) << "no own name configured";
  EXPECT_STREQ(name, "unchanged");
  std::strcpy(config.sHostName, "tzvm-client");
  EXPECT_EQ(ntIPgethostname(name, sizeof name), 0);
  EXPECT_STREQ(name, "tzvm-client");
  char cut[8];
  std::memset(cut, 'x', sizeof cut);
  EXPECT_EQ(ntIPgethostname(cut, 4), 0);
  // The name fills all 4 characters, so no closing zero is written and the fifth byte is still the
  // x. The length is given here because cut is not a terminated string.
  EXPECT_EQ(std::string(cut, 5), "tzvmx") << "at most namelen characters, nothing past them";
  pNtIP_configure = nullptr;

  // The cases keep only its c_str(), so the string must outlive them. With it,
  // "file.255.255.255.255." takes 21 characters and 42 of the 70 d's still fit into the 63.
  static const std::string longDomain(70, 'd');
  struct Case {
    int source;
    const char* address;
    const char* domain;
    std::string expected;
  } cases[] = {
      {NTIP_SOURCE_EXTRA, "10.1.2.3", "", "extra.10.1.2.3"},
      {NTIP_SOURCE_EXTRA, "10.1.2.3", "tzvm.test", "extra.10.1.2.3.tzvm.test"},
      {NTIP_SOURCE_DHCP, "192.168.0.5", "", "dhcp.192.168.0.5"},
      {NTIP_SOURCE_ASIS, "1.2.3.4", "", "asis.1.2.3.4"},
      {NTIP_SOURCE_PPP, "1.2.3.4", "", "ppp.1.2.3.4"},
      {NTIP_SOURCE_NAME, "1.2.3.4", "", "name.1.2.3.4"},
      {NTIP_SOURCE_FILE, "1.2.3.4", "", "file.1.2.3.4"},
      {NTIP_SOURCE_UNKNOWN, "1.2.3.4", "", "unknown.1.2.3.4"},
      {7, "1.2.3.4", "", "unknown.1.2.3.4"},
      {-1, "1.2.3.4", "", "unknown.1.2.3.4"},
      {NTIP_SOURCE_FILE, "255.255.255.255", longDomain.c_str(), ("file.255.255.255.255." + longDomain).substr(0, 63)},
  };
  for (const Case& c : cases) {
    char out[64];
    // Filled with x so that a name left without its closing zero would show extra characters.
    std::memset(out, 'x', sizeof out);
    EXPECT_EQ(build_Hostname(out, c.source, c.address, c.domain), out);
    EXPECT_EQ(std::string(out), c.expected);
  }
}

}  // namespace
