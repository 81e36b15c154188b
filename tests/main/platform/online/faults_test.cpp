// A platform server that misbehaves: each gives a negative code, and the lists stay as they were.
#include <cstring>
#include <vector>

#include "tests/main/platform/online/online_fixture.h"

namespace {

using onlinetest::OnlineTest;

// Reads the lists back through the public getters and joins the raw bytes, so one vector
// comparison covers 64 handle names, 64 characters, 200 friends and the active character.
struct Snapshot {
  std::vector<u8> bytes;
  static Snapshot take() {
    Snapshot s;
    for (int i = 0; i < 64; ++i) {
      kvOblHandleName h;
      kvOrbilaneGetHandleNameInfo(i, &h);
      s.bytes.insert(s.bytes.end(), reinterpret_cast<u8*>(&h), reinterpret_cast<u8*>(&h) + sizeof h);
      kvOblCharacter c;
      kvOrbilaneGetCharacterInfo(i, &c);
      s.bytes.insert(s.bytes.end(), reinterpret_cast<u8*>(&c), reinterpret_cast<u8*>(&c) + sizeof c);
    }
    for (int i = 0; i < 200; ++i) {
      kvOblFriend f;
      kvOrbilaneGetFriendInfo(i, &f);
      s.bytes.insert(s.bytes.end(), reinterpret_cast<u8*>(&f), reinterpret_cast<u8*>(&f) + sizeof f);
    }
    // The index is narrowed to one byte: -1 becomes 255, still distinct from slots 0 to 63.
    s.bytes.push_back(static_cast<u8>(kvOrbilaneGetActiveCharacterIndex()));
    return s;
  }
};

// Starts a request of each kind; its session or code.
struct Request {
  // Doubles as the request's name in the fault text, as in "platform:load-friends:code:-5999". The
  // prefix "load-" also decides what loadAll runs, so a rename here changes the tests.
  const char* kind;
  std::function<int()> start;
  // Takes the session that start returned. Zero means still waiting; wait polls until it gives
  // something else.
  std::function<int(int)> check;
};

// These buffers have static storage because the starting lambda returns long before the answer
// arrives, and a local would be gone by then.
alignas(8) kvOblMessageHeader g_header;
alignas(8) kvOblMessageHeader g_list[16];
char g_body[64];
u8 g_record[288];
u8 g_table[48 + 4 * 48];

// The receive and delete entries take their message from g_list[0], so a message list must have
// been fetched before either is started.
std::vector<Request> requests() {
  return {
      {"load-handles", kvOrbilaneLoadHandleNameList, kvOrbilaneLoadHandleNameListCheck},
      {"load-status", kvOrbilaneLoadMyStatus, kvOrbilaneLoadMyStatusCheck},
      {"load-characters", kvOrbilaneLoadCharacterList, kvOrbilaneLoadCharacterListCheck},
      {"load-friends", kvOrbilaneLoadFriendList, kvOrbilaneLoadFriendListCheck},
      {"store-handles", kvOrbilaneStoreHandleNameList, kvOrbilaneStoreHandleNameListCheck},
      {"store-characters", kvOrbilaneStoreCharacterList, kvOrbilaneStoreCharacterListCheck},
      {"store-friends", kvOrbilaneStoreFriendList, kvOrbilaneStoreFriendListCheck},
      {"change-status", [] { return kvOrbilaneChangeMyStatus(-2, 1, -2, -2, -1, 1); }, kvOrbilaneChangeMyStatusCheck},
      {"search-id", [] { return kvOrbilaneSearchOblId(1, 81, 1u << 16 | 11); },
       [](int s) { return kvOrbilaneSearchOblIdCheck(s, nullptr, nullptr); }},
      {"message-send",
       [] {
         // The message goes from user 0x1001 to 0x1002. Its body is the title "a", the 0x07
         // separator and an empty article.
         kvOrbilaneMessageCreateHeader(&g_header, 1, 0x1001, 0x1002, "Alto", "x", 0, 0, 1, 0, 3);
         return kvOrbilaneMessageSend(&g_header, "a\x07");
       },
       kvOrbilaneMessageSendCheck},
      {"message-list", [] { return kvOrbilaneMessageList(g_list, 16); }, kvOrbilaneMessageListCheck},
      {"message-receive", [] { return kvOrbilaneMessageRecv(&g_list[0], g_body); }, kvOrbilaneMessageRecvCheck},
      {"message-delete", [] { return kvOrbilaneMessageDelete(&g_list[0]); }, kvOrbilaneMessageDeleteCheck},
      {"db-search",
       [] {
         std::vector<u8> pib = datapack::profileTableFile({});
         // The table file must fit g_table, which has 48 + 4 * 48 = 240 bytes.
         std::memcpy(g_table, pib.data(), pib.size());
         auto* table = kvOblbesMapTableInfo(g_table);
         // Static for the same reason as the buffers: the search is still running after this
         // lambda returns.
         static kvOblDatabaseSearchArg_tag arg;
         u64 id = 0x111;
         // 0x111 is the number the sample accounts give to the handle "Alto".
         kvOblbesCreateColumnElement(table, &arg.Column, "z_hid", &id, 1);
         kvOblbesSetSearchCondition(&arg, 1, 0);
         kvOblbesLinkSearchArg(1, &arg);
         return kvOblbesSearchData(table, &arg, reinterpret_cast<kvOblDatabaseRecord_tag*>(g_record));
       },
       kvOblbesSearchDataCheck},
  };
}

// Loads what there is to compare, with no fault on the loads themselves.
void loadAll() {
  for (auto& r : requests()) {
    if (std::strncmp(r.kind, "load-", 5) != 0) continue;
    int s = r.start();
    // A failed ASSERT leaves loadAll alone; the calling test body carries on.
    ASSERT_GE(s, 0);
    ASSERT_EQ(OnlineTest::wait([&] { return r.check(s); }), 1) << r.kind;
  }
  // Fills g_list, which the receive and delete requests read.
  int s = kvOrbilaneMessageList(g_list, 16);
  ASSERT_EQ(OnlineTest::wait([&] { return kvOrbilaneMessageListCheck(s); }), 1);
}

TEST_F(OnlineTest, ARefusedSignIn) {
  startPeers();
  run([&] {
    // The sample account's identifier is "pple01", so this one is turned down.
    EXPECT_EQ(bringOnLine("Sample01", "pple09"), KV_OBL_ERR_REFUSED);
    EXPECT_EQ(kvOblconOpenCheck(), KV_OBL_ERR_REFUSED) << "until opened again";
    // A refusal gives 1 here, unlike the 0 of a live link and the negative code of a lost one.
    EXPECT_EQ(kvOblconCheckMessageService(), 1);
    EXPECT_EQ(kvOrbilaneLoadHandleNameList(), KV_OBL_ERR_NOT_ONLINE);
    EXPECT_EQ(bringOnLine("Sample01", "pple01"), 28);
  });
}

TEST_F(OnlineTest, AnInjectedCodeOnEachRequestKind) {
  for (auto& r : requests()) {
    SCOPED_TRACE(r.kind);
    startPeers({std::string("platform:") + r.kind + ":code:-5999"});
    run([&] {
      ASSERT_EQ(bringOnLine(), 28);
      // The load requests and the message list are left out because loadAll would run into the
      // injected code itself and fail its own assertions. The others need it, both for lists to
      // compare and for a message in g_list.
      if (std::strncmp(r.kind, "load-", 5) != 0 && std::strcmp(r.kind, "message-list") != 0) loadAll();
      Snapshot before = Snapshot::take();
      int s = r.start();
      // Starting succeeds, since the code comes only with the answer and is seen by the check.
      ASSERT_GE(s, 0);
      EXPECT_EQ(OnlineTest::wait([&] { return r.check(s); }), -5999);
      EXPECT_EQ(Snapshot::take().bytes, before.bytes);
      EXPECT_EQ(kvOblconCheckMessageService(), 0) << "the link stays";
    });
    // The peers have to go before the next round starts new ones with another fault. The framework
    // calls TearDown once more at the end, so it must bear being run twice.
    TearDown();
  }
}

// Faults that end the link: each request fails, the message service turns negative.
TEST_F(OnlineTest, ADroppedLinkAnOversizeFrameAndAnUnknownKind) {
  for (const char* fault : {"platform:load-handles:drop", "platform:load-handles:oversize",
                            "platform:load-handles:unknown"}) {
    SCOPED_TRACE(fault);
    startPeers({fault});
    run([&] {
      ASSERT_EQ(bringOnLine(), 28);
      Snapshot before = Snapshot::take();
      int s = kvOrbilaneLoadHandleNameList();
      int waiting = kvOrbilaneLoadMyStatus();  // asked after the faulty one: never answered
      EXPECT_EQ(OnlineTest::wait([&] { return kvOrbilaneLoadHandleNameListCheck(s); }), KV_OBL_ERR_LINK_LOST);
      // Asked once, with no wait: the lost link has already ended this request along with the
      // first.
      EXPECT_EQ(kvOrbilaneLoadMyStatusCheck(waiting), KV_OBL_ERR_LINK_LOST) << "every waiting request ends";
      EXPECT_EQ(Snapshot::take().bytes, before.bytes);
      EXPECT_EQ(kvOblconCheckMessageService(), KV_OBL_ERR_LINK_LOST);
      EXPECT_EQ(kvOblconGetMessageServiceStat(), KV_OBL_ERR_LINK_LOST);
      // A new request is turned away at the start with a different code from the one that ended
      // the waiting requests.
      EXPECT_EQ(kvOrbilaneLoadHandleNameList(), KV_OBL_ERR_NOT_ONLINE);
    });
    TearDown();
  }
}

TEST_F(OnlineTest, SilenceEndsAfterThirtySecondsOfVirtualTime) {
  startPeers({"platform:load-status:silent"});
  run([&] {
    ASSERT_EQ(bringOnLine(), 28);
    // Taken after the sign-in, so its fields do not count towards the thirty seconds.
    const u64 start = ee::millisecondTick();
    int s = kvOrbilaneLoadMyStatus();
    EXPECT_EQ(OnlineTest::wait([&] { return kvOrbilaneLoadMyStatusCheck(s); }), KV_OBL_ERR_TIMEOUT);
    // The check is polled once a field, so the end is noticed slightly late; 50 ms allows for
    // that.
    EXPECT_NEAR(static_cast<double>(ee::millisecondTick() - start), 30000, 50);
    EXPECT_EQ(kvOblconCheckMessageService(), 0);
  });
  TearDown();
  startPeers({"platform:signin:silent"});
  // At 60 fields a second, thirty seconds is 1,800 polls, which fits the 2,000 that bringOnLine
  // allows. A lower limit there would end the loop before the timeout code appears.
  run([&] { EXPECT_EQ(bringOnLine(), KV_OBL_ERR_TIMEOUT); });
}

}  // namespace
