// The mail library's set-up, settings, counters, private memory, descriptor and time-out on a
// stepped console.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

#include "console/ee/ee.h"
#include "main/platform/inet/inet.h"
#include "main/platform/mail/mail.h"
#include "main/platform/mail/mail_internal.h"
#include "main/platform/mail/mime/mime.h"
#include "main/platform/sys/kv_platform.h"
#include "tests/console/ee/ee_fixture.h"
#include "tests/console/ee/log_capture.h"
#include "tests/support/reset.h"

namespace mailtest {

// Tests the mail library's local state without any server, by calling its functions inside a
// stepped console and then reading globals such as Mail, Lock and gMailerConfig. The fixture
// resets the platform, MIME and mail modules before and after a test, because that state is global
// and would carry over. onConsole runs a body in a fresh scenario, while tests that need threads
// or results after the run create their own. Code that allocates from the MIME pool first needs
// kvSetBottomAddressforMalloc to give it a region, which the test releases at the end.
struct MailTest : ::testing::Test {
  int language = 0;
  void SetUp() override {
    tzvmtest::resetAll({"main/platform/sys", "main/platform/mail/mime", "main/platform/mail"});
    // Remembered here because tests switch the language, and TearDown has to put it back for the
    // tests that follow.
    language = kvLanguageGetCurrentCode();
  }
  void TearDown() override {
    kvLanguageSetCurrentCode(language);
    // Setting the mail allocator leaves the big-number code's pointers at the MIME pool, so they
    // are set to null here and do not carry over into another test.
    kvMPISetAllocator(nullptr, nullptr, nullptr);
    kvinet::reset();
    tzvmtest::resetAll({"main/platform/sys", "main/platform/mail/mime", "main/platform/mail"});
  }
  static void onConsole(const std::function<void()>& body) {
    eetest::Scenario s;
    s.run(body);
  }
};

TEST_F(MailTest, SetUpOnceThenTheMimeLibraryOnEveryCall) {
  onConsole([] {
    eetest::LogCapture log;
    kvLanguageSetCurrentCode(0);
    EXPECT_EQ(kvInitMail(), 0);
    EXPECT_EQ(_initmailflag, 1);
    // On the EE, adding 0x20000000 to a main memory address gives the same memory past the data
    // cache, so the pointer differs from the block's address by that bit alone.
    EXPECT_EQ(__kvMailInternalUseMemory, kvMailBlockAddress | 0x20000000u) << "the uncached view";
    EXPECT_EQ(kvMailInternalUseBuffer, kvMailBufferAddress | 0x20000000u);
    EXPECT_EQ(Lock[0].initialised, 1);
    EXPECT_EQ(Lock[1].initialised, 1);
    // Language 0 selects the Japanese table and with it the ISO-2022-JP default; language 2
    // further down selects the one with ISO-8859-1.
    EXPECT_EQ(charsets, charsets_JPN);
    EXPECT_STREQ(gMailerConfig.defaultContentType, "text/plain; charset=\"ISO-2022-JP\"");
    // A later call sets the MIME library up again for the language of the moment.
    kvLanguageSetCurrentCode(2);
    EXPECT_EQ(kvInitMail(), 0);
    EXPECT_EQ(charsets, charsets_USA);
    EXPECT_STREQ(gMailerConfig.defaultContentType, "text/plain; charset=\"ISO-8859-1\"");
    EXPECT_EQ(gMailerConfig.charsetCount, 7);
    // Both calls leave a step in the log, so the second one does run, although the library was
    // already set up.
    EXPECT_EQ(log.steps(), (std::vector<std::string>{"kvInitMail", "kvInitMail"}));
    EXPECT_EQ(kvMailLibVersion(), 20);
  });
}

TEST_F(MailTest, ShutDownThenSetUpAgainAnswersAsSpecifiedAndTheCountersStillWork) {
  onConsole([] {
    ASSERT_EQ(kvInitMail(), 0);
    ASSERT_EQ(kvMailSetUserPass("tim", "tanstaaftanstaaf"), 0);
    ASSERT_EQ(kvUnInitMail(), 0);
    EXPECT_EQ(_initmailflag, 0);
    EXPECT_EQ(Mail.password[0], 0) << "the secret is wiped at shut-down";
    EXPECT_EQ(Lock[0].initialised, 0);
    // The connection layer was never ended: the second set-up reports it and stays as it is.
    EXPECT_EQ(kvInitMail(), KV_MAIL_ERR_SET_UP);
    EXPECT_EQ(_initmailflag, 0);
    // The platform's notices keep the counters whatever the library's state; the ended locks
    // are set up again on their first use instead of stopping the program.
    ASSERT_EQ(kvMailSetMailStatusFlag(1), 0);
    ASSERT_EQ(kvMailAddOBLReceivedNumber(), 0);
    s32 n = 0;
    kvOrbilaneMailGetOBLReceivedNumber(&n);
    EXPECT_EQ(n, 1);
    EXPECT_EQ(kvMimeMalloc(8), nullptr) << "no region: nothing, and no stop either";
  });
}

TEST_F(MailTest, TheAllocatorIsTheMimePoolForEveryUser) {
  onConsole([] {
    eetest::LogCapture log;
    ASSERT_EQ(kvInitMail(), 0);
    // The three pointers it is given are ignored.
    ASSERT_EQ(kvMailSetAllocator(reinterpret_cast<void*>(1), nullptr, nullptr), 0);
    EXPECT_EQ(log.steps().back(), "kvMailSetAllocator");
    EXPECT_EQ(pMallocFunc, kvMimeMalloc);
    EXPECT_EQ(pFreeFunc, kvMimeFree);
    EXPECT_EQ(pReallocFunc, kvMimeRealloc);
    u8* region = ee::ptr<u8>(0x00200000u, 1 << 16);
    // The pool has no memory of its own: until it is given a region, kvMimeMalloc returns null.
    // The region here is 1 << 16 = 65536 bytes of EE main memory.
    ASSERT_EQ(kvSetBottomAddressforMalloc(region, 1 << 16), 0);
    auto inRegion = [&](const void* p) { return p >= region && p < region + (1 << 16); };
    // The big numbers' values and the armour's blocks come from the region.
    kvMPINumber n{};
    ASSERT_EQ(kvMPIMakeNumber(&n, 256), 0);
    EXPECT_TRUE(inRegion(n.pValue));
    EXPECT_EQ(kvMPIDestoryNumber(&n), 0);
    void* a = kvDECAAAllocMemory(40);
    EXPECT_TRUE(inRegion(a));
    // The counter follows the armour's blocks that are still held: 1 after this allocation and 0
    // again after the matching free. The big number made before it does not count.
    EXPECT_EQ(counter, 1);
    // A second capture, started here so that its text holds nothing but the line printed next.
    eetest::LogCapture tty;
    printaacounter();
    EXPECT_EQ(tty.tty(), "aacounter 1\n");
    kvDECAAFreeMemory(a);
    EXPECT_EQ(counter, 0);
    EXPECT_TRUE(inRegion(R3MA_MIME_AllocMemory(10)));
    // The check passes with the 10-byte block above still allocated; the region is then released
    // as a whole.
    EXPECT_TRUE(kvMimeMemoryCheck(true));
    kvReleaseBottomAddressforMalloc();
  });
}

// The MIME library's entry points share lock 0 with the mail operations: one called while an
// operation holds the lock waits for it, then runs.
TEST_F(MailTest, MimeEntryPointsWaitForTheMailLock) {
  // Declared outside the scenario so that the sequence can be compared after the run. Both threads
  // append to it, and their interleaving is the result under test.
  std::vector<std::string> order;
  eetest::Scenario s;
  s.run([&] {
    ASSERT_EQ(kvInitMail(), 0);
    ASSERT_EQ(kvMailSetAllocator(nullptr, nullptr, nullptr), 0);
    ASSERT_EQ(kvSetBottomAddressforMalloc(ee::ptr<u8>(0x00200000u, 1 << 16), 1 << 16), 0);
    __kvMailLock(0);  // a mail operation runs
    bool done = false;
    s.spawn(0, [&] {  // more urgent than the main thread: it runs at once, up to the lock
      order.push_back("asks");
      R3MA_MIME_Context* c = nullptr;
      // The entry is appended after kvMimeAllocContext returns, so its place in the list shows
      // when the wait for the lock ended.
      order.push_back(kvMimeAllocContext(&c) == 0 && c ? "allocated" : "failed");
      EXPECT_EQ(kvMimeDisposeContext(c), 0);
      done = true;
    });
    order.push_back("operation ends");
    // The waiting thread has the higher priority, so the switch happens inside this call: it
    // allocates, disposes and finishes before the main thread appends its next entry.
    __kvMailUnLock(0);
    order.push_back("after the hand-over");
    while (!done) sceGsSyncV(0);
    EXPECT_TRUE(kvMimeMemoryCheck(true));
    kvReleaseBottomAddressforMalloc();
  });
  EXPECT_EQ(order, (std::vector<std::string>{"asks", "operation ends", "allocated", "after the hand-over"}));
}

TEST_F(MailTest, PrivateMemoryIsOneBlockInEeMemory) {
  onConsole([] {
    ASSERT_EQ(kvInitMail(), 0);
    u8* b = static_cast<u8*>(kvMailInternalAlloc(1));
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(ee::addr(b), kvMailBlockAddress) << "the requested size is ignored; DMA reaches it";
    // A mark that must be gone when the block is taken a second time.
    b[100] = 7;
    EXPECT_EQ(kvMailInternalAlloc(2048), nullptr) << "taken";
    int other = 0;
    kvMailInternalFree(&other);
    EXPECT_EQ(kvMailInternalAlloc(16), nullptr) << "another pointer does not free it";
    // The block cannot grow, and the failed request leaves it with its holder: the free that
    // follows is what makes it available again.
    EXPECT_EQ(kvMailInternalReAlloc(b, 4096), nullptr);
    kvMailInternalFree(b);
    u8* again = static_cast<u8*>(kvMailInternalAlloc(16));
    EXPECT_EQ(again, b);
    EXPECT_EQ(again[100], 0) << "zero-filled when taken";
    kvMailInternalFree(again);
  });
}

TEST_F(MailTest, SettingsAreCutToTheirFields) {
  onConsole([] {
    u8 smtp[20] = {1, 0, 25, 0, 1, 0, 0, 127}, pop[20] = {1, 0, 110, 0, 1, 0, 0, 127}, wrong[20] = {2};
    EXPECT_EQ(kvMailSetServer(smtp, pop), 0);
    EXPECT_EQ(std::memcmp(Mail.smtpServer, smtp, 20), 0);
    EXPECT_EQ(kvMailSetServer(wrong, pop), KV_MAIL_ERR_ADDRESS_KIND);
    EXPECT_EQ(kvMailSetServer(smtp, wrong), KV_MAIL_ERR_ADDRESS_KIND);
    EXPECT_EQ(std::memcmp(Mail.popServer, pop, 20), 0) << "the old addresses stay";

    EXPECT_EQ(kvOrbilaneIsSetMailAccount(), 0);
    const std::string longUser(100, 'u');
    kvMailSetUserPass(longUser.c_str(), "pw");
    // Of 100 characters 63 are kept, which with the terminator makes 64 bytes.
    EXPECT_EQ(std::string(Mail.user), longUser.substr(0, 63));
    // An account counts as set when both a user and a mail address are present.
    EXPECT_EQ(kvOrbilaneIsSetMailAccount(), 0) << "no mail address yet";
    const std::string longAddress(300, 'a');
    kvMailSetMailAddress(longAddress.c_str(), "example.com");
    EXPECT_EQ(std::string(Mail.mailAddress).size(), 256u);
    EXPECT_EQ(kvOrbilaneIsSetMailAccount(), 1);
    kvMailSetMailServerName("smtp.example.com");
    EXPECT_STREQ(Mail.serverName, "smtp.example.com");
    kvMailSetAuthMode(1);
    kvMailSetDeleteMode(1);
    kvMailSetUIDLMode(3);
    kvMailSetSMTPAuthMode(2);
    kvMailSetOBLFlag(1);
    // Five fields in one comparison: 1 + 1 + 3 + 2 + 1 = 8.
    EXPECT_EQ(Mail.popAuthMode + Mail.deleteMode + Mail.uidlMode + Mail.smtpAuthMode + Mail.oblFlag, 8);
  });
}

TEST_F(MailTest, TheLastReplyLineIsCopiedWithinTheCallersSize) {
  onConsole([] {
    // The descriptor is filled by hand; reading the last reply needs no open session.
    std::strcpy(Mail.descriptor.replyLine, "-ERR no such message");
    Mail.descriptor.messageLength = 1234;
    char out[8];
    std::memset(out, '#', sizeof out);
    EXPECT_EQ(kvMailGetLastErrorString(0, out, 1), 0);
    EXPECT_EQ(out[0], 0);
    EXPECT_EQ(out[1], '#') << "size 1 writes only the terminator";
    kvMailGetLastErrorString(0, out, sizeof out);
    // Size 8 leaves room for seven characters and the terminator, so the text is cut after "-ERR
    // no".
    EXPECT_STREQ(out, "-ERR no");
    kvMailGetLastErrorString(5, out, sizeof out);
    EXPECT_STREQ(out, "") << "not a descriptor";
    EXPECT_EQ(kvMailPOPReceivedMailLength(0), 1234);
  });
}

TEST_F(MailTest, TheReceivedCountRisesOnlyWithBitZeroOfTheStatusFlag) {
  onConsole([] {
    for (s32 flag : {0, 1, 2, 3}) {
      // The setter takes a pointer; writing 0 for every flag keeps the rounds independent.
      s32 zero = 0;
      kvMailSetOBLReceivedNumber(&zero);
      kvMailSetMailStatusFlag(flag);
      EXPECT_EQ(kvMailGetMailStatusFlag(), flag);
      kvMailAddOBLReceivedNumber();
      // Starting at -1 shows that the getter writes its result even when the count is 0.
      s32 n = -1;
      EXPECT_EQ(kvOrbilaneMailGetOBLReceivedNumber(&n), 0);
      EXPECT_EQ(n, flag & 1) << "flag " << flag;
    }
    s32 held = 9, out = 0;
    kvMailSetOBLServerNewMailNumber(&held);
    kvMailGetOBLServerNewMailNumber(&out);
    EXPECT_EQ(out, 9);
  });
}

TEST_F(MailTest, AddressChangesNestAndRecoverTheOneBefore) {
  onConsole([] {
    kvMailSetMailAddress("first@example.com", "example.com");
    kvOrbilaneChangeMailAddress("second@example.com");
    kvOrbilaneChangeMailAddress("third@example.com");
    EXPECT_STREQ(Mail.mailAddress, "third@example.com");
    // The depth counts the changes not yet taken back: two changes make 2, and one recovery brings
    // it to 1.
    EXPECT_EQ(Mail.changeDepth, 2);
    kvOrbilaneRecoverMailAddress();
    EXPECT_STREQ(Mail.mailAddress, "second@example.com") << "the address before the second change";
    EXPECT_EQ(Mail.changeDepth, 1);
  });
}

TEST_F(MailTest, TheTimeOutIsStrictlyMoreThanThreeMinutesAcrossTheWrap) {
  onConsole([] {
    // The stepped clock does not move while no field is waited for, so the timer can be compared
    // with this value exactly.
    const u32 now = kvGetTickCount();
    kvMailresetTimer(-1);  // nothing
    kvMailresetTimer(0);
    EXPECT_EQ(Mail.descriptor.timer, now);
    EXPECT_EQ(kvMailcheckTimeout(0), 0);
    const struct {
      u32 since;
      int timedOut;
    } cases[] = {{180000, 0}, {180001, 1}, {0xFFFFFFFFu, 1}};
    // The elapsed time has to be an unsigned difference. For 0xFFFFFFFF the timer becomes now + 1,
    // and now minus that is 0xFFFFFFFF again, a very long wait; read as a signed number it would
    // be -1 and never time out.
    for (const auto& c : cases) {
      // Set `since` ms ago: with the tick near zero the timer lies before the wrap.
      Mail.descriptor.timer = now - c.since;
      EXPECT_EQ(kvMailcheckTimeout(0), c.timedOut) << c.since;
    }
    // Index 3 is not a descriptor, so it has no timer that could run out.
    EXPECT_EQ(kvMailcheckTimeout(3), 0);
  });
}

TEST_F(MailTest, OneDescriptorAndALeftSessionIsClosedWithAWarning) {
  onConsole([] {
    ASSERT_EQ(kvInitMail(), 0);
    EXPECT_EQ(__getdesc(), 0);
    EXPECT_EQ(__getdesc(), -1) << "there is never more than one session";
    // Leftovers of the old session, which must be gone after the descriptor is taken again.
    Mail.descriptor.step = 5;
    // A session left open: its connection context goes back to the private block.
    Mail.descriptor.connection = static_cast<kvMailConnection*>(kvMailInternalAlloc(0));
    ASSERT_NE(Mail.descriptor.connection, nullptr);
    Mail.descriptor.connection->socket = 11;  // no socket is open: the close just reports so
    eetest::LogCapture log;
    // Where __getdesc refuses a descriptor in use, this call ends the old session with a warning,
    // frees its context, clears the descriptor and hands it out again.
    EXPECT_EQ(__kvMailTakeDescriptor(), 0);
    EXPECT_NE(log.tty().find("*********************** Warning!! Leak closing socket!! *********************\n"),
              std::string::npos);
    EXPECT_EQ(Mail.descriptor.step, 0) << "zero-filled";
    EXPECT_EQ(Mail.descriptor.inUse, 1);
    EXPECT_NE(kvMailInternalAlloc(0), nullptr) << "the old context was freed";
    __releasedesc(0);
    EXPECT_EQ(__getdesc(), 0);
  });
}

}  // namespace mailtest
