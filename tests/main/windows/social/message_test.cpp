// The platform message windows over the window manager with test layouts, a message client
// whose request records start without a platform (each case inspects what was asked and then
// answers through the windows' callbacks), the knock pictures on a file manager over a
// temporary console root, and pages 7, 9 and 10 whose texts name their numbers: the friend
// check and its answers, the compose line's sends, the knock's gap and picture, the listing
// order and capacity, the read lines and answer windows.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "main/files/file_manager.h"
#include "main/net/game_cli/gc_pmsg.h"
#include "main/net/game_cli/gc_zone.h"
#include "main/net/sys_ps2/nt_sys.h"
#include "main/net/sys_ps2/nt_time.h"
#include "main/text/msg_zur.h"
#include "main/text/strings.h"
#include "main/text/vm_text_field.h"
#include "main/ui/menu_mng.h"
#include "main/windows/social/message.h"
#include "main/windows/social/message_list.h"
#include "tests/main/files/file_manager_fixture.h"
#include "tests/main/text/chat_log.h"
#include "tests/main/ui/menu_fixture.h"
#include "tools/datapack/file_tables.h"
#include "tools/datapack/string_page.h"

namespace message_test {
namespace {

// The friend check is expected to carry this number in the upper 16 bits of the target's lid and
// the player's id in the lower 16, so world 0 with id 11 gives 11.
constexpr u32 kWorld = 0;  // the lobby hooks' default world

// The name is copied without its terminator. The zeroed record supplies that, so a name has to be
// shorter than the field.
TzWCaReplyInfo player(const char* name, u16 id, u32 global) {
  TzWCaReplyInfo r{};
  std::memcpy(r.name, name, std::strlen(name));
  r.id = id;
  r.globalID = global;
  return r;
}

// One listed or read message as the client hands it over.
struct Msg {
  // The sequence number and the time together make the message id, and the time is what the list
  // sorts by.
  u32 seq, time;
  const char* from;
  const char* title = "Hello";
  const char* body = "How are you?";
  bool noReply = false;
  u64 sender = 0x2001;
  kvOblMessageHeader head{};
  TzOblMsg_MsgStruct s{};
  // The returned struct points into this object and at the caller's strings, so the Msg has to
  // stay alive and in place until the callback has returned. The fields are written again at each
  // call, which lets a case change body or noReply first.
  TzOblMsg_MsgStruct* get() {
    head.SenderOblId = sender;
    // The time fills the upper 32 bits and the sequence number the lower: time 100 with seq 1
    // gives 0x6400000001. The cast comes before the shift because a 32-bit value cannot be shifted
    // by 32.
    head.MessageId = static_cast<u64>(time) << 32 | seq;
    head.bDoNotReply = noReply ? 1 : 0;
    std::strncpy(head.SenderName, from, 15);
    s.msgId.Info.Seq = seq;
    s.msgId.Info.Date = time;
    s.srcHandleName = const_cast<char*>(from);
    s.dstHandleName = const_cast<char*>("Mine");
    s.msgTitle = const_cast<char*>(title);
    s.msgBody = const_cast<char*>(body);
    s.pHead = &head;
    return &s;
  }
};

// The windows, the client's records, the zone record, the message store and the pages, on the
// console's heaps; every global is put back.
class World {
 public:
  // The initializer list saves each global before the body overwrites it. window_ and fixture_ are
  // optionals, still empty at that point, so no window is built until the globals, the zone and
  // the pages are ready.
  World()
      : savedMessage_(g_pRoWndMessage), savedList_(g_pRoWndMessageList), savedReply1_(g_pRoWndMessageReply1),
        savedReply2_(g_pRoWndMessageReply2), savedBusy_(g_busy), savedNt_(g_pNtSys), savedOblcon_(NtSys.m_oblcon),
        savedCtrl_(TzPMsg_Ctrl::pOblMessageCtrl), savedTime_(TimeSys), savedStore_(g_pMsgZurData) {
    g_pRoWndMessage = nullptr;
    g_pRoWndMessageList = nullptr;
    g_pRoWndMessageReply1 = nullptr;
    g_pRoWndMessageReply2 = nullptr;
    g_busy = 0;
    g_pNtSys = &NtSys;
    NtSys.m_oblcon = 1;
    // The client's send operation is this one record, so a case reads what a window asked for
    // directly from op_.
    ctrl_.sendOperation = &op_;
    TzPMsg_Ctrl::pOblMessageCtrl = &ctrl_;
    // A fixed clock: the knock case counts its gaps from 1000.
    TimeSys.TimeSec = 1000;
    gcZoneSendQueOpen(30);
    // Four bytes take the terminator along. This name is the sender in the knock text, where {str
    // 0} becomes "Kit".
    std::memcpy(pGlobalNowZone->sName, "Kit", 4);
    g_pMsgZurData = DuNewMsgZurData();
    load(7, "95: T95\n117: T117\n118: T118\n119: T119\n121: T121\n160: T160\n");
    load(9, "17: T17\n18: T18\n19: T19\n20: T20\n21: T21\n22: T22\n24: T24\n25: T25\n26: T26\n28: T28\n31: T31\n34: T34\n");
    // Text 45 takes the status of a failed send as its number, so status 5 reads "T45 5".
    load(10, "33: knock from {str 0}\n45 args=1: T45 {num $1}\n");
    // Building the message window also makes the list and the answer windows, which is why the
    // four pointers are cleared first and the menu rows that refer to them are set up afterwards.
    window_.emplace();
    g_pRoWndMessage = &*window_;
    fixture_.emplace(std::vector<uitest::MenuRow>{
        {kMessageLineId, DuPrimitiveOf(&g_pRoWndMessage), 0x2, 0x1, 2, 0x0, 1, std::nullopt, true},
        {kMessageListId, DuPrimitiveOf(&g_pRoWndMessageList), 0x30000, 0x1, 1, 0x1C, 15, std::nullopt, true},
        {kMessageReply1Id, DuPrimitiveOf(&g_pRoWndMessageReply1), 0x200000, 0x1, 1, 0x81, 5, std::nullopt, true},
        {kMessageReply2Id, DuPrimitiveOf(&g_pRoWndMessageReply2), 0x200000, 0x1, 1, 0x81, 8, std::nullopt, true}});
  }
  // Teardown runs against the order of the setup. The menus go before the windows they show, the
  // request record is cleared while its window still exists, and the global pointers are put back
  // last because deleting the windows may still touch them.
  ~World() {
    fixture_.reset();
    op_.Clear();
    window_.reset();  // deletes the list and the answer windows it made
    g_pMsgZurData = savedStore_;
    for (int p : {7, 9, 10}) StringPageDestroy(p);
    gcZoneSendQueClose();
    TimeSys = savedTime_;
    TzPMsg_Ctrl::pOblMessageCtrl = savedCtrl_;
    NtSys.m_oblcon = savedOblcon_;
    g_pNtSys = savedNt_;
    g_busy = savedBusy_;
    g_pRoWndMessage = savedMessage_;
    g_pRoWndMessageList = savedList_;
    g_pRoWndMessageReply1 = savedReply1_;
    g_pRoWndMessageReply2 = savedReply2_;
  }
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  // A void function because the ASSERT macros return from the function they stand in and cannot be
  // used in a constructor. A page that fails to load is reported, but the caller carries on.
  static void load(int page, const std::string& texts) {
    std::vector<u8> b;
    std::string error;
    ASSERT_TRUE(datapack::buildStringPage(".version 2\n.date 1\n" + texts, &b, &error)) << error;
    ASSERT_EQ(StringPageLoadImage(page, b.data(), static_cast<u32>(b.size())), 1);
  }
  void frame(int n = 1) {
    for (int i = 0; i < n; ++i) fixture_->frame();
  }
  // Takes the lines written since the last call, so calling it and dropping the result empties the
  // log before a step whose output matters.
  std::vector<std::string> messages() {
    std::vector<std::string> out;
    for (const uitest::ChatMessage& m : log_.takeNew()) out.push_back(m.text);
    return out;
  }
  bool open(const char* id) { return g_DuMenuMng.IsDrawWindow(id) != 0; }
  // A request the client took, then let go of (as if it had run).
  bool started() const { return op_.opID != 0; }
  // Afterwards started() is false until a window asks again. The cases copy the callback and its
  // user pointer out of the record before they call this.
  void release() { op_.Clear(); }
  // Types into the open compose line and decides it.
  void decide(const char* text) {
    // The frame lets a line that was just opened create its edit field, and the frame after the
    // key lets the closing take effect. The assertion leaves this function only, so the caller
    // still runs its own checks.
    frame();
    ASSERT_NE(window_->m_edit, nullptr);
    window_->m_edit->setString(text);
    window_->OnKeyDown(17, 0);
    frame();
  }

  std::optional<RoWndMessage> window_;
  TzPMsg_Ctrl ctrl_;
  TzMsg_MsgOperation op_;

 private:
  RoWndMessage* savedMessage_;
  RoWndMessageList* savedList_;
  RoWndMessageReply1* savedReply1_;
  RoWndMessageReply2* savedReply2_;
  u8 savedBusy_;
  NT_SYS* savedNt_;
  s32 savedOblcon_;
  TzPMsg_Ctrl* savedCtrl_;
  NT_TIME_SYS savedTime_;
  CDuMsgZurData* savedStore_;
  uitest::ChatLog log_;
  std::optional<uitest::MenuFixture> fixture_;
};

// Each case runs its body through inWorld, which supplies the console heaps, a file manager with
// the pictures and a fresh World.
class MessageTest : public fmtest::Fixture {
 protected:
  // The knock pictures of race 1 face 1 (5543) and race 2 face 3 (5553); 5547 has a table
  // entry and no file.
  void inWorld(const std::function<void(World&)>& body) {
    // Entry n is folder n / 128, file n % 128, so 5543 is folder 43, file 39. The table runs to
    // 5559, past the highest picture used. The numbers fit 5543 plus 8 for each further race plus
    // the face less one: race 2 face 3 is 5543 + 8 + 2 = 5553.
    std::vector<std::uint16_t> entries;
    for (int n = 0; n < 5560; ++n) entries.push_back(datapack::numberTableEntry(n / 128, n % 128));
    putBytes(root_ + "/host0/data/FTABLE.DAT", datapack::fileTable(entries));
    put(root_ + "/host0/data" + datapack::numberPath(entries[5543], 1), "PICTURE-1-1");
    put(root_ + "/host0/data" + datapack::numberPath(entries[5553], 1), "PICTURE-2-3-LONGER");
    // A failed ASSERT inside the lambda leaves just the lambda. The flag then stays false and the
    // check at the end reports that the body did not run through.
    bool done = false;
    run([&](eetest::Scenario&) {
      VmFileManager* const saved = g_vmFileManager;
      g_vmFileManager = fmtest::startManager(VM_FILESYSMODE_NUMBER, VM_DISKMODE_HOST, "/data");
      ASSERT_NE(g_vmFileManager, nullptr);
      {
        // The inner scope destroys the windows before the file manager they read pictures through
        // is shut down.
        World w;
        body(w);
      }
      g_vmFileManager->fileSystemUninit();
      delete g_vmFileManager;
      g_vmFileManager = saved;
      done = true;
    });
    EXPECT_TRUE(done);
  }
};

// ---- the friend check and the compose line ---------------------------------------------------

TEST_F(MessageTest, TheFriendCheckOpensTheLineItsAnswerCalls) {
  // The flag tells the purpose of the check: 0 to write a message, 1 to ask for friendship. A mode
  // of -1 marks a row whose line stays closed, where the mode is not compared.
  struct Case {
    const char* what;
    char flag;
    TzOblMsg_STATUS status;
    bool lineOpen;
    s16 mode;
    std::vector<std::string> said;
  };
  // The same answer means different things by flag: success lets a message be written, but refuses
  // a friend request because the player is a friend already. "Not a friend" is the answer a
  // request needs.
  const std::vector<Case> cases = {
      {"a friend from the search: a message", 0, TZOBLMSG_ST_SUCCESS, true, RoWndMessage::kFriend, {}},
      {"befriend on a friend: error 160", 1, TZOBLMSG_ST_SUCCESS, false, -1, {"T160"}},
      {"not a friend: the request", 1, TZOBLMSG_ST_NOTFRIEND, true, RoWndMessage::kRequest, {}},
      {"a failure: the preparing line", 0, TZOBLMSG_ST_NETERR, false, -1,
       {"\x91\x97\x90M\x8f\x80\x94\xf5\x82\xaa\x82\xc5\x82\xab\x82\xdc\x82\xb9\x82\xf1\x82\xc5\x82\xb5\x82\xbd\x81"
        "B(5)"}},
  };
  inWorld([&](World& w) {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      w.messages();
      const TzWCaReplyInfo target = player("Rin", 11, 81);
      // Cleared so that a mode left by the previous case cannot pass for this one's.
      w.window_->m_mode = -1;
      w.window_->Send(&target, c.flag);
      ASSERT_TRUE(w.started());
      EXPECT_EQ(w.op_.dstMsgHandle.idInfo.tzvmID.gid, 81u);
      EXPECT_EQ(w.op_.dstMsgHandle.idInfo.tzvmID.lid, kWorld << 16 | 11);
      EXPECT_EQ(g_busy, 1);
      // The first check is still unanswered and g_busy is 1, so the second call gives error 121.
      w.window_->Send(&target, c.flag);
      EXPECT_EQ(w.messages(), std::vector<std::string>{"T121"}) << "one request at a time";
      // Both are taken out before the record is cleared, so the answer arrives with the record
      // free, as after a finished request.
      TzOblMsg_SendCallBack cb = w.op_.sendCB;
      void* user = w.op_.cbData;
      w.release();
      cb(user, 0, c.status, nullptr);
      w.frame();
      EXPECT_EQ(g_busy, 0);
      EXPECT_EQ(w.open(kMessageLineId), c.lineOpen);
      if (c.lineOpen) {
        EXPECT_EQ(w.window_->m_mode, c.mode);
      }
      EXPECT_EQ(w.messages(), c.said);
      if (c.mode == RoWndMessage::kRequest) {
        ASSERT_NE(w.window_->m_edit, nullptr);
        EXPECT_STREQ(w.window_->m_edit->getString(0), "Rin") << "the request's field holds the name";
      }
      // Key 6 closes the line. It is sent for the rows that opened none as well, so each case
      // starts from a closed line.
      w.window_->OnKeyDown(6, 0);
      w.frame();
      EXPECT_FALSE(w.open(kMessageLineId));
    }
  });
}

TEST_F(MessageTest, ADecidedTextIsSentByModeAndAnEmptyOneNotAtAll) {
  inWorld([&](World& w) {
    // Filled by hand because SendNormal and SendFriend are called here without the friend check,
    // which is what receives a target.
    w.window_->m_info = player("Rin", 11, 81);
    // Empty: nothing sent, the line closed.
    w.window_->SendNormal();
    w.decide("");
    EXPECT_FALSE(w.started());
    EXPECT_FALSE(w.open(kMessageLineId));
    EXPECT_EQ(g_busy, 0);
    // A friend request is cut at its BEL byte.
    w.window_->SendFriend();
    // The field's text becomes the handle name of the request, and what follows the BEL is
    // dropped: "Rin", BEL, "tail" is sent as "Rin".
    w.decide("Rin\x07tail");
    ASSERT_TRUE(w.started());
    EXPECT_STREQ(w.op_.dstMsgHandle.handleName, "Rin");
    // The kinds asked for here match those the list receives: 0 a message, 1 a friend request, 3 a
    // knock.
    EXPECT_EQ(w.op_.msgType, 1);
    EXPECT_EQ(g_busy, 1);
    EXPECT_FALSE(w.open(kMessageLineId));
    // Its answer: the page-9 message of the request, and the line is free again.
    TzOblMsg_SendCallBack cb = w.op_.sendCB;
    void* user = w.op_.cbData;
    w.release();
    cb(user, 0, TZOBLMSG_ST_SUCCESS, nullptr);
    // The closing TERMINATE answer writes no line of its own, so one message is expected from the
    // two calls.
    cb(user, 0, TZOBLMSG_ST_TERMINATE, nullptr);
    EXPECT_EQ(w.messages(), std::vector<std::string>{"T20"});
    // A message to a platform user; a failed send reports its status.
    w.window_->Send(0x3003, 2);
    // This overload takes a platform id and a handle number and opens the line at once, without a
    // friend check before it.
    w.decide("Hi there");
    ASSERT_TRUE(w.started());
    EXPECT_EQ(w.op_.dstMsgHandle.idInfo.oblID, 0x3003u);
    EXPECT_EQ(w.op_.dstMsgHandle.handleNameNumber, 2);
    EXPECT_EQ(w.op_.msgType, 0);
    cb = w.op_.sendCB;
    user = w.op_.cbData;
    w.release();
    cb(user, 0, TZOBLMSG_ST_NETERR, nullptr);
    EXPECT_EQ(w.messages(), std::vector<std::string>{"T45 5"});
    // Not in a zone: nothing goes out.
    GC_ZONE* const zone = pGlobalNowZone;
    // The zone is missing just while the text is decided. It is put back before the check, and so
    // before World's destructor closes the send queue.
    pGlobalNowZone = nullptr;
    w.window_->Send(0x3003, 2);
    w.decide("Hi again");
    pGlobalNowZone = zone;
    EXPECT_FALSE(w.started());
  });
}

TEST_F(MessageTest, KnocksKeepThirtySecondsApartAndTheirPicture) {
  inWorld([&](World& w) {
    const TzWCaReplyInfo target = player("Rin", 11, 81);
    w.window_->Knock(&target, 1, 1);
    ASSERT_TRUE(w.started());
    EXPECT_EQ(w.op_.msgType, 3);
    EXPECT_EQ(w.op_.imgType, 1) << "with the picture";
    EXPECT_EQ(w.window_->m_face, 5543);
    // The size is the file's own length, 11 bytes for "PICTURE-1-1". The data carries no
    // terminator, so the comparison passes the length itself.
    EXPECT_EQ(w.window_->m_pngsize, 11);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(w.window_->m_png), 11), "PICTURE-1-1");
    // A BEL separates title and body within the one message text.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(w.op_.pMsgBody)), "Kit\x07knock from Kit")
        << "the sender text as the title, the knock text as the body";
    EXPECT_EQ(w.window_->m_time, 1000u);
    TzOblMsg_SendCallBack cb = w.op_.sendCB;
    void* user = w.op_.cbData;
    w.release();
    cb(user, 0, TZOBLMSG_ST_SUCCESS, nullptr);
    EXPECT_EQ(w.messages(), std::vector<std::string>{"T19"});
    // 29 seconds later: dropped without a word.
    TimeSys.TimeSec = 1029;
    // 1029 - 1000 = 29, one short of the gap. The dropped knock must not move m_time either:
    // counted from 1029, the next one at 1030 would be refused as well.
    w.window_->Knock(&target, 2, 3);
    EXPECT_FALSE(w.started());
    EXPECT_TRUE(w.messages().empty());
    EXPECT_EQ(w.window_->m_face, 5543) << "the held picture unchanged";
    // 30 seconds: another face, a larger picture.
    TimeSys.TimeSec = 1030;
    // 1030 - 1000 = 30, so a gap of exactly 30 seconds is enough. The picture grows from 11 to 18
    // bytes, which the held buffer has to follow.
    w.window_->Knock(&target, 2, 3);
    ASSERT_TRUE(w.started());
    EXPECT_EQ(w.window_->m_face, 5553);
    EXPECT_EQ(w.window_->m_pngsize, 18);
    w.release();
    // This knock gets no answer through its callback, so the busy mark is cleared by hand or the
    // next knock would find it set.
    g_busy = 0;
    // A picture that cannot be read: the knock still goes out, without one.
    TimeSys.TimeSec = 1100;
    // Race 1 face 5 is picture 5547. The picture held from the last knock is dropped, not sent in
    // its place, and m_face goes back to -1 so that it does not name a picture that is not there.
    w.window_->Knock(&target, 1, 5);
    ASSERT_TRUE(w.started());
    EXPECT_EQ(w.op_.imgType, 0);
    EXPECT_EQ(w.window_->m_face, -1);
    EXPECT_EQ(w.window_->m_png, nullptr);
    EXPECT_EQ(w.window_->m_pngsize, 0);
  });
}

// ---- the list --------------------------------------------------------------------------------

TEST_F(MessageTest, MessagesAreListedOldestFirstBelowTheIconRow) {
  inWorld([&](World& w) {
    RoWndMessageList& list = *g_pRoWndMessageList;
    g_busy = 1;
    EXPECT_EQ(list.Open(0, 0), 0) << "busy: nothing opens";
    EXPECT_FALSE(w.started());
    g_busy = 0;
    EXPECT_EQ(list.Open(0, 0), 1);
    ASSERT_TRUE(w.started()) << "a listing of all messages";
    EXPECT_EQ(g_busy, 1);
    w.frame();
    ASSERT_TRUE(w.open(kMessageListId));
    EXPECT_EQ(list.m_max, 8) << "no unread message: the icon row and 7";
    // The listing answers through a static callback that gets the list as its user pointer, so the
    // case can call it directly.
    EXPECT_EQ(w.op_.direntCB, &RoWndMessageList::RoListCallBack);
    TzOblMsg_ReadCallBack cb = RoWndMessageList::RoListCallBack;
    w.release();
    // Nine arrive in any order (the ninth and tenth find no room); one kind of each tag.
    std::vector<Msg> in = {{1, 500, "Eve"}, {2, 100, "Ann"}, {3, 300, "Cid"}, {4, 700, "Gus"}, {5, 200, "Bea"},
                           {6, 600, "Fay"}, {7, 400, "Dan"}, {8, 50, "Zed"}, {9, 800, "Hal"}};
    // Each type belongs to the sender at the same place in the table above: Ann's 1 becomes [FWT],
    // Bea's 3 [KNK], Cid's 9 [FOK], Gus's 10 [FNO] and Fay's 30 [SYS]. Dan's 77 is no known kind
    // and becomes [OTR].
    const unsigned short types[] = {0, 1, 9, 10, 3, 30, 77, 0, 0};
    // Room goes by arrival, not by age. The first seven fill the rows, and Zed is left out
    // although time 50 is the oldest of all.
    for (std::size_t i = 0; i < in.size(); ++i) cb(&list, types[i], TZOBLMSG_ST_SUCCESS, 0, in[i].get());
    // The end of the listing carries no message and adds no row: m_idx stays at the icon row plus
    // seven, 8.
    cb(&list, 0, TZOBLMSG_ST_TERMINATE, 0, nullptr);
    ASSERT_EQ(list.m_idx, 8);
    EXPECT_EQ(list.m_user[0].type, nullptr) << "the icon row first";
    EXPECT_EQ(list.m_item[0].m_type[0], 17);
    std::vector<std::string> from, tags;
    for (int i = 1; i < list.m_idx; ++i) {
      from.push_back(list.m_user[i].from);
      tags.push_back(list.m_user[i].type);
      // The text shown must move with its record when the rows are sorted. Otherwise a row would
      // show one sender and open another's message.
      EXPECT_STREQ(reinterpret_cast<const char*>(list.m_item[i].m_data[1]), list.m_user[i].from) << "row " << i;
    }
    EXPECT_EQ(from, (std::vector<std::string>{"Ann", "Bea", "Cid", "Dan", "Eve", "Fay", "Gus"}));
    EXPECT_EQ(tags, (std::vector<std::string>{"[FWT]", "[KNK]", "[FOK]", "[OTR]", "[NRM]", "[SYS]", "[FNO]"}));
    list.Close();
    // Closing also gives up the rows, so m_item must not be used until the list is opened again.
    EXPECT_EQ(list.m_item, nullptr);
    EXPECT_FALSE(w.open(kMessageListId));
  });
}

TEST_F(MessageTest, APendingReloadWaitsForTheBusyRequest) {
  inWorld([&](World& w) {
    RoWndMessageList& list = *g_pRoWndMessageList;
    list.Open(0x2001, 1);
    ASSERT_TRUE(w.started());
    EXPECT_EQ(w.op_.srcMsgHandle.idInfo.oblID, 0x2001u) << "one handle name's messages";
    EXPECT_EQ(w.op_.srcMsgHandle.handleNameNumber, 1);
    EXPECT_EQ(g_busy, 1);
    w.frame();
    EXPECT_EQ(g_busy, 1);
    // The running request's id is kept, since a second listing would show as a changed id in the
    // same record.
    const u16 first = w.op_.opID;
    list.m_reload = 1;
    w.frame(3);
    EXPECT_EQ(list.m_reload, 1) << "busy: kept for the next frame";
    EXPECT_EQ(w.op_.opID, first) << "no second listing while the first runs";
    // The first listing ends here without an answer, so the busy mark is cleared by hand. The next
    // frame then finds the kept reload and starts it.
    w.release();
    g_busy = 0;
    w.frame();
    EXPECT_EQ(list.m_reload, 0);
    EXPECT_TRUE(w.started());
    EXPECT_EQ(w.op_.srcMsgHandle.idInfo.oblID, 0x2001u) << "the same handle again";
    list.Close();
  });
}

// ---- reading and the answer windows ----------------------------------------------------------

TEST_F(MessageTest, ReadingWritesItsLinesAndOpensTheAnswerOfItsKind) {
  // A null window stands for a kind that opens neither answer window. The variant is the m_type
  // the opened window must have, which differs by kind even within the same window.
  struct Case {
    const char* what;
    unsigned short type;
    bool noReply;
    const char* body;
    const char* window;
    int variant;
    std::vector<std::string> lines;
  };
  // Declared ahead of the table because its row keeps the pointer from c_str(), which is valid
  // while this string lives.
  const std::string longBody(301, 'x');
  const std::vector<Case> cases = {
      {"ordinary", 0, false, "How\x01 are you?", kMessageReply1Id, 0,
       {"From: Rin", "Title: Hello", "Message: How are you?"}},
      {"a knock", 3, false, "knock", kMessageReply1Id, 4, {"From: Rin", "Title: Hello", "Message: knock"}},
      {"a system message", 30, false, "notice", kMessageReply1Id, 6, {"From: Rin", "Title: Hello", "Message: notice"}},
      {"a friend request: its fixed title only", 1, false, "body", kMessageReply2Id, 1, {"From: Rin", "Title: "}},
      {"replies forbidden", 0, true, "plain", kMessageReply1Id, 5, {"From: Rin", "Title: Hello", "Message: plain"}},
      {"a body of 301 bytes is left out", 0, false, longBody.c_str(), kMessageReply1Id, 0,
       {"From: Rin", "Title: Hello"}},
      {"an unknown kind: error 95", 77, false, "odd", nullptr, -1, {"T95"}},
  };
  inWorld([&](World& w) {
    RoWndMessageList& list = *g_pRoWndMessageList;
    // The reading callback works on an open list. Its own listing is let go unanswered so that the
    // record and the busy mark are free for the cases.
    list.Open(0, 0);
    w.frame();
    w.release();
    g_busy = 0;
    for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      w.messages();
      Msg m{1, 100, "Rin"};
      m.body = c.body;
      m.noReply = c.noReply;
      RoWndMessageList::RoRecvCallBack(&list, c.type, TZOBLMSG_ST_SUCCESS, 0, m.get());
      w.frame();
      std::vector<std::string> said = w.messages();
      if (c.type == 1) {
        // The platform's own title follows the label.
        ASSERT_EQ(said.size(), 2u);
        // rfind from position 0 tests that the line begins with the label. The rest is cut off so
        // that the line can be compared with the table.
        EXPECT_EQ(said[1].rfind("Title: ", 0), 0u);
        said[1] = "Title: ";
      }
      EXPECT_EQ(said, c.lines);
      for (const char* id : {kMessageReply1Id, kMessageReply2Id}) {
        // Both windows are checked for each kind, so an answer that opens the wrong one, or both,
        // fails.
        EXPECT_EQ(w.open(id), c.window && std::strcmp(id, c.window) == 0) << id;
        if (c.window && std::strcmp(id, c.window) == 0) {
          RoWndMessageReply* r = std::strcmp(id, kMessageReply1Id) == 0
                                     ? static_cast<RoWndMessageReply*>(g_pRoWndMessageReply1)
                                     : static_cast<RoWndMessageReply*>(g_pRoWndMessageReply2);
          EXPECT_EQ(r->m_type, c.variant);
          EXPECT_EQ(r->m_mid.Info.Seq, 1u);
          // Closed before the next case, which expects just its own window to be open.
          g_DuMenuMng.DestroyDrawMenu(id);
          w.frame();
        }
      }
    }
    list.Close();
  });
}

TEST_F(MessageTest, AReplyGoesOutFromTheAnswerWindowUnlessForbidden) {
  inWorld([&](World& w) {
    RoWndMessageList& list = *g_pRoWndMessageList;
    list.Open(0, 0);
    w.frame();
    w.release();
    g_busy = 0;
    // Replies forbidden: reply and ignore disabled.
    Msg locked{4, 100, "Rin"};
    locked.noReply = true;
    RoWndMessageList::RoRecvCallBack(&list, 0, TZOBLMSG_ST_SUCCESS, 0, locked.get());
    w.frame();
    ASSERT_TRUE(w.open(kMessageReply1Id));
    // The menu data is looked up while the window is open, as the button states belong to the
    // opened menu.
    CDuMenuCtrlData* mcd = g_pRoWndMessageReply1->m_pParentMCD;
    ASSERT_NE(mcd, nullptr);
    EXPECT_EQ(mcd->GetButtonStatus(1), DU_MENUCTRL_DISABLE);
    EXPECT_EQ(mcd->GetButtonStatus(3), DU_MENUCTRL_DISABLE);
    EXPECT_NE(mcd->GetButtonStatus(5), DU_MENUCTRL_DISABLE);
    g_DuMenuMng.DestroyDrawMenu(kMessageReply1Id);
    w.frame();
    // An ordinary one: reply opens the line for the sender, the decided text is the reply.
    Msg m{5, 200, "Rin"};
    RoWndMessageList::RoRecvCallBack(&list, 0, TZOBLMSG_ST_SUCCESS, 0, m.get());
    w.frame();
    // Button 1, the one disabled above, is the reply. It closes the answer window and opens the
    // compose line in reply mode.
    g_pRoWndMessageReply1->OnKeyDown(5, 1);
    w.frame();
    EXPECT_FALSE(w.open(kMessageReply1Id));
    ASSERT_TRUE(w.open(kMessageLineId));
    EXPECT_EQ(w.window_->m_mode, RoWndMessage::kReply);
    w.decide("Fine");
    ASSERT_TRUE(w.started());
    // The reply names the message it answers by sequence number 5, and its target is the sender id
    // from the message header.
    EXPECT_EQ(w.op_.targetMsgId.Info.Seq, 5u);
    EXPECT_EQ(w.op_.targetOblId, 0x2001u);
    TzOblMsg_SendCallBack cb = w.op_.sendCB;
    void* user = w.op_.cbData;
    w.release();
    // The same callback is answered twice, first with a failure and then with success, to see both
    // lines from one request.
    cb(user, 0, TZOBLMSG_ST_NETERR, nullptr);
    // The lines written while reading the two messages are still in the log, so just the last one
    // is compared. The number at its end is the status, 5.
    EXPECT_EQ(w.messages().back(),
              "\x95\xd4\x90M\x82\xc9\x8e\xb8\x94s\x82\xb5\x82\xdc\x82\xb5\x82\xbd\x81"
              "B(5)");
    cb(user, 0, TZOBLMSG_ST_SUCCESS, nullptr);
    EXPECT_EQ(w.messages(), std::vector<std::string>{"T18"});
    // The list is closed before another frame runs, so the mark is seen here before the reload
    // could start.
    EXPECT_EQ(list.m_reload, 1) << "a successful answer lists again";
    list.Close();
  });
}

}  // namespace
}  // namespace message_test
