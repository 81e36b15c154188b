// The mailbox flows against the mail peer: the receive flow's UIDL filter, the delete mode,
// empty mailboxes, the send flow with the POP log-in before SMTP, the whole pass with the SMTP
// server's name look-up, the UIDL store and its growth, file names, the plain-text mail, and the
// whole pass on the sample installation's mailbox, as ./run.sh serves it, under every fault, with
// its signed mail checked through the MIME library's PGP entry points.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "main/platform/mail/kvmime.h"
#include "main/platform/mail/pgp.h"
#include "main/platform/online/online.h"
#include "main/platform/sys/kv_platform.h"
#include "main/platform/sys/kv_platform_data.h"
#include "tests/main/platform/mail/pgp_fixtures.h"
#include "tests/main/platform/mail/pgp_support.h"
#include "tests/main/platform/mail/session_fixture.h"
#include "tools/mkdata/sample.h"

namespace mailboxtest {

using mailsession::MailSessionTest;
using mailsession::aliceMessage;

// Shared by the tests below: pass() drives whole passes and appends what they hand over to
// received and uids. Nothing here empties the two lists, so a test that runs a second pass clears
// received itself when it wants that pass alone.
struct MailboxTest : MailSessionTest {
  // The record only points at this storage. pass() sets the pointer and size anew on each call,
  // and a message longer than the buffer is put together from its pieces there.
  std::vector<char> buffer = std::vector<char>(65536);
  kvOrbilaneMailReceiveRecord record{};
  std::vector<std::string> received;  // messages as the pass handed them over
  std::vector<std::string> uids;

  // One whole pass, every message it hands over kept; its last result.
  int pass(kvOrbilaneMailSendEntry* list = nullptr, int count = 0, bool receive = true) {
    // A zeroed pass starts at the first phase, and its progress lives only in this local. What one
    // pass leaves for the next, such as the UIDL store, is kept in Mail.
    kvOrbilaneMailPass p{};
    record.buffer = buffer.data();
    record.size = static_cast<s32>(buffer.size());
    std::string current;
    // The bound keeps a pass that never finishes from hanging the test: it falls through to 0,
    // which satisfies neither a test that wants 1 nor one that wants a negative code.
    for (int i = 0; i < 20000; ++i) {
      const int r = kvOrbilaneMailSendAndReceive(&p, list, count, receive ? &record : nullptr);
      // Result 2 is a piece with more to follow, 3 completes a message, and 1 ends the pass, with
      // a last message if the length is not 0. Results 2, 2, 3, 1 with length 0 give one message
      // made of three pieces. With receive off the record is not handed to the pass, so its length
      // may be left from an earlier one; the last test keeps that out.
      if (r == 2 || r == 3 || (r == 1 && record.length > 0 && receive)) {
        current.append(record.buffer, static_cast<std::size_t>(record.length));
        if (r != 2) {
          received.push_back(current);
          // Read when the message is complete, together with its text, so uids[i] belongs to
          // received[i] as long as neither list is cleared alone.
          uids.push_back(record.uid);
          current.clear();
        }
      }
      // Comes after the storing, as a final 1 may carry a message. On a negative result the pieces
      // gathered so far are dropped with current.
      if (r < 0 || r == 1) return r;
      // Waits for the next vertical blank, so the pass advances one step a frame, the way a main
      // loop would drive it.
      sceGsSyncV(0);
    }
    return 0;
  }
  // The UIDL store's entries.
  static std::vector<std::string> storeEntries() {
    // Each entry is an identifier and two NULs, and one more NUL ends the store. "abc" alone has
    // length 6: the loop reads it at 0, moves to 5, and stops because 5 is not below 6 - 1. An
    // empty store of length 1 and a cleared one of length 0 both give no entries.
    std::vector<std::string> out;
    for (int at = 0; at < Mail.uidlLength - 1;) {
      const std::string e = Mail.uidlStore + at;
      out.push_back(e);
      at += static_cast<int>(e.size()) + 2;
    }
    return out;
  }
};

TEST_F(MailboxTest, UidlPassesFetchEachMessageOnce) {
  startPeers();
  run([&] {
    kvMailSetUIDLMode(1);
    // A null text asks for an empty store rather than none, so the pass has a place to write the
    // identifiers it meets.
    ASSERT_EQ(kvOrbilaneMailSetUIDLData(nullptr, 0), 0);
    EXPECT_EQ(Mail.uidlAllocated, 1024);
    EXPECT_EQ(Mail.uidlLength, 1) << "an empty store is its final NUL";
    ASSERT_EQ(pass(), 1);
    ASSERT_EQ(received.size(), 3u);
    // Only the start is compared, because the received text is the server's reply as sent, down to
    // the dot line that ends it.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(received[static_cast<std::size_t>(i)].substr(0, 20), aliceMessage(i).substr(0, 20));
    const auto box = peerSet->mail()->mailbox("alice");
    EXPECT_EQ(uids, (std::vector<std::string>{box[0].uid, box[1].uid, box[2].uid}));
    EXPECT_EQ(storeEntries(), uids);
    // Taken out for the UIDL file and put back: the next pass knows all three.
    s32 length = 0;
    char* text = kvOrbilaneMailGetUIDLData(&length);
    // Copied with its explicit length, since the NULs inside would cut a plain C string after the
    // first identifier, and copied before the release below gives the text back.
    const std::string saved(text, static_cast<std::size_t>(length));
    EXPECT_EQ(saved.substr(saved.size() - 3), std::string(3, '\0'));
    // Has to come before the next kvOrbilaneMailSetUIDLData: while a store is installed, a new one
    // is ignored and the length is set to 0.
    kvOrbilaneMailReleaseUIDLData(text);
    ASSERT_EQ(kvOrbilaneMailSetUIDLData(saved.data(), static_cast<int>(saved.size())), 0);
    received.clear();
    ASSERT_EQ(pass(), 1) << "all known: the pass ends after QUIT";
    EXPECT_TRUE(received.empty());
  });
  EXPECT_EQ(lines("retr").size(), 3u) << "each message fetched once over both passes";
  // One QUIT for each of the two passes, and neither deleted anything, since the delete mode was
  // left alone.
  EXPECT_EQ(lines("quit deleted=0").size(), 2u);
}

TEST_F(MailboxTest, DeleteModeDeletesEveryListedMessageAndEmptiesTheStore) {
  startPeers();
  run([&] {
    kvMailSetUIDLMode(1);
    kvMailSetDeleteMode(1);
    // The store knows the first message: it is not fetched, but deleted all the same.
    const std::string known = peerSet->mail()->mailbox("alice")[0].uid + std::string(3, '\0');
    // The store is one identifier and its three NULs: two that close the entry and one that ends
    // the store.
    ASSERT_EQ(kvOrbilaneMailSetUIDLData(known.data(), static_cast<int>(known.size())), 0);
    ASSERT_EQ(pass(), 1);
    // Two of the three messages are fetched, while the transcript below counts three DELE
    // commands: the store filters the fetching, not the deleting.
    EXPECT_EQ(received.size(), 2u);
    EXPECT_EQ(Mail.uidlAllocated, 0) << "the server holds none of the store's messages";
    EXPECT_EQ(Mail.uidlLength, 0);
    EXPECT_NE(Mail.uidlStore, nullptr) << "the text stays for its owner to release";
    // The length and the allocated size are already 0 here, so the pointer is the only trace of
    // the block and has to be handed back before it is lost.
    kvOrbilaneMailReleaseUIDLData(Mail.uidlStore);
  });
  EXPECT_EQ(lines(" dele ").size(), 3u);
  // POP3 removes messages at QUIT, not at DELE, so the count on this line is what proves that the
  // mailbox was really emptied.
  EXPECT_EQ(lines("quit deleted=3").size(), 1u);
  EXPECT_TRUE(peerSet->mail()->mailbox("alice").empty());
}

TEST_F(MailboxTest, AnEmptyMailboxQuitsRightAfterTheListing) {
  startPeers();
  run([&] {
    kvMailSetUserPass("bob", "builder");
    // Mode 0 lists with LIST and mode 1 with UIDL. This test installs no store, so the second
    // round also shows that an empty listing gets by without one.
    for (int uidl : {0, 1}) {
      kvMailSetUIDLMode(uidl);
      ASSERT_EQ(pass(), 1);
      EXPECT_TRUE(received.empty());
    }
  });
  const auto t = transcript();
  std::vector<std::string> pop;
  // Keeps the POP lines and cuts each after its first blank, which removes the connection's tag,
  // so the two sessions can be compared word for word.
  for (auto& l : t)
    if (l.rfind("pop#", 0) == 0) pop.push_back(l.substr(l.find(' ') + 1));
  // The two sessions differ in one step, "list 0" against "uidl 0". After either the client goes
  // straight to QUIT, with no RETR between.
  EXPECT_EQ(pop, (std::vector<std::string>{"open", "user \"bob\" +OK", "pass +OK messages=0", "stat 0 0", "list 0",
                                           "quit deleted=0", "close", "open", "user \"bob\" +OK", "pass +OK messages=0",
                                           "stat 0 0", "uidl 0", "quit deleted=0", "close"}));
}

TEST_F(MailboxTest, TheStoreGrowsAndItsReferenceFollows) {
  startPeers();
  run([&] {
    // Static because the allocator hooks are plain function pointers: a lambda turned into one
    // cannot capture, but it can reach a static. The assignment below is needed since the
    // initializer runs only once per process, even if the test is repeated.
    static int reallocs = 0;
    reallocs = 0;
    // Installed before the store is made, so that the block comes from malloc and may later go to
    // realloc and to the free at the end of the test.
    kvOrbilaneMailSetAllocatorForUIDLData(
        [](std::size_t n) { return std::malloc(n); }, [](void* p) { std::free(p); },
        [](void* p, std::size_t n) {
          ++reallocs;
          return std::realloc(p, n);
        });
    kvMailSetUIDLMode(1);
    // A store with room for one identifier more, not three: 1,010 bytes of entries in 1,024.
    ASSERT_EQ(kvOrbilaneMailSetUIDLData(nullptr, 0), 0);
    // One entry of 1,008 letters and its two NULs fills bytes 0 to 1009, and the closing NUL sits
    // at 1010, so the length is 1,011 and 13 bytes are left of the 1,024.
    std::memset(Mail.uidlStore, 'k', 1008);
    Mail.uidlStore[1008] = Mail.uidlStore[1009] = Mail.uidlStore[1010] = 0;
    Mail.uidlLength = 1011;
    ASSERT_EQ(pass(), 1);
    EXPECT_EQ(received.size(), 3u);
    // One reallocation covers all the identifiers added: the block grows by a stock of room, not
    // entry by entry.
    EXPECT_EQ(reallocs, 1);
    EXPECT_EQ(Mail.uidlAllocated, 3072) << "rounded down to 1,024 and 2,048 more";
    // Both pointers name the same text. A realloc may move the block, and a filter left behind
    // would then read freed memory during the rest of the listing.
    EXPECT_EQ(Mail.uidlFilter, Mail.uidlStore);
    const auto entries = storeEntries();
    ASSERT_EQ(entries.size(), 4u);
    // The old entry has to come through the growth whole and stay first, with the new identifiers
    // appended after it.
    EXPECT_EQ(entries[0], std::string(1008, 'k'));
    std::free(Mail.uidlStore);
    // Freed by hand, so both pointers and both counts are cleared together; otherwise Mail would
    // go on describing a block that is gone.
    Mail.uidlStore = Mail.uidlFilter = nullptr;
    Mail.uidlAllocated = Mail.uidlLength = 0;
  });
}

TEST_F(MailboxTest, StoreInstallation) {
  run([&] {
    // The literal has a third NUL of its own, just past the 5 bytes given. The refusal shows that
    // the search for the end mark stays within the size.
    EXPECT_EQ(kvOrbilaneMailSetUIDLData("abc\0\0", 5), KV_MAIL_ERR_UIDL_END) << "no three NULs in a row";
    EXPECT_EQ(Mail.uidlAllocated, 0);
    const char one[] = "abc\0\0\0trailing";
    // 15 bytes are passed: 3 letters, 3 NULs, the 8 letters of "trailing" and the literal's own
    // NUL. Only the first 6 belong to the store.
    ASSERT_EQ(kvOrbilaneMailSetUIDLData(one, sizeof one), 0);
    EXPECT_EQ(Mail.uidlLength, 6) << "up to and including the end mark";
    // The length 6 rounded down to a multiple of 1,024 is 0, and 2,048 are added. The empty store
    // made from a null text gets 1,024 instead.
    EXPECT_EQ(Mail.uidlAllocated, 2048);
    const char* first = Mail.uidlStore;
    // The ignored call still returns 0, so a caller cannot tell from the result that its text was
    // not taken.
    EXPECT_EQ(kvOrbilaneMailSetUIDLData("xyz\0\0\0", 6), 0) << "a second store is ignored";
    EXPECT_EQ(Mail.uidlStore, first);
    EXPECT_EQ(Mail.uidlLength, 0) << "and leaves the length at 0";
    // The release works on the pointer and does not mind that the length is 0 by now.
    kvOrbilaneMailReleaseUIDLData(Mail.uidlStore);
    EXPECT_EQ(Mail.uidlStore, nullptr);
    // Kept last, since without an allocator no further store can be made in this test.
    kvOrbilaneMailSetAllocatorForUIDLData(nullptr, nullptr, nullptr);
    EXPECT_EQ(kvOrbilaneMailSetUIDLData(nullptr, 0), KV_MAIL_ERR_UIDL_ALLOC);
  });
}

TEST_F(MailboxTest, StoredMailFileNames) {
  run([&] {
    kvOrbilaneSetRootDirName("pfs1:/");
    char a[256], b[256], small[255];
    // A buffer of 255 bytes is refused and one of 256 accepted. Neither this failure nor the next
    // uses up a running number, as the first name made below still carries 0.
    EXPECT_EQ(kvOrbilaneMailGetMailStoreFileName(2, nullptr, small, sizeof small), -1);
    EXPECT_EQ(kvOrbilaneMailGetMailStoreFileName(99, nullptr, a, sizeof a), -1) << "no such directory type";
    ASSERT_EQ(kvOrbilaneMailGetMailStoreFileName(2, nullptr, a, sizeof a), 0);
    // Every slash in the identifier becomes an underscore, so "../../x/y" turns into ".._.._x_y",
    // a single file name within the directory.
    ASSERT_EQ(kvOrbilaneMailGetMailStoreFileName(2, "../../x/y", b, sizeof b), 0);
    const std::string sa = a, sb = b;
    char dir[600];
    ASSERT_GT(kvOrbilaneGetDirectoryName(2, dir, sizeof dir, 0), 0);
    s32 now = 0;
    kvGetCalendarTime(&now);
    // The name is M, the calendar time, the running number and an underscore, then the identifier
    // or NOUIDL. At time 1000 the two would end in M10000_NOUIDL and M10001_.._.._x_y.
    EXPECT_EQ(sa, std::string(dir) + "M" + std::to_string(now) + "0_NOUIDL");
    EXPECT_EQ(sb, std::string(dir) + "M" + std::to_string(now) + "1_.._.._x_y") << "the running number, and no way out";
    ASSERT_EQ(kvOrbilaneMailGetUIDLDataPath(a, sizeof a), 0);
    ASSERT_GT(kvOrbilaneGetDirectoryName(13, dir, sizeof dir, 0), 0);
    EXPECT_EQ(std::string(a), std::string(dir) + "uidlfile");
  });
}

TEST_F(MailboxTest, SendsWithPopBeforeSmtpAndReceivesInOnePass) {
  startPeers();
  run([&] {
    // Mode 1 logs in to the POP server before the SMTP session, for servers that admit a sender by
    // that; the sample account below uses mode 2 instead.
    kvMailSetSMTPAuthMode(1);
    kvOrbilaneMailHeader h{};
    std::strcpy(h.name, "Alice");
    std::strcpy(h.to, "bob@tzvm.test");
    std::strcpy(h.subject, "Hi");
    char* message = kvOrbilaneMailMakeMessage(&h, "Hello Bob.\r\n", 12);
    ASSERT_NE(message, nullptr);
    char to[] = "bob@tzvm.test";
    // The entry holds pointers to the address and the message, not copies, so both have to stay
    // until the pass has ended; the message is destroyed only after that.
    kvOrbilaneMailSendEntry e{to, message, static_cast<s32>(std::strlen(message))};
    EXPECT_EQ(pass(&e, 1, false), 1) << "no receive record: the pass ends after the send";
    kvOrbilaneMailDestroyMessage(message);
    EXPECT_TRUE(received.empty());
  });
  // The POP log-in, dropped without QUIT, then SMTP.
  std::vector<std::string> order;
  // Picks the log-in, the sender and any QUIT out of both protocols, and drops the connection's
  // tag after the protocol name. A QUIT on the POP side would show up in the list, so its absence
  // is checked as well.
  for (auto& l : transcript())
    if (l.find(" pass ") != std::string::npos || l.find(" mail from") != std::string::npos ||
        l.find("quit") != std::string::npos)
      order.push_back(l.substr(0, l.find('#')) + l.substr(l.find(' ')));
  EXPECT_EQ(order, (std::vector<std::string>{"pop pass +OK messages=3", "smtp mail from=\"alice@tzvm.test\" 250",
                                             "smtp quit 221"}));
  const auto box = peerSet->mail()->mailbox("bob");
  ASSERT_EQ(box.size(), 1u);
  EXPECT_NE(box[0].text.find("Subject: Hi\r\n"), std::string::npos) << box[0].text;
}

TEST_F(MailboxTest, TheNameLookUpKeepsThePortAndAFailureClearsTheAddress) {
  startPeers();
  run([&] {
    kvInternetAddress smtp{1, port("mail"), {}};  // a port, no address: the pass looks the name up
    const kvInternetAddress pop = mailsession::loopback(port("pop"));
    ASSERT_EQ(kvMailSetServer(&smtp, &pop), 0);
    kvMailSetMailServerName("nowhere.example");
    char to[] = "bob@tzvm.test";
    // The entry points into this string's own storage, so it must neither change nor go away until
    // the second pass below has sent it.
    std::string data = "Subject: looked up\r\n\r\nbody";
    kvOrbilaneMailSendEntry e{to, data.data(), static_cast<s32>(data.size())};
    EXPECT_LT(pass(&e, 1, false), 0);
    // The 20 bytes take in the port at offset 2, so after the failure the port is gone from here
    // too, and the next pass has to restore it from a copy kept elsewhere.
    EXPECT_EQ(std::memcmp(Mail.smtpServer, std::string(20, '\0').data(), 20), 0) << "a failed look-up clears it";
    kvMailSetMailServerName("mail.tzvm.test");
    EXPECT_EQ(pass(&e, 1, false), 1) << "the next pass looks the name up again, on the kept port";
    u16 kept;
    // The server address is a run of bytes, so the port is copied out rather than read through a
    // u16 pointer.
    std::memcpy(&kept, Mail.smtpServer + 2, 2);
    EXPECT_EQ(kept, port("mail"));
  });
  // One message, from the second pass: the failed look-up ended the first before anything was
  // delivered.
  EXPECT_EQ(peerSet->mail()->mailbox("bob").size(), 1u);
}

TEST_F(MailboxTest, FlowStatesOutOfOrder) {
  startPeers();
  run([&] {
    const int d = kvMailSendStart();
    ASSERT_EQ(d, 0);
    // The check takes the descriptor by address, so it works on a copy that it may change while d
    // keeps the value first returned.
    int dd = d;
    ASSERT_EQ(wait([&] { return kvMailSendStartCheck(&dd); }), 1);
    // The state is overwritten by hand to reach answers that a normal run does not give. After
    // each refusal the descriptor is still in use, which lets the second value be tried on the
    // same one.
    Mail.descriptor.flowState = 3;
    EXPECT_EQ(kvMailSendCheck(dd), KV_MAIL_ERR_FLOW_STATE);
    Mail.descriptor.flowState = 9;
    EXPECT_EQ(kvMailSendCheck(dd), KV_MAIL_ERR_FLOW_STATE);
    EXPECT_EQ(Mail.descriptor.inUse, 1) << "kvMailSendCheck leaves the closing to its caller";
    // Closes the descriptor that the refused checks left open, before the pass below is tried.
    kvMailSMTPAbort(dd);
    kvOrbilaneMailPass p{};
    // A pass is refused in the same way when its phase is out of order, even with nothing to send
    // and no receive record.
    p.phase = 14;
    EXPECT_EQ(kvOrbilaneMailSendAndReceive(&p, nullptr, 0, nullptr), KV_MAIL_ERR_FLOW_STATE);
  });
}

// A plain-text platform mail: the From, Subject and To lines after the MIME headers, the
// Shift-JIS text as ISO-2022-JP, and the MIME parser reading it back to the same text.
TEST_F(MailboxTest, APlainTextMailReadsBack) {
  run([&] {
    const char body[] = "\x82\xb1\x82\xf1\x82\xc9\x82\xbf\x82\xcd\r\nsecond line\r\n";  // "konnichiwa" in kana
    kvOrbilaneMailHeader h{};
    std::strcpy(h.name, "Alice");
    std::strcpy(h.to, "bob@tzvm.test");
    std::strcpy(h.subject, "\x82\xa0");  // one kana: an encoded word
    h.extra = "X-Game: sample\r\n";
    // Set before the message is made, because the subject's encoded word is written with it at
    // that moment.
    kvMimeSetDefaultEncodeType("ISO-2022-JP");  // the set for header words that are not ASCII
    char* text = kvOrbilaneMailMakeMessage(&h, body, static_cast<int>(std::strlen(body)));
    ASSERT_NE(text, nullptr);
    const std::string t = text;
    // The last item joins the blank line that ends the headers to ESC $ B, the shift to JIS X
    // 0208, so the body has to begin right there with its first kana.
    for (const char* line : {"MIME-Version: 1.0\r\n", "X-Mailer: Korvat Drul Orbilane Mailer version 1.0000.000.3.",
                             "Content-Type: text/plain; charset=ISO-2022-JP\r\n", "Content-Transfer-Encoding: 7bit\r\n",
                             "From: \"Alice\" <alice@tzvm.test>\r\n", "Subject: =?ISO-2022-JP?B?", "To: bob@tzvm.test\r\n",
                             "X-Game: sample\r\n", "\r\n\r\n\x1b$B"})
      EXPECT_NE(t.find(line), std::string::npos) << line << " in\n" << t;
    EXPECT_LT(t.find("Content-Type:"), t.find("From:")) << "the MIME headers come first";
    // 0x82 is the first byte of every kana in the subject and the body, so any Shift-JIS left
    // unconverted in either place would be found.
    EXPECT_EQ(t.find_first_of(std::string("\x80\x81\x82\x83\x84\x85\x86\x87\x88\x89\x8a\x8b\x8c\x8d\x8e\x8f\xe0")),
              std::string::npos)
        << "7-bit text only";
    R3MA_MIME_Context* c = nullptr;
    ASSERT_EQ(kvMimeAllocContext(&c), 0);
    ASSERT_EQ(kvMimeDecodeInputAndParse(c, text), 0);
    ASSERT_NE(c->root, nullptr);
    EXPECT_EQ(c->root->kind, kMimeKindText);
    EXPECT_EQ(kvMimeIsTextPart(c->root), 1);
    // Equal to the Shift-JIS text the message was made from, so the conversion to ISO-2022-JP and
    // back lost nothing, line ends included.
    EXPECT_EQ(std::string(c->root->body), body);
    EXPECT_NE(std::string(c->root->headers).find("Subject: \x82\xa0\r\n"), std::string::npos) << c->root->headers;
    EXPECT_EQ(kvMimeDisposeContext(c), 0);
    kvOrbilaneMailDestroyMessage(text);
    // Checked only after the context and the text have both gone back to the pool.
    EXPECT_TRUE(kvMimeMemoryCheck(true));
    // The pool's heap comes and goes with its owner.
    EXPECT_EQ(kvOrbilaneMailClearHeap(), 0);
    // The length 4 covers two whole kana, so the null result comes from the missing pool and not
    // from a character cut in half.
    EXPECT_EQ(kvOrbilaneMailMakeMessage(&h, body, 4), nullptr) << "no pool: no message";
  });
}

// The sample account's mail in one pass and every way a server can fail it.
struct SamplePassTest : MailboxTest {
  std::filesystem::path root;
  void SetUp() override {
    // The base goes first, because the installation is written below the directory it provides.
    MailboxTest::SetUp();
    root = dir / "sample";
    std::string error;
    ASSERT_TRUE(mkdata::writeInstallation(root, {}, &error)) << error;
  }
  void TearDown() override {
    // Undoes the hooks that the signed-mail test installs, so that no later test runs with them.
    kvOrbilaneSetFileCipher(nullptr, nullptr);
    MailboxTest::TearDown();
  }
  // The sample mailbox's account with APOP, CRAM-MD5 and the UIDL mode, an empty store.
  static void signInAsSample() {
    kvMailSetUserPass(mkdata::kSampleMailUser, mkdata::kSampleMailPassword);
    kvMailSetMailAddress("sample01@tzvm.test", "console.tzvm.test");
    kvMailSetAuthMode(1);
    kvMailSetSMTPAuthMode(2);
    kvMailSetUIDLMode(1);
    // A failed ASSERT leaves only this helper, not the test that called it.
    ASSERT_EQ(kvOrbilaneMailSetUIDLData(nullptr, 0), 0);
  }
  static char* note(const char* subject, const char* body) {
    kvOrbilaneMailHeader h{};
    std::strcpy(h.name, "Alto");
    std::strcpy(h.to, "sample01@tzvm.test");
    std::strcpy(h.subject, subject);
    // The caller owns the text and destroys it after the pass. It is null if no message could be
    // made, which the tests check before measuring it.
    return kvOrbilaneMailMakeMessage(&h, body, static_cast<int>(std::strlen(body)));
  }
  void expectNoSecret() {
    // APOP and CRAM-MD5 answer the server with a digest, so the password has no place in any line
    // of the transcript.
    for (auto& l : transcript()) EXPECT_EQ(l.find(mkdata::kSampleMailPassword), std::string::npos) << l;
  }
};

TEST_F(SamplePassTest, TwoSentAreReceivedInTheSamePassAndTheNextFetchesNothing) {
  startSample(root);
  run([&] {
    signInAsSample();
    const char* bodies[2] = {"The first note.\r\n", "The second note.\r\n"};
    char* texts[2] = {note("First", bodies[0]), note("Second", bodies[1])};
    ASSERT_NE(texts[0], nullptr);
    ASSERT_NE(texts[1], nullptr);
    char to0[] = "sample01@tzvm.test", to1[] = "sample01@tzvm.test";
    kvOrbilaneMailSendEntry list[2] = {{to0, texts[0], static_cast<s32>(std::strlen(texts[0]))},
                                       {to1, texts[1], static_cast<s32>(std::strlen(texts[1]))}};
    // The pass sends before it receives, so both notes are in the mailbox by the time it is
    // listed, and the count goes from four to six.
    ASSERT_EQ(pass(list, 2), 1);
    kvOrbilaneMailDestroyMessage(texts[0]);
    kvOrbilaneMailDestroyMessage(texts[1]);
    // The four the sample holds, then the two sent, each once, by their identifiers.
    ASSERT_EQ(received.size(), 6u);
    const auto box = peerSet->mail()->mailbox(mkdata::kSampleMailUser);
    ASSERT_EQ(box.size(), 6u);
    for (std::size_t i = 0; i < 6; ++i) EXPECT_EQ(uids[i], box[i].uid);
    const auto sample = mkdata::sampleMailMessages();
    ASSERT_EQ(sample.size(), 4u);
    // As the server sent them, the files in name order: dot-stuffed, with the end line.
    std::string welcome = sample.at("mail/sample01-welcome.eml");
    // SMTP and POP double a dot that begins a line, and the pass hands the text over without
    // undoing that. The dot after the first CR LF found becomes two; only one place is changed, so
    // the sample must hold no second such line.
    welcome.replace(welcome.find("\r\n.") + 2, 1, "..");
    EXPECT_EQ(received[0], sample.at("mail/sample01-notice.eml") + ".\r\n");
    EXPECT_EQ(received[1], sample.at("mail/sample01-signed.eml") + ".\r\n");
    EXPECT_EQ(received[2], sample.at("mail/sample01-tampered.eml") + ".\r\n");
    EXPECT_EQ(received[3], welcome + ".\r\n");
    for (std::size_t i = 0; i < 2; ++i) {
      R3MA_MIME_Context* c = nullptr;
      ASSERT_EQ(kvMimeAllocContext(&c), 0);
      ASSERT_EQ(kvMimeDecodeInputAndParse(c, received[4 + i].c_str()), 0);
      ASSERT_NE(c->root, nullptr);
      EXPECT_EQ(kvMimeIsTextPart(c->root), 1);
      // Tests for the body's beginning only, since the received text goes on after the note, at
      // least with the dot line.
      EXPECT_EQ(std::string(c->root->body).rfind(bodies[i], 0), 0u) << c->root->body;
      EXPECT_NE(std::string(c->root->headers).find(i == 0 ? "Subject: First\r\n" : "Subject: Second\r\n"), std::string::npos);
      EXPECT_EQ(kvMimeDisposeContext(c), 0);
    }
    received.clear();
    // The store stays installed in Mail between the two passes and is not taken out and put back.
    ASSERT_EQ(pass(), 1) << "every identifier is known now";
    EXPECT_TRUE(received.empty());
  });
  EXPECT_EQ(lines("retr").size(), 6u);
  EXPECT_EQ(lines("apop \"sample01\" +OK").size(), 2u) << "APOP both times";
  // Only the first pass had something to send, so there is one SMTP log-in against two APOP ones.
  EXPECT_EQ(lines("auth cram-md5 user=\"sample01\" 235").size(), 1u);
  expectNoSecret();
}

// The sample's signed mail, received in one pass, checks with the sample's key list and key
// file under its setting's key; the copy altered on its way passes the quick check and fails
// the signature's.
TEST_F(SamplePassTest, TheSignedMailVerifiesAndTheAlteredCopyFails) {
  startSample(root);
  const std::filesystem::path pgp = root / mkdata::kPlatformRoot / "data/pgp";
  auto file = [&](const std::string& name) {
    // A missing file gives an empty vector rather than an error, hence the checks for emptiness
    // where the files are used.
    std::ifstream in(pgp / name, std::ios::binary);
    return std::vector<u8>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  };
  const std::string digits = launch.settings.at("mail-pgp-list-key");
  ASSERT_EQ(digits.size(), 16u);
  u8 listKey[8];
  // Two hex digits make one byte: i = 1 takes the digits at 2 and 3, and "1f" there would give 31.
  for (std::size_t i = 0; i < 8; ++i) listKey[i] = static_cast<u8>(std::stoi(digits.substr(2 * i, 2), nullptr, 16));
  run([&] {
    signInAsSample();
    // The cipher and the key are installed before the key list and the key file are handed over,
    // since the library deciphers both with them.
    kvOrbilaneSetFileCipher(kvEncryptFile, kvDecryptFile);
    kvOrbilaneSetDataKey(KV_DATA_KEY_MAIL_PGP, listKey);
    ASSERT_EQ(pass(), 1);
    const struct {
      const char* subject;
      int verify;
    } cases[] = {{"Subject: Signed\r\n", 0}, {"Subject: Signed, then altered\r\n", KV_MIME_PGP_ERR_VERIFY}};
    // The CR LF in each subject matters: without it "Subject: Signed" would also match the altered
    // copy. Both messages go through the same steps with the same results, and only the final
    // verification tells them apart.
    for (const auto& c : cases) {
      const auto message = std::find_if(received.begin(), received.end(),
                                        [&](const std::string& m) { return m.find(c.subject) != std::string::npos; });
      ASSERT_NE(message, received.end()) << c.subject;
      EXPECT_NE(message->find(pgpfixture::kRsaSignature), std::string::npos) << "GnuPG's signature, as the fixtures hold it";
      R3MA_MIME_Context* ctx = nullptr;
      ASSERT_EQ(kvMimeAllocContext(&ctx), 0);
      ASSERT_EQ(kvMimeDecodeInputAndParse(ctx, message->c_str()), 0) << c.subject;
      ASSERT_EQ(kvMimePGPVerifySignatureInit(ctx->root), 0) << c.subject;
      // Read anew for each message, because deciphering in place changes the bytes and a second
      // use needs the enciphered ones.
      std::vector<u8> list = file("keylist.bin");  // deciphered in place, kept until the dispose
      ASSERT_FALSE(list.empty());
      kvMimePGPSetKeyListData(ctx, list.data(), static_cast<int>(list.size()));
      kvMimePGPSignatureData record{};
      ASSERT_EQ(kvMimePGPDecodeSignaturePart(ctx, ctx->root, &record), 0) << c.subject;
      // An OpenPGP key identifier is the last 8 bytes of the 20-byte fingerprint: of its 40 hex
      // digits, those from 24 on.
      EXPECT_EQ(pgptest::hex(record.keyId, 8), std::string(pgpfixture::kRsaFingerprint).substr(24)) << "the sample's signer";
      // The name field holds 8 characters and need not end in a NUL when it is full, so the length
      // is bounded.
      const std::string name(record.fileName, strnlen(record.fileName, 8));
      std::vector<u8> key = file(name);
      ASSERT_FALSE(key.empty()) << name;
      kvMimePGPPublicKey publicKey{};
      ASSERT_EQ(kvMimePGPSetPublicKeyData(ctx->root, &publicKey, key.data(), static_cast<int>(key.size())), 0);
      EXPECT_EQ(kvMimePGPVerifySignature(ctx->root), c.verify) << c.subject;
      // Ends the verification while the context is still there; the dispose comes after it, and
      // list and key outlive both.
      kvMimePGPVerifySignatureFinish(ctx->root);
      EXPECT_EQ(kvMimeDisposeContext(ctx), 0);
    }
    EXPECT_EQ(kvDECAABlocksTaken(), 0);
    const char* why = "";
    EXPECT_TRUE(kvMimeMemoryCheck(false, &why)) << why;  // the realloc copy path leaves free neighbours
  });
  expectNoSecret();
}

TEST_F(SamplePassTest, EachFaultEndsThePassWithItsCode) {
  struct Case {
    const char* fault;
    int result;
  };
  // The pass both sends and receives, so one run reaches the faults of either protocol. Where 1 is
  // expected it gets through in spite of the fault; the others must end it with the code given.
  for (const Case c : {Case{"mail:greeting:code:421", KV_MAIL_ERR_SMTP_GREETING},
                       Case{"mail:ehlo:ehlo-refused", 1},  // HELO, without AUTH
                       Case{"mail:auth:code:535", KV_MAIL_ERR_SMTP_NEGATIVE},
                       Case{"mail:rcpt:code:550", KV_MAIL_ERR_SMTP_NEGATIVE},
                       Case{"mail:message:code:554", KV_MAIL_ERR_SMTP_NEGATIVE},
                       Case{"mail:apop:code:500", KV_MAIL_ERR_POP_AUTH},
                       Case{"mail:stat:drop", KV_MAIL_ERR_CLOSED},
                       Case{"mail:uidl:long-line", KV_MAIL_ERR_POP_REPLY},
                       Case{"mail:uidl:long-uidl", 1},
                       Case{"mail:retr:close-after:30", KV_MAIL_ERR_CLOSED},
                       Case{"mail:retr:silent", KV_MAIL_ERR_TIMEOUT},
                       Case{"mail:quit:code:421", KV_MAIL_ERR_SMTP_NEGATIVE},  // SMTP's QUIT comes first
                       Case{"mail:any:byte-at-a-time", 1},
                       Case{"mail:any:delay:300", 1},
                       Case{"mail:uidl:split:5", 1}}) {
    // The framework has already run SetUp once before the body and runs TearDown once after it.
    // Tearing down first keeps the pairs matched and gives each fault a new installation, new
    // peers and an empty store.
    TearDown();
    SetUp();
    startSample(root, {c.fault});
    run([&] {
      signInAsSample();
      char* text = note("Faulted", "A note.\r\n");
      ASSERT_NE(text, nullptr);
      char to[] = "sample01@tzvm.test";
      kvOrbilaneMailSendEntry e{to, text, static_cast<s32>(std::strlen(text))};
      EXPECT_EQ(pass(&e, 1), c.result) << c.fault;
      // The pass does not free the text whatever its result, so it is destroyed after a failure as
      // well.
      kvOrbilaneMailDestroyMessage(text);
    });
    // Checked inside the loop, while this round's transcript is still there.
    expectNoSecret();
  }
}

}  // namespace mailboxtest
