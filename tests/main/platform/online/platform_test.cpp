// The library against the platform peer, in-process: sign-in to phase 28, every load and store,
// the local edits' code tables, the id look-up, messages between two accounts, the notices the
// event handler gets, the left message in the profile database and the idle timer.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>
#include <set>
#include <vector>

#include "main/platform/mail/mail.h"
#include "tests/console/ee/log_capture.h"
#include "tests/main/platform/online/online_fixture.h"

namespace {

using onlinetest::OnlineTest;

// Joins a start call to its check. A negative start comes back as it is, so an error code is not
// polled as a session number; otherwise the answer is the check's last one, which the callers
// compare with 1.
int load(int (*start)(), int (*check)(int)) {
  int s = start();
  if (s < 0) return s;
  return OnlineTest::wait([&] { return check(s); });
}

TEST_F(OnlineTest, SignsInThroughItsPhasesToOnLine) {
  startPeers();
  run([&] {
    // Asked before the init, to pin what the library says with no connection: 1, the same answer
    // it gives while a sign-in still runs, and -1 for the user index.
    EXPECT_EQ(kvOblconCheckMessageService(), 1) << "no connection set up";
    EXPECT_EQ(kvOblconGetUserIndex(), -1);
    __kvOblconDebugInit("Sample01", "pple01", 1, onlinetest::hostAlloc, onlinetest::hostFree,
                        onlinetest::hostRealloc, "platform.tzvm.test", "ON", "", 0, 0, 0, 0, 0);
    kvOblConData* data = kvOblconGetConnectionData();
    ASSERT_NE(data, nullptr);
    EXPECT_STREQ(data->Account, "Sample01");
    ASSERT_EQ(kvOblconOpen(2, data), 0);
    EXPECT_EQ(kvOblconOpen(2, data), KV_OBL_ERR_STATE) << "one open at a time";
    // A phase is noted when it differs from the last one noted, so one that lasts several frames
    // appears once and the list does not depend on how long each takes. The loop ends at 28, at a
    // negative code or after 600 turns.
    std::vector<int> phases;
    int r = 0;
    for (int i = 0; i < 600 && r >= 0 && r != 28; ++i) {
      r = kvOblconOpenCheck();
      if (phases.empty() || phases.back() != r) phases.push_back(r);
      if (r != 28) {
        EXPECT_EQ(kvOblconCheckMessageService(), 1) << "1 until on line";
      }
      sceGsSyncV(0);
    }
    // The connection data is held until the open loop has ended, because the opening was given a
    // pointer to it.
    kvOblconReleaseConnectionData();
    EXPECT_EQ(phases, (std::vector<int>{2, 3, 4, 5, 6, 7, 28}));
    EXPECT_EQ(kvOblconGetMessageServiceStat(), 1);
    EXPECT_EQ(kvOblconCheckMessageService(), 0);
    EXPECT_EQ(kvOblconGetUserIndex(), 1);
    EXPECT_EQ(kvOrbilaneGetMyOblId(), 0x1001u);
    u8 code[52], random[16];
    EXPECT_EQ(kvOrbilaneGetLoginAuthenticationCode(code), 0);
    EXPECT_EQ(kvOrbilaneGetOblproRandomValue(random), 0);
    // The peer's own session is the yardstick: the 52-byte code and the 16 random bytes the
    // library hands out must equal what the peer holds for this account.
    auto session = peerSet->host().sessions().platformByAccount("Sample01");
    ASSERT_TRUE(session);
    EXPECT_EQ(std::memcmp(code, session->authCode.data(), 52), 0);
    EXPECT_EQ(std::memcmp(random, session->random.data(), 16), 0);
    EXPECT_EQ(kvInetGetSafeUdpPort(0), 54090);
    u8 me[20];
    __kvOblGetMyIpAddr(me);
    // The address sits in bytes 4 to 7 with its low byte first, so me[4] is 0x0F, me[5] is 0x02,
    // me[6] is 0 and me[7] is 0x0A.
    EXPECT_EQ(me[4] | me[5] << 8 | me[6] << 16 | me[7] << 24, 0x0A00020F) << "the address DHCP served";
  });
}

// The parts run in one sign-in because each leans on the one before: the loads give the starting
// lists, the edits change them locally, the stores send them, and a second load of handles and
// characters shows what the peer kept.
TEST_F(OnlineTest, LoadsEveryListAndStoresTheEdits) {
  startPeers();
  run([&] {
    ASSERT_EQ(bringOnLine(), 28);
    kvOblHandleName h;
    // A slot in range answers 0 even when it is empty, so a caller has to look at bValid and not
    // at the return code to learn whether there is a handle name.
    EXPECT_EQ(kvOrbilaneGetHandleNameInfo(2, &h), 0);
    EXPECT_EQ(h.Primitive.bValid, 0u) << "nothing before the load";
    ASSERT_EQ(load(kvOrbilaneLoadHandleNameList, kvOrbilaneLoadHandleNameListCheck), 1);
    ASSERT_EQ(load(kvOrbilaneLoadMyStatus, kvOrbilaneLoadMyStatusCheck), 1);
    ASSERT_EQ(load(kvOrbilaneLoadCharacterList, kvOrbilaneLoadCharacterListCheck), 1);
    ASSERT_EQ(load(kvOrbilaneLoadFriendList, kvOrbilaneLoadFriendListCheck), 1);
    ASSERT_EQ(kvOrbilaneGetHandleNameInfo(2, &h), 0);
    EXPECT_EQ(h.Primitive.bValid, 1u);
    EXPECT_STREQ(h.Primitive.Name, "Tenor");
    EXPECT_EQ(h.Primitive.Id, 0x112u);
    EXPECT_EQ(h.Primitive.Num, 2u);
    EXPECT_EQ(h.FaceIcon, 4);
    // The link is kept on both sides: handle 2 names character 3 in its first place, and character
    // 3 names handle 2 with bAttached set. Both ends are checked because they come from separate
    // loads.
    EXPECT_EQ(h.CharacterIndexArray[0].bValid, 1);
    EXPECT_EQ(h.CharacterIndexArray[0].Num, 3) << "Mio is attached to Tenor";
    kvOblCharacter c;
    ASSERT_EQ(kvOrbilaneGetCharacterInfo(3, &c), 0);
    EXPECT_EQ(c.bAttached, 1);
    EXPECT_EQ(c.HandleNumber, 2);
    // Two numbers share this field, one in the upper 16 bits and one in the lower: 2 and 9 make
    // 0x20009.
    EXPECT_EQ(c.Primitive.ContentsUserSubId, (2u << 16) | 9u);
    EXPECT_EQ(c.Primitive.ContentsUserId, 79u);
    EXPECT_EQ(kvOrbilaneGetActiveHandleNameNumber(), 0);
    EXPECT_EQ(kvOrbilaneGetCurrentOpenStatus(), 1);
    EXPECT_EQ(kvOrbilaneGetCurrentContentsClass(), 1);
    kvOblFriend f;
    ASSERT_EQ(kvOrbilaneGetFriendInfo(0, &f), 0);
    EXPECT_EQ(f.OblId, 0x1002u);
    EXPECT_STREQ(f.HandleNamePrimitive.Name, "Bass");
    EXPECT_EQ(f.Level, 1u);
    EXPECT_EQ(f.Status, 0u) << "Bass is not signed in";
    EXPECT_EQ(f.CharacterPrimitive[0].ContentsUserId, 81u);
    ASSERT_EQ(kvOrbilaneGetBlackInfo(5, &f), 0);
    EXPECT_EQ(f.Num, 5u);
    EXPECT_STREQ(f.HandleNamePrimitive.Name, "Pest");

    // Local edits, stored, then loaded back from the peer.
    ASSERT_EQ(kvOrbilaneAddHandleNameList(-1, 2, "Soprano"), 1);
    ASSERT_EQ(kvOrbilaneAttachCharacter(1, 1), 0);
    ASSERT_EQ(kvOrbilaneAddFriendList(-1, 3, 0x1003, 0, reinterpret_cast<const signed char*>("Pest")), 1);
    ASSERT_EQ(load(kvOrbilaneStoreHandleNameList, kvOrbilaneStoreHandleNameListCheck), 1);
    ASSERT_EQ(load(kvOrbilaneStoreCharacterList, kvOrbilaneStoreCharacterListCheck), 1);
    ASSERT_EQ(load(kvOrbilaneStoreFriendList, kvOrbilaneStoreFriendListCheck), 1);
    // Clears the local handle and, with it, the local attachment of character 1. What the checks
    // below find for Soprano and for that character must therefore have come back from the peer.
    ASSERT_EQ(kvOrbilaneDeleteHandleNameList(1), 0);  // only here: the peer keeps its copy
    ASSERT_EQ(load(kvOrbilaneLoadHandleNameList, kvOrbilaneLoadHandleNameListCheck), 1);
    ASSERT_EQ(load(kvOrbilaneLoadCharacterList, kvOrbilaneLoadCharacterListCheck), 1);
    ASSERT_EQ(kvOrbilaneGetHandleNameInfo(1, &h), 0);
    EXPECT_STREQ(h.Primitive.Name, "Soprano");
    EXPECT_EQ(h.OpenLevel, 2);
    ASSERT_EQ(kvOrbilaneGetCharacterInfo(1, &c), 0);
    EXPECT_EQ(c.bAttached, 1);
    EXPECT_EQ(c.HandleNumber, 1);
    ASSERT_EQ(kvOrbilaneGetFriendInfo(1, &f), 0);
    EXPECT_EQ(f.OblId, 0x1003u);

    // Status: -2 keeps, -1 is no character.
    int s = kvOrbilaneChangeMyStatus(-2, -1, 1, -2, -1, 1);
    ASSERT_GE(s, 0);
    EXPECT_EQ(OnlineTest::wait([&] { return kvOrbilaneChangeMyStatusCheck(s); }), 1);
    EXPECT_EQ(kvOrbilaneGetActiveHandleNameNumber(), 0);
    EXPECT_EQ(kvOrbilaneGetActiveCharacterIndex(), -1);
    EXPECT_EQ(kvOrbilaneGetCurrentOnlineMessageMode(), 1);
    // Each row puts one argument out of range. The handle and the character have codes of their
    // own, while the third and fourth arguments share -7185. The code comes from the call itself,
    // so there is no session to wait for.
    struct {
      int args[6];
      int code;
    } bad[] = {{{64, -2, 0, 0, 0, 1}, -7190}, {{-2, 64, 0, 0, 0, 1}, -7171}, {{-2, -2, 2, 0, 0, 1}, -7185},
               {{-2, -2, 0, 5, 0, 1}, -7185}};
    for (auto& b : bad)
      EXPECT_EQ(kvOrbilaneChangeMyStatus(b.args[0], b.args[1], b.args[2], b.args[3], b.args[4], b.args[5]), b.code);
    // The status check took its final answer from this session, which ended it. Asking with the
    // old number gives the no-session error, even through the check of another kind of request.
    EXPECT_EQ(kvOrbilaneLoadHandleNameListCheck(s), KV_OBL_ERR_NO_SESSION) << "an ended session is gone";
  });
}

// A friend the accounts file has playing elsewhere is online with its active character though
// no client signs in with it (signed out, the list above shows it offline). Its entry shows its
// own online status as friends read it: online, away and busy as the online statuses 1-3, the
// automatic reply as 4, and a hidden player as offline with nothing of what it plays.
TEST_F(OnlineTest, AFriendPlayingElsewhereShowsItsStatusAsFriendsReadIt) {
  struct Case {
    int open;       // the friend's own status
    u32 status;     // its entry's Status
    bool active;    // an active character shown
  } cases[] = {{0, 1, true}, {1, 2, true}, {2, 3, true}, {3, 4, true}, {4, 0, false}};
  std::vector<datapack::AccountsFile::Friend> friends;
  // Every friend gets ids of its own so that mixed-up entries would show. For i = 2 the account is
  // Far2 with user id 0x1102, handle id 0x402 and a character numbered 22 and 92.
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    datapack::AccountsFile::Account p;
    p.name = "Far" + std::to_string(i);
    p.identifier = "x";
    p.salt[0] = static_cast<std::uint8_t>(10 + i);
    p.userId = 0x1100 + i;
    p.handles = {{0, p.name, 0x400 + i, 0, 0, ""}};
    p.characters = {{0, p.name, 1, 1, static_cast<int>(20 + i), 90 + i, 0}};
    p.activeHandle = 0;
    p.activeCharacter = 0;
    p.open = cases[i].open;
    p.online = true;
    friends.push_back({static_cast<int>(i), p.userId, 0, p.name, p.handles[0].id, 1, false});
    accounts.accounts.push_back(p);
  }
  // The whole list is replaced, so friend slot i is exactly case i and Bass no longer holds slot
  // 0.
  accounts.accounts[0].friends = friends;
  startPeers();
  run([&] {
    ASSERT_EQ(bringOnLine(), 28);
    ASSERT_EQ(load(kvOrbilaneLoadFriendList, kvOrbilaneLoadFriendListCheck), 1);
    for (std::size_t i = 0; i < std::size(cases); ++i) {
      SCOPED_TRACE("open " + std::to_string(cases[i].open));
      kvOblFriend f;
      ASSERT_EQ(kvOrbilaneGetFriendInfo(static_cast<int>(i), &f), 0);
      EXPECT_EQ(f.Status, cases[i].status);
      EXPECT_EQ(f.bIsActiveCharacterExist, cases[i].active ? 1u : 0u);
      EXPECT_EQ(f.ActiveContentsClass, cases[i].active ? 1 : 0);
      // The index is followed just when an active character is expected, since it points at
      // nothing useful for the hidden friend. For i = 3 the packed id is 0x10017, that is 1 above
      // and 23 below.
      if (cases[i].active) {
        EXPECT_EQ(f.CharacterPrimitive[f.ActiveCharacterIndex].ContentsUserSubId, (1u << 16) | (20u + i));
      }
    }
  });
}

// The calls in the table are answered at once from the lists held locally, so none needs a wait.
// Handles and characters are loaded first because many of the codes depend on which slots are
// filled and which characters are attached.
TEST_F(OnlineTest, LocalEditsAnswerWithTheirCodes) {
  startPeers();
  run([&] {
    ASSERT_EQ(bringOnLine(), 28);
    ASSERT_EQ(load(kvOrbilaneLoadHandleNameList, kvOrbilaneLoadHandleNameListCheck), 1);
    ASSERT_EQ(load(kvOrbilaneLoadCharacterList, kvOrbilaneLoadCharacterListCheck), 1);
    // Handles 0 (Alto: Rin) and 2 (Tenor: Mio); characters 0 Rin, 1 Kai (free), 3 Mio.
    struct {
      const char* what;
      std::function<int()> call;
      // One code stands for one cause: -7190 a handle slot out of range, -7171 a character slot
      // out of range, -7172 an empty handle slot, -7173 an empty character slot, -7168 already
      // attached, -7174 not attached to that handle, -7178 a slot in use, -5429 an unusable name
      // and -7175 a friend or black list slot out of range.
      int code;
    } cases[] = {
        {"add: slot 64", [] { return kvOrbilaneAddHandleNameList(64, 0, "x"); }, -7190},
        {"add: high byte", [] { return kvOrbilaneAddHandleNameList(5, 0, "A\x82\xA0"); }, -5429},
        {"add: blanks", [] { return kvOrbilaneAddHandleNameList(5, 0, " \t "); }, -5429},
        {"add: in use", [] { return kvOrbilaneAddHandleNameList(0, 0, "Dup"); }, -7178},
        {"attach: character 64", [] { return kvOrbilaneAttachCharacter(64, 0); }, -7171},
        {"attach: slot 64", [] { return kvOrbilaneAttachCharacter(1, 64); }, -7190},
        {"attach: empty slot", [] { return kvOrbilaneAttachCharacter(1, 7); }, -7172},
        {"attach: no character", [] { return kvOrbilaneAttachCharacter(9, 0); }, -7173},
        {"attach: attached", [] { return kvOrbilaneAttachCharacter(3, 0); }, -7168},
        {"detach: character 64", [] { return kvOrbilaneDetachCharacter(64, 0); }, -7171},
        {"detach: empty slot", [] { return kvOrbilaneDetachCharacter(0, 7); }, -7172},
        {"detach: slot 64", [] { return kvOrbilaneDetachCharacter(0, 64); }, -7190},
        {"detach: no character", [] { return kvOrbilaneDetachCharacter(9, 0); }, -7173},
        {"detach: not there", [] { return kvOrbilaneDetachCharacter(3, 0); }, -7174},
        {"delete: slot 64", [] { return kvOrbilaneDeleteHandleNameList(64); }, -7190},
        {"delete: empty", [] { return kvOrbilaneDeleteHandleNameList(7); }, -7172},
        {"info: handle 64", [] { kvOblHandleName h; return kvOrbilaneGetHandleNameInfo(64, &h); }, -7190},
        {"info: handle -1", [] { kvOblHandleName h; return kvOrbilaneGetHandleNameInfo(-1, &h); }, -7190},
        {"info: character 64", [] { kvOblCharacter c; return kvOrbilaneGetCharacterInfo(64, &c); }, -7171},
        {"info: friend 200", [] { kvOblFriend f; return kvOrbilaneGetFriendInfo(200, &f); }, -7175},
        {"info: black 100", [] { kvOblFriend f; return kvOrbilaneGetBlackInfo(100, &f); }, -7175},
    };
    // The rows count on a refused call leaving the lists as they were: after the refused attach of
    // character 3 to handle 0, the detach from handle 0 still has to answer that it is not there.
    for (auto& c : cases) EXPECT_EQ(c.call(), c.code) << c.what;
    // Eight places, then no more.
    ASSERT_EQ(kvOrbilaneAddHandleNameList(9, 0, "Many"), 9);
    // Kai is free and goes straight in. Rin, further down, has to be detached from handle 0 first,
    // because an attached character is refused whichever slot is asked for.
    ASSERT_EQ(kvOrbilaneAttachCharacter(1, 9), 0);
    EXPECT_EQ(kvOrbilaneAttachCharacter(1, 9), -7168) << "already in this slot";
    ASSERT_EQ(kvOrbilaneDetachCharacter(0, 0), 0);
    ASSERT_EQ(kvOrbilaneAttachCharacter(0, 9), 0);
    kvOblHandleName many;
    kvOrbilaneGetHandleNameInfo(9, &many);
    // Places 0 and 1 hold the two characters just attached, and there are too few others to fill
    // the rest. The remaining six are therefore written by hand with the numbers 42 to 47, which
    // no loaded character has.
    for (int i = 2; i < 8; ++i) {
      many.CharacterIndexArray[i].bValid = 1;
      many.CharacterIndexArray[i].Num = static_cast<u8>(40 + i);
    }
    ASSERT_EQ(kvOrbilaneSetHandleNameInfo(9, &many), 0);
    // Mio must be free before the next call. Still attached to handle 2, it would be refused with
    // -7168 and the full slot, -7169, would not be reached.
    ASSERT_EQ(kvOrbilaneDetachCharacter(3, 2), 0);
    EXPECT_EQ(kvOrbilaneAttachCharacter(3, 9), -7169);
    // Deleting detaches every character of the slot.
    ASSERT_EQ(kvOrbilaneDeleteHandleNameList(9), 0);
    kvOblCharacter c;
    kvOrbilaneGetCharacterInfo(1, &c);
    EXPECT_EQ(c.bAttached, 0);
    // The black list takes an entry off the friend list.
    ASSERT_EQ(load(kvOrbilaneLoadFriendList, kvOrbilaneLoadFriendListCheck), 1);
    // The loaded black list has an entry in slot 5, so the lowest free slot, 0, is chosen. Friend
    // slot 0 held the same id, 0x1002, and its bValid must drop to 0 without a separate delete.
    EXPECT_EQ(kvOrbilaneAddBlackList(-1, 0, 0x1002, 0, reinterpret_cast<const signed char*>("Bass")), 0);
    kvOblFriend f;
    kvOrbilaneGetFriendInfo(0, &f);
    EXPECT_EQ(f.HandleNamePrimitive.bValid, 0u);
  });
}

TEST_F(OnlineTest, SearchOblIdFindsOwnersAndSaysWhyNot) {
  startPeers();
  run([&] {
    ASSERT_EQ(bringOnLine(), 28);
    // This refusal comes from the start call, with no session opened. The last row below gets the
    // same code from the check instead, where it tells that the character was found but belongs to
    // no handle, so a caller has to handle it in both places.
    EXPECT_EQ(kvOrbilaneSearchOblId(1, 81, 1u << 16 | 11), -7186) << "no active handle name before the status";
    ASSERT_EQ(load(kvOrbilaneLoadMyStatus, kvOrbilaneLoadMyStatusCheck), 1);
    // The user id and the packed sub id are looked up together. The third row uses a sub id that
    // does exist, 0x1000B, with a user id that does not, and still finds nobody.
    struct {
      u64 user;
      u32 sub;
      int result;
      u64 id;
      s32 handle;
    } cases[] = {{81, 1u << 16 | 11, 1, 0x1002, 0},  // Lou of Sample02, handle 0
                 {79, 2u << 16 | 9, 1, 0x1001, 2},   // Mio of Sample01, handle 2
                 {99, 1u << 16 | 11, -5323, 0, 0},   // nobody
                 {78, 1u << 16 | 8, -7186, 0, 0}};   // Kai, attached to no handle
    for (auto& c : cases) {
      int s = kvOrbilaneSearchOblId(1, c.user, c.sub);
      ASSERT_GE(s, 0);
      u64 id = 0;
      // Starts at -1 because 0 is a valid answer, expected in the first row; a handle left
      // unwritten would show.
      s32 handle = -1;
      EXPECT_EQ(OnlineTest::wait([&] { return kvOrbilaneSearchOblIdCheck(s, &id, &handle); }), c.result) << c.user;
      if (c.result > 0) {
        EXPECT_EQ(id, c.id);
        EXPECT_EQ(handle, c.handle);
      }
    }
    // An aborted request's answer goes nowhere; its session is free again.
    int s = kvOrbilaneSearchOblId(1, 81, 1u << 16 | 11);
    // Aborting replaces the wait: the session ends without its answer being collected, so the
    // check that follows has no result to give and null outputs will do.
    ASSERT_EQ(kvOrbilaneAbortSession(s), 0);
    EXPECT_EQ(kvOrbilaneSearchOblIdCheck(s, nullptr, nullptr), KV_OBL_ERR_NO_SESSION);
  });
}

TEST_F(OnlineTest, MessagesBetweenTwoAccounts) {
  startPeers();
  std::vector<u8> body(64);
  int bodySize = 0;
  run([&] {
    ASSERT_EQ(bringOnLine(), 28);
    ASSERT_EQ(load(kvOrbilaneLoadHandleNameList, kvOrbilaneLoadHandleNameListCheck), 1);
    // The message waiting in the accounts file: listed, received, deleted.
    alignas(8) kvOblMessageHeader list[16];
    // The answer 1 tells that the list came, not how many messages are in it. The entries are told
    // apart by asking whether each header is valid: here the first is and the second is not.
    int s = kvOrbilaneMessageList(list, 16);
    ASSERT_EQ(OnlineTest::wait([&] { return kvOrbilaneMessageListCheck(s); }), 1);
    ASSERT_EQ(kvOrbilaneMessageIsValid(&list[0]), 1);
    EXPECT_EQ(kvOrbilaneMessageIsValid(&list[1]), 0);
    EXPECT_EQ(list[0].SenderOblId, 0x1002u);
    EXPECT_STREQ(list[0].SenderName, "Bass");
    char text[6000];
    // The header from the list says which message to fetch, so a list has to come first. The body
    // arrives as one block in text, and the body-info call then finds the title and the article in
    // it.
    s = kvOrbilaneMessageRecv(&list[0], text);
    ASSERT_EQ(OnlineTest::wait([&] { return kvOrbilaneMessageRecvCheck(s); }), 1);
    kvOblMessageBodyInfo info;
    ASSERT_EQ(kvOrbilaneMessageGetBodyInfo(&list[0], text, &info), 1);
    EXPECT_STREQ(info.Title, "Hello");
    EXPECT_STREQ(info.pArticle, "First message");
    s = kvOrbilaneMessageDelete(&list[0]);
    ASSERT_EQ(OnlineTest::wait([&] { return kvOrbilaneMessageDeleteCheck(s); }), 1);
    // The header is still in the local list, so the second delete starts like the first. That the
    // message is gone is known to the peer, and its refusal arrives through the check.
    s = kvOrbilaneMessageDelete(&list[0]);
    EXPECT_EQ(OnlineTest::wait([&] { return kvOrbilaneMessageDeleteCheck(s); }), -5326);
    s = kvOrbilaneMessageList(list, 16);
    ASSERT_EQ(OnlineTest::wait([&] { return kvOrbilaneMessageListCheck(s); }), 1);
    EXPECT_EQ(kvOrbilaneMessageIsValid(&list[0]), 0);

    // To Sample02; Sample03 takes nothing from Sample01.
    bodySize = kvOrbilaneMessageCreateBody("Re", "Thanks", 0, nullptr, body.data());
    alignas(8) kvOblMessageHeader out;
    kvOrbilaneMessageCreateHeader(&out, 1, 0x1001, 0x1002, "Alto", "Re", 0, 0, 1, 0, static_cast<u32>(bodySize));
    s = kvOrbilaneMessageSend(&out, body.data());
    ASSERT_GE(s, 0);
    EXPECT_EQ(OnlineTest::wait([&] { return kvOrbilaneMessageSendCheck(s); }), 1);
    kvOrbilaneMessageCreateHeader(&out, 1, 0x1001, 0x1003, "Alto", "Re", 0, 0, 1, 0, static_cast<u32>(bodySize));
    s = kvOrbilaneMessageSend(&out, body.data());
    EXPECT_EQ(OnlineTest::wait([&] { return kvOrbilaneMessageSendCheck(s); }), -5343);
    // The flag is refused by the send call itself, before any session. The header is still
    // addressed to Sample03, whose refusal would have come through the check with -5343, so the
    // two causes stay distinct.
    out.bDoNotReply = 1;
    EXPECT_EQ(kvOrbilaneMessageSend(&out, body.data()), -5457);
    // The list is aligned to 8 bytes, so four bytes further on is a multiple of 4 but not of 8.
    // The library refuses such a header at once with -5120.
    auto* misaligned = reinterpret_cast<kvOblMessageHeader*>(reinterpret_cast<u8*>(list) + 4);
    EXPECT_EQ(kvOrbilaneMessageSend(misaligned, body.data()), -5120);

    // Sample02 signs in on the same console and finds it.
    kvUnInitOblcon();
    ASSERT_EQ(bringOnLine("Sample02", "pple02"), 28);
    s = kvOrbilaneMessageList(list, 16);
    ASSERT_EQ(OnlineTest::wait([&] { return kvOrbilaneMessageListCheck(s); }), 1);
    ASSERT_EQ(kvOrbilaneMessageIsValid(&list[0]), 1);
    EXPECT_EQ(list[0].SenderOblId, 0x1001u);
    EXPECT_EQ(list[0].Length, bodySize);
    s = kvOrbilaneMessageRecv(&list[0], text);
    ASSERT_EQ(OnlineTest::wait([&] { return kvOrbilaneMessageRecvCheck(s); }), 1);
    // The raw bytes are compared, not the decoded title and article, to show that the peer passes
    // a body on unchanged.
    EXPECT_EQ(std::memcmp(text, body.data(), static_cast<std::size_t>(bodySize)), 0);
    s = kvOrbilaneMessageDelete(&list[0]);
    EXPECT_EQ(OnlineTest::wait([&] { return kvOrbilaneMessageDeleteCheck(s); }), 1);
  });
}

// A second client, by hand: signs in as Sample02 and sends Sample01 a message.
void sendAsSample02(u16 port) {
  int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  a.sin_port = htons(port);
  ASSERT_EQ(::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
  // Sends one request and reads its whole answer. Both start with four 32-bit words, the first
  // being the total length with these 16 bytes counted: the 80-byte sign-in makes 96. The fourth
  // word of the answer is the result, 0 for success. The rest of the answer is read off too, or
  // the next one would not start at its head.
  auto frame = [&](u32 kind, const std::vector<u8>& fields) {
    std::vector<u8> f(16);
    u32 head[4] = {static_cast<u32>(16 + fields.size()), kind, 1, 0};
    std::memcpy(f.data(), head, 16);
    f.insert(f.end(), fields.begin(), fields.end());
    ::send(fd, f.data(), f.size(), 0);
    u32 answer[4];
    ASSERT_EQ(::recv(fd, answer, 16, MSG_WAITALL), 16);
    std::vector<u8> rest(answer[0] - 16);
    if (!rest.empty()) ::recv(fd, rest.data(), rest.size(), MSG_WAITALL);
    EXPECT_EQ(static_cast<s32>(answer[3]), 0) << kind;
  };
  // A fixed block of 80 bytes, with the account name at 0 and its second string at 64. The zero
  // fill ends both strings and pads them to their full width.
  std::vector<u8> signIn(80, 0);
  std::memcpy(signIn.data(), "Sample02", 8);
  std::memcpy(signIn.data() + 64, "pple02", 6);
  frame(1, signIn);
  alignas(8) kvOblMessageHeader h;
  kvOrbilaneMessageCreateHeader(&h, 1, 0x1002, 0x1001, "Bass", "Ping", 0, 0, 1, 0, 3);
  // The header's 72 bytes go first and the body follows directly. The three body bytes must match
  // the 3 given as the length above, which makes 75 bytes of fields and a frame of 91.
  std::vector<u8> fields(reinterpret_cast<u8*>(&h), reinterpret_cast<u8*>(&h) + 72);
  fields.insert(fields.end(), {'a', 7, 0});
  frame(11, fields);
  ::close(fd);
}

// Kept outside the test because the handler is a plain function and cannot capture anything. The
// test empties the list before it starts.
std::vector<int> g_codes;
u64 g_sender = 0;
void handler(int code, void* argument) {
  g_codes.push_back(code);
  // With code 0 the argument is the header of the message that arrived; with other codes it is not
  // read as one. The sender's id is copied out, so the pointer is not kept after the call.
  if (code == 0) g_sender = static_cast<kvOblMessageHeader*>(argument)->SenderOblId;
}

TEST_F(OnlineTest, NoticesReachTheEventHandlerWhileTheFlagIsOn) {
  startPeers();
  g_codes.clear();
  run([&] {
    // The flags and the handler are set before the sign-in, so the notice about mail already
    // waiting finds a listener.
    kvMailSetMailStatusFlag(1);
    kvOrbilaneSetEventHandler(handler);
    kvOblSetOnlineAvailableFlag(1);
    ASSERT_EQ(bringOnLine(), 28);
    // Two mails wait on the server: notice code 1, the counter up by one.
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(kvOblconCheckMessageService(), 0);
      sceGsSyncV(0);
    }
    // Three turns of the service check give a single code, so the notice is passed on once and not
    // on each turn. The braces make a list holding the value 1, not a list of one zero.
    EXPECT_EQ(g_codes, std::vector<int>{1});
    s32 n = 0;
    // The two numbers count different things: one notice was received, so this counter is 1, while
    // the notice itself speaks of 2 mails on the server.
    kvOrbilaneMailGetOBLReceivedNumber(&n);
    EXPECT_EQ(n, 1);
    kvMailGetOBLServerNewMailNumber(&n);
    EXPECT_EQ(n, 2);
    // The helper returns after the peer has answered its send, so the message is with the peer
    // before the service check is turned again.
    sendAsSample02(peerSet->ports().at("platform"));
    for (int i = 0; i < 3; ++i) {
      kvOblconCheckMessageService();
      sceGsSyncV(0);
    }
    EXPECT_EQ(g_codes, (std::vector<int>{1, 0}));
    EXPECT_EQ(g_sender, 0x1002u);
    // With the flag off the handler hears nothing.
    kvOblSetOnlineAvailableFlag(0);
    sendAsSample02(peerSet->ports().at("platform"));
    for (int i = 0; i < 3; ++i) {
      kvOblconCheckMessageService();
      sceGsSyncV(0);
    }
    // Still the two codes from before: the second message was accepted by the peer but brought no
    // call to the handler.
    EXPECT_EQ(g_codes.size(), 2u);
  });
}

TEST_F(OnlineTest, PlatformMailCountsWithoutAListener) {
  startPeers();
  run([&] {
    eetest::LogCapture log;
    ASSERT_EQ(bringOnLine(), 28);
    // The test does not set this flag itself, so the lowest bit must have been set on the way on
    // line. The shut-down at the end has to clear it again.
    EXPECT_EQ(kvMailGetMailStatusFlag() & 1, 1) << "on line: platform mail counts";
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(kvOblconCheckMessageService(), 0);
      sceGsSyncV(0);
    }
    s32 n = 0;
    kvOrbilaneMailGetOBLReceivedNumber(&n);
    EXPECT_EQ(n, 1) << "no handler, no online-available flag: counted all the same";
    kvMailGetOBLServerNewMailNumber(&n);
    EXPECT_EQ(n, 2);
    // The search includes the newline, so the log line must end right after the count.
    EXPECT_NE(log.lines().find("oblcon: platform mail: 2 on the server, 1 received\n"), std::string::npos) << log.lines();
    kvUnInitOblcon();
    EXPECT_EQ(kvMailGetMailStatusFlag() & 1, 0) << "the shut-down ends the counting";
  });
}

TEST_F(OnlineTest, TheLeftMessageOfAFriend) {
  startPeers();
  run([&] {
    ASSERT_EQ(bringOnLine(), 28);
    ASSERT_EQ(load(kvOrbilaneLoadFriendList, kvOrbilaneLoadFriendListCheck), 1);
    std::vector<u8> pib = datapack::profileTableFile({});
    const std::array<u8, 8> key = {0x01, 0x23, 0x45, 0x67, 0x89, 0xab, 0xcd, 0xef};
    datapack::ProfileForm form;
    // The %s is filled with the handle name of the record found, which turns this into the From
    // Alto expected below.
    form.fromFormat = "From %s";
    std::vector<u8> pfb = datapack::profileFormFile(form, key);
    auto* table = kvOblbesMapTableInfo(pib.data());
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->RecordSize, 288u);
    auto* mapped = kvOblbesMapApplicationDataForm(pfb.data());
    ASSERT_NE(mapped, nullptr);
    // The record buffer takes its size from the table, 288 bytes here, and not from the record
    // type, because the table decides how long a row is.
    std::vector<u8> record(table->RecordSize);
    auto* rec = reinterpret_cast<kvOblDatabaseRecord_tag*>(record.data());
    // The two failures differ: handle 0x112 exists but has nothing left, which gives -5324, while
    // 0x999 belongs to nobody and gives -5323.
    struct {
      u64 handleId;
      int result;
    } cases[] = {{0x111, 1}, {0x112, -5324}, {0x999, -5323}};  // Alto has a memo; Tenor none
    for (auto& c : cases) {
      kvOblDatabaseSearchArg_tag arg{};
      // A search is built in this order: the column with the value to look for, the condition,
      // then the link. The value is passed by address, and c refers to the row itself, so that
      // address holds until the wait is over.
      ASSERT_EQ(kvOblbesCreateColumnElement(table, &arg.Column, "z_hid", &c.handleId, 1), 0);
      kvOblbesSetSearchCondition(&arg, 1, 0);
      kvOblbesLinkSearchArg(1, &arg);
      int s = kvOblbesSearchData(table, &arg, rec);
      ASSERT_GE(s, 0);
      EXPECT_EQ(OnlineTest::wait([&] { return kvOblbesSearchDataCheck(s); }), c.result) << c.handleId;
    }
    // The last search in the loop found nothing, so Alto is looked up again to fill the record
    // that the message is read from.
    kvOblDatabaseSearchArg_tag arg{};
    u64 id = 0x111;
    kvOblbesCreateColumnElement(table, &arg.Column, "z_hid", &id, 1);
    kvOblbesSetSearchCondition(&arg, 1, 0);
    kvOblbesLinkSearchArg(1, &arg);
    int s = kvOblbesSearchData(table, &arg, rec);
    ASSERT_EQ(OnlineTest::wait([&] { return kvOblbesSearchDataCheck(s); }), 1);
    signed char body[512], from[512];
    ASSERT_EQ(kvOblbesGetLeftMessage(table, mapped, rec, 0, body, 512, from, 512), 0);
    EXPECT_STREQ(reinterpret_cast<char*>(body), "Back soon");
    EXPECT_STREQ(reinterpret_cast<char*>(from), "From Alto");
    // An index of 200 is out of range and gets the same -7175 as friend slot 200. It is refused
    // although the record itself is good.
    EXPECT_EQ(kvOblbesGetLeftMessage(table, mapped, rec, 200, body, 512, from, 512), -7175);
    // A column name the table does not have is refused while the search is being built, so no
    // request goes out.
    EXPECT_EQ(kvOblbesCreateColumnElement(table, &arg.Column, "z_colour", &id, 1), KV_OBL_ERR_NO_COLUMN);
  });
}

// Counters outside the test, because the two callbacks are given as lambdas without captures and
// can reach nothing local.
int g_warns = 0, g_expires = 0;
TEST_F(OnlineTest, TheIdleTimerWarnsAMinuteBeforeItsEnd) {
  startPeers();
  g_warns = g_expires = 0;
  run([&] {
    ASSERT_EQ(bringOnLine(), 28);
    kvOblconSetNonOperationFunc([](void*) { ++g_warns; }, [](void*) { ++g_expires; });
    // The warning comes 60000 ms before the end, so 70000 puts it at 10000 and the end at 70000.
    // The loop runs on to 80000 to show that neither callback comes a second time.
    kvOblconSetDisconnectionTimeForNonOperation(70000);
    kvOblconSetNonOperationTimeEnable(1);
    const u64 start = ee::millisecondTick();
    u64 warnedAt = 0, expiredAt = 0;
    while (ee::millisecondTick() - start < 80000) {
      kvOblconCheckMessageService();
      // Zero stands for not yet, so the first turn that sees the counter raised fixes the time.
      // That can be up to a turn late, which the allowance of 50 ms covers.
      if (g_warns && !warnedAt) warnedAt = ee::millisecondTick() - start;
      if (g_expires && !expiredAt) expiredAt = ee::millisecondTick() - start;
      sceGsSyncV(0);
    }
    EXPECT_EQ(g_warns, 1);
    EXPECT_EQ(g_expires, 1);
    EXPECT_NEAR(static_cast<double>(warnedAt), 10000, 50);
    EXPECT_NEAR(static_cast<double>(expiredAt), 70000, 50);
    // The closing is asked for by a call of its own. From then on both the service check and its
    // status are negative, which is how the rest of a program learns that the line is gone.
    kvOblconCloseNowForNonOperation();
    EXPECT_LT(kvOblconCheckMessageService(), 0);
    EXPECT_LT(kvOblconGetMessageServiceStat(), 0);
  });
}

}  // namespace
