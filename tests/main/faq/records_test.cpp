// The help desk's error and lobby records on a temporary device: which file a run takes, what
// the error queue keeps and writes, the replay of the last run, and the lobby ring with its
// checksummed snapshots.
#include <gtest/gtest.h>

#include <numeric>

#include "tests/main/faq/helpdesk_fixture.h"

namespace {

namespace le = console::le;
using hdtest::errorRecord;

// Runs the help desk service on a temporary device and checks what its error and lobby records
// leave in memory and on disk. Errors go from FDtVmReportVmError into a queue and into the
// engine's own ring; FDtVmProc starts the writes of queued errors, and drain lets them finish
// before a test reads the file back. The recorder behind pGlobalReportCtrl holds the file indexes,
// sizes and queue, which the tests read and in places set directly. A second withDesk call on the
// same files stands for the next run.
constexpr s32 kNow = 1021550400;

class RecordsTest : public hdtest::Fixture {};

std::vector<u8> concat(const std::vector<std::vector<u8>>& parts) {
  std::vector<u8> out;
  for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

std::vector<s16> codesOf(const std::vector<u8>& file) {
  std::vector<s16> out;
  // Error records are 72 bytes with the code at offset 4. The bound leaves out a partial record at
  // the end: 150 bytes give two codes, from offsets 4 and 76.
  for (std::size_t at = 0; at + 72 <= file.size(); at += 72) out.push_back(le::loadS16(file.data() + at + 4));
  return out;
}

std::vector<s16> engineRing() {
  std::vector<s16> out;
  const FDtSystemDesc* d = FDtDataSet::pSystemGlobalDesc;
  for (u16 i = 0; d && i < d->ErrorCount(); ++i) out.push_back(d->Error(i).errorCode);
  return out;
}

TEST_F(RecordsTest, AFirstRunOnAnEmptyDiskWritesErrorFileZeroAndSnapshotZero) {
  withDesk([&] {
    kvSetCalendarTime(kNow);
    FDtVmErrorReportCtrl* c = FDtVmErrorReportCtrl::pGlobalReportCtrl;
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->curFileIndex, 0);
    EXPECT_STREQ(c->lbFileName, "lb000.bin");
    FDtVmReportVmError(3117, nullptr, 0);
    FDtVmReportVmError(-5, nullptr, 0);
    // Code 0 does not count as an error: neither the ring nor the file has it below, so two of
    // these three calls leave a record.
    FDtVmReportVmError(0, nullptr, 0);
    EXPECT_EQ(engineRing(), (std::vector<s16>{3117, -5})) << "the engine's ring too";
    FDtVmProc();
    drain();
    EXPECT_EQ(codesOf(bytes("err000.bin")), (std::vector<s16>{3117, -5}));
    ASSERT_FALSE(bytes("err000.bin").empty());
    EXPECT_EQ(le::load32(bytes("err000.bin").data()), static_cast<u32>(kNow));
    FDtVmAddLobbyOperationRecord(1, 0, 0, reinterpret_cast<const unsigned char*>("Aria"));
    drain();
    const std::vector<u8> snap = bytes("lb000.bin");
    // 232 bytes are an 8-byte head and eight entries of 28. An entry's name is at offset 12 and
    // has 16 bytes, so the first one starts at byte 20.
    ASSERT_EQ(snap.size(), 232u);
    EXPECT_EQ(hdtest::rfc1071(snap), 0xFFFF) << "the stored complement makes the whole sum 0xFFFF";
    EXPECT_EQ(le::load16(snap.data() + 8), 1);
    EXPECT_STREQ(reinterpret_cast<const char*>(snap.data() + 8 + 12), "Aria");
  });
}

// Error files 0 to 3 with times going up: this run takes file 4, and file 3's last records
// (from a four-record boundary, at most eight) go into the engine's ring, which keeps seven.
TEST_F(RecordsTest, ARunTakesTheFileAfterTheNewestAndReplaysItsLastRecords) {
  struct Case {
    const char* what;
    int records;  // in file 3
    // Expected codes, oldest first. With ten records the last eight would begin at record 2, and
    // the next four-record boundary is 4, so 104 to 109 remain. With eight, all are read, but the
    // ring's seven places push out 100.
    std::vector<s16> replayed;
  };
  const Case cases[] = {
      {"two records", 2, {100, 101}},
      {"ten records: from record 4", 10, {104, 105, 106, 107, 108, 109}},
      {"eight records: from the start", 8, {101, 102, 103, 104, 105, 106, 107}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    withDesk([&] {
      for (int f = 0; f < 3; ++f) putSys("err00" + std::to_string(f) + ".bin", errorRecord(1000 + f, 7));
      std::vector<std::vector<u8>> recs;
      for (int i = 0; i < c.records; ++i) recs.push_back(errorRecord(2000 + i, static_cast<s16>(100 + i)));
      putSys("err003.bin", concat(recs));
    }, false);
    withDesk([&] {
      const FDtVmErrorReportCtrl* ctrl = FDtVmErrorReportCtrl::pGlobalReportCtrl;
      EXPECT_EQ(ctrl->curFileIndex, 4);
      EXPECT_EQ(ctrl->outFileIndex, 4);
      EXPECT_EQ(engineRing(), c.replayed);
      drain();
      EXPECT_TRUE(exists("err004.bin")) << "the run starts with an empty file";
      EXPECT_TRUE(bytes("err004.bin").empty());
    });
    // Each case needs the same empty disk. Files left from the last one would take part in the
    // next run's choice of file.
    std::filesystem::remove_all(root_ + "/pfs0");
    for (const char* n : {"err000.bin", "err001.bin", "err002.bin", "err003.bin", "err004.bin"}) {
      if (exists(n)) std::filesystem::remove(path(n));
    }
  }
}

TEST_F(RecordsTest, SixteenErrorsInAFrameKeepFifteenAndFourAreWrittenAFrame) {
  withDesk([&] {
    for (int i = 0; i < 16; ++i) FDtVmReportVmError(200 + i, nullptr, 0);
    FDtVmErrorReportCtrl* c = FDtVmErrorReportCtrl::pGlobalReportCtrl;
    EXPECT_EQ(c->Pending(), 15) << "the oldest dropped";
    std::vector<s16> expect;
    for (int frame = 0; frame < 4; ++frame) {
      FDtVmProc();
      drain();
      // Expected codes add up because each frame appends to the same file. The second condition
      // ends the list at 215: frame 3 starts at 213 and adds three codes, not four.
      for (int i = 0; i < 4 && 1 + frame * 4 + i < 16; ++i) expect.push_back(static_cast<s16>(201 + frame * 4 + i));
      EXPECT_EQ(codesOf(bytes("err000.bin")), expect) << "frame " << frame;
    }
    EXPECT_EQ(c->Pending(), 0);
  });
}

TEST_F(RecordsTest, DataIsKeptUpTo64BytesInWholeWordsAndZeroFilled) {
  std::vector<u8> data(70);
  std::iota(data.begin(), data.end(), 1);
  struct Case {
    unsigned size;
    u8 optLeng;
  };
  withDesk([&] {
    // Sizes become whole words: 70 is cut to 64 bytes, or 16 words, and 5 is rounded up to 8
    // bytes, or 2 words. Three reports stay below the four that one frame writes, so a single
    // FDtVmProc is enough.
    for (const Case& c : {Case{70, 16}, Case{5, 2}, Case{0, 0}}) FDtVmReportVmError(300, c.size ? data.data() : nullptr, c.size);
    FDtVmProc();
    drain();
    const std::vector<u8> f = bytes("err000.bin");
    ASSERT_EQ(f.size(), 3u * 72);
    EXPECT_EQ(f[7], 16);
    EXPECT_EQ(std::vector<u8>(f.begin() + 8, f.begin() + 72), std::vector<u8>(data.begin(), data.begin() + 64));
    EXPECT_EQ(f[72 + 7], 2);
    EXPECT_EQ(std::vector<u8>(f.begin() + 72 + 8, f.begin() + 72 + 16), (std::vector<u8>{1, 2, 3, 4, 5, 0, 0, 0}));
    EXPECT_EQ(std::vector<u8>(f.begin() + 72 + 16, f.begin() + 144), std::vector<u8>(56, 0));
    EXPECT_EQ(f[144 + 7], 0);
  });
}

// Copies of a value share one option record; the last release frees it.
TEST_F(RecordsTest, ErrorValuesShareTheirDataUntilTheLastCopyGoes) {
  withDesk([&] {
    const u8 data[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    FDtVmErrorValue a;
    a.SetData(data, sizeof data);
    ASSERT_NE(a.rec(), nullptr);
    {
      FDtVmErrorValue b = a;
      FDtVmErrorValue c;
      c = b;
      EXPECT_EQ(a.rec()->refCount, 3u);
      EXPECT_EQ(c.words(), a.words());
    }
    EXPECT_EQ(a.rec()->refCount, 1u);
    a.Clear();
    EXPECT_EQ(a.rec(), nullptr);
    EXPECT_EQ(a.hdr.optLeng, 2) << "Clear keeps the header";
  }, false);
}

TEST_F(RecordsTest, AFileOverTenThousandBytesMovesTheNextWriteOn) {
  withDesk([&] {
    FDtVmErrorReportCtrl* c = FDtVmErrorReportCtrl::pGlobalReportCtrl;
    // Setting the size by hand spares writing some 139 records. The limit is tested before the
    // write, so a file at 10,000 takes one more record and counts 10,072.
    c->curFileSize = 10000;
    FDtVmReportVmError(401, nullptr, 0);
    FDtVmProc();
    drain();
    EXPECT_EQ(c->curFileIndex, 0) << "at 10,000 the file still grows";
    c->curFileSize = 10001;
    FDtVmReportVmError(402, nullptr, 0);
    FDtVmProc();
    drain();
    EXPECT_EQ(c->curFileIndex, 1);
    EXPECT_EQ(c->curFileSize, 72u);
    EXPECT_EQ(codesOf(bytes("err001.bin")), std::vector<s16>{402});
    // Wrapping onto the run's first file moves that on.
    c->curFileIndex = 7;
    c->curFileSize = 20000;
    // Index 7 is the last, so the next file is 0. That is also where the run is said to begin, so
    // outFileIndex steps to 1 as file 0 is overwritten; its earlier record, 401, is gone.
    c->outFileIndex = 0;
    FDtVmReportVmError(403, nullptr, 0);
    FDtVmProc();
    drain();
    EXPECT_EQ(c->curFileIndex, 0);
    EXPECT_EQ(c->outFileIndex, 1);
    EXPECT_EQ(codesOf(bytes("err000.bin")), std::vector<s16>{403}) << "truncated";
  });
}

TEST_F(RecordsTest, PausedErrorsReachOnlyTheEngineAndPausingTwiceOnlyClears) {
  withDesk([&] {
    FDtVmErrorReportCtrl* c = FDtVmErrorReportCtrl::pGlobalReportCtrl;
    FDtVmReportVmError(501, nullptr, 0);
    EXPECT_EQ(FDtVmPause(), 0);
    EXPECT_EQ(c->m_SemaID, -1);
    // 501 was queued but not yet written, so pausing discards it, and the file read at the end
    // does not have it.
    EXPECT_EQ(c->Pending(), 0) << "the queue emptied";
    FDtVmReportVmError(502, nullptr, 0);
    EXPECT_EQ(c->Pending(), 0);
    EXPECT_EQ(FDtVmPause(), 0);
    EXPECT_EQ(engineRing(), (std::vector<s16>{501, 502}));
    EXPECT_EQ(FDtVmRestart(), 0);
    EXPECT_GE(c->m_SemaID, 0);
    FDtVmReportVmError(503, nullptr, 0);
    FDtVmProc();
    drain();
    EXPECT_EQ(codesOf(bytes("err000.bin")), std::vector<s16>{503});
  });
}

TEST_F(RecordsTest, ReadErrorInfoStaysWithinItsMaxAndTheFile) {
  withDesk([&] {
    std::vector<u8> three = concat({errorRecord(1, 11), errorRecord(2, 12), errorRecord(3, 13, 200)});
    three.resize(three.size() + 30);  // a partial record at the end
    putSys("err005.bin", three);
    FDtVmERRORINFO out[4];
    // A mark in the first entry that the calls in the loop must not touch, as none of them returns
    // more than two records.
    out[2].hdr.errCode = 99;
    struct Case {
      int file;
      unsigned max, first;
      int n;
    };
    // There are three whole records: from record 1 two remain, and from record 3 none, as the 30
    // spare bytes do not count. -1 and 8 are outside the file numbers 0 to 7, and file 6 does not
    // exist.
    for (const Case& c : {Case{5, 2, 0, 2}, Case{5, 4, 1, 2}, Case{5, 4, 3, 0}, Case{-1, 4, 0, 0}, Case{6, 4, 0, 0},
                          Case{8, 4, 0, 0}}) {
      SCOPED_TRACE(testing::Message() << c.file << " " << c.max << " " << c.first);
      EXPECT_EQ(FDtVmReadErrorInfo(c.file, out, c.max, c.first), c.n);
    }
    EXPECT_EQ(out[2].hdr.errCode, 99) << "nothing past max";
    ASSERT_EQ(FDtVmReadErrorInfo(5, out, 4, 0), 3);
    EXPECT_EQ(out[2].hdr.errCode, 13);
    EXPECT_EQ(out[2].hdr.optLeng, 16) << "a length from the file is clamped";
  });
}

// A request and its outcome within 30 seconds make one entry with the second call's values.
TEST_F(RecordsTest, ALobbyOperationAndItsOutcomeMergeWithinThirtySeconds) {
  struct Case {
    s32 later;
    u16 entries;
  };
  // The limit is inclusive: 30 seconds still merge, 31 make a second entry.
  for (const Case& c : {Case{10, 1}, Case{30, 1}, Case{31, 2}}) {
    SCOPED_TRACE(c.later);
    withDesk([&] {
      const auto* name = reinterpret_cast<const unsigned char*>("Aria");
      kvSetCalendarTime(kNow);
      FDtVmAddLobbyOperationRecord(1, 0, 0, name);
      drain();
      kvSetCalendarTime(kNow + c.later);
      FDtVmAddLobbyOperationRecord(1, 7, 0x1234, name);
      drain();
      TzGpGMReportLobbyStruct out[8];
      ASSERT_EQ(FDtVmExtractLobbyOperationRecord(out, 8), c.entries);
      EXPECT_EQ(out[0].opt, 7) << "newest first";
      EXPECT_EQ(out[0].ident, 0x1234u);
      EXPECT_EQ(out[0].timeCode, static_cast<u32>(kNow + c.later));
      EXPECT_TRUE(exists("lb001.bin")) << "each change saved to the next snapshot";
    });
    // Snapshots are loaded at the start of a run, so one left here would add its entries to the
    // next case's count.
    for (const char* n : {"lb000.bin", "lb001.bin"}) {
      if (exists(n)) std::filesystem::remove(path(n));
    }
  }
}

TEST_F(RecordsTest, SnapshotsSurviveARunAndAChangedByteFailsTheChecksum) {
  withDesk([&] {
    kvSetCalendarTime(kNow);
    FDtVmAddLobbyOperationRecord(2, 3, 77, reinterpret_cast<const unsigned char*>("Brand"));
  });
  withDesk([&] {
    TzGpGMReportLobbyStruct out[8];
    ASSERT_EQ(FDtVmExtractLobbyOperationRecord(out, 8), 1);
    EXPECT_EQ(out[0].cmd, 2);
    EXPECT_STREQ(reinterpret_cast<const char*>(out[0].name), "Brand");
    EXPECT_STREQ(FDtVmErrorReportCtrl::pGlobalReportCtrl->lbFileName, "lb001.bin") << "the first free slot next";
  });
  std::vector<u8> snap = bytes("lb000.bin");
  ASSERT_EQ(snap.size(), 232u);
  // Byte 40 is in the second 28-byte entry (36 to 63), while just the first is in use. One flipped
  // bit there must still fail, so the checksum covers the unused entries too.
  snap[40] ^= 0x01;
  put(path("lb000.bin"), std::string(snap.begin(), snap.end()));
  withDesk([&] {
    TzGpGMReportLobbyStruct out[8];
    EXPECT_EQ(FDtVmExtractLobbyOperationRecord(out, 8), 0) << "a damaged snapshot is never loaded";
    EXPECT_EQ(FDtVmErrorReportCtrl::pGlobalReportCtrl->lbFileIndex, 0) << "it is a free slot";
  });
}

// A snapshot's names come back terminated within their 16 bytes, whatever the file holds.
TEST_F(RecordsTest, LoadedNamesAreTerminatedAndTheSumFollowsRfc1071) {
  std::vector<u8> image(232, 0);
  // No name in the image has a zero byte, so the terminator can come only from load: 16 bytes
  // become 15 characters and the zero.
  for (std::size_t i = 8; i < 232; ++i) image[i] = 'A';
  le::store32(image.data() + 8 + 4, 5);
  const FDtVmLobbyOperationRecord r = FDtVmLobbyOperationRecord::load(image.data());
  for (const auto& e : r.record) EXPECT_EQ(std::strlen(reinterpret_cast<const char*>(e.name)), 15u);
  // Mixed bytes are summed first, then all 0xFF, where nearly every addition carries out of 16
  // bits and the carry must be added back in.
  for (std::size_t i = 0; i < image.size(); ++i) image[i] = static_cast<u8>(i * 37 + 11);
  EXPECT_EQ(lobbyRecordCheckSum(image.data(), 232), hdtest::rfc1071(image));
  image.assign(232, 0xFF);
  EXPECT_EQ(lobbyRecordCheckSum(image.data(), 232), hdtest::rfc1071(image));
}

}  // namespace
