// The archive streaming: both sets' images cut into their numbered files on the disc and the
// host, a file across two chunks, empty files, the disc gone in the middle of a chunk, the end
// of a set, damaged size tables and images, and the progress.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "tests/main/boot/installer/installer_fixture.h"

namespace installer_stream_test {
namespace {

using namespace insttest;
namespace fs = std::filesystem;

class Stream : public insttest::Fixture {
 protected:
  // init, then procInit and proc of one set until its end: proc's results (WORKING counted
  // once a run, RETRY each time); a RETRY is repeated up to `retries` times.
  std::vector<NU_INSTMSG> streamSet(NuInstaller* e, int set, int retries = 0) {
    std::vector<NU_INSTMSG> out;
    e->m_currentVerNum = static_cast<u8>(set);
    NU_INSTMSG r = e->procInit();
    if (r != NU_INSTMSG_NONE) return {r};
    for (int guard = 0; guard < 1000; ++guard) {
      r = e->proc();
      if (r == NU_INSTMSG_WORKING) {
        if (out.empty() || out.back() != NU_INSTMSG_WORKING) out.push_back(r);
        continue;
      }
      out.push_back(r);
      if (r == NU_INSTMSG_RETRY && retries-- > 0) continue;
      break;
    }
    return out;
  }
  std::string romFile(int set, int n) {
    return installed(std::string("image/tzvm/") + (set ? "ROM2/" : "ROM/") + std::to_string(n / 128) + "/" +
                     std::to_string(n % 128) + ".DAT");
  }
  bool romExists(int set, int n) {
    return installedExists(std::string("image/tzvm/") + (set ? "ROM2/" : "ROM/") + std::to_string(n / 128) + "/" +
                           std::to_string(n % 128) + ".DAT");
  }
};

// Both sets from each medium: every file whole at its number, none for an empty entry; the
// host's second set is its own image, ROM2.DAT.
TEST_F(Stream, BothSetsLandAtTheirNumbersFromEachMedium) {
  for (NU_SRCMEDIA media : {NU_SRCMEDIA_DVD, NU_SRCMEDIA_HOST}) {
    SCOPED_TRACE(media == NU_SRCMEDIA_DVD ? "dvd" : "host");
    fs::remove_all(partitionDir());
    const datapack::InstallSource src = smallSource();
    writeSource(src, media);
    console::cdvd::reset();  // the disc changed: its sector table is read anew
    std::vector<NU_INSTMSG> first, second;
    run([&](eetest::Scenario&) {
      NuInstaller* e = engine(media);
      ASSERT_EQ(e->init(), NU_INSTMSG_NONE);
      first = streamSet(e, 0);
      second = streamSet(e, 1);
      e->uninit();
      delete e;
    });
    EXPECT_EQ(first, (std::vector<NU_INSTMSG>{NU_INSTMSG_WORKING, NU_INSTMSG_DONE}));
    EXPECT_EQ(second, (std::vector<NU_INSTMSG>{NU_INSTMSG_WORKING, NU_INSTMSG_DONE}));
    EXPECT_EQ(romFile(0, 0), "first zero");
    EXPECT_FALSE(romExists(0, 1)) << "an empty entry makes no file";
    EXPECT_EQ(romFile(0, 2), str(src.first.files[2]));
    EXPECT_FALSE(romExists(1, 0));
    EXPECT_EQ(romFile(1, 1), "second one");
  }
}

// A file across the end of a 6 MiB chunk is written in two pieces, the second from the other
// buffer after the swap; a set of empty entries only ends with the first chunk it receives.
TEST_F(Stream, AFileAcrossTwoChunksAndASetOfEmptyEntries) {
  datapack::InstallSource src = smallSource();
  const Bytes big = pattern(kNuStreamChunkSize + 5000, 3);
  src.first = set({pattern(100, 1), big, pattern(50, 2)});
  src.second = set({{}, {}, {}});
  writeSource(src, NU_SRCMEDIA_DVD);
  int procs = 0, pieces = 0;
  std::vector<NU_INSTMSG> second;
  run([&](eetest::Scenario&) {
    NuInstaller* e = engine(NU_SRCMEDIA_DVD);
    ASSERT_EQ(e->init(), NU_INSTMSG_NONE);
    ASSERT_EQ(e->procInit(), NU_INSTMSG_NONE);
    NU_INSTMSG r;
    while ((r = e->proc()) == NU_INSTMSG_WORKING) {
      ++procs;
      if (e->m_fileNum == 1 && e->m_fileIndex < e->m_fileLen) ++pieces;  // a piece of file 1, not its end
    }
    EXPECT_EQ(r, NU_INSTMSG_DONE);
    second = streamSet(e, 1);
    e->uninit();
    delete e;
  });
  EXPECT_EQ(procs, 4) << "file 0, file 1 up to the chunk's end, its rest, file 2";
  EXPECT_EQ(pieces, 1);
  EXPECT_EQ(romFile(0, 1), str(big));
  EXPECT_EQ(romFile(0, 2), str(pattern(50, 2)));
  EXPECT_EQ(second, (std::vector<NU_INSTMSG>{NU_INSTMSG_DONE}));
  EXPECT_FALSE(fs::exists(partitionDir() + "/pfs/image/tzvm/ROM2/0"));
}

// The tray opened while a chunk is read: the chunk delivers nothing, the read starts again
// from the same sector once the disc is back, and the files come out whole.
TEST_F(Stream, TheDiscTakenOutMidChunkIsReadAgainFromTheSameSector) {
  const datapack::InstallSource src = smallSource();
  writeSource(src, NU_SRCMEDIA_DVD);
  std::vector<NU_INSTMSG> results;
  int sectorAfterRetry = -1;
  run([&](eetest::Scenario&) {
    NuInstaller* e = engine(NU_SRCMEDIA_DVD);
    ASSERT_EQ(e->init(), NU_INSTMSG_NONE);
    console::cdvd::holdReads(true);
    ASSERT_EQ(e->procInit(), NU_INSTMSG_NONE);
    console::cdvd::setTrayOpen(true);  // while the first chunk is under way
    console::cdvd::holdReads(false);
    results.push_back(e->proc());
    results.push_back(e->proc());
    sectorAfterRetry = e->m_archive->m_sectorIndex;
    console::cdvd::setTrayOpen(false);
    for (NU_INSTMSG r; (r = e->proc()) != NU_INSTMSG_DONE && results.size() < 20;) results.push_back(r);
    e->uninit();
    delete e;
  });
  ASSERT_GE(results.size(), 3u);
  EXPECT_EQ(results[0], NU_INSTMSG_RETRY);
  EXPECT_EQ(results[1], NU_INSTMSG_RETRY) << "not ready while the tray is open";
  EXPECT_EQ(sectorAfterRetry, 0);
  EXPECT_EQ(romFile(0, 0), "first zero");
  EXPECT_EQ(romFile(0, 2), str(src.first.files[2]));
}

// A host read that fails is never taken as a length: the same bytes are read again.
TEST_F(Stream, AFailedHostReadIsReadAgain) {
  const datapack::InstallSource src = smallSource();
  writeSource(src, NU_SRCMEDIA_HOST);
  std::vector<NU_INSTMSG> results;
  run([&](eetest::Scenario&) {
    NuInstaller* e = engine(NU_SRCMEDIA_HOST);
    ASSERT_EQ(e->init(), NU_INSTMSG_NONE);
    console::io::injectFault({console::io::Call::read, "host0", 0, 1, -SCE_EBADF});
    results = streamSet(e, 0, 3);
    e->uninit();
    delete e;
  });
  EXPECT_EQ(results, (std::vector<NU_INSTMSG>{NU_INSTMSG_RETRY, NU_INSTMSG_WORKING, NU_INSTMSG_DONE}));
  EXPECT_EQ(romFile(0, 2), str(src.first.files[2]));
}

// Disc data is input: a size table with a negative entry, an image shorter than its files and
// an image the disc lacks end the set as damaged; an image whose data ends with its last file
// ends the set, on either medium.
TEST_F(Stream, DamagedTablesAndImagesEndTheSetAndAnExactEndIsDone) {
  struct Case {
    const char* name;
    NU_SRCMEDIA media;
    std::function<void(const std::string& root)> damage;
    std::vector<NU_INSTMSG> want;
  };
  auto putSizes = [this](const std::string& file, std::vector<std::int32_t> sizes) {
    putBytes(file, datapack::sizeTable(sizes));
  };
  const Case cases[] = {
      {"a negative size", NU_SRCMEDIA_DVD,
       [&](const std::string& r) { putSizes(r + "/cdrom0/DATA/STABLE.DAT", {10, -1, 5000}); },
       {NU_INSTMSG_CORRUPTIMAGE}},
      {"sizes past 31 bits", NU_SRCMEDIA_DVD,
       [&](const std::string& r) { putSizes(r + "/cdrom0/DATA/STABLE.DAT", {0x7FFFFFFF, 1}); },
       {NU_INSTMSG_CORRUPTIMAGE}},
      {"an image shorter than its files", NU_SRCMEDIA_DVD,
       [&](const std::string& r) { put(r + "/cdrom0/DATA/ROM.DAT", "first zero"); }, {NU_INSTMSG_CORRUPTIMAGE}},
      {"an image the disc lacks", NU_SRCMEDIA_DVD,
       [&](const std::string& r) { fs::remove(r + "/cdrom0/DATA/ROM.DAT"); }, {NU_INSTMSG_CORRUPTIMAGE}},
      {"a host image that is not there", NU_SRCMEDIA_HOST,
       [&](const std::string& r) { fs::remove(r + "/host0/" + kHostSource + "/ROM.DAT"); },
       {NU_INSTMSG_CORRUPTIMAGE}},
      {"data ending with the last file (disc)", NU_SRCMEDIA_DVD, [](const std::string&) {},
       {NU_INSTMSG_WORKING, NU_INSTMSG_DONE}},
      {"data ending with the last file (host)", NU_SRCMEDIA_HOST, [](const std::string&) {},
       {NU_INSTMSG_WORKING, NU_INSTMSG_DONE}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(partitionDir());
    // Files of 2048 bytes each: the data ends on a sector boundary with the last one.
    datapack::InstallSource src = smallSource();
    src.first = set({pattern(2048, 1), pattern(2048, 2)});
    writeSource(src, c.media);
    c.damage(root_);
    console::cdvd::reset();
    std::vector<NU_INSTMSG> got;
    run([&](eetest::Scenario&) {
      NuInstaller* e = engine(c.media);
      ASSERT_EQ(e->init(), NU_INSTMSG_NONE);
      got = streamSet(e, 0);
      e->uninit();
      delete e;
    });
    EXPECT_EQ(got, c.want);
  }
}

// The tray open when a set's image is looked up is a RETRY, not a damaged image.
TEST_F(Stream, AnImageLookedUpWithTheTrayOpenIsRetried) {
  EXPECT_EQ(trayOpenThenShut(&NuInstaller::procInit, 1),
            (std::vector<NU_INSTMSG>{NU_INSTMSG_RETRY, NU_INSTMSG_NONE}));
}

// Progress: a third of the files done and two thirds of the volume read, over four, three
// times for the first set and added to 750 for the second; nothing before an image.
TEST(StreamProgress, WorkedValues) {
  eetest::Scenario s;
  s.run([] {
    QeInitHeaps();
    NuInstaller* e = new NuInstaller(NU_SRCMEDIA_DVD, "pfs1:", "", "image/tzvm", kGame, kPlatform);
    EXPECT_EQ(e->readPercentage(), 0) << "no image looked up yet";
    e->m_archive->m_totalSectorNum = 1000;
    e->m_archive->m_sectorIndex = 400;
    e->m_numFileCount = 600;
    e->m_fileNum = 300;
    EXPECT_EQ(e->readPercentage(), 324);  // pf 500, pv 400, m 108
    e->m_currentVerNum = 1;
    EXPECT_EQ(e->readPercentage(), 858);
    e->m_numFileCount = 0;
    EXPECT_EQ(e->readPercentage(), 750 + 66) << "no files: only the volume counts";
    // Archive file 300 of the second set: directory 2, file 44.
    char path[300];
    ASSERT_EQ(e->_getFullInstallFileName(path, sizeof path, 300), 1);
    EXPECT_STREQ(path, "pfs1:/image/tzvm/ROM2/2/44.DAT");
    e->m_currentVerNum = 0;
    ASSERT_EQ(e->_getFullInstallFileName(path, sizeof path, 127), 1);
    EXPECT_STREQ(path, "pfs1:/image/tzvm/ROM/0/127.DAT");
    delete e;
  });
}

// On the disc a buffer shorter than a chunk starts no read.
TEST_F(Stream, AShortBufferStartsNoDiscRead) {
  writeSource(smallSource(), NU_SRCMEDIA_DVD);
  int result = 0;
  bool pending = true;
  int drive = -1;
  run([&](eetest::Scenario&) {
    NuArchive* a = new NuArchive(NU_SRCMEDIA_DVD, "");
    ASSERT_EQ(a->_initializeCDList(), 1);
    u8* buf = static_cast<u8*>(QeGetMem(kNuStreamChunkSize, MEM_UPPER, "test"));
    result = a->readNextRequest(buf, kNuStreamChunkSize - 1);
    pending = a->pending();
    drive = sceCdStatus();
    QeFreeMem(buf);
    delete a;
  });
  EXPECT_EQ(result, 1);
  EXPECT_FALSE(pending);
  EXPECT_NE(drive, SCECdStatRead);
}

}  // namespace
}  // namespace installer_stream_test
