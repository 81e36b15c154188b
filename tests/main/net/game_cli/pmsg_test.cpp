// The platform message service without a platform server: the operation engine over step
// tables of the test's own, the shaping of outgoing messages, the boxes on a file manager over
// a temporary console root (paths, the TzVmDIR walk, stores, removal, scans and limits), and
// the controller's pool, ids, counters, pause and termination. Each case puts the controller,
// the platform library's lists, the zone hooks and the file manager back as it found them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "main/files/file_manager.h"
#include "main/net/game_cli/gc_pmsg.h"
#include "main/net/game_cli/gc_zone.h"
#include "main/platform/online/online.h"
#include "main/platform/sys/kv_platform.h"
#include "tests/main/files/file_manager_fixture.h"

namespace {

// One log shared by hooks, steps and callbacks. They are plain functions that cannot capture a
// test's variables, and a single list also shows the order in which they were called.
std::vector<std::string>& events() {
  static std::vector<std::string> v;
  return v;
}

// A step that answers from a script, one answer per call after START.
std::vector<TzOblMsg_STATUS>& script() {
  static std::vector<TzOblMsg_STATUS> v;
  return v;
}
// START does not touch the script, so the first entry answers the first CONT. An empty script
// means waiting on and on, which is how a case holds the engine inside a step. CHECK answers BUSY,
// so an operation in this step is not abortable.
TzOblMsg_STATUS scripted(TzMsg_MsgOperation* op, TzOblMsg_MsgOpSTEP step) {
  if (step == TZPMSG_OP_START) return TZOBLMSG_ST_CONTINUE;
  if (step == TZPMSG_OP_ABORT) {
    events().push_back("step abort");
    return TZOBLMSG_ST_ABORT;
  }
  if (step == TZPMSG_OP_CHECK) return TZOBLMSG_ST_BUSY;
  if (script().empty()) return TZOBLMSG_ST_CONTINUE;
  TzOblMsg_STATUS st = script().front();
  script().erase(script().begin());
  // Gives the failure a platform code, since the engine's handling of that code is part of what is
  // tested.
  if (st == TZOBLMSG_ST_NETERR) op->errorCode = -5316;
  return st;
}
// A step table ends with a null entry. The no-op in front means one DoStep is needed to reach the
// scripted step and a second to take its first answer.
const TzOblMsg_StepFunc kScripted[] = {pmsg::_PMsg_NoOperation, scripted, nullptr};

// With op set, the callback tries to start a new operation on the record that is reporting. The
// default is SUCCESS, so a BUSY found later must come from such an attempt.
struct SendProbe {
  TzMsg_MsgOperation* op = nullptr;
  TzOblMsg_STATUS restart = TZOBLMSG_ST_SUCCESS;
};
// Logs the status as a number: 0 is SUCCESS, 1 TERMINATE, 5 NETERR and 6 ABORT. For a failure the
// result points to an int code and not to text; it is copied out with memcpy because a byte
// pointer promises no alignment.
int sendCB(void* data, unsigned short, TzOblMsg_STATUS st, unsigned char* result) {
  std::string e = "cb " + std::to_string(st);
  if (st != TZOBLMSG_ST_SUCCESS && st != TZOBLMSG_ST_TERMINATE && result) {
    int code;
    std::memcpy(&code, result, sizeof code);
    e += " code " + std::to_string(code);
  }
  events().push_back(e);
  if (auto* p = static_cast<SendProbe*>(data); p && p->op) {
    // Runs on each callback, so the probe ends up with the answer given during the last one,
    // TERMINATE.
    p->restart = p->op->InitGetOblErrorMessageOperation(nullptr, 9, 0, nullptr, nullptr);
  }
  return 1;
}

class PMsgTest : public fmtest::Fixture {
 protected:
  void SetUp() override {
    // The base comes first because the number set written below goes under its root_.
    Fixture::SetUp();
    savedHooks_ = gcZoneGetHooks();
    GcZoneHooks h = savedHooks_;
    h.VmErrDispose = [](int code) { events().push_back("dispose " + std::to_string(code)); };
    h.VmErrReport = [](int code) { events().push_back("report " + std::to_string(code)); };
    h.LogPrint = [](const char*) {};
    gcZoneSetHooks(h);
    events().clear();
    script().clear();
    // withService starts the file manager in number mode on /data, and this gives it a set to open
    // there.
    putNumberSet(root_ + "/host0/data", {datapack::numberTableEntry(0, 0)}, {1});
  }
  void TearDown() override {
    gcZoneSetHooks(savedHooks_);
    events().clear();
    script().clear();
    Fixture::TearDown();
  }
  // Runs body with a file manager, the platform root of the development host and a fresh
  // platform library; ends the service and puts everything back.
  void withService(const std::function<void(VmFileManager&)>& body) {
    run([&](eetest::Scenario&) {
      char savedRoot[512] = {};
      kvOrbilaneGetRootDirName(savedRoot, sizeof savedRoot);
      // With this root, the box paths the library hands out begin with the prefix that
      // TzMsgFilePathConv strips, so they land as ps2/... under the temporary root.
      kvOrbilaneSetRootDirName("host0:/image/obl/install/ps2");
      kvOblOnlineReset();
      g_vmFileManager = fmtest::startManager(VM_FILESYSMODE_NUMBER, VM_DISKMODE_HOST, "/data");
      ASSERT_NE(g_vmFileManager, nullptr);
      // The id counter lives in the static controller and outlasts a service, so a case that moves
      // it would change the ids seen by the next one.
      const u16 savedId = TzPMsg_Ctrl::gOblMessageCtrl.curOpID;
      body(*g_vmFileManager);
      // With 1 the service ends in one call, where 0 may have to be repeated while a step waits.
      // It has to end before the file manager is deleted, because its steps work on files through
      // that manager.
      gcOblMessageTerm(1);
      TzPMsg_Ctrl::gOblMessageCtrl.curOpID = savedId;
      pmsg::reapAreas(true);
      delete g_vmFileManager;
      g_vmFileManager = nullptr;
      kvOblOnlineReset();
      kvOrbilaneSetRootDirName(savedRoot);
    });
  }
  // The host directory of box `type`, made.
  std::string box(int type) {
    // The result is used as a plain prefix, as in box(7) + "TzVmDIR", which relies on the
    // library's directory name ending in a slash.
    char dir[512] = {};
    kvOrbilaneGetDirectoryName(type, dir, sizeof dir);
    std::string p = root_ + "/host0/data/image/tzvm/" + TzMsgFilePathConv(dir);
    std::filesystem::create_directories(p);
    return p;
  }
  // Stores a message in box 7 (or another) as the receive would, with its TzVmDIR record.
  std::string store(int type, const kvOblMessageHeader& h, const std::string& body, bool listed = true) {
    char path[512] = {};
    using NameFn = int (*)(const kvOblMessageHeader*, char*);
    // Box numbers and name functions go together: 5 is waiting to be sent, 6 sent, 7 unread and 8
    // read. The name is derived from the header, so an equal header leads to the same file again.
    NameFn fn = type == 5   ? kvOrbilaneGetMessageFileNameBeforeSend
                : type == 6 ? kvOrbilaneGetMessageFileNameAfterSend
                : type == 7 ? kvOrbilaneGetMessageFileNameBeforeRead
                            : kvOrbilaneGetMessageFileNameAfterRead;
    EXPECT_GT(fn(&h, path), 0);
    std::string dir = box(type);
    std::string host = root_ + "/host0/data/image/tzvm/" + TzMsgFilePathConv(path);
    put(host, body);
    // The record holds the library's own path, prefix included, and not the host path the file was
    // written to.
    if (listed) appendRecord(dir, path);
    return host;
  }
  void appendRecord(const std::string& dir, const std::string& record) {
    // Records are 512 bytes, padded with zeros. A path of 512 or more is cut and fills the record
    // without a terminator. Opening for append also creates TzVmDIR when the box has none.
    std::string r(512, '\0');
    std::memcpy(r.data(), record.data(), record.size() < 512 ? record.size() : 512);
    std::ofstream(dir + "TzVmDIR", std::ios::binary | std::ios::app) << r;
  }
  static kvOblMessageHeader header(u32 date, u32 seq, int type = 0, u64 sender = 0x5000, int hn = 1) {
    kvOblMessageHeader h{};
    h.SenderOblId = sender;
    h.ReceiverOblId = 0x1000;
    std::strcpy(h.SenderName, "Sample02");
    // The date goes in the upper half and the sequence number in the lower: header(1, 1) gets id
    // 0x100000001. The cast comes before the shift because shifting a 32-bit value by 32 is
    // undefined.
    h.MessageId = static_cast<u64>(date) << 32 | seq;
    h.Length = 7;
    h.SenderHandleNumber = static_cast<u8>(hn);
    h.Type = static_cast<u16>(type);
    h.bValid = 1;
    return h;
  }
  // Steps the operation until it is free, a frame apart.
  static void finish(TzMsg_MsgOperation& op, int frames = 4000) {
    // An opID of 0 marks a free record, so the loop stops once the operation has reported and been
    // cleared. The frame limit turns a hang into a failed check.
    for (int i = 0; i < frames && op.opID; ++i) {
      op.DoStep(0);
      sceGsSyncV(0);
    }
    EXPECT_EQ(op.opID, 0) << "still running";
  }
  GcZoneHooks savedHooks_;
};

// ---- engine -------------------------------------------------------------------------------------

TEST_F(PMsgTest, TheDriverReportsOnceThenTerminatesAndKeepsTheRecordBusyMeanwhile) {
  withService([&](VmFileManager&) {
    TzMsg_MsgOperation op;
    SendProbe probe{&op};
    // There is no controller here to hand out ids, so the case sets one itself; any value but 0
    // makes the record count as in use.
    op.opID = 5;
    op.sendCB = sendCB;
    op.cbData = &probe;
    ASSERT_EQ(op.launch(kScripted), TZOBLMSG_ST_SUCCESS);
    // The refused start must leave the running operation alone, callback included: the report
    // below still arrives through the probe.
    EXPECT_EQ(op.InitGetOblErrorMessageOperation(nullptr, 6, 0, sendCB, nullptr), TZOBLMSG_ST_BUSY);
    script() = {TZOBLMSG_ST_NEXTSTEP};
    op.DoStep(0);  // the no-op step ends, the scripted one starts
    op.DoStep(0);  // table done: the report
    EXPECT_EQ(events(), (std::vector<std::string>{"cb 0", "cb 1"}));
    // The callback hears TERMINATE while the record is still taken. Were a restart accepted at
    // that point, the clearing that follows would wipe the new operation.
    EXPECT_EQ(probe.restart, TZOBLMSG_ST_BUSY) << "a start from the callback waits for Clear";
    EXPECT_EQ(op.opID, 0);

    // A failure with a platform code: disposed before the callback hears it.
    events().clear();
    // From here on the callback only logs and no longer tries to restart.
    probe.op = nullptr;
    op.opID = 7;
    op.sendCB = sendCB;
    op.cbData = &probe;
    op.launch(kScripted);
    script() = {TZOBLMSG_ST_NETERR};
    op.DoStep(0);
    op.DoStep(0);
    EXPECT_EQ(events(), (std::vector<std::string>{"dispose -5316", "cb 5 code -5316", "cb 1"}));

    // Aborting while the step keeps waiting: 0 each time, nobody is called.
    events().clear();
    op.opID = 8;
    op.sendCB = sendCB;
    op.cbData = &probe;
    op.launch(kScripted);
    op.DoStep(0);
    // DoStep(1) winds the operation down without forcing the step. The step still gets CONT, as no
    // "step abort" is logged, and the answer is 0 until it ends by itself.
    EXPECT_EQ(op.DoStep(1), 0);
    EXPECT_EQ(op.DoStep(1), 0);
    script() = {TZOBLMSG_ST_NEXTSTEP};
    EXPECT_EQ(op.DoStep(1), 1);
    EXPECT_EQ(events(), std::vector<std::string>{}) << "detached callbacks";
    EXPECT_EQ(op.opID, 0);

    EXPECT_EQ(op.launch(nullptr), TZOBLMSG_ST_SYSERR);
  });
}

TEST_F(PMsgTest, AbortStepReportsTheStepsAnswerAndTheCodeToTheRecordOnly) {
  withService([&](VmFileManager&) {
    TzMsg_MsgOperation op;
    op.opID = 3;
    op.sendCB = sendCB;
    op.launch(kScripted);
    // Moves past the no-op, so that the scripted step is the one asked by IsAbortable and told to
    // abort.
    op.DoStep(0);
    EXPECT_FALSE(op.IsAbortable()) << "the scripted step refuses";
    op.errorCode = -7;
    op.AbortStep();
    // The step hears of the abort first, then the code goes to the report hook, where a failing
    // step's code goes to the dispose hook. The callback gets ABORT with the code and then the
    // closing TERMINATE.
    EXPECT_EQ(events(), (std::vector<std::string>{"step abort", "report -7", "cb 6 code -7", "cb 1"}));
    EXPECT_TRUE(op.IsAbortable()) << "a free record";
  });
}

TEST_F(PMsgTest, ShapingKeepsLimitsAndNeverSplitsATwoByteCharacter) {
  struct Case {
    const char* what;
    std::string got, want;
  };
  // With limit 17 and sixteen T's one byte is left, too little for the pair, so it is dropped
  // whole and a space fills the place. With fifteen T's the pair ends exactly at 17 and stays. The
  // two-byte character is 0x82 0xA0, and half of it would garble the text.
  std::string title16(16, 'T');
  std::string pair = "\x82\xA0";
  // A body is cut at 300 bytes and not padded. A pair starting at offset 299 would need byte 300
  // as well, so the result ends at 299.
  std::string b400(400, 'b');
  // The size given for a summary includes the terminator: size 3 leaves room for "ab". With size 4
  // the pair does not fit into the one byte left, and a space takes its place. A run of tabs and
  // spaces shrinks to one space. The cases share this buffer, which works because each result is
  // copied into its row at once.
  char sum[32];
  std::vector<Case> cases = {
      {"title 3 under limit 16", TzPMsg_Ctrl::GetMessageTitle("abc", 16), "abc" + std::string(13, ' ')},
      {"pair at 16-17 under limit 17", TzPMsg_Ctrl::GetMessageTitle((title16 + pair).c_str(), 17), title16 + " "},
      {"pair fits at 15-16 of 17", TzPMsg_Ctrl::GetMessageTitle((std::string(15, 'T') + pair).c_str(), 17),
       std::string(15, 'T') + pair},
      {"no limit: 60 bytes to 50", TzPMsg_Ctrl::GetMessageTitle(std::string(60, 'x').c_str(), 50), std::string(50, 'x')},
      {"null title", TzPMsg_Ctrl::GetMessageTitle(nullptr, 50), ""},
      {"body 400 to 300", TzPMsg_Ctrl::GetMessageBody(b400.c_str()), std::string(300, 'b')},
      {"body pair at 299", TzPMsg_Ctrl::GetMessageBody((std::string(299, 'b') + pair).c_str()), std::string(299, 'b')},
      {"summary 32", GetMessageSummary(sum, 32, "ab\t\t  cd"), "ab cd"},
      {"summary 3", GetMessageSummary(sum, 3, "ab\t\t  cd"), "ab"},
      {"summary pair cut", GetMessageSummary(sum, 4, ("ab" + pair).c_str()), "ab "},
      {"summary empty", GetMessageSummary(sum, 32, nullptr), ""},
  };
  for (const Case& c : cases) EXPECT_EQ(c.got, c.want) << c.what;
}

TEST_F(PMsgTest, AnAreaIsSizedFromItsPartsWithAnAlignedHeader) {
  withService([&](VmFileManager&) {
    TzMsg_MsgOperation op;
    ASSERT_NE(op.allocateMessageArea(nullptr, nullptr, nullptr, 0, 50), nullptr);
    // That is 90 bytes. The header takes 72 and the body of an empty message 2, a separator and a
    // terminator; the rest is more than the 7 bytes that moving the header to an 8-byte boundary
    // can cost.
    EXPECT_EQ(op.msgAreaSize, 80u + 1 + 1 + 8);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(op.pMsgHead) % 8, 0u);
    EXPECT_EQ(op.pMsgBody, reinterpret_cast<u8*>(op.pMsgHead) + 72);
    EXPECT_EQ(op.msgBodySize, 2);
    EXPECT_EQ(op.pMsgBody[0], 0x07);
    EXPECT_EQ(op.pMsgBody[1], 0x00);

    const u8 img[5] = {1, 2, 3, 4, 5};
    ASSERT_NE(op.allocateMessageArea("Hello", "body", img, 5, 16), nullptr);
    EXPECT_EQ(op.imgType, 1);
    // 16 + 1 + 4 + 1 + 5 = 27. The data follows the text's terminator, so the body's size cannot
    // be found from the text and has to be carried along.
    EXPECT_EQ(op.msgBodySize, 16 + 1 + 4 + 1 + 5) << "the padded title, the article, the data";

    // A received header that announces an impossible body gets no area.
    kvOblMessageHeader h = header(1, 1);
    // The length comes from outside and decides how much is allocated, so it is checked at both
    // ends. The maximum itself is still accepted.
    for (s32 bad : {-1, kPMsgBodyMax + 1}) {
      h.Length = bad;
      EXPECT_FALSE(op.allocateReceiveArea(h)) << bad;
    }
    h.Length = kPMsgBodyMax;
    EXPECT_TRUE(op.allocateReceiveArea(h));
    op.freeMessageAreas();
  });
}

namespace {
// Holds copies of the strings, because the callback's pointers lead into the operation's own
// storage. A status of -1 means no report came.
struct ReadProbe {
  std::string sender, receiver, title, body;
  int status = -1;
};
int readCB(void* data, unsigned short, TzOblMsg_STATUS st, unsigned short, TzOblMsg_MsgStruct* m) {
  auto* p = static_cast<ReadProbe*>(data);
  // TERMINATE follows the real report and would overwrite its status if it were stored.
  if (st == TZOBLMSG_ST_TERMINATE) return 1;
  p->status = st;
  if (st == TZOBLMSG_ST_SUCCESS && m) {
    p->sender = m->srcHandleName;
    p->receiver = m->dstHandleName;
    p->title = m->msgTitle ? m->msgTitle : "";
    p->body = m->msgBody ? m->msgBody : "";
  }
  return 1;
}
}  // namespace

TEST_F(PMsgTest, AReadReportNamesTheFriendOverTheBlackListAndNoInvalidReceiver) {
  withService([&](VmFileManager&) {
    // The same id and handle number go on both lists under different names. The report has to pick
    // "Pal", and neither "Blacky" nor the header's own "Sample02".
    ASSERT_GE(kvOrbilaneAddBlackList(0, 0, 0x5000, 1, reinterpret_cast<const signed char*>("Blacky")), 0);
    ASSERT_GE(kvOrbilaneAddFriendList(3, 0, 0x5000, 1, reinterpret_cast<const signed char*>("Pal")), 0);
    struct Case {
      const char* body;
      int length;
      int status;
    };
    // The first body is 2 + 1 + 5 + 1 = 9 bytes, terminator included. The second has no 0x07, so
    // it cannot be split into title and article and the report turns into SYSERR, although each
    // step succeeded.
    for (const Case& c : {Case{"Hi\x07there\0", 9, TZOBLMSG_ST_SUCCESS}, Case{"no separator", 12, TZOBLMSG_ST_SYSERR}}) {
      TzMsg_MsgOperation op;
      ReadProbe probe;
      kvOblMessageHeader h = header(1, 1);
      h.Length = c.length;
      h.ReceiverHandleNumber = 9;  // no such own handle
      ASSERT_TRUE(op.allocateReceiveArea(h));
      std::memcpy(op.pMsgBody, c.body, static_cast<std::size_t>(c.length));
      op.opID = 1;
      op.readCB = readCB;
      op.cbData = &probe;
      // A table of one no-op: the first DoStep reaches its end and makes the report, with nothing
      // received.
      static const TzOblMsg_StepFunc done[] = {pmsg::_PMsg_NoOperation, nullptr};
      op.launch(done);
      op.DoStep(0);
      EXPECT_EQ(probe.status, c.status) << c.body;
      if (c.status == TZOBLMSG_ST_SUCCESS) {
        EXPECT_EQ(probe.sender, "Pal");
        EXPECT_EQ(probe.receiver, "");
        EXPECT_EQ(probe.title, "Hi");
        EXPECT_EQ(probe.body, "there");
      }
    }
  });
}

// ---- boxes --------------------------------------------------------------------------------------

TEST_F(PMsgTest, PathsLoseOnlyTheDevelopmentHostsPrefix) {
  struct Case {
    const char* in;
    const char* out;
  };
  // The whole prefix has to match. A run of slashes and backslashes counts as one separator, a
  // path that stops short at "inst" is left alone, and so is the same directory on another device.
  for (const Case& c : {Case{"host0:/image/obl/install/ps2/a", "ps2/a"},
                        Case{"host0:\\image\\obl\\install//\\\\ps2/a", "ps2/a"},
                        Case{"host0:/image/obl/inst", "host0:/image/obl/inst"},
                        Case{"pfs0:/image/obl/install/ps2/a", "pfs0:/image/obl/install/ps2/a"}})
    EXPECT_STREQ(TzMsgFilePathConv(c.in), c.out) << c.in;
}

TEST_F(PMsgTest, TheDirectoryWalkTakesWholeRecordsOfExistingFiles) {
  withService([&](VmFileManager&) {
    TzMsg_MsgOperation op;
    op.opID = 1;
    // Runs one walk over a box. GETFILENAME hands out one name, which is copied before the next
    // call can replace it; CONTINUE means the read is still going. Another status breaks the loop
    // and fails the check for NEXTSTEP.
    auto walk = [&](int type) {
      std::vector<std::string> got;
      std::memset(op.dirName, 0, sizeof op.dirName);
      kvOrbilaneGetDirectoryName(type, op.dirName, sizeof op.dirName);
      signed char* name = nullptr;
      TzOblMsg_STATUS st = op.getDirEntry(TZPMSG_OP_START, &name);
      for (int i = 0; i < 200 && st != TZOBLMSG_ST_NEXTSTEP; ++i) {
        if (st == TZOBLMSG_ST_GETFILENAME) got.emplace_back(reinterpret_cast<char*>(name));
        if (st != TZOBLMSG_ST_CONTINUE && st != TZOBLMSG_ST_GETFILENAME) break;
        sceGsSyncV(0);
        st = op.getDirEntry(TZPMSG_OP_CONT, &name);
      }
      EXPECT_EQ(st, TZOBLMSG_ST_NEXTSTEP);
      return got;
    };
    EXPECT_TRUE(walk(8).empty()) << "no TzVmDIR: an empty box";

    // The literal is split on purpose: "\x07a" would be read as the single character 0x7A, as a is
    // a hex digit.
    std::string a = store(7, header(1, 1), "Hi\x07" "a");
    store(7, header(2, 2), "Hi\x07" "b");
    std::string dir = box(7);
    // A record without a terminator, one of a missing file, and a short tail.
    std::ofstream(dir + "TzVmDIR", std::ios::binary | std::ios::app) << std::string(512, 'z');
    appendRecord(dir, "host0:/image/obl/install/ps2/gone");
    // 276 bytes are less than a record, so the walk has to stop there. The file now holds four
    // whole records and this tail, 4 x 512 + 276 = 2324 bytes, and two of the records name a file
    // that exists.
    std::ofstream(dir + "TzVmDIR", std::ios::binary | std::ios::app) << std::string(276, '\0');
    std::vector<std::string> got = walk(7);
    ASSERT_EQ(got.size(), 2u);
    // The walk gives bare file names, 96 characters long here, so they are compared with the tail
    // of the host path. The first name belongs to the message stored first.
    EXPECT_EQ(a.substr(a.size() - 96), got[0]);
  });
}

TEST_F(PMsgTest, StoringAReceivedMessageAppendsOneRecordAndOtherBoxesNone) {
  withService([&](VmFileManager&) {
    box(7);  // the read box does not exist yet: the store makes it
    TzMsg_MsgOperation op;
    kvOblMessageHeader h = header(3, 3);
    // 128 letters, the separator and the terminator make the 130 bytes the header announces.
    h.Length = 130;
    ASSERT_TRUE(op.allocateReceiveArea(h));
    std::memset(op.pMsgBody, 'T', 128);
    op.pMsgBody[128] = 0x07;
    op.pMsgBody[129] = 0;
    op.opID = 1;
    // The first step stores into the unread box and the second into the read box, both from the
    // same area, so one run shows which of them keeps a directory file.
    static const TzOblMsg_StepFunc store7[] = {pmsg::_PMsg_SaveRecvMessageFile, pmsg::_PMsg_SaveReadMessageFile,
                                               nullptr};
    op.launch(store7);
    finish(op);
    EXPECT_EQ(std::filesystem::file_size(box(7) + "TzVmDIR"), 512u);
    EXPECT_FALSE(std::filesystem::exists(box(8) + "TzVmDIR"));
    char path[512] = {};
    kvOrbilaneGetMessageFileNameAfterRead(&h, path);
    // The file is as long as the body, so the header is not written into it; what a scan learns of
    // a message has to come from the file name.
    EXPECT_EQ(std::filesystem::file_size(root_ + "/host0/data/image/tzvm/" + TzMsgFilePathConv(path)), 130u);
  });
}

TEST_F(PMsgTest, RemovalDeletesTheFileAndWalksSkipItsRecord) {
  withService([&](VmFileManager&) {
    std::string host = store(7, header(1, 1), "Hi\x07" "a");
    TzMsg_MsgOperation op;
    op.opID = 1;
    // Equal to the header the message was stored with, so the library derives the same path from
    // it.
    const kvOblMessageHeader h = header(1, 1);
    kvOrbilaneGetMessageFileNameBeforeRead(&h, op.fileName);
    EXPECT_EQ(op.fileRemove(TZPMSG_OP_START), TZOBLMSG_ST_CONTINUE);
    TzOblMsg_STATUS st = TZOBLMSG_ST_CONTINUE;
    for (int i = 0; i < 100 && st == TZOBLMSG_ST_CONTINUE; ++i) {
      sceGsSyncV(0);
      st = op.fileRemove(TZPMSG_OP_CONT);
    }
    EXPECT_EQ(st, TZOBLMSG_ST_NEXTSTEP);
    EXPECT_FALSE(std::filesystem::exists(host));
    // The directory file need not be rewritten on removal, because a walk passes over records
    // whose file is gone.
    EXPECT_EQ(std::filesystem::file_size(box(7) + "TzVmDIR"), 512u) << "the record stays";
  });
}

// ---- scans and limits ---------------------------------------------------------------------------

namespace {
// calls is at least 1 by the time it is compared, so a stopAt of 0 never matches and the scan runs
// to its end.
struct ScanProbe {
  int calls = 0, stopAt = 0;
};
int scanCB(void* data, unsigned short, TzOblMsg_STATUS st, unsigned short, TzOblMsg_MsgStruct*) {
  auto* p = static_cast<ScanProbe*>(data);
  if (st != TZOBLMSG_ST_SUCCESS) return 1;
  // Returning 0 asks the scan to stop. With stopAt 3 the first two calls give 1 and the third
  // gives 0.
  return ++p->calls != p->stopAt;
}
}  // namespace

TEST_F(PMsgTest, ScansCountEveryDecodableEntryAndReplaceCountersOnlyWhenComplete) {
  withService([&](VmFileManager&) {
    // Six messages: number 2 is of type 30, a system message, and numbers 4 and 5 come from the
    // second sender. The record added below is no message name and must not be counted.
    for (u32 i = 0; i < 6; ++i) store(7, header(10 + i, i, i == 2 ? 30 : 0, i < 4 ? 0x5000 : 0x6000), "x\x07y");
    appendRecord(box(7), "host0:/image/obl/install/ps2/not-a-message-name");
    TzPMsg_Ctrl c;
    struct Case {
      const char* what;
      bool callback;
      int stopAt;
      u64 sender;
      int calls, scanned, unread, system;
    };
    // The sender filter limits the callbacks, not the counting: two calls, six scanned. The system
    // message counts as unread too, so 6 and 1 overlap. A stopped scan has seen just three
    // entries, and the counters keep their old values.
    for (const Case& k : {Case{"no callback counts all", false, 0, 0, 0, 6, 6, 1},
                          Case{"stopped at the third", true, 3, 0, 3, 3, 77, 9},
                          Case{"filtered, all counted", true, 0, 0x6000, 2, 6, 6, 1}}) {
      // Values this box cannot produce, so an untouched counter is told apart from one that was
      // counted anew.
      c.unreadMsgCount = 77;
      c.systemMsgCount = 9;
      ScanProbe probe{0, k.stopAt};
      TzMsg_MsgOperation op;
      ASSERT_EQ(op.InitMessageScanOperation(&c, 1, k.sender, -1, k.callback ? scanCB : nullptr, &probe),
                TZOBLMSG_ST_SUCCESS);
      finish(op);
      EXPECT_EQ(probe.calls, k.calls) << k.what;
      EXPECT_EQ(op.scanCount, k.scanned) << k.what;
      EXPECT_EQ(c.unreadMsgCount, k.unread) << k.what;
      EXPECT_EQ(c.systemMsgCount, k.system) << k.what;
    }
  });
}

TEST_F(PMsgTest, ALimitCheckRetiresTheOldestUnlockedMessagesAtMostFour) {
  // 200 messages are allowed. 203 is three too many, and with the two oldest locked the next three
  // go, ages 2, 3 and 4. 230 is thirty too many, but one check retires four at most.
  struct Case {
    int messages;
    std::vector<int> locked;  // indexes, oldest first
    int retired;
  };
  for (const Case& k : {Case{203, {0, 1}, 3}, Case{230, {}, 4}, Case{200, {}, 0}}) {
    withService([&](VmFileManager&) {
      std::vector<std::string> files;
      // Dates run from the newest to the oldest in walk order.
      for (int i = 0; i < k.messages; ++i) {
        // The date falls as i grows, so the file stored last is the oldest and its age is messages
        // - 1 - i. A check that simply retired the first entries of the walk would remove the
        // newest.
        kvOblMessageHeader h = header(static_cast<u32>(100000 - i), static_cast<u32>(i));
        if (std::find(k.locked.begin(), k.locked.end(), k.messages - 1 - i) != k.locked.end()) h.bNavigatorLock = 1;
        files.push_back(store(8, h, "x\x07y"));
      }
      TzPMsg_Ctrl c;
      c.readMsgCount = static_cast<u16>(k.messages);
      TzMsg_MsgOperation op;
      ASSERT_EQ(op.InitCheckMessageLimitOperation(&c, 1, 0), TZOBLMSG_ST_SUCCESS);
      finish(op, 20000);
      EXPECT_EQ(c.readMsgCount, k.messages - k.retired) << k.messages;
      int gone = 0;
      for (int i = 0; i < k.messages; ++i) {
        bool missing = !std::filesystem::exists(files[static_cast<std::size_t>(i)]);
        gone += missing;
        const int age = k.messages - 1 - i;  // 0 = oldest
        if (std::find(k.locked.begin(), k.locked.end(), age) != k.locked.end()) {
          EXPECT_FALSE(missing) << "locked, age " << age;
        }
      }
      EXPECT_EQ(gone, k.retired);
      // Goes from the oldest upwards, passing over locked ages, until as many as were retired have
      // been found missing. For 203 messages it checks indexes 200, 199 and 198.
      for (int age = 0, want = k.retired; want > 0; ++age) {
        if (std::find(k.locked.begin(), k.locked.end(), age) != k.locked.end()) continue;
        EXPECT_FALSE(std::filesystem::exists(files[static_cast<std::size_t>(k.messages - 1 - age)])) << age;
        --want;
      }
    });
  }
}

TEST_F(PMsgTest, EqualDatesKeepTheOrderOfTheWalk) {
  withService([&](VmFileManager&) {
    TzMsg_MsgOperation op;
    op.opID = 1;
    for (u32 seq : {1u, 2u, 3u}) store(6, header(50, seq), "x\x07y");
    // Stored last but with the earliest date, so it has to move to the front, while the three of
    // date 50 keep their order behind it.
    store(6, header(40, 9), "x\x07y");
    kvOrbilaneGetDirectoryName(6, op.dirName, sizeof op.dirName);
    TzOblMsg_STATUS st = op.checkMessageLimit(TZPMSG_OP_START);
    for (int i = 0; i < 100 && st == TZOBLMSG_ST_CONTINUE; ++i) {
      sceGsSyncV(0);
      st = op.checkMessageLimit(TZPMSG_OP_CONT);
    }
    ASSERT_EQ(op.msgLimTblNum, 4);
    std::vector<u32> seqs;
    // The cast keeps the lower half of the id, which is the sequence number.
    for (int i = 0; i < 4; ++i) seqs.push_back(static_cast<u32>(op.msgLimTbl[i].MessageId));
    EXPECT_EQ(seqs, (std::vector<u32>{9, 1, 2, 3}));
  });
}

// ---- controller ---------------------------------------------------------------------------------

TEST_F(PMsgTest, NoticesTakeOnePoolRecordEachUpToThirtyAndDuplicatesNone) {
  withService([&](VmFileManager&) {
    gcOblMessageInit();
    TzPMsg_Ctrl* c = TzPMsg_Ctrl::pOblMessageCtrl;
    ASSERT_NE(c, nullptr);
    kvOblMessageHeader h = header(1, 1);
    // The same header twice stands for a notice that is repeated while its message is still being
    // received; it must not take a second record.
    TzPMsg_Ctrl::_OblMsgRecvHandler(0, &h);
    TzPMsg_Ctrl::_OblMsgRecvHandler(0, &h);
    EXPECT_EQ(c->recvOperationCount, 1) << "the same header is being received";
    // Thirty more headers on top of the one already running make 31, one above the pool's size.
    for (u32 i = 2; i <= 31; ++i) {
      kvOblMessageHeader n = header(1, i);
      c->StartRecvProc(&n);
    }
    EXPECT_EQ(c->recvOperationCount, 30);
    int busy = 0;
    // Counts the records in use by walking the list, which shows that each of the thirty holds an
    // operation of its own and that none is idle.
    for (TzMsg_MsgOperation* p = c->recvOperationList; p; p = p->pNext) busy += p->opID != 0;
    EXPECT_EQ(busy, 30) << "the 31st is dropped";
    // A header whose length no body can have is not received.
    gcOblMessageTerm(1);
    gcOblMessageInit();
    c = TzPMsg_Ctrl::pOblMessageCtrl;
    kvOblMessageHeader bad = header(1, 99);
    bad.Length = -4;
    c->StartRecvProc(&bad);
    bad.Length = kPMsgBodyMax + 1;
    c->StartRecvProc(&bad);
    EXPECT_EQ(c->recvOperationCount, 0);
    // With 1 as its first argument the handler takes no header; it counts a mail and starts no
    // receive.
    TzPMsg_Ctrl::_OblMsgRecvHandler(1, nullptr);
    EXPECT_EQ(gcPMsgNumberOfReceivedMail(), 1);
  });
}

TEST_F(PMsgTest, IdsSkipZeroAndABusyRefusalStillTakesOne) {
  withService([&](VmFileManager&) {
    gcOblMessageInit();
    TzPMsg_Ctrl* c = TzPMsg_Ctrl::pOblMessageCtrl;
    // The next id is 65535, the last one 16 bits can hold. The one after wraps to 0, which would
    // mark the record as free, so it goes on to 1.
    c->curOpID = 65534;
    EXPECT_EQ(gcPMsgGetErrorMessage(0, sendCB, nullptr), TZOBLMSG_ST_SUCCESS);
    EXPECT_EQ(c->msgOperation->opID, 65535);
    EXPECT_EQ(gcPMsgGetErrorMessage(0, sendCB, nullptr), TZOBLMSG_ST_BUSY);
    EXPECT_EQ(c->curOpID, 1) << "0 skipped, and the refused start used one";
    EXPECT_EQ(c->msgOperation->opID, 65535);
  });
}

TEST_F(PMsgTest, TheErrorTextIsEmptyOnTheSecondFrameAndCountersAreCapped) {
  withService([&](VmFileManager&) {
    // Before the service is started, a request is answered with INACTIVE and a counter reads 0,
    // without a controller being needed.
    EXPECT_EQ(gcPMsgGetErrorMessage(-5316, sendCB, nullptr), TZOBLMSG_ST_INACTIVE);
    EXPECT_EQ(gcPMsgNumberOfUnreadMessage(), 0);
    gcOblMessageInit();
    TzPMsg_Ctrl* c = TzPMsg_Ctrl::pOblMessageCtrl;
    // Static because the callback is passed as a plain function pointer, so the lambda can capture
    // nothing.
    static std::string text;
    text = "unset";
    auto cb = [](void*, unsigned short, TzOblMsg_STATUS st, unsigned char* t) -> int {
      if (st == TZOBLMSG_ST_SUCCESS) text = t ? reinterpret_cast<char*>(t) : "(null)";
      events().push_back("cb " + std::to_string(st));
      return 1;
    };
    ASSERT_EQ(gcPMsgGetErrorMessage(-5316, cb, nullptr), TZOBLMSG_ST_SUCCESS);
    EXPECT_EQ(events(), std::vector<std::string>{}) << "the start's frame";
    gcOblMessageProc();  // even while paused
    EXPECT_EQ(events(), (std::vector<std::string>{"cb 0", "cb 1"}));
    EXPECT_EQ(text, "");
    c->unreadMsgCount = 250;
    // The cap applies to the value handed out; the counter itself was set to 250.
    EXPECT_EQ(gcPMsgNumberOfUnreadMessage(), 200);
    c->recvMsgCount = 4;
    gcPMsgResetReceivedMessageCounter();
    EXPECT_EQ(gcPMsgNumberOfReceivedMessage(), 0);
  });
}

TEST_F(PMsgTest, TermWaitsForAStepBoundaryAndPauseClearsAQueuedSend) {
  withService([&](VmFileManager&) {
    gcOblMessageInit();
    TzPMsg_Ctrl* c = TzPMsg_Ctrl::pOblMessageCtrl;
    c->runProcProcess = 1;  // running
    TzMsg_MsgOperation* send = c->sendOperation;
    // The send is filled in by hand with what a normal start would set, but with the scripted
    // table, so the case decides when the step ends.
    send->opID = c->nextOpID();
    send->pController = c;
    send->sendCB = sendCB;
    send->launch(kScripted);
    c->DoProc();  // made active, the no-op step ends
    EXPECT_EQ(c->activeOperation, send);
    EXPECT_EQ(gcOblMessageTerm(0), 0);
    EXPECT_EQ(gcOblMessageTerm(0), 0);
    // Lets the waiting step finish. Until then each call of the term function answers 0 and leaves
    // the controller in place, so a caller has to repeat it until it gets 1.
    script() = {TZOBLMSG_ST_NEXTSTEP};
    EXPECT_EQ(gcOblMessageTerm(0), 1);
    EXPECT_EQ(TzPMsg_Ctrl::pOblMessageCtrl, nullptr);
    EXPECT_EQ(events(), std::vector<std::string>{}) << "a winding-down send calls nobody";

    gcOblMessageInit();
    c = TzPMsg_Ctrl::pOblMessageCtrl;
    send = c->sendOperation;
    send->opID = c->nextOpID();
    send->pController = c;
    send->sendCB = sendCB;
    send->launch(kScripted);
    // No DoProc has run since the launch, so this send is queued and not active. It is cleared at
    // once, and its callback hears that it is over, unlike the send that was wound down above.
    EXPECT_EQ(gcOblMessagePause(), 1);
    EXPECT_EQ(events(), (std::vector<std::string>{"cb 1"})) << "only TERMINATE";
    EXPECT_EQ(send->opID, 0);
  });
}

TEST_F(PMsgTest, WithoutTheNetworkProcStepsAndRestartTerminates) {
  withService([&](VmFileManager&) {
    gcOblMessageInit();
    EXPECT_EQ(gcOblMessageProc(), 1);
    EXPECT_NE(TzPMsg_Ctrl::pOblMessageCtrl, nullptr);
    // With no network to go back to, the restart ends the service, and from then on the per-frame
    // call answers 0 and not 1.
    EXPECT_EQ(gcOblMessageRestart(), 1);
    EXPECT_EQ(TzPMsg_Ctrl::pOblMessageCtrl, nullptr);
    EXPECT_EQ(gcOblMessageProc(), 0);
  });
}

}  // namespace
