// The host tool's side of the debug link: the configuration record it writes, the heap map it
// reads, and the program itself against a socket of the test's own.
#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "console/bytes/bytes.h"
#include "tests/temp_dir.h"
#include "tools/datapack/debug_link.h"
#include "tools/debuglink/heap_map.h"

namespace debuglink_test {

using Bytes = std::vector<std::uint8_t>;

// Builds one record from text and checks fixed byte offsets in it, so a field that moves or
// changes width fails here. The leading comment line in the text must be skipped.
TEST(ConfigRecord, FieldsLandAtTheirPlaces) {
  std::string error;
  auto r = datapack::configRecord(
      "# a record\n"
      "boot_mode = 4\n"
      "ps2_ip = -net 3 -ip 192.0.2.1\n"
      "time = 0630\n"
      "weather.flags = 0x3\n"
      "weather.chara.ambient = 10, 20, 30, 128\n"
      "weather.world.sphere_col.7 = 1,2,3,4\n"
      "weather.world.sphere_div_h_pos.7 = 0.5\n"
      "install_path = /image\n"
      "enable_ex2 = 1\n",
      &error);
  ASSERT_TRUE(r) << error;
  ASSERT_EQ(r->size(), 448u);
  const std::uint8_t* b = r->data();
  EXPECT_EQ(b[3], 4);
  EXPECT_STREQ(reinterpret_cast<const char*>(b + 7), "-net 3 -ip 192.0.2.1");
  // Compares just the four digits and makes no claim about a NUL after them.
  EXPECT_EQ(std::memcmp(b + 308, "0630", 4), 0);
  EXPECT_EQ(le::load32(b + 136), 3u);
  // The weather part starts at 136, chara 12 bytes into it and ambient 8 into chara, one byte per
  // component: 10 lies at 156 and 128 at 159.
  EXPECT_EQ(b[136 + 12 + 8], 10);
  EXPECT_EQ(b[136 + 12 + 11], 128);
  // The world part starts 76 into weather and sphere_col 32 into that, four bytes per entry. Entry
  // 7 begins at 272, so its last component is at 275.
  EXPECT_EQ(b[136 + 76 + 32 + 28 + 3], 4);
  // Entry 7 of this float array lies at 304 and ends at 308, where the time text begins.
  EXPECT_EQ(le::loadF32(b + 136 + 76 + 64 + 28), 0.5f);
  EXPECT_STREQ(reinterpret_cast<const char*>(b + 314), "/image");
  EXPECT_EQ(b[446], 1);
}

TEST(ConfigRecord, ErrorsNameTheLineAndTheFieldButNeverTheValue) {
  // Values sit just past a limit where they can: 256 is one more than a byte holds, and 12:00 has
  // five characters for a four-character time. The second text opens with an empty line to show
  // that blank lines count.
  const struct {
    std::string text, error;
  } cases[] = {
      {"boot_mode = 256\n", "line 1: boot_mode: the value does not fit the field"},
      {"\nnot_a_field = secret\n", "line 2: not_a_field: no such field"},
      {"ps2_ip = " + std::string(128, 's') + "\n", "line 1: ps2_ip: the value does not fit the field"},
      {"time = 12:00\n", "line 1: time: the value does not fit the field"},
      {"weather.chara.fog = 1,2,3\n", "line 1: weather.chara.fog: the value does not fit the field"},
      {"justaword\n", "line 1: justaword: needs \"name = value\""},
  };
  for (const auto& c : cases) {
    std::string error;
    EXPECT_FALSE(datapack::configRecord(c.text, &error)) << c.text;
    EXPECT_EQ(error, c.error);
    // The second case's value is "secret" and the third's is 128 letters s, so these searches
    // catch a message that quotes even part of a value.
    EXPECT_EQ(error.find("secret"), std::string::npos);
    EXPECT_EQ(error.find("sss"), std::string::npos);
  }
}

// A dump of the given records after a header with the totals.
Bytes dump(const std::vector<Bytes>& records, std::uint32_t dataCount = 2, std::uint32_t elemCount = 1) {
  // The header is as long as a record, 148 bytes, with the data total at 8 and the element total
  // at 24.
  Bytes d(148, 0);
  le::store32(&d[8], dataCount);
  le::store32(&d[24], elemCount);
  for (const Bytes& r : records) d.insert(d.end(), r.begin(), r.end());
  // A record of zeros closes the dump; parseHeapMap refuses one that ends without it.
  d.insert(d.end(), 148, 0);
  return d;
}

// Builds one 148-byte record: name at 0, file at 64, then address, size and kind as little-endian
// words. Copying at most 63 bytes of each text keeps a NUL in its 64-byte field.
Bytes rec(const std::string& name, std::uint32_t address, std::uint32_t size, std::uint32_t kind, const std::string& file = "") {
  Bytes r(148, 0);
  std::memcpy(&r[0], name.data(), std::min<std::size_t>(name.size(), 63));
  std::memcpy(&r[64], file.data(), std::min<std::size_t>(file.size(), 63));
  le::store32(&r[132], address);
  le::store32(&r[140], size);
  le::store32(&r[144], kind);
  return r;
}

TEST(HeapMapDump, ReadsRecordsAndShowsThem) {
  const Bytes d = dump({rec("tzvm-program", 0, 0x400000, 1), rec("QeMtxRes", 0x400000, 96, 2, "12.dat"),
                        rec("bad\x01name", 0x400070, 32, 0), rec("terminate", 0x400100, 16, 3)});
  std::string error;
  auto map = debuglink::parseHeapMap(d, &error);
  ASSERT_TRUE(map) << error;
  ASSERT_EQ(map->records.size(), 4u);
  // The total comes from the header, so it stays 2 although four records were read.
  EXPECT_EQ(map->data.count, 2u);
  EXPECT_EQ(map->records[2].name, "bad?name") << "control bytes are not printed";
  const std::string text = debuglink::formatHeapMap(*map);
  EXPECT_NE(text.find("data heap: 2 blocks"), std::string::npos) << text;
  EXPECT_NE(text.find("00400000         96 resource 00000000 QeMtxRes (12.dat)\n"), std::string::npos) << text;
  EXPECT_NE(text.find("00400100         16 end      00000000 terminate\n"), std::string::npos) << text;
  // Three broken dumps: one byte short, without the closing record, and a header alone.
  for (const Bytes& bad : {Bytes(d.begin(), d.end() - 1), Bytes(d.begin(), d.end() - 148), Bytes(148, 0)}) {
    EXPECT_FALSE(debuglink::parseHeapMap(bad, &error)) << bad.size();
  }
  Bytes extra = d;
  extra.insert(extra.end(), 148, 1);
  EXPECT_FALSE(debuglink::parseHeapMap(extra, &error));
  EXPECT_EQ(error, "records follow the closing record");
}

TEST(HeapMapDump, TheReaderTakesPiecesUntilTheEnd) {
  debuglink::HeapMapReader reader;
  // linkPacket builds packets as the host sends them, so bytes 6 and 7 are overwritten to make the
  // reader see a console packet.
  auto piece = [](std::int16_t command, const Bytes& payload) {
    Bytes p = datapack::linkPacket(command, payload);
    p[6] = 0x45;  // from the console
    p[7] = 0x48;
    return p;
  };
  EXPECT_TRUE(reader.add(piece(14, {1, 2, 3})));
  // Command 22 is accepted but adds nothing: its 9 is missing from the dump below, while the
  // command 14 payloads are joined in order.
  EXPECT_TRUE(reader.add(piece(22, {9})));
  EXPECT_TRUE(reader.add(piece(14, {4})));
  EXPECT_FALSE(reader.done());
  EXPECT_TRUE(reader.add(piece(32, {})));
  EXPECT_TRUE(reader.done());
  // A piece after the closing command 32 is no error, yet its 5 stays out of the dump.
  EXPECT_TRUE(reader.add(piece(14, {5})));
  EXPECT_EQ(reader.dump(), (Bytes{1, 2, 3, 4}));
  // With its last byte gone the packet no longer has its full length, and add refuses it.
  Bytes wrong = piece(14, {1});
  wrong.pop_back();
  EXPECT_FALSE(reader.add(wrong));
}

// The program against a console of the test's own: it sends the request and prints the map.
TEST(DebugLinkTool, AsksForTheMapAndPrintsIt) {
  const std::string path = (testtemp::programDir() / "tool.sock").string();
  // A socket file left by an earlier run would make bind fail.
  std::filesystem::remove(path);
  const int server = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un a{};
  a.sun_family = AF_UNIX;
  std::strcpy(a.sun_path, path.c_str());
  ASSERT_EQ(::bind(server, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
  // Listening before the tool starts lets its connection wait in the queue if the thread has not
  // reached accept.
  ASSERT_EQ(::listen(server, 1), 0);
  Bytes request;
  std::thread console([&] {
    const int c = ::accept(server, nullptr, nullptr);
    request.resize(16);
    std::size_t got = 0;
    // A stream socket may deliver the 16 bytes in pieces, so the loop reads on until all have come
    // or the peer stops.
    while (got < 16) {
      const ssize_t n = ::recv(c, request.data() + got, 16 - got, 0);
      if (n <= 0) break;
      got += static_cast<std::size_t>(n);
    }
    // The map and the closing packet go out in one send, so the tool has to split the stream into
    // packets itself.
    Bytes answer = datapack::linkPacket(14, dump({rec("tzvm-program", 0, 0x400000, 1), rec("terminate", 0x400000, 16, 3)}, 1, 0));
    const Bytes end = datapack::linkPacket(32);
    answer.insert(answer.end(), end.begin(), end.end());
    ::send(c, answer.data(), answer.size(), 0);
    ::close(c);
  });
  std::string cmd = TZVM_DEBUGLINK;
  // Joining stderr to stdout puts the tool's error text into the failure messages below.
  cmd.append(" --socket ").append(path).append(" --timeout 20 heapmap 2>&1");
  FILE* p = ::popen(cmd.c_str(), "r");
  ASSERT_NE(p, nullptr);
  std::string out;
  char buf[512];
  while (std::fgets(buf, sizeof buf, p)) out += buf;
  const int status = ::pclose(p);
  // The thread writes request, so it must be joined before request is compared.
  console.join();
  ::close(server);
  EXPECT_EQ(status, 0) << out;
  // The request is command 32 without payload, the same packet that ends the answer.
  EXPECT_EQ(request, datapack::linkPacket(32));
  EXPECT_NE(out.find("data heap: 1 blocks"), std::string::npos) << out;
  EXPECT_NE(out.find("terminate"), std::string::npos) << out;
}

}  // namespace debuglink_test
