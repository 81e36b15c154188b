// The zone peer's region-control standings: the scenario's `conquest` lines make the record
// REQCONQUEST answers, field by field; bad lines are refused with their reason.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "peers/zone/scenario.h"
#include "tests/peers/zone/zone_client.h"

namespace {

using namespace zonetest;

// The standings record the session gets for one request (the packet header first).
Bytes standings(const std::string& scenario) {
  // Each call starts its own server, so one scenario's lines cannot show in the next answer.
  auto server = startServer(scenario);
  EXPECT_TRUE(server);
  // The function returns a value, so ASSERT cannot be used; the check above reports the failure
  // and this return avoids using a null server.
  if (!server) return {};
  Client client(*server);
  EXPECT_TRUE(client.logIn());
  client.exchange();
  // Records already received are skipped, so only one that came after the request can count.
  const std::size_t before = client.got.size();
  client.request(GP_CLI_COMMAND_REQCONQUEST, {});
  client.advance(100);
  client.exchange();
  for (std::size_t i = before; i < client.got.size(); ++i)
    if (subId(client.got[i]) == GP_SERV_COMMAND_CONQUEST) return client.got[i];
  ADD_FAILURE() << joined(*server);
  return {};
}

TEST(ZonePeerConquest, LinesFillTheStandingsTheRequestGets) {
  const Bytes fixed = standings("");
  ASSERT_EQ(fixed.size(), 156u);
  EXPECT_EQ(fixed[4], 1) << "without a line: first of the world";
  // After the 4-byte header come two bytes for the world, then four bytes for each region: region
  // 7 starts at 4 + 2 + 28 = 34.
  EXPECT_EQ(fixed[4 + 2 + 4 * 7], 1) << "every region led by nation 0";

  const Bytes r = standings(
      "conquest rank=1,1,3 alliance=1 point=10,-2,5 days=3 prpoint=123456 ajin=7\n"
      "conquest region=5 rankpoint=0x05 status=0x40 dictator=2\n"
      "conquest region=9 status=0x80 dictator=15\n"
      "conquest region=21 dictator=-1\n");
  ASSERT_EQ(r.size(), 156u);
  const u8* d = &r[4];
  // 1 + 4 + 48 = 53: the first nation's rank is in the lowest two bits.
  EXPECT_EQ(d[0], 1 | 1 << 2 | 3 << 4) << "two bits a nation";
  EXPECT_EQ(d[1], 1);
  // 0x05 is 01 01 in pairs of bits, so the first two nations both have rank 1.
  EXPECT_EQ(d[2 + 4 * 5], 0x05) << "nations 0 and 1 lead region 5";
  EXPECT_EQ(d[2 + 4 * 5 + 2], 0x40);
  EXPECT_EQ(d[2 + 4 * 5 + 3], 2);
  EXPECT_EQ(d[2 + 4 * 9 + 3], 15) << "a controller out of the icons' range is sent as it is";
  // -1 is kept as one signed byte.
  EXPECT_EQ(d[2 + 4 * 21 + 3], 0xFF);
  EXPECT_EQ(d[2 + 4 * 7], 0) << "a scenario's standings start empty";
  // The second of the three points, 10,-2,5, also a signed byte.
  EXPECT_EQ(static_cast<std::int8_t>(d[131]), -2);
  EXPECT_EQ(d[136], 3);
  EXPECT_EQ(le::load32(d + 140), 123456u);
  EXPECT_EQ(le::load32(d + 144), 7u);
  EXPECT_EQ(d[148], 0);

  EXPECT_EQ(standings("conquest calcing=1\n")[4 + 148], 1) << "the tally running";
}

TEST(ZonePeerConquest, BadLinesAreRefused) {
  // Most values lie just outside what the record holds: region 32 would reach bytes 130 to 133,
  // where the points are, a dictator of 128 passes a signed byte and a rank of 4 needs three bits.
  const struct {
    const char* line;
    const char* why;
  } cases[] = {
      {"conquest\n", "no field"},
      {"conquest region=32 dictator=1\n", "region"},
      {"conquest region=5 dictator=128\n", "dictator"},
      {"conquest region=5 rank=1,1,1\n", "a region has no field rank"},
      {"conquest rank=1,4,1\n", "rank"},
      {"conquest rank=1,1\n", "three values"},
      {"conquest point=1,2,3,4\n", "three values"},
      {"conquest prpoint=-1\n", "prpoint"},
      {"conquest colour=1\n", "no field colour"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    std::string error;
    EXPECT_FALSE(peers::parseZoneScenario(c.line, &error));
    EXPECT_NE(error.find(c.why), std::string::npos) << error;
  }
}

}  // namespace
