// The zone peer's scenario: the parser's refusals (each naming its line), every directive's
// record, the triggers by the client's clock and by session, the sample scenario run through its
// zone change and log-out, and the zone server inside tzvm_peers' set.
#include <gtest/gtest.h>

#include <fstream>

#include "peers/tzvm_peers/peer_set.h"
#include "tests/peers/zone/zone_client.h"

namespace {

using namespace zonetest;
using namespace std::string_literals;

// Each row must fail to parse, and its error must hold the row's fragment and open with the line
// prefix. Most rows sit just past a limit (1792 where 1791 is the last index, 16 letters where 15
// fit), so moving a limit in the parser means moving the row and the figure in its message
// together.
TEST(ZoneScenarioParser, RefusalsNameTheLineAndTheFault) {
  // 514 digits make 257 bytes, one more than `raw` takes. The digits are valid and even in number,
  // so the length is the one thing left to refuse.
  const std::string longHex(2 * 257, 'a');
  // The text is a std::string because some rows are built by concatenation and one holds a zero
  // byte, which a plain C string would end at. The error is only a fragment of the message, so a
  // row may leave out the line number.
  struct Case {
    std::string text;
    const char* error;
  };
  const Case cases[] = {
      {"bogus", "scenario line 1: unknown directive bogus"},
      {"\n# a comment\nset Nothing 1", "scenario line 3: the log-in record has no field Nothing"},
      {"set ZoneNo", "scenario line 1: the value is missing"},
      {"set ActIndex 1792", "ActIndex: the own character's index is 0-1791"},
      {"set ZoneNo 0x1FFFFFFFF", "ZoneNo: needs a 32-bit number"},
      {"set name \"ABCDEFGHIJKLMNOP\"", "name: at most 15 bytes"},
      {"set MusicNum 1,2,3,4,5,6", "MusicNum: at most 5 numbers"},
      {"set Radoze 00", "Radoze: needs 136 hexadecimal digits"},
      {"set EnterZone 300", "EnterZone: zones of 0-255"},
      {"set name \"abc", "a quoted text does not end"},
      {"set name \"a\\q\"", "unknown escape \\q"},
      {"key 00", "key needs 32 hexadecimal digits"},
      {"seed -1", "seed needs a number of 0-4294967295"},
      {"aucfee 0 1 5", "aucfee's item needs a number of 1-65535, not 0"},
      {"aucfee 1 2 5", "aucfee's kind (1 single, 0 a stack) needs a number of 0-1, not 2"},
      {"aucfee 1 1 1000000000", "aucfee's fee needs a number of 0-999999999"},
      {"aucfee 1 0 5\naucfee 1 1 6\naucfee 1 1 7", "scenario line 3: aucfee: item 1 twice"},
      {"aucmarket -1", "aucmarket's market needs a number of 0-4294967295"},
      {"motd \"" + std::string(1025, 'm') + "\"", "motd: at most 1024 bytes"},
      {"at 100 char-pc ActIndex=1792 UniqueNo=1", "ActIndex: a character's index is 0-1791"},
      {"at 100 char-pc UniqueNo=1", "char-pc needs ActIndex= and UniqueNo="},
      {"at 100 char-pc ActIndex=1 UniqueNo=1 name=\"ABCDEFGHIJKLMNOP\"", "name: at most 15 bytes"},
      {"at 100 char-npc ActIndex=1 UniqueNo=2 SubKind=2 name=\"x\"", "name belongs to sub-kind 0"},
      {"at 100 char-npc ActIndex=1 UniqueNo=2 GrapIDTbl=1", "GrapIDTbl belongs to sub-kind 1"},
      {"at 100 char-npc ActIndex=1 UniqueNo=2 Time=now", "Time belongs to sub-kind 2 to 4"},
      {"at 100 char-npc ActIndex=1 UniqueNo=2 SubKind=4 Time=later", "Time: "},
      {"at 0 move x=1", "move needs ActIndex= of 0-1791"},
      {"at 0 move ActIndex=1 Grap=4", "move has no field Grap"},
      {"at 0 remove ActIndex=1 UniqueNo=2", "remove takes ActIndex= of 0-1791 alone"},
      {"every 5 systemmes Number=1", "every's milliseconds needs a number of 16-86400000"},
      {"at 86400001 systemmes", "at's milliseconds needs a number of 0-86400000"},
      {"on NOSUCH systemmes", "on needs a client command"},
      {"on 268 systemmes", "on needs a client command"},
      {"at 0", "the action is missing"},
      {"at 0 dance", "unknown action dance"},
      {"at 0 systemmes Number=1 Number=2", "Number twice"},
      {"at 0 systemmes Foo=1", "systemmes has no field Foo"},
      {"at 100 systemmes Number=1 extra", "a word where NAME=VALUE fields belong: extra"},
      {"at 0 weather WeatherNumber=70000", "WeatherNumber: needs a number of 0-65535"},
      {"at 0 wpos x=1e9", "x: needs a number within 10,000,000"},
      {"at 0 wpos x=nan", "x: needs a number within 10,000,000"},
      {"at 0 event String0=a num=1", "not both"},
      {"at 0 event String0=ABCDEFGHIJKLMNOPQ", "String0: at most 16 bytes"},
      {"at 0 message Data=\"" + std::string(247, 'd') + "\"", "Data: at most 246 bytes"},
      {"at 0 packetcontrol", "packetcontrol's milliseconds is missing"},
      {"at 0 logout 2 10.0.0.1:54100", "loopback addresses (127.x.x.x) only"},
      {"at 0 logout 2 127.0.0.1:0", "a port is 1-65535"},
      {"at 0 logout 2 127.0.0:54100", "needs an address a.b.c.d"},
      {"at 0 logout bogus", "logout needs a state"},
      {"at 0 serverstatus BufStatus=ff", "BufStatus: needs 64 hexadecimal digits"},
      {"at 0 serverstatus Speed=4096", "Speed: needs a number of 0-4095"},
      {"at 0 mission Data=1,2,3,4,5,6,7,8,9", "Data: at most 8 numbers"},
      {"at 0 mission Data=0x100000000", "Data: needs numbers separated by commas"},
      {"at 0 scenarioitem GetItemFlag=-1", "GetItemFlag: needs numbers separated by commas"},
      {"at 0 res kind=1", "res has no field kind"},
      {"fishing 38 39", "fishing's statuses (three) is missing"},
      {"fishing 38 39 256", "fishing's statuses (three) needs a number of 0-255"},
      {"fishing 38 39 0 1", "more than the directive takes"},
      {"at 0 raw 512 00", "raw's command needs a number of 0-511"},
      {"at 0 raw 83 0", "pairs of hexadecimal digits"},
      {"at 0 raw 83 zz", "not hexadecimal"},
      {"at 0 raw 83 " + longHex, "at most 256 bytes"},
      {"at 0 tell Str=\"" + std::string(248, 't') + "\"", "Str: at most 247 bytes"},
      {"at 0 talk Str=\"" + std::string(253, 't') + "\"", "Str: at most 252 bytes"},
      {"at 0 tell noend=2", "noend: 0 or 1"},
      {"at 0 systemmes noend=1", "systemmes has no text to leave without its end"},
      {"at 0 talknumname sName=ABCDEFGHIJKLMNOPQ", "sName: at most 16 bytes"},
      {"at 0 talknumwork2 String=" + std::string(33, 's'), "String: at most 32 bytes"},
      {"at 0 friendpass String=ABCDEFGHIJKLMNOPQ", "String: at most 16 bytes"},
      {"at 0 schedule id=abc", "id: needs four characters or a 0x number"},
      {"at 0 effect effectnum=-32769", "effectnum: needs a number of -32768-65535"},
      {"at 0 auc Param=00", "Param: needs 24 hexadecimal digits"},
      {"at 0 emote Mood=1", "emote has no field Mood"},
      {"at 0 battle cmd_no=16", "cmd_no: needs a number of 0-15"},
      {"at 0 battle trg_sum=64", "trg_sum: needs a number of 0-63"},
      {"at 0 battle cmd_arg=abcde", "cmd_arg: needs a number or four characters"},
      {"at 0 battle result value=1", "a result before its target="},
      {"at 0 battle target=1 foo=1", "a target has result_sum= and results, not foo"},
      {"at 0 battle target=1 result_sum=16", "result_sum: needs a number of 0-15"},
      {"at 0 battle target=1 result value=65536", "value: needs a number of 0-65535"},
      {"at 0 battle target=1 result message=512", "message: needs a number of 0-511"},
      {"at 0 battle target=1 result proc_value=16384", "proc_value: needs a number of 0-16383"},
      {"at 0 battle target=1 result value=1 value=2", "value twice"},
      {"at 0 battle target=1 result bogus=1", "a result has no field bogus"},
      {"at 0 battle target=1 result miss", "a word where fields or `result` belong: miss"},
      {"at 0 battle bogus=1", "battle has no field bogus"},
      {"at 0 battle truncate=6", "truncate needs whole words shorter than the record's 16 bytes"},
      {"at 0 battle truncate=16", "truncate needs whole words shorter than the record's 16 bytes"},
      {"at 0 battle target=1" + [] {
         // Fourteen results with both optional parts take 148 bits each: 78 + 36 + 14 * 148 = 2186
         // bits, or 274 bytes, and with the 5 bytes ahead of the stream 279. Thirteen would come
         // to exactly 260 and fit, so fourteen is the smallest count of such results that is
         // refused.
         std::string r;
         for (int i = 0; i < 14; ++i) r += " result proc=1 react=1";
         return r;
       }(), "the packed result needs 279 bytes (260 at most)"},
      {"fault drop 30", "drop needs a per cent such as 30%"},
      {"fault drop 101%", "drop needs 0-100%"},
      {"fault reorder 9", "reorder's datagrams needs a number of 1-8"},
      {"fault truncate 1400", "truncate's bytes needs a number of 1-1399"},
      {"fault silence 600001", "silence's milliseconds needs a number of 1-600000"},
      {"fault corrupt head times 0", "times needs a number of 1-100000"},
      {"fault corrupt head twice", "after the fault only times N"},
      {"fault oversize size2 times 2", "takes no times"},
      {"fault silence 100 times 2", "takes no times"},
      {"fault corrupt nose", "unknown fault corrupt nose"},
      {"at 0 itemmax ItemNum=1,2,3,4", "ItemNum: at most 3 numbers"},
      {"at 0 itemmax ItemNum=256", "ItemNum: needs numbers separated by commas"},
      {"at 0 itemattr Attr=00", "Attr: needs 48 hexadecimal digits"},
      {"at 0 chat sName=ABCDEFGHIJKLMNOP", "sName: at most 15 bytes"},
      {"at 0 chat Mes=\"" + std::string(239, 'm') + "\"", "Mes: at most 238 bytes"},
      {"at 0 blacklist Name0=ABCDEFGHIJKLMNOP", "Name0: at most 15 bytes"},
      {"at 0 blacklist ID12=1", "blacklist has no field ID12"},
      {"at 0 grouptbl ZoneNo0=256", "ZoneNo0: needs a number of 0-255"},
      {"at 0 grouptbl UniqueNo20=1", "grouptbl has no field UniqueNo20"},
      {"at 0 config ConfData=00", "ConfData: needs 24 hexadecimal digits"},
      {"at 0 switchproc VoteNumTbl=1,2,3,4,5,6,7,8,9,10", "VoteNumTbl: at most 9 numbers"},
      {"at 0 myroomplace job_lev=-129", "job_lev: needs numbers separated by commas"},
      {"fault", "the fault's kind is missing"},
      {"fault off corrupt", "what corrupt spoils is missing"},
      {"session 0 at 1 systemmes", "session needs a number of 1-1000"},
      {"session 2 motd hi", "session N (or home) comes before a trigger (at, every or on) or set, not motd"},
      {std::string(4097, ' '), "longer than 4096 bytes"},
      {std::string("set name \"a\0b\"", 14), "a zero byte"},
  };
  // The error string is made anew for each row, so a message left by one row can't satisfy the
  // next.
  for (const Case& k : cases) {
    std::string error;
    EXPECT_FALSE(peers::parseZoneScenario(k.text, &error)) << k.text;
    // The failure output cuts the text to 80 characters because some rows run to thousands of
    // them.
    EXPECT_NE(error.find(k.error), std::string::npos) << k.text.substr(0, 80) << "\n-> " << error;
    // rfind with position 0 can match only at the very start, so this is a "begins with" test: a
    // prefix found further on in the message gives npos and fails.
    EXPECT_EQ(error.rfind("scenario line ", 0), 0u) << error;
  }
  std::string many;
  for (int i = 0; i < 1025; ++i) many += "at 0 systemmes\n";
  std::string error;
  EXPECT_FALSE(peers::parseZoneScenario(many, &error));
  EXPECT_EQ(error, "scenario line 1025: more than 1024 triggers");
  // One byte over 1 MiB, in a single comment line. That line is also far longer than the 4096
  // bytes a line may have, so the message shows that the total size is what gets reported; it
  // concerns the whole text and so carries no line number.
  EXPECT_FALSE(peers::parseZoneScenario(std::string((1u << 20) + 1, '#'), &error));
  EXPECT_EQ(error, "scenario: more than 1 MiB");
}

// One text mixes the forms a scenario may be written in, and the checks then read the parsed
// result field by field. The refusals above show what is turned away; this shows that what is
// accepted arrives with the right value.
TEST(ZoneScenarioParser, ReadsWordsQuotesCommentsAndBlankLines) {
  std::string error;
  // The doubled backslashes matter: the parser receives the characters \x82 and turns them into
  // one byte itself. The line also begins with a tab, has a comment after its value and ends in
  // \r\n, and none of that may reach the name.
  auto s = peers::parseZoneScenario(
      "  # the whole line\n\n\tset name \"A \\\"q\\\" \\x82\\xA0\"   # after it\r\n"
      "seed 0x10\nkey 000102030405060708090a0b0c0d0e0f\nmotd \"hello # not a comment\"\n"
      "fault drop 5% times 3\nfault off\non ACTION systemmes Number=1\non 99 systemmes\n",
      &error);
  ASSERT_TRUE(s) << error;
  // The name is read as a C string from byte 132 of the log-in record, so this also needs a zero
  // after its last byte. Anything kept from the spaces or the comment behind the closing quote
  // would show up here.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&s->login[132])), "A \"q\" \x82\xA0");
  EXPECT_EQ(s->seed, 16u);
  // 32 digits give 16 bytes in the order written, so the last pair, 0f, lands in the last byte.
  EXPECT_EQ(s->key[15], 0x0F);
  // A # inside quotes is text. If comments were cut before quotes were read, the motd would end
  // after "hello " and its quote would be left open.
  EXPECT_EQ(*s->motd, "hello # not a comment");
  // `fault off` is kept as an entry of its own in the list, after the fault it follows, so the
  // order of the lines is preserved.
  ASSERT_EQ(s->faults.size(), 2u);
  EXPECT_EQ(s->faults[0].value, 5u);
  EXPECT_EQ(s->faults[0].times, 3u);
  EXPECT_EQ(s->faults[1].kind, peers::ZoneFault::off);
  ASSERT_EQ(s->triggers.size(), 2u);
  // `on` takes a command by name or by number, and both end up as the number: ACTION through its
  // name, 99 as the value of GP_CLI_COMMAND_DIG.
  EXPECT_EQ(s->triggers[0].command, static_cast<u32>(GP_CLI_COMMAND_ACTION));
  EXPECT_EQ(s->triggers[1].command, static_cast<u32>(GP_CLI_COMMAND_DIG));
  // The names come back without the GP_CLI_COMMAND_ or GP_SERV_COMMAND_ prefix. A number that has
  // no name comes back as its own digits, as 1 does.
  EXPECT_EQ(peers::zoneClientCommandName(57), "ITEM_LIST");
  EXPECT_EQ(peers::zoneServerCommandName(77), "FRAGMENTS");
  EXPECT_EQ(peers::zoneClientCommandName(1), "1");
}

// One row of the table below: a scenario action and the record it must produce.
struct Directive {
  // The action without its trigger; the test puts `on LOGIN ` in front, so it must be something
  // that can follow a trigger.
  std::string line;
  u16 command;
  // The size of the whole record with its 4-byte header, so an action without fields, such as
  // openpufmenu, gives 4. Sizes are multiples of four, with the padding counted in.
  std::size_t size;
  // Receives the record from its first header byte, so the offsets in the checks count the header:
  // the first field is at 4.
  std::function<void(const Bytes&)> check;
};

// Every row is run through a real server and client and not just the parser, so the bytes checked
// are those that arrive after sending. Fields are checked at fixed offsets, because a record with
// two fields exchanged would still have the right size.
TEST(ZoneScenarioDirectives, EachWritesItsRecord) {
  const Directive directives[] = {
      {"char-pc ActIndex=1025 UniqueNo=0x00100401 x=1.5 y=-2 z=3 dir=64 GrapIDTbl=0x0101,2,3 name=\"Other\" "
       "Hackmove=1 r=255",
       GP_SERV_COMMAND_CHAR_PC, 80,
       [](const Bytes& r) {
         EXPECT_EQ(le::load32(&r[4]), 0x00100401u);
         EXPECT_EQ(le::load16(&r[8]), 1025);
         EXPECT_EQ(r[10], 0x1F) << "a full report";
         EXPECT_EQ(r[11], 64);
         EXPECT_EQ(le::loadF32(&r[12]), 1.5f);
         EXPECT_EQ(le::loadF32(&r[16]), -2.0f);
         // The line gives no Speed, so this is the default, held in tenths: 40 stands for 4.0.
         EXPECT_EQ(r[28], 40) << "Speed 4.0 unless given";
         // The shift binds tighter than the &, so this reads bit 27 alone. Hackmove shares its
         // 32-bit word with other flags, which is why the whole word isn't compared.
         EXPECT_EQ(le::load32(&r[32]) >> 27 & 1, 1u);
         EXPECT_EQ(le::load32(&r[36]) & 0xFF, 255u);
         EXPECT_EQ(le::load16(&r[54]), 0x0101);
         // The table's entries are two bytes wide from byte 54, so the third is at 54 + 2 * 2 =
         // 58.
         EXPECT_EQ(le::load16(&r[58]), 3);
         EXPECT_EQ(std::string(reinterpret_cast<const char*>(&r[72])), "Other");
       }},
      {"char-npc ActIndex=16 UniqueNo=0x01000010 Grap=540 KingFlag=1", GP_SERV_COMMAND_CHAR_NPC, 56,
       [](const Bytes& r) {
         EXPECT_EQ(r[10], 0x07);
         // The low three bits of this word are the sub-kind. The line leaves SubKind out, so they
         // must be 0, and Grap then takes the two bytes after the word.
         EXPECT_EQ(le::load16(&r[48]) & 7, 0);
         EXPECT_EQ(le::load16(&r[50]), 540);
         EXPECT_EQ(le::load32(&r[24]) >> 16 & 1, 1u);
       }},
      {"char-npc ActIndex=16 UniqueNo=0x01000010 SubKind=1 GrapIDTbl=1,2,3,4,5,6,7,8,9", GP_SERV_COMMAND_CHAR_NPC, 68,
       [](const Bytes& r) {
         // The plain record above has 0x07 here; sub-kind 1 with its table of looks adds bit 0x10.
         EXPECT_EQ(r[10], 0x17);
         EXPECT_EQ(le::load16(&r[48]) & 7, 1);
         // With sub-kind 1 the table begins at byte 50, where sub-kind 0 has Grap: the ninth entry
         // is at 50 + 8 * 2 = 66, the last two bytes of the 68.
         EXPECT_EQ(le::load16(&r[66]), 9);
       }},
      {"char-npc ActIndex=20 UniqueNo=0x01000014 SubKind=3 id=0x5F6C6640 Time=1000 EndTime=60 Status=5",
       GP_SERV_COMMAND_CHAR_NPC, 64,
       [](const Bytes& r) {
         // Sub-kind and Status share the word: 3 in the low three bits and 5 above them, 3 | 5 <<
         // 3 = 43.
         EXPECT_EQ(le::load16(&r[48]), 3 | 5 << 3);
         EXPECT_EQ(le::load32(&r[52]), 0x5F6C6640u);
         EXPECT_EQ(le::load32(&r[56]), 1000u);
         EXPECT_EQ(le::load16(&r[60]), 60);
       }},
      {"talknum UniqueNo=0x01000010 ActIndex=16 MesNum=0x8005 Type=2", GP_SERV_COMMAND_TALKNUM, 16,
       [](const Bytes& r) {
         EXPECT_EQ(le::load16(&r[10]), 0x8005);
         EXPECT_EQ(r[12], 2);
       }},
      {"systemmes Number=5 para=1 para2=0xFFFFFFFF", GP_SERV_COMMAND_SYSTEMMES, 16,
       [](const Bytes& r) {
         EXPECT_EQ(le::load32(&r[4]), 1u);
         EXPECT_EQ(le::load32(&r[8]), 0xFFFFFFFFu);
         EXPECT_EQ(le::load16(&r[12]), 5);
       }},
      {"message UniqueNo=9 MesNo=7 Attr=16 Data=\"CasUniqueNo 5 TarUniqueNo 7 string2 abc\"", GP_SERV_COMMAND_MESSAGE,
       56,
       [](const Bytes& r) {
         EXPECT_EQ(le::load16(&r[10]), 7);
         EXPECT_EQ(r[12], 16);
         // The text starts at the odd byte 13, directly after the one-byte Attr. Its 39 characters
         // and the closing zero end at 53, and padding to a multiple of four gives the 56 in the
         // row.
         EXPECT_EQ(std::string(reinterpret_cast<const char*>(&r[13])), "CasUniqueNo 5 TarUniqueNo 7 string2 abc");
       }},
      {"weather StartTime=30 WeatherNumber=6 WeatherOffsetTime=10", GP_SERV_COMMAND_WEATHER, 12,
       [](const Bytes& r) {
         EXPECT_EQ(le::load32(&r[4]), 30u);
         EXPECT_EQ(le::load16(&r[8]), 6);
         EXPECT_EQ(le::load16(&r[10]), 10);
       }},
      {"music Slot=9 MusicNum=111", GP_SERV_COMMAND_MUSIC, 8,
       [](const Bytes& r) {
         EXPECT_EQ(le::load16(&r[4]), 9) << "as written: the client takes the low 3 bits";
         EXPECT_EQ(le::load16(&r[6]), 111);
       }},
      {"event UniqueNo=0x01000010 ActIndex=16 EventNum=1 EventPara=2 Mode=0x20", GP_SERV_COMMAND_EVENT, 16,
       [](const Bytes& r) {
         EXPECT_EQ(le::load16(&r[10]), 1);
         EXPECT_EQ(le::load16(&r[14]), 0x20);
       }},
      {"event EventNum=2 String0=ABCDEFGHIJKLMNOP String3=z", GP_SERV_COMMAND_EVENTSTR, 80,
       [](const Bytes& r) {
         // A text of 16 bytes fills its field and leaves no room for a zero, so the length is
         // given here; reading it as a C string would run on into String1. The fields follow each
         // other every 16 bytes, which puts String3 at 16 + 3 * 16 = 64.
         EXPECT_EQ(std::string(reinterpret_cast<const char*>(&r[16]), 16), "ABCDEFGHIJKLMNOP") << "16 bytes whole";
         EXPECT_EQ(r[64], 'z');
       }},
      {"event EventNum=3 num=1,-2,3", GP_SERV_COMMAND_EVENTNUM, 48,
       [](const Bytes& r) {
         // Given `num` in place of `String`, the same `event` action becomes an EVENTNUM record.
         // The numbers are signed and four bytes wide from byte 8, so the second is at 12;
         // EventNum comes behind all eight of them.
         EXPECT_EQ(le::loadS32(&r[12]), -2);
         EXPECT_EQ(le::load16(&r[42]), 3);
       }},
      {"wpos x=1 y=2 z=-3.25 UniqueNo=1 ActIndex=1024 Mode=5 dir=128", GP_SERV_COMMAND_WPOS, 24,
       [](const Bytes& r) {
         EXPECT_EQ(le::loadF32(&r[12]), -3.25f);
         EXPECT_EQ(le::load16(&r[20]), 1024);
         EXPECT_EQ(r[22], 5);
         EXPECT_EQ(r[23], 128);
       }},
      {"packetcontrol 100000", GP_SERV_COMMAND_PACKETCONTROL, 28,
       [](const Bytes& r) { EXPECT_EQ(le::load32(&r[4]), 100000u) << "as written: the client clamps it"; }},
      {"logout oblexit", GP_SERV_COMMAND_LOGOUT, 28,
       [](const Bytes& r) {
         // The state may be given as a word: `oblexit` is sent as 5. Without an address the port
         // stays 0.
         EXPECT_EQ(le::load32(&r[4]), 5u);
         EXPECT_EQ(le::load32(&r[12]), 0u);
       }},
      {"logout 2 localhost:54230", GP_SERV_COMMAND_LOGOUT, 28,
       [](const Bytes& r) {
         EXPECT_EQ((Bytes{r[8], r[9], r[10], r[11]}), (Bytes{127, 0, 0, 1}));
         EXPECT_EQ(le::load32(&r[12]), 54230u);
       }},
      {"serverstatus server_status=2", GP_SERV_COMMAND_SERVERSTATUS, 56,
       [](const Bytes& r) {
         // 0xFF marks an empty slot, so a record that doesn't mention effects must fill all 32
         // bytes with it; zeros would be taken for effects numbered 0.
         for (int i = 0; i < 32; ++i) EXPECT_EQ(r[4 + i], 0xFF) << "no status effect in slot " << i;
         EXPECT_EQ(le::load32(&r[36]), 1u) << "the session's own unique number";
         EXPECT_EQ(le::load32(&r[40]) >> 16 & 0xFF, 100u);
         EXPECT_EQ(le::load32(&r[44]) & 0xFFF, 40u) << "Speed 4.0";
         // A second 12-bit value in the same word, from bit 17 up, has the default 40 as well. The
         // two are masked apart so that each is checked by itself.
         EXPECT_EQ(le::load32(&r[44]) >> 17 & 0xFFF, 40u);
         EXPECT_EQ(r[48], 2);
       }},
      {"serverstatus UniqueNo=7 Speed=45 InvisFlag=1 PetIndex=0x500 BufStatus=" + std::string(62, 'f') + "03",
       GP_SERV_COMMAND_SERVERSTATUS, 56,
       [](const Bytes& r) {
         EXPECT_EQ(le::load32(&r[36]), 7u) << "as given";
         // 64 digits are 32 bytes from byte 4, so the final 03 belongs at 4 + 31 = 35.
         EXPECT_EQ(r[35], 3);
         EXPECT_EQ(le::load32(&r[44]) & 0xFFF, 45u);
         // InvisFlag is bit 15 of the word that has Speed in its low 12 bits; checking both shows
         // that setting one leaves the other as it was.
         EXPECT_EQ(le::load32(&r[44]) >> 15 & 1, 1u);
         // PetIndex doesn't begin on a byte boundary: its 16 bits start at bit 3 of the word,
         // hence the shift before the mask.
         EXPECT_EQ(le::load32(&r[52]) >> 3 & 0xFFFF, 0x500u);
       }},
      {"res UniqueNo=0x01000010 ActIndex=16 type=1", GP_SERV_COMMAND_RES, 12,
       [](const Bytes& r) {
         EXPECT_EQ(le::load32(&r[4]), 0x01000010u);
         EXPECT_EQ(le::load16(&r[8]), 16);
         EXPECT_EQ(le::load16(&r[10]), 1);
       }},
      {"mission Port=0xFFFF Data=0,0,0xFFFFFFFF", GP_SERV_COMMAND_MISSION, 40,
       [](const Bytes& r) {
         EXPECT_EQ(le::load32(&r[12]), 0xFFFFFFFFu);
         // Port follows the eight 32-bit numbers of Data, at 4 + 8 * 4 = 36, even though the line
         // names it first. The order of the fields in a line doesn't decide their place in the
         // record.
         EXPECT_EQ(le::load16(&r[36]), 0xFFFF);
       }},
      {"scenarioitem GetItemFlag=1,2 LookItemFlag=0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,9", GP_SERV_COMMAND_SCENARIOITEM, 132,
       [](const Bytes& r) {
         EXPECT_EQ(le::load32(&r[8]), 2u);
         // The second set of sixteen words begins at 4 + 16 * 4 = 68, so its last word is at 68 +
         // 15 * 4 = 128.
         EXPECT_EQ(le::load32(&r[128]), 9u);
       }},
      {"tell UniqueNo=0x1001 ActIndex=0x401 Attr=1 Str=\"Hello there\"", GP_SERV_COMMAND_TELL, 24,
       [](const Bytes& r) {
         EXPECT_EQ(le::load32(&r[4]), 0x1001u);
         EXPECT_EQ(le::load16(&r[8]), 0x401);
         EXPECT_EQ(r[10], 1);
         EXPECT_EQ(std::string(reinterpret_cast<const char*>(&r[12])), "Hello there");
       }},
      {"talk Attr=1 Channel=2 Type=3 Str=hi", GP_SERV_COMMAND_TALK, 12,
       [](const Bytes& r) {
         EXPECT_EQ((Bytes{r[4], r[5], r[6]}), (Bytes{1, 2, 3}));
         EXPECT_EQ(std::string(reinterpret_cast<const char*>(&r[7])), "hi");
       }},
      {"talk Str=abcde noend=1", GP_SERV_COMMAND_TALK, 16,
       [](const Bytes& r) {
         // With noend=1 the rest of the record is filled with blanks and no zero is written. The
         // text begins at 7 and the record is 16 bytes, so 9 bytes are compared: five letters and
         // four blanks.
         EXPECT_EQ(std::string(reinterpret_cast<const char*>(&r[7]), 9), "abcde    ") << "blanks to the end, no zero";
       }},
      {"tell Str=\"" + std::string(247, 'x') + "\"", GP_SERV_COMMAND_TELL, 260,
       [](const Bytes& r) { EXPECT_EQ(r[259], 0) << "the longest text still ends in its record"; }},
      {"talknumname UniqueNo=0x01000010 ActIndex=16 MesNum=0x8001 Type=7 sName=ABCDEFGHIJKLMNOP",
       GP_SERV_COMMAND_TALKNUMNAME, 32,
       [](const Bytes& r) {
         EXPECT_EQ(le::load16(&r[10]), 0x8001);
         EXPECT_EQ(r[12], 7);
         EXPECT_EQ(std::string(reinterpret_cast<const char*>(&r[16]), 16), "ABCDEFGHIJKLMNOP") << "16 bytes whole";
       }},
      {"talknumwork UniqueNo=0x01000010 num=1,-2,3,4 ActIndex=16 MesNum=2 Type=1", GP_SERV_COMMAND_TALKNUMWORK, 32,
       [](const Bytes& r) {
         EXPECT_EQ(le::loadS32(&r[12]), -2);
         EXPECT_EQ(le::load32(&r[20]), 4u);
         EXPECT_EQ(le::load16(&r[24]), 16);
         EXPECT_EQ(le::load16(&r[26]), 2);
         EXPECT_EQ(r[28], 1);
       }},
      {"talknumwork2 UniqueNo=0x01000010 ActIndex=16 MesNum=3 Type=5 num=-7 String=" + std::string(32, 's'),
       GP_SERV_COMMAND_TALKNUMWORK2, 52,
       [](const Bytes& r) {
         EXPECT_EQ(le::load16(&r[12]), 5);
         EXPECT_EQ(le::loadS32(&r[16]), -7);
         EXPECT_EQ(std::string(reinterpret_cast<const char*>(&r[20]), 32), std::string(32, 's'));
       }},
      {"emote CasUniqueNo=0x1001 TarUniqueNo=0x1002 CasActIndex=0x401 TarActIndex=0x402 MesNum=2 Mode=2 type=3",
       GP_SERV_COMMAND_MOTIONMES, 20,
       [](const Bytes& r) {
         EXPECT_EQ(le::load32(&r[8]), 0x1002u);
         EXPECT_EQ(le::load16(&r[12]), 0x401);
         EXPECT_EQ(le::load16(&r[14]), 0x402);
         EXPECT_EQ(le::load16(&r[16]), 2);
         EXPECT_EQ((Bytes{r[18], r[19]}), (Bytes{2, 3}));
       }},
      {"schedule UniqueNoCas=0x01000010 UniqueNoTar=1 id=ca01 ActIndexCas=16 ActIndexTar=1024", GP_SERV_COMMAND_SCHEDULOR,
       20,
       [](const Bytes& r) {
         // The letters c, a, 0, 1 are 0x63, 0x61, 0x30, 0x31, which read as a little-endian number
         // give 0x31306163. An id may also be written as such a number, as in the row after this
         // one.
         EXPECT_EQ(le::load32(&r[12]), 0x31306163u) << "the first character in the low byte";
         EXPECT_EQ(le::load16(&r[16]), 16);
         EXPECT_EQ(le::load16(&r[18]), 1024);
       }},
      {"mapschedule id=0x6873666C", GP_SERV_COMMAND_MAPSCHEDULOR, 20,
       [](const Bytes& r) { EXPECT_EQ(le::load32(&r[12]), 0x6873666Cu); }},
      {"magicschedule ActIndexCas=16 ActIndexTar=1024 fileNum=300", GP_SERV_COMMAND_MAGICSCHEDULOR, 20,
       [](const Bytes& r) {
         EXPECT_EQ(le::load16(&r[12]), 16);
         EXPECT_EQ(le::load16(&r[16]), 300);
       }},
      // A template number past any table is only a value here: the client bounds it.
      {"battlemes UniqueNoCas=2 UniqueNoTar=1 data=25 data2=7 ActIndexCas=32 ActIndexTar=1024 MessageNum=0xFFFF Type=-1",
       GP_SERV_COMMAND_BATTLE_MESSAGE, 28,
       [](const Bytes& r) {
         EXPECT_EQ(le::load32(&r[12]), 25u);
         EXPECT_EQ(le::load16(&r[20]), 32);
         EXPECT_EQ(le::load16(&r[24]), 0xFFFF);
         // Type is one byte and accepts a negative number, so -1 is stored as 0xFF.
         EXPECT_EQ(r[26], 0xFF);
       }},
      {"battlemes2 UniqueNoCas=2 ActIndexCas=32 ActIndexTar=5 data=9 data2=8 MessageNum=6 Type=9",
       GP_SERV_COMMAND_BATTLE_MESSAGE2, 28,
       [](const Bytes& r) {
         // Here the two character indexes come before data and data2, whereas `battlemes` has the
         // data first. Both records are 28 bytes long, so only these offsets tell the two layouts
         // apart.
         EXPECT_EQ(le::load16(&r[12]), 32);
         EXPECT_EQ(le::load16(&r[14]), 5);
         EXPECT_EQ(le::load32(&r[16]), 9u);
         EXPECT_EQ(le::load32(&r[20]), 8u);
         EXPECT_EQ(le::load16(&r[24]), 6);
       }},
      {"systemmes Number=65535", GP_SERV_COMMAND_SYSTEMMES, 16,
       [](const Bytes& r) { EXPECT_EQ(le::load16(&r[12]), 65535); }},
      {"eventmes UniqueNo=0x01000010 ActIndex=16 Number=0x8003", GP_SERV_COMMAND_EVENTMES, 12,
       [](const Bytes& r) { EXPECT_EQ(le::load16(&r[10]), 0x8003); }},
      {"eventstr EventNum=4 String1=abc", GP_SERV_COMMAND_EVENTSTR, 80,
       [](const Bytes& r) { EXPECT_EQ(std::string(reinterpret_cast<const char*>(&r[32])), "abc"); }},
      {"eventnum EventNum=5 num=0,0,0,0,0,0,0,-8", GP_SERV_COMMAND_EVENTNUM, 48,
       [](const Bytes& r) { EXPECT_EQ(le::loadS32(&r[36]), -8); }},
      {"ucoff Mode=0x00012302", GP_SERV_COMMAND_EVENTUCOFF, 8,
       [](const Bytes& r) { EXPECT_EQ(le::load32(&r[4]), 0x00012302u); }},
      {"pendingnum num=1,2,3,4,5,6,7,-8", GP_SERV_COMMAND_PENDINGNUM, 36,
       [](const Bytes& r) {
         EXPECT_EQ(le::loadS32(&r[4]), 1);
         EXPECT_EQ(le::loadS32(&r[32]), -8);
       }},
      {"recipe productitem=100 need_skill_1=1 need_skill_2=2 need_skill_3=3 need_item=4 itemnum=5,6 itemcount=0,0,0,0,0,0,0,9",
       GP_SERV_COMMAND_RECIPE, 48,
       [](const Bytes& r) {
         EXPECT_EQ(le::load16(&r[4]), 100);
         EXPECT_EQ(le::load16(&r[12]), 4);
         EXPECT_EQ(le::load16(&r[18]), 6);
         // itemnum and itemcount each have eight two-byte entries, the first set from byte 16 and
         // the second from 32, so the last count is at 32 + 7 * 2 = 46.
         EXPECT_EQ(le::load16(&r[46]), 9);
       }},
      {"friendpass leftNum=3 leftDays=-1 passPop=2 String=ABCDEFGHIJKLMNOP Type=-2", GP_SERV_COMMAND_FRIENDPASS, 36,
       [](const Bytes& r) {
         EXPECT_EQ(le::loadS32(&r[8]), -1);
         EXPECT_EQ(std::string(reinterpret_cast<const char*>(&r[16]), 16), "ABCDEFGHIJKLMNOP");
         EXPECT_EQ(r[32], 0xFE);
       }},
      {"effect UniqueNo=1 ActIndex=1024 effectnum=-1 type=3 status=44", GP_SERV_COMMAND_EFFECT, 16,
       [](const Bytes& r) {
         // effectnum takes a signed or an unsigned 16-bit number, so -1 and 65535 both give these
         // two bytes.
         EXPECT_EQ(le::load16(&r[10]), 0xFFFF);
         EXPECT_EQ((Bytes{r[12], r[13]}), (Bytes{3, 44}));
       }},
      {"dig TarUniqueNo=0x1001 TarActIndex=0x401", GP_SERV_COMMAND_DIG, 12,
       [](const Bytes& r) { EXPECT_EQ(le::load16(&r[8]), 0x401); }},
      {"assist UniqueNo=1 AssistNo=2 ActIndex=1024", GP_SERV_COMMAND_ASSIST, 16,
       [](const Bytes& r) {
         EXPECT_EQ(le::load32(&r[8]), 2u);
         EXPECT_EQ(le::load16(&r[12]), 1024);
       }},
      {"pbx Command=2 Result=-6 ItemStacks=-3 Represent=7", GP_SERV_COMMAND_PBX_RESULT, 60,
       [](const Bytes& r) {
         EXPECT_EQ(r[4], 2);
         EXPECT_EQ(le::loadS32(&r[8]), -3);
         // Result is a signed byte and the record is read as unsigned ones; without the cast the
         // comparison would be 250 against -6.
         EXPECT_EQ(static_cast<int8_t>(r[12]), -6);
         EXPECT_EQ(le::load32(&r[16]), 7u);
       }},
      {"auc Command=2 Result=-1 Parcel=" + std::string(78, '0') + "ab", GP_SERV_COMMAND_AUC, 60,
       [](const Bytes& r) {
         EXPECT_EQ(r[4], 2);
         EXPECT_EQ(static_cast<int8_t>(r[6]), -1);
         // Parcel is 40 bytes from byte 20. The 78 zeros fill 39 of them, so the closing `ab` must
         // be the last byte of the record.
         EXPECT_EQ(r[59], 0xAB);
       }},
      {"debugprint data=-5 port=9", GP_SERV_COMMAND_DEBUGPRINT, 12,
       [](const Bytes& r) {
         EXPECT_EQ(le::loadS32(&r[4]), -5);
         EXPECT_EQ(r[8], 9) << "as written: the client takes the low 3 bits";
       }},
      {"openpufmenu", GP_SERV_COMMAND_OPENPUFMENU, 4, [](const Bytes&) {}},
      {"submapnum MapNum=7", GP_SERV_COMMAND_REQSUBMAPNUM, 8, [](const Bytes& r) { EXPECT_EQ(le::load32(&r[4]), 7u); }},
      {"logoutinfo Mode=0x1FF", GP_SERV_COMMAND_REQLOGOUTINFO, 8,
       [](const Bytes& r) { EXPECT_EQ(le::load32(&r[4]), 0x1FFu); }},
      {"battle caster=2 cmd_no=1 target=1 result value=25 message=1", GP_SERV_COMMAND_BATTLE2, 32,
       [](const Bytes& r) { EXPECT_EQ(r[4], 0) << "the unread first byte"; }},
      {"battle caster=2 cmd_no=1 target=1 result value=25 message=1 truncate=20", GP_SERV_COMMAND_BATTLE2, 20,
       [](const Bytes& r) { EXPECT_EQ(r[1] >> 1, 5) << "Size2 of the cut record"; }},
      {"itemmax ItemNum=30,80,80", GP_SERV_COMMAND_ITEM_MAX, 8,
       [](const Bytes& r) { EXPECT_EQ((Bytes{r[4], r[5], r[6], r[7]}), (Bytes{30, 80, 80, 0})); }},
      {"itemnum ItemNum=5 Category=1 ItemIndex=80 LockFlg=1", GP_SERV_COMMAND_ITEM_NUM, 12,
       [](const Bytes& r) {
         EXPECT_EQ(le::load32(&r[4]), 5u);
         EXPECT_EQ((Bytes{r[8], r[9], r[10]}), (Bytes{1, 80, 1}));
       }},
      {"itemlist ItemNum=1200 ItemNo=0xFFFF Category=2 ItemIndex=7 LockFlg=3", GP_SERV_COMMAND_ITEM_LIST, 16,
       [](const Bytes& r) {
         EXPECT_EQ(le::load32(&r[4]), 1200u);
         EXPECT_EQ(le::load16(&r[8]), 0xFFFF);
         EXPECT_EQ((Bytes{r[10], r[11], r[12]}), (Bytes{2, 7, 3}));
       }},
      {"itemattr ItemNum=1 Price=50 ItemNo=2 Category=1 ItemIndex=3 LockFlg=4 Attr=01" + std::string(44, '0') + "ff",
       GP_SERV_COMMAND_ITEM_ATTR, 44,
       [](const Bytes& r) {
         EXPECT_EQ(le::load32(&r[8]), 50u);
         EXPECT_EQ(le::load16(&r[12]), 2);
         EXPECT_EQ((Bytes{r[14], r[15], r[16]}), (Bytes{1, 3, 4}));
         EXPECT_EQ(r[17], 1) << "the attribute bytes from 17";
         EXPECT_EQ(r[40], 0xFF) << "to 40, which the client reads";
       }},
      {"itemsame State=1", GP_SERV_COMMAND_ITEM_SAME, 8, [](const Bytes& r) { EXPECT_EQ(r[4], 1); }},
      {"grouptbl Kind=2 UniqueNo1=0x502 ActIndex1=0x21 PartyNo1=1 PartyLeaderFlg1=1 ZoneNo1=101 UniqueNo19=9",
       GP_SERV_COMMAND_GROUP_TBL, 168,
       [](const Bytes& r) {
         EXPECT_EQ(r[4], 2);
         // No UniqueNo0 is given, so the first entry is filled from the session. The next row
         // gives one and shows that a written value takes precedence.
         EXPECT_EQ(le::load32(&r[8]), 1u) << "the first entry: the session's own character";
         EXPECT_EQ(le::load16(&r[12]), 0x400) << "at the log-in's index";
         EXPECT_EQ(le::load32(&r[16]), 0x502u);
         EXPECT_EQ(le::load16(&r[20]), 0x21);
         // Party number, leader flag and zone are packed in 16 bits: 1 in the low two bits, the
         // flag at bit 2 and the zone in the upper byte, 1 + 4 + 101 * 256 = 25861.
         EXPECT_EQ(le::load16(&r[22]), 1 | 1 << 2 | 101 << 8);
         // Entries are 8 bytes long and start at byte 8, so number 19 is at 8 + 19 * 8 = 160.
         EXPECT_EQ(le::load32(&r[160]), 9u) << "the twentieth entry";
       }},
      {"grouptbl UniqueNo0=0x77 ActIndex0=5", GP_SERV_COMMAND_GROUP_TBL, 168,
       [](const Bytes& r) {
         EXPECT_EQ(le::load32(&r[8]), 0x77u) << "as given";
         EXPECT_EQ(le::load16(&r[12]), 5);
       }},
      {"grouplist UniqueNo=0x502 Hp=-1 Mp=2 Tp=3 GAttr=0x5 ActIndex=0x21 Kind=0 HpMax=100 MpMax=50 ZoneNo=101 Name=Hanako",
       GP_SERV_COMMAND_GROUP_LIST, 40,
       [](const Bytes& r) {
         EXPECT_EQ(le::load32(&r[4]), 0x502u);
         EXPECT_EQ(le::loadS32(&r[8]), -1);
         EXPECT_EQ(le::load32(&r[20]), 5u);
         EXPECT_EQ(le::load16(&r[24]), 0x21);
         EXPECT_EQ((Bytes{r[28], r[29], r[30], r[31]}), (Bytes{0, 100, 50, 101}));
         EXPECT_EQ(std::string(reinterpret_cast<const char*>(&r[32])), "Hanako");
       }},
      {"grouplist2 UniqueNo=3 PartyLeaderFlg=1 Name=ABCDEFGHIJKLMNO", GP_SERV_COMMAND_GROUP_LIST2, 48,
       [](const Bytes& r) {
         // PartyLeaderFlg is a named way to set one bit of GAttr, bit 2, so the word reads 4 with
         // nothing else given.
         EXPECT_EQ(le::load32(&r[20]), 4u) << "the bit of GAttr";
         EXPECT_EQ(std::string(reinterpret_cast<const char*>(&r[32])), "ABCDEFGHIJKLMNO");
       }},
      {"blacklist First=1 Last=1 ID0=0x1004 Name0=Walker04 ID1=5 Name1=ABCDEFGHIJKLMNO", GP_SERV_COMMAND_BLACK_LIST, 248,
       [](const Bytes& r) {
         EXPECT_EQ(le::load32(&r[4]), 0x1004u);
         EXPECT_EQ(std::string(reinterpret_cast<const char*>(&r[8])), "Walker04");
         // An entry is 20 bytes, a four-byte number and a 16-byte name, so the second one begins
         // at 4 + 20 = 24.
         EXPECT_EQ(le::load32(&r[24]), 5u);
         // Sixteen bytes are compared in order to include the zero behind a name of 15 letters,
         // which is why that zero is added to the expected string.
         EXPECT_EQ(std::string(reinterpret_cast<const char*>(&r[28]), 16), "ABCDEFGHIJKLMNO"s + '\0');
         EXPECT_EQ(r[244], 3) << "first and last";
         // Num isn't in the line, so the count comes from the entries named in it. The next row
         // writes Num=0 beside an entry, and the written number stands.
         EXPECT_EQ(r[245], 2) << "the entries given";
       }},
      {"blacklist Name11=z Num=0", GP_SERV_COMMAND_BLACK_LIST, 248,
       [](const Bytes& r) {
         // The twelfth name is at 4 + 11 * 20 + 4 = 228. Entries in front of it that the line
         // doesn't mention still keep their places.
         EXPECT_EQ(r[228], 'z') << "the twelfth entry's name";
         EXPECT_EQ(r[244], 0);
         EXPECT_EQ(r[245], 0) << "as given";
       }},
      {"config ConfData=a1b2c3d4e5f60718293a4b5c GmLevel=7", GP_SERV_COMMAND_CONFIG, 20,
       [](const Bytes& r) {
         EXPECT_EQ(r[4], 0xA1);
         EXPECT_EQ(r[15], 0x5C);
         EXPECT_EQ(r[16], 7);
       }},
      {"chat Attr=1 sName=ABCDEFGHIJKLMNO Kind=3 Mes=\"a\\x1Eb\\x0Ac\"", GP_SERV_COMMAND_CHAT_STD, 28,
       [](const Bytes& r) {
         EXPECT_EQ(r[4], 1);
         // Fifteen letters take bytes 5 to 19 whole and Kind follows at 20, so there is no zero
         // between them and the length has to be given.
         EXPECT_EQ(std::string(reinterpret_cast<const char*>(&r[5]), 15), "ABCDEFGHIJKLMNO") << "the name fills its field";
         EXPECT_EQ(r[20], 3);
         // The escapes \x1E and \x0A must arrive as single bytes in the midst of the text. Six
         // bytes are compared so that the closing zero is covered too.
         EXPECT_EQ(Bytes(r.begin() + 21, r.begin() + 27), (Bytes{'a', 0x1E, 'b', 0x0A, 'c', 0}));
       }},
      {"chat Mes=\"" + std::string(238, 'm') + "\"", GP_SERV_COMMAND_CHAT_STD, 260,
       [](const Bytes& r) {
         // The text begins at 21, so its 238 letters end at byte 258 and the zero takes byte 259,
         // the last one in a record of 260. One letter more is refused by the parser.
         EXPECT_EQ(r[258], 'm');
         EXPECT_EQ(r[259], 0) << "the longest text still ends in its record";
       }},
      {"chat Kind=0", GP_SERV_COMMAND_CHAT_STD, 24, [](const Bytes& r) { EXPECT_EQ(r[21], 0) << "an empty text"; }},
      {"switchstart UniqueNo=0x1001 AllNum=5 ActIndex=0x401 sName=Walker01 Kind=1 Str=\"Go east?\"",
       GP_SERV_COMMAND_SWITCH_START, 40,
       [](const Bytes& r) {
         EXPECT_EQ(le::load32(&r[8]), 5u);
         EXPECT_EQ(le::load16(&r[12]), 0x401);
         EXPECT_EQ(std::string(reinterpret_cast<const char*>(&r[14])), "Walker01");
         EXPECT_EQ(r[29], 1);
         EXPECT_EQ(std::string(reinterpret_cast<const char*>(&r[30])), "Go east?");
       }},
      {"switchproc AllNum=5 VoteNumTbl=1,2,3 Kind=2 State=1 QuestionNum=4 sPropName=Walker01 Str=Result",
       GP_SERV_COMMAND_SWITCH_PROC, 52,
       [](const Bytes& r) {
         EXPECT_EQ(le::load16(&r[12]), 3);
         EXPECT_EQ((Bytes{r[26], r[27], r[28]}), (Bytes{2, 1, 4}));
         EXPECT_EQ(std::string(reinterpret_cast<const char*>(&r[29])), "Walker01");
         // Str begins at 44, directly behind the 15 bytes of sPropName from 29, so a full name
         // would leave no zero between the two.
         EXPECT_EQ(std::string(reinterpret_cast<const char*>(&r[44])), "Result");
       }},
      {"myroomenter Result=1", GP_SERV_COMMAND_MYROOM_ENTER, 8, [](const Bytes& r) { EXPECT_EQ(r[4], 1); }},
      {"myroomexit Result=2", GP_SERV_COMMAND_MYROOM_EXIT, 8, [](const Bytes& r) { EXPECT_EQ(r[4], 2); }},
      {"myroomis Result=3", GP_SERV_COMMAND_MYROOM_IS, 8, [](const Bytes& r) { EXPECT_EQ(r[4], 3); }},
      {"myroomexist Result=4", GP_SERV_COMMAND_MYROOM_EXIST, 8, [](const Bytes& r) { EXPECT_EQ(r[4], 4); }},
      {"myroomplant Result=5", GP_SERV_COMMAND_MYROOM_PLANT, 8, [](const Bytes& r) { EXPECT_EQ(r[4], 5); }},
      {"myroomraise Result=6", GP_SERV_COMMAND_MYROOM_RAISE, 8, [](const Bytes& r) { EXPECT_EQ(r[4], 6); }},
      {"myroomharvest Result=7", GP_SERV_COMMAND_MYROOM_HARVEST, 8, [](const Bytes& r) { EXPECT_EQ(r[4], 7); }},
      {"myroomdiary KillCount=10 DeadCount=2 Rare=1,2 Event=0,0,0,0,0,0,0,0,0,9", GP_SERV_COMMAND_MYROOM_DIARY, 52,
       [](const Bytes& r) {
         EXPECT_EQ(le::load32(&r[4]), 10u);
         EXPECT_EQ(le::load32(&r[8]), 2u);
         EXPECT_EQ(le::load16(&r[14]), 2);
         EXPECT_EQ(le::load16(&r[50]), 9);
       }},
      {"myroomplace job_lev=1,-1,75 curjob=3,4 second=1", GP_SERV_COMMAND_MYROOM_PLACE, 24,
       [](const Bytes& r) {
         // The levels are signed bytes, so -1 is stored as 0xFF. The fourth byte isn't named in
         // the line and stays 0.
         EXPECT_EQ((Bytes{r[4], r[5], r[6], r[7]}), (Bytes{1, 0xFF, 75, 0}));
         EXPECT_EQ((Bytes{r[20], r[21], r[22]}), (Bytes{3, 4, 1}));
       }},
      {"raw 93", GP_SERV_COMMAND_AUCTIONHOUSE, 4, [](const Bytes&) {}},
      {"raw 300 0102030405", 300, 12,
       [](const Bytes& r) {
         EXPECT_EQ(r[4], 1);
         EXPECT_EQ(r[8], 5);
         // Five bytes after the 4-byte header end at 9, and the record is padded to 12; the
         // padding is zero.
         EXPECT_EQ(r[9], 0);
       }},
  };
  // Each row has a server of its own, so no record, fault or remembered character of one row can
  // affect the next.
  for (const Directive& d : directives) {
    SCOPED_TRACE(d.line);
    auto server = startServer("on LOGIN " + d.line + "\n");
    ASSERT_TRUE(server);
    Client c(*server);
    ASSERT_TRUE(c.logIn());
    // A log-in brings two records of its own, the log-in record and the entered zones, so the
    // directive's must be the third. This is an ASSERT because the next lines index it; a change
    // in what a plain log-in sends means changing this number.
    ASSERT_EQ(c.got.size(), 3u) << joined(*server);
    const Bytes& r = c.got[2];
    EXPECT_EQ(subId(r), d.command);
    EXPECT_EQ(r.size(), d.size);
    d.check(r);
    // The transcript must have a line for the trigger as well, once, so it was fired a single time
    // and under the right session and trigger name.
    EXPECT_EQ(count(*server, "zone#1 on LOGIN -> "), 1) << joined(*server);
  }
}

// The packed battle result against bit strings written by hand: each field least significant
// bit first, the stream from bit 0 of byte 5 on, byte 4 left as given.
TEST(ZoneBattleRecord, PacksEachFieldLeastSignificantBitFirstFromByteFive) {
  // Writes a number as text with its lowest bit first, the order of the stream: lsb(3, 4) is
  // "1100" and lsb(8, 4) is "0001". Bits above the width are dropped.
  auto lsb = [](u32 v, int width) {
    std::string b;
    for (int i = 0; i < width; ++i) b += (v >> i & 1) ? '1' : '0';
    return b;
  };
  // Turns a record back into the same kind of text, from byte 5 on and with bit 0 of each byte
  // first, so that a field crossing a byte boundary reads as one unbroken run and can be compared
  // with the lsb() strings.
  auto stream = [](const Bytes& r) {
    std::string b;
    for (std::size_t i = 5; i < r.size(); ++i)
      for (int k = 0; k < 8; ++k) b += (r[i] >> k & 1) ? '1' : '0';
    return b;
  };
  // caster 0x01000010, 1 target, info 3, cmd_no 8, cmd_arg "ca01"
  const std::string head = lsb(0x01000010, 32) + "100000" + "1100" + "0001" + lsb(0x31306163, 32);
  // The number of results that follow is part of the target, in four bits behind its 32-bit
  // number, so every target costs 36 bits before its results.
  const std::string target = lsb(0x1001, 32) + "1000";  // one result
  // miss 1, kind 2, sub_kind 0x155, info 9, scale 17, value 300, message 6, bit 0x80000001
  const std::string plain = std::string("10") + "01" + lsb(0x155, 10) + "1001" + lsb(17, 5) + lsb(300, 16) + lsb(6, 9) +
                            lsb(0x80000001u, 32);
  // One line of `battle` fields with the bits it must produce.
  struct Case {
    const char* what;
    std::string line;
    std::string bits;  // the stream up to its last field
    // The length in bytes before padding to a multiple of four; the loop below does the rounding.
    std::size_t size;
    u8 first;
  };
  // Shared by most rows, which add to it at the end or put a field in front. Extra fields at the
  // end belong to the result, the last block opened; `first` belongs to the record and so must
  // come before `target=`.
  const std::string fields = "caster=0x01000010 info=3 cmd_no=8 cmd_arg=ca01 target=0x1001 result miss=1 kind=2 "
                             "sub_kind=0x155 info=9 scale=17 value=300 message=6 bit=0x80000001";
  // A result takes 80 bits for its plain fields and one flag for each optional part, 82 in all. An
  // added effect or a reaction puts 33 bits (6 + 4 + 14 + 9) behind its flag, so both make 148.
  // The + 7 before the division rounds up: 78 + 36 + 82 = 196 bits need 25 bytes, and with the
  // first 5 the record has 30.
  const Case cases[] = {
      {"both flags 0: an 82-bit result", fields, head + target + plain + "0" + "0", 5 + (78 + 36 + 82 + 7) / 8, 0},
      {"the added effect and the reaction: 148 bits",
       fields + " proc_kind=63 proc_info=5 proc_value=0x2001 proc_message=511 react_kind=1 react_info=2 react_value=3 "
                "react_message=4",
       head + target + plain + "1" + lsb(63, 6) + lsb(5, 4) + lsb(0x2001, 14) + lsb(511, 9) + "1" + lsb(1, 6) +
           lsb(2, 4) + lsb(3, 14) + lsb(4, 9),
       5 + (78 + 36 + 148 + 7) / 8, 0},
      {"a reaction alone", fields + " react=1", head + target + plain + "0" + "1" + std::string(33, '0'),
       5 + (78 + 36 + 82 + 33 + 7) / 8, 0},
      {"proc=0 leaves the added effect out however its fields come", fields + " proc=0 proc_value=5",
       head + target + plain + "00", 5 + (78 + 36 + 82 + 7) / 8, 0},
      {"the unread first byte 0xFF changes no bit", "first=0xFF " + fields, head + target + plain + "00",
       5 + (78 + 36 + 82 + 7) / 8, 0xFF},
      {"counts as given, not as the blocks", "caster=1 trg_sum=63 target=2 result_sum=15",
       lsb(1, 32) + lsb(63, 6) + "0000" + "0000" + lsb(0, 32) + lsb(2, 32) + "1111", 5 + (78 + 36 + 7) / 8, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string error;
    // No server is needed: the record is already packed when the scenario has been parsed, and is
    // read straight from the trigger.
    auto sc = peers::parseZoneScenario("at 0 battle " + c.line + "\n", &error);
    ASSERT_TRUE(sc) << error;
    const Bytes& r = sc->triggers[0].action.record;
    EXPECT_EQ(subId(r), GP_SERV_COMMAND_BATTLE2);
    // Adding 3 and clearing the low two bits rounds up to whole words: 30 bytes become 32, and 38
    // become 40.
    EXPECT_EQ(r.size(), (c.size + 3) & ~std::size_t{3});
    EXPECT_EQ(r[4], c.first);
    const std::string got = stream(r);
    // Stops the row if the stream is too short. The next line would otherwise compare a shortened
    // string, and the search after it would start past the end and find nothing, which looks like
    // success.
    ASSERT_GE(got.size(), c.bits.size());
    EXPECT_EQ(got.substr(0, c.bits.size()), c.bits);
    // The padding must be zero as well, so a bit written beyond the last field is caught even
    // though the record has the right size.
    EXPECT_EQ(got.find('1', c.bits.size()), std::string::npos) << "nothing after the last field";
  }
  // More targets and results than the client keeps (36, 8) go out as written.
  std::string many = "at 0 battle caster=2";
  for (int i = 0; i < 37; ++i) many += " target=" + std::to_string(i + 1);
  // Both lines are parsed as one text, so the record with many targets is trigger 0 and the one
  // with many results is trigger 1.
  many += "\nat 0 battle caster=2 target=1";
  for (int i = 0; i < 9; ++i) many += " result value=" + std::to_string(i);
  std::string error;
  auto sc = peers::parseZoneScenario(many + "\n", &error);
  ASSERT_TRUE(sc) << error;
  const Bytes& targets = sc->triggers[0].action.record;
  // 78 + 37 * 36 = 1410 bits are 177 bytes, and with the first 5 there are 182, padded to 184. A
  // target without results still takes its 36 bits.
  EXPECT_EQ(targets.size(), (5 + (78 + 37 * 36 + 7) / 8 + 3) & ~std::size_t{3});
  // The number of targets is counted from the blocks when trg_sum isn't given. It sits right
  // behind the 32-bit caster and has six bits, enough for 37.
  EXPECT_EQ(stream(targets).substr(32, 6), lsb(37, 6));
  const Bytes& results = sc->triggers[1].action.record;
  EXPECT_EQ(results.size(), (5 + (78 + 36 + 9 * 82 + 7) / 8 + 3) & ~std::size_t{3});
  // The count of results is in the last four bits of the target's 36, so it starts 32 bits after
  // the head's 78.
  EXPECT_EQ(stream(results).substr(78 + 32, 4), lsb(9, 4));
}

// Four different client commands drive the steps one at a time: the report at the log-in, a move,
// the removal, then a move of a character that is gone. The peer must remember what it last
// reported, since a `move` names only what changes.
TEST(ZoneScenarioDirectives, MoveAndRemoveActOnTheCharacterAsLastReported) {
  auto server = startServer(
      "on LOGIN char-pc ActIndex=1025 UniqueNo=0x401 x=1 y=2 z=3 name=\"Other\"\n"
      "on GAMEOK move ActIndex=1025 z=9 dir=32 Speed=60\n"
      "on CLISTATUS remove ActIndex=1025\n"
      "on ACTION move ActIndex=1025 x=0\n");
  ASSERT_TRUE(server);
  Client c(*server);
  ASSERT_TRUE(c.logIn());
  c.request(GP_CLI_COMMAND_GAMEOK, Bytes(8, 0));
  c.exchange();
  c.request(GP_CLI_COMMAND_CLISTATUS);
  c.exchange();
  c.request(GP_CLI_COMMAND_ACTION, Bytes(8, 0));
  c.exchange();
  const auto pc = c.records(GP_SERV_COMMAND_CHAR_PC);
  // Report, move and removal all go out as CHAR_PC records, so three are expected. The last move
  // must add none; it leaves only a note in the transcript.
  ASSERT_EQ(pc.size(), 3u) << joined(*server);
  // The report of a character carries 0x1F here and a move only 0x01, which marks it as a partial
  // update.
  EXPECT_EQ(pc[1][10], 0x01);
  // The move gave only z, dir and Speed. This x is taken from the first report, so a move built
  // from an empty record would put the character at 0.
  EXPECT_EQ(le::loadF32(&pc[1][12]), 1.0f) << "what the move leaves stays";
  EXPECT_EQ(le::loadF32(&pc[1][20]), 9.0f);
  EXPECT_EQ(pc[1][11], 32);
  EXPECT_EQ(pc[1][28], 60);
  EXPECT_EQ(pc[2][10], 0x20) << "the removal";
  EXPECT_EQ(le::load32(&pc[2][4]), 0x401u);
  EXPECT_EQ(count(*server, "move: no character at 1025"), 1) << "forgotten once removed\n" << joined(*server);
}

// `on ACTION action=N` answers only action requests of that kind, `target=U` only those aimed at
// that character; a plain `on ACTION` every one.
TEST(ZoneScenarioTriggers, AnActionsKindNarrowsItsTrigger) {
  // The three triggers differ only in how far they narrow the request, and each answers with its
  // own number, so the numbers received tell which of them fired and in what order.
  auto server = startServer(
      "on ACTION action=3 systemmes Number=5\n"
      "on ACTION systemmes Number=6\n"
      "on ACTION action=0 target=0x01000013 systemmes Number=7\n");
  ASSERT_TRUE(server);
  Client c(*server);
  ASSERT_TRUE(c.logIn());
  // Sends one action request and returns the numbers of the system messages that came back for it.
  // Only records received after the count taken inside are looked at, because the client keeps
  // those of earlier calls in the same list.
  auto act = [&](u16 kind, u32 unique = 0) {
    Bytes body(12, 0);
    // The body is what follows the 4-byte sub-packet header, so offsets here are four less than
    // those in the sub-packet.
    le::store32(&body[0], unique);  // byte 4 of the sub-packet: the target
    le::store16(&body[6], kind);  // byte 10 of the sub-packet
    c.request(GP_CLI_COMMAND_ACTION, body);
    const std::size_t before = c.got.size();
    c.advance(100);
    c.exchange();
    std::vector<int> n;
    for (std::size_t i = before; i < c.got.size(); ++i)
      if (subId(c.got[i]) == GP_SERV_COMMAND_SYSTEMMES) n.push_back(le::load16(&c.got[i][12]));
    return n;
  };
  EXPECT_EQ(act(13), std::vector<int>{6});
  // Triggers that match the same request all fire, in the order of their lines.
  EXPECT_EQ(act(3), (std::vector<int>{5, 6}));
  EXPECT_EQ(act(0, 0x01000012), std::vector<int>{6}) << "a talk to another character";
  // A trigger with both conditions needs both: the call before had the right kind and another
  // target, and the one after has the right target and another kind. The 7 may come only here.
  EXPECT_EQ(act(0, 0x01000013), (std::vector<int>{6, 7}));
  EXPECT_EQ(act(3, 0x01000013), (std::vector<int>{5, 6}));
  std::string error;
  EXPECT_FALSE(peers::parseZoneScenario("on ACTION action=x systemmes\n", &error));
  EXPECT_NE(error.find("action needs a number"), std::string::npos) << error;
}

// `on COMMAND from=MS` answers only requests passed on MS or more after the log-in, with an
// action kind too; each session's clock starts again.
TEST(ZoneScenarioTriggers, FromHoldsATriggerBackUntilItsTime) {
  auto server = startServer(
      "on ACTION action=3 from=1000 systemmes Number=5\n"
      "on ACTION from=500 systemmes Number=6\n");
  ASSERT_TRUE(server);
  Client c(*server);
  ASSERT_TRUE(c.logIn());
  // The clock is advanced before the request is sent, so the milliseconds add up from call to
  // call: the four calls below are made at 100, 600, 1100 and 1100 after the log-in.
  auto act = [&](u16 kind, u32 ms) {
    c.advance(ms);
    Bytes body(12, 0);
    le::store16(&body[6], kind);
    c.request(GP_CLI_COMMAND_ACTION, body);
    const std::size_t before = c.got.size();
    c.exchange();
    std::vector<int> n;
    for (std::size_t i = before; i < c.got.size(); ++i)
      if (subId(c.got[i]) == GP_SERV_COMMAND_SYSTEMMES) n.push_back(le::load16(&c.got[i][12]));
    return n;
  };
  EXPECT_EQ(act(3, 100), std::vector<int>{});
  // At 600 ms the second trigger's 500 has passed and the first one's 1000 has not, though the
  // kind matches both.
  EXPECT_EQ(act(3, 500), std::vector<int>{6});
  // At 1100 ms both times have passed, but kind 13 still doesn't match the first trigger: the time
  // and the kind must both hold.
  EXPECT_EQ(act(13, 500), std::vector<int>{6});
  EXPECT_EQ(act(3, 0), (std::vector<int>{5, 6}));
  c.restart();
  ASSERT_TRUE(c.logIn());
  // The first session had gone past 1000 ms. If the clock ran on over the restart, both triggers
  // would answer here.
  EXPECT_EQ(act(3, 100), std::vector<int>{}) << "a new session's clock";
  std::string error;
  EXPECT_FALSE(peers::parseZoneScenario("on GAMEOK from=-1 systemmes\n", &error));
  EXPECT_NE(error.find("from needs milliseconds"), std::string::npos) << error;
}

// Follows one client along a fixed timeline. Time moves only by the milliseconds passed to step(),
// so the exact edges can be tested, and the order and size of the steps matter: changing one
// shifts every expectation after it.
TEST(ZoneScenarioTriggers, AtEveryOnAndSessionFollowTheClientsClockSinceEachLogIn) {
  auto server = startServer(
      "at 500 systemmes Number=1\n"
      "every 1000 systemmes Number=2\n"
      "on GAMEOK systemmes Number=3\n"
      "session 2 at 0 systemmes Number=4\n"
      "at 200 motd \"now\"\n"
      "at 300 fault duplicate times 1\n");
  ASSERT_TRUE(server);
  Client c(*server);
  ASSERT_TRUE(c.logIn());
  std::vector<int> numbers;
  // Advances the clock, exchanges once, and returns the system message numbers received together
  // with how many datagrams came back. The second figure is what shows the duplicate fault.
  auto step = [&](u32 ms) {
    c.advance(ms);
    const std::size_t before = c.got.size();
    const auto answers = c.exchange();
    std::vector<int> n;
    for (std::size_t i = before; i < c.got.size(); ++i)
      if (subId(c.got[i]) == GP_SERV_COMMAND_SYSTEMMES) n.push_back(le::load16(&c.got[i][12]));
    return std::make_pair(n, answers.size());
  };
  EXPECT_EQ(step(200).first, std::vector<int>{});
  EXPECT_EQ(step(100).second, 2u) << "the fault at 300 doubles that datagram";
  EXPECT_EQ(step(200).first, std::vector<int>{1});
  // This step ends at 999 ms and the next at 1000, so `every 1000` must fire on the millisecond
  // and not before; it doesn't fire at the log-in either.
  EXPECT_EQ(step(499).first, std::vector<int>{});
  EXPECT_EQ(step(1).first, std::vector<int>{2});
  c.request(GP_CLI_COMMAND_GAMEOK, Bytes(8, 0));
  EXPECT_EQ(step(100).first, std::vector<int>{3});
  // The step goes from 1100 to 5100 ms, past the turns at 2000, 3000, 4000 and 5000. Missed turns
  // aren't made up for, so a long pause doesn't bring a burst of messages.
  EXPECT_EQ(step(4000).first, std::vector<int>{2}) << "every fires once however long the gap";
  // At 5600 ms nothing is due yet, and by 6100 the trigger has fired once more: after a gap it
  // goes back to its usual pace.
  EXPECT_EQ(step(500).first, std::vector<int>{});
  EXPECT_EQ(step(500).first, std::vector<int>{2});
  EXPECT_EQ(count(*server, "zone#1 at 200 motd: 3 bytes"), 1) << joined(*server);
  EXPECT_EQ(count(*server, "zone#1 at 300 fault duplicate times 1"), 1);

  // A second session starts its clock and its triggers again, session 2's too.
  const std::size_t before = c.got.size();
  c.restart();
  ASSERT_TRUE(c.logIn());
  // The client's list runs on over restart(), so the new session is measured against the count
  // from before. The third record is there only because this is the second session.
  ASSERT_EQ(c.got.size(), before + 3) << "the log-in record, the entered zones and session 2's at 0";
  EXPECT_EQ(le::load16(&c.got.back()[12]), 4);
  EXPECT_EQ(step(500).first, std::vector<int>{1});
  EXPECT_EQ(step(500).first, std::vector<int>{2});
}

// Runs the shipped sample from start to end, so its counts and times are written down here a
// second time: adding a line to the sample or moving one in time usually means changing the
// matching check.
TEST(ZoneScenarioSample, LogsInChangesZoneToItselfAndLogsOut) {
  std::string error;
  auto sample = peers::readZoneScenario(TZVM_ZONE_SAMPLE, &error);
  ASSERT_TRUE(sample) << error;
  peers::ZoneServerOptions o;
  o.scenario = *sample;
  auto server = peers::ZoneServer::start(o, &error);
  ASSERT_TRUE(server) << error;
  Client c(*server);
  ASSERT_TRUE(c.logIn());
  const Bytes& r = c.login;
  EXPECT_EQ(le::load32(&r[48]), 101u);
  EXPECT_EQ(le::load16(&r[66]), 1);
  EXPECT_EQ(le::load16(&r[8]), 1024);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&r[132])), "Sample01");
  EXPECT_EQ(le::loadF32(&r[12]), 16.0f);
  EXPECT_EQ(le::loadF32(&r[20]), -24.0f);
  EXPECT_EQ(r[11], 192);
  EXPECT_EQ(le::load16(&r[98]), 1) << "the opening event";
  EXPECT_EQ(le::load16(&r[104]), 0) << "fine";
  c.request(GP_CLI_COMMAND_GAMEOK, Bytes(8, 0));
  // The first session, at about a frame's network clock a datagram: a message, numbered talk,
  // system messages, an emote, a battle message, the own character's warp, knock-out, raise
  // offer and raising, the zone change at 4.5 s; the client answers it with NETEND.
  for (int i = 0; i < 60 && c.records(GP_SERV_COMMAND_LOGOUT).empty(); ++i) {
    // Steps of 100 ms, sixty at most, give the client 6 s for a zone change due at 4.5 s. The loop
    // stops at the first LOGOUT, so nothing the session might send later gets into the counts
    // below.
    c.advance(100);
    c.exchange();
  }
  ASSERT_EQ(c.records(GP_SERV_COMMAND_LOGOUT).size(), 1u) << joined(*server);
  EXPECT_EQ(le::load32(&c.records(GP_SERV_COMMAND_LOGOUT)[0][4]), 2u);
  // The address sent is that of the server itself, so the port must be the one it is really
  // listening on, known only after the start.
  EXPECT_EQ(le::load32(&c.records(GP_SERV_COMMAND_LOGOUT)[0][12]), server->port());
  EXPECT_EQ(c.records(GP_SERV_COMMAND_MESSAGE).size(), 1u);
  EXPECT_EQ(c.records(GP_SERV_COMMAND_SYSTEMMES).size(), 3u);
  for (u32 command : {GP_SERV_COMMAND_TALKNUM, GP_SERV_COMMAND_MOTIONMES, GP_SERV_COMMAND_BATTLE_MESSAGE})
    EXPECT_EQ(c.records(command).size(), 1u) << command;
  EXPECT_EQ(c.records(GP_SERV_COMMAND_WPOS).size(), 1u);
  // The status effects at the game's start, knocked out, raised, the effects again.
  const auto statuses = c.records(GP_SERV_COMMAND_SERVERSTATUS);
  // An ASSERT because the next lines index the four records; their order is the order of events.
  ASSERT_EQ(statuses.size(), 4u);
  // The three effects take the first slots and the fourth is 0xFF, an empty one, so nothing
  // follows them.
  EXPECT_EQ((Bytes{statuses[0][4], statuses[0][5], statuses[0][6], statuses[0][7]}), (Bytes{13, 40, 41, 0xFF}));
  EXPECT_EQ(statuses[1][48], 2) << "knocked out";
  EXPECT_EQ(statuses[1][4], 0xFF) << "without effects";
  EXPECT_EQ(statuses[2][48], 0) << "raised";
  EXPECT_EQ(statuses[3][48], 0);
  EXPECT_EQ((Bytes{statuses[3][4], statuses[3][5], statuses[3][6]}), (Bytes{13, 40, 41}));
  EXPECT_EQ(c.records(GP_SERV_COMMAND_RES).size(), 1u);
  EXPECT_EQ(c.records(GP_SERV_COMMAND_MISSION).size(), 18u) << "the header, every part and the finished missions";
  // The key items owned (4 and 9) and not looked at yet (9).
  const auto items = c.records(GP_SERV_COMMAND_SCENARIOITEM);
  ASSERT_EQ(items.size(), 1u);
  // Each key item is one bit, the lowest first: 4 is bit 4 of the first byte (0x10), 9 is bit 1 of
  // the second (0x02). The second set begins 64 bytes later, at 68, and has the bit of item 9
  // alone.
  EXPECT_EQ((Bytes{items[0][4], items[0][5], items[0][68], items[0][69]}), (Bytes{0x10, 0x02, 0x00, 0x02}));
  // The game state at the log-in, the chat after the raising.
  for (u32 command : {GP_SERV_COMMAND_ITEM_MAX, GP_SERV_COMMAND_ITEM_SAME, GP_SERV_COMMAND_GROUP_TBL,
                      GP_SERV_COMMAND_BLACK_LIST, GP_SERV_COMMAND_CONFIG})
    EXPECT_EQ(c.records(command).size(), 1u) << command;
  // The items: fourteen lists and two attribute records in the three containers, then the word
  // that the lists are complete; the three items worn.
  EXPECT_EQ(c.records(GP_SERV_COMMAND_ITEM_LIST).size(), 14u);
  EXPECT_EQ(c.records(GP_SERV_COMMAND_EQUIP_LIST).size(), 3u);
  EXPECT_EQ(c.records(GP_SERV_COMMAND_ITEM_ATTR).size(), 2u);
  EXPECT_EQ(c.records(GP_SERV_COMMAND_ITEM_SAME)[0][4], 1);
  ASSERT_EQ(c.records(GP_SERV_COMMAND_CHAT_STD).size(), 8u);
  // The line of a name on the black list is sent all the same, so the peer doesn't filter the chat
  // by that list.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&c.records(GP_SERV_COMMAND_CHAT_STD)[4][5])), "Walker04")
      << "the ignored name's line";
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&c.records(GP_SERV_COMMAND_CHAT_STD)[7][21])),
            "\xFD\x02\x02\x01\x01\xFD, \xFD\x02\x02\x02\x01\xFD!")
      << "the line of dictionary words, its identifier bytes as written";
  // The peer also keeps the entries it has sent and can be asked for them, not just the record
  // that went out.
  EXPECT_EQ(server->peer().blackList(1), (std::vector<peers::ZoneBlackEntry>{{0x1004, "Walker04"}}));
  // The client ends its session itself after the LOGOUT. The transcript line "NETEND: closed",
  // checked for both sessions at the end, depends on these two requests.
  c.request(GP_CLI_COMMAND_NETEND, Bytes(4, 0));
  c.exchange();
  // The second session: the guide's word (an event), the item-making, then the log-out.
  c.restart();
  ASSERT_TRUE(c.logIn());
  // The list holds the records of both sessions, so the loop waits for the second LOGOUT in all.
  // The 4.5 s allowed are enough for the log-out at 3.5 s.
  for (int i = 0; i < 45 && c.records(GP_SERV_COMMAND_LOGOUT).size() < 2; ++i) {
    c.advance(100);
    c.exchange();
  }
  ASSERT_EQ(c.records(GP_SERV_COMMAND_LOGOUT).size(), 2u) << joined(*server);
  // State 1 is a plain log-out, whereas the first session ended with state 2, the zone change.
  EXPECT_EQ(le::load32(&c.records(GP_SERV_COMMAND_LOGOUT)[1][4]), 1u);
  c.request(GP_CLI_COMMAND_NETEND, Bytes(4, 0));
  c.exchange();
  EXPECT_EQ(count(*server, "zone#1 <- LOGIN unique=1 account=\"Sample01\" ticket=configured"), 1) << joined(*server);
  EXPECT_EQ(count(*server, "zone#1 <- GAMEOK"), 1);
  // The number after zone# counts sessions and the time counts from that session's log-in, so both
  // sessions start near 0; the unique number stays 1 in both.
  EXPECT_EQ(count(*server, "zone#1 at 4500 -> LOGOUT zonechange to 127.0.0.1:" + std::to_string(server->port())), 1);
  EXPECT_EQ(count(*server, "zone#1 <- NETEND: closed"), 1);
  EXPECT_EQ(count(*server, "zone#2 <- LOGIN unique=1"), 1);
  EXPECT_EQ(count(*server, "zone#2 at 2200 -> EVENT (16 bytes) EventNum=1"), 1);
  EXPECT_EQ(count(*server, "zone#2 at 2800 -> EFFECT (16 bytes) ActIndex=1024 type=0"), 1);
  EXPECT_EQ(count(*server, "zone#2 at 3500 -> LOGOUT logout"), 1);
  EXPECT_EQ(count(*server, "zone#2 <- NETEND: closed"), 1);
}

// Starts the whole set as the command line would, and has the client log in with a ticket placed
// where the lobby's go, so this covers the way from the options through the shared sessions to the
// zone server.
TEST(ZonePeerSet, TzvmPeersServesTheZoneWithTheLobbysTickets) {
  std::string error;
  const std::string path = ::testing::TempDir() + "zone_set.zs";
  {
    // The stream lives in its own block so that it is closed, and the text written out, before the
    // set opens the file.
    std::ofstream out(path);
    out << "set ZoneNo 101\n";
  }
  // Port 0 lets the system choose a free port for each server, so the test doesn't depend on fixed
  // ones. The real ports have to be asked from the set afterwards.
  auto options = peers::parsePeersOptions({"--accounts", "a.txt", "--server", "zone=127.0.0.1:0", "--server",
                                           "lobby=127.0.0.1:0", "--server", "platform=127.0.0.1:0", "--server",
                                           "mail=127.0.0.1:0", "--server", "pop=127.0.0.1:0", "--server", "search=127.0.0.1:0",
                                           "--zone-scenario", path},
                                          &error);
  ASSERT_TRUE(options) << error;
  EXPECT_EQ(options->servers.count("zone"), 1u);
  EXPECT_EQ(options->zoneScenarioFile, path);
  auto set = peers::PeerSet::start(*options, peers::Accounts{}, &error);
  ASSERT_TRUE(set) << error;
  ASSERT_NE(set->zone(), nullptr);
  const u16 zone = set->ports().at("zone");
  EXPECT_EQ(set->zone()->port(), zone);
  const auto banner = set->banner();
  // The banner must name the port in use and not the 0 from the options, and name it once.
  EXPECT_EQ(std::count(banner.begin(), banner.end(), "listening zone 127.0.0.1:" + std::to_string(zone)), 1);
  peers::ZoneTicket t;
  t.uniqueNo = 1;
  t.character = "Sample01";
  t.key.fill(0x3C);
  // The ticket must be in the shared sessions before the client logs in, since the zone server
  // looks there for the character and its key.
  set->host().sessions().putZoneTicket(t);
  Client c(zone, set->lockstepPort());
  // Client and ticket must have the same key, and rekey() follows the assignment before anything
  // is sent.
  c.key = t.key;
  c.rekey();
  ASSERT_TRUE(c.logIn());
  std::string all;
  for (auto& l : set->host().transcript().lines()) all += l + "\n";
  // `ticket=lobby` shows that the key came from the shared sessions; a zone server started alone
  // reports `ticket=configured`, as in the sample test. Zone 101 shows that the scenario file was
  // read.
  EXPECT_NE(all.find("zone#1 <- LOGIN unique=1 account=\"Sample01\" ticket=lobby -> LOGIN zone=101"), std::string::npos)
      << all;

  // A scenario that does not read stops the set.
  {
    // Opening the file again empties it first, so the bad line is all it holds. The options name
    // the path and not the contents, which is why they can be used again below.
    std::ofstream out(path);
    out << "set ZoneNo\n";
  }
  EXPECT_FALSE(peers::PeerSet::start(*options, peers::Accounts{}, &error));
  // The message puts the file's path in front of the parser's own text, so both the file and the
  // line are named.
  EXPECT_NE(error.find(path + ": scenario line 1: the value is missing"), std::string::npos) << error;
  EXPECT_FALSE(peers::parsePeersOptions({"--accounts", "a.txt", "--zone-scenario"}, &error));
}

// The party scenario: the party of three at the log-in, the fourth member at 3 s, the alliance
// at 4 s (its two entries of party 1, one in zone 102), and the three invitations.
TEST(ZoneScenarioParty, PartyAllianceAndInvitationsInTurn) {
  std::string error;
  auto scenario = peers::readZoneScenario(TZVM_ZONE_PARTY, &error);
  ASSERT_TRUE(scenario) << error;
  peers::ZoneServerOptions o;
  o.scenario = *scenario;
  auto server = peers::ZoneServer::start(o, &error);
  ASSERT_TRUE(server) << error;
  Client c(*server);
  ASSERT_TRUE(c.logIn());
  // Eighty steps of 100 ms leave 8 s for the timeline; the third invitation ends the loop early.
  // If one never comes the loop still ends, and the size check below fails.
  for (int i = 0; i < 80 && c.records(GP_SERV_COMMAND_GROUP_SOLICIT_REQ).size() < 3; ++i) {
    c.advance(100);
    c.exchange();
  }
  const std::vector<Bytes> tables = c.records(GP_SERV_COMMAND_GROUP_TBL);
  ASSERT_EQ(tables.size(), 3u);
  // An entry is in use when its 32-bit unique number isn't 0. The 20 entries of 8 bytes are all
  // looked at, so gaps between used ones don't matter.
  auto members = [](const Bytes& t) {
    int n = 0;
    for (int e = 0; e < 20; ++e) n += le::load32(&t[8 + 8 * e]) != 0 ? 1 : 0;
    return n;
  };
  EXPECT_EQ(members(tables[0]), 3);
  EXPECT_EQ(members(tables[1]), 4);
  // Each table is sent whole, so these are totals and not additions: three, then four, then six
  // with the alliance's two.
  EXPECT_EQ(members(tables[2]), 6);
  // The zone is the last byte of an entry, so the sixth entry has it at 8 + 8 * 5 + 7 = 55.
  EXPECT_EQ(tables[2][8 + 8 * 5 + 7], 102) << "Walker06 in another zone";
  const std::vector<Bytes> invites = c.records(GP_SERV_COMMAND_GROUP_SOLICIT_REQ);
  ASSERT_EQ(invites.size(), 3u);
  EXPECT_EQ(invites[0][10], 1) << "anonymous";
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&invites[0][12])), "Wayfarer");
  // Byte 11 tells the kinds of invitation apart: 2 here, and 1 in the third.
  EXPECT_EQ(invites[1][11], 2) << "an alliance";
  EXPECT_EQ(le::load16(&invites[1][28]), 7);
  EXPECT_EQ(invites[2][11], 1);
}

}  // namespace
