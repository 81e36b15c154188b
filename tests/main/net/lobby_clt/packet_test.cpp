// Lobby packets: requests against bytes computed outside the project, the identifier check at
// its bounds, the key's steps, the analysis of every reply (counts at and over their tables,
// short packets) and the password field's bounds.
//
// The request vectors come from this script (Python 3, hashlib), which builds the packets from
// the layout tables alone; docs/lobby-protocol.md, "Client", carries it too:
//
//   import hashlib, struct
//   def text16(s):
//       b = s.encode()[:15]; return b + bytes(16 - len(b))
//   def passwd_field(option, authcodef, passwd, key):
//       if not option & 1: return passwd
//       src = passwd if authcodef else passwd.split(b"\0")[0][:16]
//       return hashlib.md5(src + struct.pack("<I", key)).digest()
//   def packet(command, body):
//       head = struct.pack("<I", 28 + len(body)) + b"MVZT" + struct.pack("<I", command)
//       return (head + hashlib.md5(head + bytes(16) + body).digest() + body).hex()
//   pw = text16("secret")
//   print(packet(31, passwd_field(1, 0, pw, 0x12345678)))
//   print(packet(31, passwd_field(0, 0, pw, 0x12345678)))
//   rnd = bytes(range(0, 256, 17))
//   print(packet(7, struct.pack("<II", 0x01020304, 0xBEEF) + text16("Rin")
//                   + passwd_field(1, 1, rnd, 0xFFFFFFFF)))
//   auth = bytes((3 * i + 1) & 0xFF for i in range(64))
//   acc = bytearray(text16("Sample01")); acc[0] = 0
//   tail = b"CLIENT01" + auth[:52] + bytes(12) + text16("TZVM-1.00") + struct.pack("<I", 7)
//   print(packet(38, bytes(acc) + tail))
//   print(packet(38, text16("Sample01") + tail))
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "main/net/lobby_clt/nttcpmakepacket.h"
#include "tests/main/net/lobby_clt/lobby_fixture.h"

namespace {

using namespace lobbytest;

Bytes fromHex(const std::string& hex) {
  Bytes b;
  for (std::size_t i = 0; i + 1 < hex.size(); i += 2) b.push_back(static_cast<u8>(std::stoi(hex.substr(i, 2), nullptr, 16)));
  return b;
}

// A work record as creation leaves it: every byte 0xFF, then the fields creation sets.
std::unique_ptr<lpkt_work> freshWork() {
  auto w = std::make_unique<lpkt_work>();
  std::memset(w.get(), 0xFF, sizeof *w);
  std::memcpy(w->obl_account, text16("Sample01").data(), 16);
  std::memcpy(w->passwd, text16("secret").data(), 16);
  std::memcpy(w->client_code, "CLIENT01", 8);
  std::memcpy(w->version_code, text16("TZVM-1.00").data(), 16);
  w->option = 0;
  w->authcodef = 0;
  w->err_code = 0;
  return w;
}

// The packet LobbyPktCreate builds into a buffer of 0xEE bytes (the whole buffer).
Bytes build(u32 command, lpkt_work* w, int* result = nullptr) {
  Bytes buf(256, 0xEE);
  const int r = LobbyPktCreate(reinterpret_cast<lpkt_header*>(buf.data()), command, w);
  if (result) *result = r;
  return buf;
}

TEST(LobbyPackets, RequestsMatchTheVectorsComputedOutside) {
  struct Case {
    const char* name;
    u32 command;
    std::function<void(lpkt_work*)> setup;
    const char* hex;
    u32 keyAfter;
  } cases[] = {
      {"31, digest of the text", 31,
       [](lpkt_work* w) {
         w->option = 1;
         w->md5key = 0x12345678;
       },
       "2c0000004d565a541f000000925d986a27d72482e1b36e50a53ea34c233c1bf34a0477d52acf4a2c0e96d529", 0x12345679},
      {"31, option bit 0 clear: the 16 bytes as they are, the key still advances", 31,
       [](lpkt_work* w) { w->md5key = 0x12345678; },
       "2c0000004d565a541f0000002790edac61decd50445e2aa58554290773656372657400000000000000000000", 0x12345679},
      {"7, digest of the random value, the key wraps", 7,
       [](lpkt_work* w) {
         w->option = 1;
         w->authcodef = 1;
         for (int i = 0; i < 16; ++i) w->passwd[i] = static_cast<char>(17 * i);
         w->md5key = 0xFFFFFFFF;
         w->selected_chr = 2;
         w->character_info[2].tzvm_id = 0x01020304;
         w->character_info[2].tzvm_id_world = 0xBEEF;
         std::memcpy(w->character_info[2].character_name, text16("Rin").data(), 16);
       },
       "440000004d565a54070000008e616c32702c08a2e0d15d125b515df104030201efbe000052696e000000000000000000000000"
       "00472e44bae1cd51ddb150e8be98de59bf",
       0},
      {"38 with an authentication code: empty account, 52 bytes of the code, the key left", 38,
       [](lpkt_work* w) {
         w->option = 1;
         w->authcodef = 1;
         for (int i = 0; i < 64; ++i) w->authcode[i] = static_cast<char>(3 * i + 1);
         w->excode_client = 7;
         w->md5key = 0x55;
       },
       "880000004d565a5426000000dadff18c05a4f7080289ea472d308e8c00616d706c6530310000000000000000434c49454e5430310104"
       "070a0d101316191c1f2225282b2e3134373a3d404346494c4f5255585b5e6164676a6d707376797c7f8285888b8e9194979a0000"
       "00000000000000000000545a564d2d312e30300000000000000007000000",
       0x55},
      {"38 without a code: the account in full", 38,
       [](lpkt_work* w) {
         for (int i = 0; i < 64; ++i) w->authcode[i] = static_cast<char>(3 * i + 1);
         w->excode_client = 7;
         w->md5key = 0x55;
       },
       "880000004d565a54260000001b2e17df9b89e08cae9e852df29f2c2053616d706c6530310000000000000000434c49454e5430310104"
       "070a0d101316191c1f2225282b2e3134373a3d404346494c4f5255585b5e6164676a6d707376797c7f8285888b8e9194979a0000"
       "00000000000000000000545a564d2d312e30300000000000000007000000",
       0x55},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    auto w = freshWork();
    k.setup(w.get());
    int r = 0;
    const Bytes got = build(k.command, w.get(), &r);
    const Bytes want = fromHex(k.hex);
    EXPECT_EQ(r, 1);
    EXPECT_EQ(Bytes(got.begin(), got.begin() + want.size()), want);
    EXPECT_EQ(Bytes(got.begin() + want.size(), got.end()), Bytes(got.size() - want.size(), 0xEE)) << "past the size";
    EXPECT_EQ(w->md5key, k.keyAfter);
  }
}

// The other six requests: sizes and fields from the tables, each consuming one key value, and
// two requests in a row carrying different digests that their identifiers cover.
TEST(LobbyPackets, EveryRequestCarriesItsFieldsAndConsumesOneKey) {
  auto w = freshWork();
  w->option = 1;
  w->md5key = 100;
  w->selected_chr = 1;
  lpkt_chr_info_sub2& c = w->character_info[1];
  c.tzvm_id = 0xA1B2C3D4;
  c.tzvm_id_world = 0x8001;
  std::memcpy(c.character_name, "SixteenCharName!", 16);  // no terminator: 15 bytes are sent
  std::memcpy(c.world_name, text16("Sample").data(), 16);
  for (u32 i = 0; i < 96; ++i) reinterpret_cast<u8*>(&c.character_info)[i] = static_cast<u8>(i * 5);
  std::memcpy(w->friend_passwd, text16("pal").data(), 16);
  w->gmworldno = 77;

  auto digest = [](u32 key) {
    Bytes src = text16("secret");
    src.resize(6);
    return md5(cat({src, u32le(key)}));
  };
  auto field = [](const Bytes& p, u32 off, u32 n) { return Bytes(p.begin() + off, p.begin() + off + n); };
  const Bytes name15 = cat({Bytes(c.character_name, c.character_name + 15), {0}});
  Bytes make(96);
  TcOperationMakeWrite(&c.character_info, make.data());

  struct Case {
    u32 command, size, passwd;
    std::vector<std::pair<u32, Bytes>> fields;
  } cases[] = {
      {36, 44, 28, {}},
      {40, 68, 52, {{28, u32le(0xA1B2C3D4)}, {32, u32le(0x8001)}, {36, name15}}},
      {43, 68, 52, {{28, u32le(0xA1B2C3D4)}, {32, u32le(77)}, {36, name15}}},
      {20, 52, 36, {{28, u32le(0xA1B2C3D4)}, {32, u32le(0x8001)}}},
      {34, 96, 48, {{28, u32le(0xA1B2C3D4)}, {32, name15}, {64, text16("Sample")}, {80, text16("pal")}}},
      {33, 144, 32, {{28, u32le(0xA1B2C3D4)}, {48, make}}},
      {33, 144, 32, {{28, u32le(0xA1B2C3D4)}, {48, make}}},  // again: the next key
  };
  std::vector<Bytes> digests;
  for (const Case& k : cases) {
    SCOPED_TRACE(k.command);
    const u32 key = w->md5key;
    const Bytes p = build(k.command, w.get());
    EXPECT_EQ(le::load32(p.data()), k.size);
    EXPECT_EQ(le::load32(p.data() + 8), k.command);
    EXPECT_EQ(LobbyPktIdentiferCheck(reinterpret_cast<const lpkt_header*>(p.data())), 0);
    const std::array<u8, 16> d = digest(key);
    EXPECT_EQ(field(p, k.passwd, 16), Bytes(d.begin(), d.end()));
    for (const auto& [off, bytes] : k.fields) EXPECT_EQ(field(p, off, static_cast<u32>(bytes.size())), bytes) << off;
    EXPECT_EQ(w->md5key, key + 1);
    digests.push_back(field(p, 12, 16));
  }
  EXPECT_NE(digests[5], digests[6]) << "the same request under the next key";
  // The make record's bytes are the record's fields, little-endian at the table's offsets.
  EXPECT_EQ(le::load16(make.data()), c.character_info.mon_no);
  EXPECT_EQ(le::load16(make.data() + 12 + 14), c.character_info.GrapIDTbl[7]);
  EXPECT_EQ(le::load32(make.data() + 76), c.character_info.Gold);
  EXPECT_EQ(make[95], c.character_info.skill9);
}

TEST(LobbyPackets, ARequestThatCannotBeBuiltWritesOnlyTerminatorAndCommand) {
  struct Case {
    const char* name;
    u32 command, selected;
  } cases[] = {
      {"a command outside the table", 99, 0},
      {"a reply's command", 5, 0},
      {"a character outside the table", 7, 16},
      {"a character far outside it", 33, 0xFFFFFFFF},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    auto w = freshWork();
    w->option = 1;
    w->md5key = 9;
    w->selected_chr = k.selected;
    int r = 1;
    const Bytes p = build(k.command | LPKT_CMD_FLAG, w.get(), &r);
    EXPECT_EQ(r, 0);
    Bytes want(256, 0xEE);
    std::copy_n("MVZT", 4, want.begin() + 4);
    le::store32(want.data() + 8, k.command);
    EXPECT_EQ(p, want);
    EXPECT_EQ(w->md5key, 9u);
  }
}

TEST(LobbyPackets, IdentifierCheckAtTheSizeBoundsAndAfterOneChangedByte) {
  auto sized = [](u32 size) { return packet(3, Bytes(size - 28, 0x5A), size); };
  auto flipped = [&](std::size_t at) {
    Bytes p = sized(64);
    p[at] ^= 0x01;
    return p;
  };
  // 27 bytes sealed as a check without the lower bound would see them: the digest of the 27
  // bytes with the field's bytes among them zero (the field runs one byte past the packet).
  Bytes small(28, 0);
  le::store32(small.data(), 27);
  std::copy_n("MVZT", 4, small.begin() + 4);
  small[8] = 3;
  const auto id27 = md5(Bytes(small.begin(), small.begin() + 27));
  std::copy(id27.begin(), id27.end(), small.begin() + 12);
  struct Case {
    const char* name;
    Bytes pkt;
    int result;
  } cases[] = {
      {"27 bytes", small, -1},
      {"28 bytes", sized(28), 0},
      {"4,032 bytes", sized(4032), 0},
      {"4,033 bytes", sized(4033), -1},
      {"a body byte", flipped(40), -1},
      {"the command's flag bit", flipped(11), -1},
      {"an identifier byte", flipped(20), -1},
      {"the size word", flipped(0), -1},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    Bytes buf = k.pkt;
    buf.resize(4096, 0xC3);
    const Bytes before = buf;
    EXPECT_EQ(LobbyPktIdentiferCheck(reinterpret_cast<const lpkt_header*>(buf.data())), k.result);
    EXPECT_EQ(LobbyPktCommandGet(reinterpret_cast<const lpkt_header*>(buf.data())), k.result == 0 ? 3u : 0u);
    EXPECT_EQ(buf, before) << "the packet is left as it was";
  }
  // Bit 31 of a checked command is masked off.
  const Bytes flagged = packet(0x80000020u, {});
  EXPECT_EQ(LobbyPktCommandGet(reinterpret_cast<const lpkt_header*>(flagged.data())), 32u);
}

TEST(LobbyPackets, ReplyFiveSetsTheKeyOneOnAndTheNextRequestUsesIt) {
  for (u32 k : {0u, 41u, 0xFFFFFFFFu}) {
    SCOPED_TRACE(k);
    auto w = freshWork();
    w->option = 1;
    Bytes r = keyReply(k, 0b1011);
    ASSERT_EQ(ntLoginAnalyzePacket(w.get(), reinterpret_cast<lpkt_header*>(r.data())), 1);
    EXPECT_EQ(w->md5key, k + 1);
    EXPECT_EQ(w->excode_server, 0b1011u);
    const Bytes p = build(31, w.get());
    Bytes src = text16("secret");
    src.resize(6);
    const auto d = md5(cat({src, u32le(k + 1)}));
    EXPECT_EQ(Bytes(p.begin() + 28, p.begin() + 44), Bytes(d.begin(), d.end()));
    EXPECT_EQ(w->md5key, k + 2);
  }
}

// What each reply leaves in the work record, and the replies that are not taken (0, nothing
// changed): counts over their tables, entries that do not fit the packet, replies shorter than
// their layouts, sizes outside the packet range.
TEST(LobbyPackets, AnalysisTakesEachReplyOrNothing) {
  std::vector<Bytes> sixteen, seventeen;
  for (u32 i = 0; i < 17; ++i) (i < 16 ? sixteen : seventeen).push_back(chrEntry(1000 + i, static_cast<u16>(i), "C" + std::to_string(i), static_cast<u8>(i)));
  seventeen.insert(seventeen.begin(), sixteen.begin(), sixteen.end());
  auto cut = [](Bytes p, u32 size) {
    p.resize(size);
    le::store32(p.data(), size);
    return p;
  };
  const Bytes two = chrList({chrEntry(1, 1, "A"), chrEntry(2, 2, "B")});
  struct Case {
    const char* name;
    Bytes reply;
    int result;
    u32 characters, worlds, keyAfter;  // ~0u: as before
  } cases[] = {
      {"32 with n = 0", chrList({}), 1, 0, ~0u, 11},
      {"32 with n = 16", chrList(sixteen), 1, 16, ~0u, 11},
      {"32 with n = 17", chrList(seventeen), 0, ~0u, ~0u, 10},
      {"32 whose entries overrun it", cut(two, 32 + 140 + 139), 0, ~0u, ~0u, 10},
      {"32 with trailing bytes", cut(cat({two, Bytes(8, 0)}), static_cast<u32>(two.size() + 8)), 1, 2, ~0u, 11},
      {"32 without its count", cut(chrList({}), 31), 0, ~0u, ~0u, 10},
      {"32 with a count of 2^32 - 1", chrList({}, 0xFFFFFFFF), 0, ~0u, ~0u, 10},
      {"35 with n = 0", worldList(0), 1, ~0u, 0, 11},
      {"35 with n = 200", worldList(200), 1, ~0u, 200, 11},
      {"35 with n = 201", worldList(200, 201), 0, ~0u, ~0u, 10},
      {"35 whose entries overrun it", worldList(3, 4), 0, ~0u, ~0u, 10},
      {"5 of 35 bytes", cut(keyReply(7), 35), 0, ~0u, ~0u, 10},
      {"11 of 71 bytes", cut(nextLogin(), 71), 0, ~0u, ~0u, 10},
      {"11", nextLogin(), 1, ~0u, ~0u, 11},
      {"3", ack(), 1, ~0u, ~0u, 11},
      {"4 is the status machine's", errorReply(316), 1, ~0u, ~0u, 10},
      {"a command outside the table", packet(99, Bytes(200, 1)), 1, ~0u, ~0u, 10},
      {"a size over 4,032", cut(cat({ack(), Bytes(4006, 0)}), 4033), 0, ~0u, ~0u, 10},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    auto w = freshWork();
    w->md5key = 10;
    const auto before = std::make_unique<lpkt_work>(*w);
    // The reply in a buffer of exactly its size, so a read past it is caught.
    auto buf = std::make_unique<u8[]>(k.reply.size());
    std::copy(k.reply.begin(), k.reply.end(), buf.get());
    EXPECT_EQ(ntLoginAnalyzePacket(w.get(), reinterpret_cast<lpkt_header*>(buf.get())), k.result);
    EXPECT_EQ(w->md5key, k.keyAfter);
    EXPECT_EQ(w->characters, k.characters == ~0u ? before->characters : k.characters);
    EXPECT_EQ(w->sumofworld, k.worlds == ~0u ? before->sumofworld : k.worlds);
    if (k.keyAfter == 10) {
      w->md5key = 10;
      EXPECT_EQ(std::memcmp(w.get(), before.get(), sizeof *w), 0) << "nothing else changed";
    }
  }
}

TEST(LobbyPackets, AnalysisCopiesEntriesAndAddressesFieldByField) {
  auto w = freshWork();
  w->md5key = 0;
  std::vector<Bytes> entries;
  for (u32 i = 0; i < 16; ++i) entries.push_back(chrEntry(0x10000 + i, static_cast<u16>(0x8000 + i), "Name" + std::to_string(i), static_cast<u8>(3 * i)));
  Bytes list = chrList(entries);
  ASSERT_EQ(ntLoginAnalyzePacket(w.get(), reinterpret_cast<lpkt_header*>(list.data())), 1);
  for (u32 i = 0; i < 16; ++i) {
    SCOPED_TRACE(i);
    const lpkt_chr_info_sub2& c = w->character_info[i];
    EXPECT_EQ(c.tzvm_id, 0x10000 + i);
    EXPECT_EQ(c.tzvm_id_world, 0x8000 + i);
    EXPECT_EQ(c.worldid, 1);
    EXPECT_EQ(c.renamef, 1);
    EXPECT_STREQ(c.character_name, ("Name" + std::to_string(i)).c_str());
    Bytes back(140);
    LpktChrInfoWrite(&c, back.data());
    EXPECT_EQ(back, entries[i]) << "written back, the entry's wire bytes";
    const u8 s = static_cast<u8>(3 * i);
    EXPECT_EQ(c.character_info.mon_no, static_cast<u16>(s | (s + 1) << 8));
    EXPECT_EQ(c.character_info.hair_no, static_cast<u8>(s + 8));
    EXPECT_EQ(c.character_info.GrapIDTbl[1], static_cast<u16>(static_cast<u8>(s + 14) | static_cast<u8>(s + 15) << 8));
    EXPECT_EQ(c.character_info.mjob_level, static_cast<u8>(s + 29));
  }
  Bytes worlds = worldList(2);
  ASSERT_EQ(ntLoginAnalyzePacket(w.get(), reinterpret_cast<lpkt_header*>(worlds.data())), 1);
  EXPECT_EQ(w->world_name[1].no, 2u);
  EXPECT_STREQ(w->world_name[1].name, "World2");
  Bytes next = nextLogin();
  ASSERT_EQ(ntLoginAnalyzePacket(w.get(), reinterpret_cast<lpkt_header*>(next.data())), 1);
  EXPECT_STREQ(IPToStr(w->nextserver_ip), "10.1.2.3") << "the octets in order: the network-order value";
  EXPECT_EQ(w->nextserver_port, 54230u);
  EXPECT_STREQ(IPToStr(w->cache_ip), "10.1.2.4");
  EXPECT_EQ(w->cache_port, 54231u);
  EXPECT_EQ(w->md5key, 3u);
}

TEST(LobbyPackets, PasswordFieldReadsTheTextWithinItsSixteenBytes) {
  lpkt_work w{};
  w.option = 1;
  // Exactly 16 bytes, none of them zero: a read past them is caught.
  auto src = std::make_unique<char[]>(16);
  std::memcpy(src.get(), "0123456789abcdef", 16);
  char dst[16];
  for (u32 authcodef : {0u, 1u}) {
    SCOPED_TRACE(authcodef);
    w.authcodef = authcodef;
    rapMakeMD5(&w, 0x01020304, src.get(), dst);
    const auto d = md5(cat({Bytes(src.get(), src.get() + 16), {4, 3, 2, 1}}));
    EXPECT_EQ(Bytes(dst, dst + 16), Bytes(d.begin(), d.end()));
  }
  // A shorter text ends at its terminator without a code, and is taken whole with one.
  std::memcpy(src.get(), "abc\0zzzzzzzzzzzz", 16);
  w.authcodef = 0;
  rapMakeMD5(&w, 5, src.get(), dst);
  auto d = md5(cat({{'a', 'b', 'c'}, u32le(5)}));
  EXPECT_EQ(Bytes(dst, dst + 16), Bytes(d.begin(), d.end()));
  w.authcodef = 1;
  rapMakeMD5(&w, 5, src.get(), dst);
  d = md5(cat({Bytes(src.get(), src.get() + 16), u32le(5)}));
  EXPECT_EQ(Bytes(dst, dst + 16), Bytes(d.begin(), d.end()));
  EXPECT_EQ(rapGetMD5NextKey(&w, 0xFFFFFFFF), 0u);
  w.option = 0;
  EXPECT_EQ(rapGetMD5NextKey(&w, 7), 8u);
}

}  // namespace
