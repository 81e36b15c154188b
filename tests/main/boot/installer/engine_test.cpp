// The installer engine and the hard-disk partitions: the drive check, the partition's making
// with its fallback, init and its repeat, the misc packs and their bad records, the last files,
// the removal, the password and the file helpers.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>

#include "tests/console/ee/log_capture.h"
#include "console/bytes/bytes.h"
#include "main/platform/sys/sys.h"
#include "tests/main/boot/installer/installer_fixture.h"

namespace installer_engine_test {
namespace {

using namespace insttest;
namespace fs = std::filesystem;

class Engine : public insttest::Fixture {
 protected:
  // Makes a partition of `sizes` pieces ("1G", "128M") on the drive, no password.
  void makePartition(const std::string& name, const std::vector<const char*>& pieces) {
    const std::string spec = "hdd0:" + name + ",,," + pieces[0] + ",PFS";
    int fd = sceOpen(spec.c_str(), SCE_RDWR | SCE_CREAT);
    ASSERT_GE(fd, 0) << name;
    for (std::size_t i = 1; i < pieces.size(); ++i)
      ASSERT_EQ(sceIoctl2(fd, SCE_HDD_ADD_SUB, pieces[i], unsigned(std::strlen(pieces[i]) + 1), nullptr, 0), 0);
    sceClose(fd);
  }
  int pieces(const std::string& size) {
    const std::string inf = get(partitionDir() + "/partition.inf");
    int n = 0;
    for (std::size_t p = 0; (p = inf.find("piece=" + size + "\n", p)) != std::string::npos; ++p) ++n;
    return n;
  }
};

// The drive's status decides first; then the sectors every other partition takes (the game
// partition's own count as free) against 8 GiB, as an unsigned difference.
TEST_F(Engine, DriveCheck) {
  constexpr long long k8G = 0x1000000, kPlatformSectors = 262144;
  struct Case {
    const char* name;
    std::string driveInf;  // empty: none written; "-": no drive at all
    std::vector<std::string> others;  // 1G partitions besides the platform's
    bool game;                        // a 1G game partition exists
    NU_INSTMSG want;
  };
  const Case cases[] = {
      {"room once the game partition counts free", "sectors=" + std::to_string(k8G + kPlatformSectors) + "\n", {},
       true, NU_INSTMSG_NONE},
      {"another partition takes the room", "sectors=" + std::to_string(k8G + kPlatformSectors) + "\n", {"OTHER"},
       true, NU_INSTMSG_NOTENOUGHSPACE},
      {"a sector short", "sectors=" + std::to_string(k8G + kPlatformSectors - 1) + "\n", {}, false,
       NU_INSTMSG_NOTENOUGHSPACE},
      {"partitions past the drive's end wrap around", "sectors=1\n", {}, false, NU_INSTMSG_NONE},
      {"not formatted", "formatted=0\n", {}, false, NU_INSTMSG_NOTFORMATTED},
      {"no drive", "-", {}, false, NU_INSTMSG_NOHDD},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(root_ + "/hdd0");
    fs::create_directories(root_ + "/hdd0");
    putPlatform();
    for (const std::string& o : c.others) makePartition(o, {"1G"});
    if (c.game) makePartition(kGame, {"1G"});
    if (c.driveInf == "-")
      fs::remove_all(root_ + "/hdd0");
    else if (!c.driveInf.empty())
      put(root_ + "/hdd0/drive.inf", c.driveInf);
    NU_INSTMSG got = NU_INSTMSG_END;
    run([&](eetest::Scenario&) {
      NuInstaller* e = engine(NU_SRCMEDIA_DVD);
      got = e->checkHdd();
      delete e;
    });
    EXPECT_EQ(got, c.want);
  }
}

TEST_F(Engine, SetModeTakesPathsBelow255Characters) {
  const std::string ok(254, 'a'), tooLong(255, 'a');
  EXPECT_EQ(NuInstaller::setMode(NU_SRCMEDIA_HOST, ok.c_str(), "image/tzvm"), 1);
  EXPECT_EQ(std::string(NuInstaller::s_srcPath), ok);
  EXPECT_EQ(NuInstaller::s_media, NU_SRCMEDIA_HOST);
  EXPECT_EQ(NuInstaller::setMode(NU_SRCMEDIA_DVD, tooLong.c_str(), "image/tzvm"), -1);
  EXPECT_EQ(NuInstaller::setMode(NU_SRCMEDIA_DVD, "", tooLong.c_str()), -1);
  EXPECT_EQ(NuInstaller::s_media, NU_SRCMEDIA_HOST) << "a refused source changes nothing";
}

TEST_F(Engine, PartitionCallsNamesAndErrors) {
  run([&](eetest::Scenario&) {
    NuHdd* hdd = new NuHdd("hdd0:");
    ASSERT_EQ(hdd->makeMainPartition(kGame, kPassword, kPassword, "1G"), 1);
    EXPECT_EQ(hdd->makeSubPartition(kGame, kPassword, kPassword, "1G"), 1);
    EXPECT_TRUE(hdd->partitionExists(kGame));
    EXPECT_FALSE(hdd->partitionExists("pp.qruu-58024.0001.tzvm")) << "names compare with their case";
    ASSERT_EQ(hdd->formatPfs(kGame, kPassword, 64, "pfs1:"), 1);
    EXPECT_EQ(hdd->m_pfsNum, 1);
    EXPECT_NE(get(partitionDir() + "/partition.inf").find("zone=65536\n"), std::string::npos)
        << "zone size 64 is the 4-byte 65,536";
    EXPECT_EQ(hdd->mountPfs(kGame, kPassword, "pfs1:"), 1);
    EXPECT_EQ(hdd->removeMainPartition(kGame, kPassword), -1) << "mounted";
    EXPECT_EQ(hdd->unmountPfs("pfs1:"), 1);
    EXPECT_EQ(hdd->unmountPfs("pfs1:"), -1);
    EXPECT_STREQ(hdd->m_errorString, "SCE_ENODEV");
    EXPECT_EQ(hdd->mountPfs(kGame, "wrongpw8", "pfs1:"), -1);
    EXPECT_STREQ(hdd->m_errorString, "huh?") << "-13 has no name";
    EXPECT_EQ(hdd->removeMainPartition(kGame, kPassword), 1);
    EXPECT_FALSE(hdd->partitionExists(kGame));
    for (auto [code, name] : std::vector<std::pair<int, const char*>>{
             {-24, "SCE_EMFILE"}, {-22, "SCE_EINVAL"}, {-19, "SCE_ENODEV"}, {-9, "SCE_EBADF"}, {-6, "SCE_ENXIO"},
             {-5, "huh?"}, {0, "huh?"}})
      EXPECT_STREQ(hdd->_getError(code), name) << code;
    delete hdd;
  });
}

// The partition: eight pieces of 1 GiB, or, when the first 1 GiB sub-partition cannot be
// made, sixty-four of 128 MiB; when neither fits nothing is left.
TEST_F(Engine, PartitionMakingFallsBackToPiecesOf128M) {
  struct Case {
    const char* name;
    console::io::Fault fault;
    std::string driveInf;
    NU_INSTMSG want;
    int gig, small;  // pieces of each size afterwards
  };
  console::io::Fault firstSub{console::io::Call::ioctl, "hdd0", 0, 1, -SCE_ENOSPC};
  console::io::Fault none{console::io::Call::any, "nodevice", 0, 0, -5};
  const Case cases[] = {
      {"1G pieces", none, "", NU_INSTMSG_NONE, 8, 0},
      {"the first sub-partition fails", firstSub, "", NU_INSTMSG_NONE, 0, 64},
      {"no room for 8 GiB", none, "sectors=12000000\n", NU_INSTMSG_CREATEPARTITION, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(partitionDir());
    fs::remove(root_ + "/hdd0/drive.inf");
    if (!c.driveInf.empty()) put(root_ + "/hdd0/drive.inf", c.driveInf);
    writeSource(smallSource(), NU_SRCMEDIA_DVD);
    console::io::clearFaults();
    if (c.fault.times > 0) console::io::injectFault(c.fault);
    NU_INSTMSG got = NU_INSTMSG_END;
    run([&](eetest::Scenario&) {
      NuInstaller* e = engine(NU_SRCMEDIA_DVD);
      got = e->init();
      e->uninit();
      delete e;
    });
    EXPECT_EQ(got, c.want);
    EXPECT_EQ(fs::exists(partitionDir()), c.gig + c.small > 0);
    if (c.gig + c.small > 0) {
      EXPECT_EQ(pieces("2097152"), c.gig);
      EXPECT_EQ(pieces("262144"), c.small);
    }
  }
}

// init makes, formats and fills the partition up to the archives; the completion marker is
// there, empty, from the start, so the partition already counts as installed.
TEST_F(Engine, InitPreparesThePartitionAndRegistersIt) {
  const datapack::InstallSource src = smallSource();
  writeSource(src, NU_SRCMEDIA_DVD);
  bool before = true, after = false;
  NU_INSTMSG got = NU_INSTMSG_END;
  s64 free = -1;
  run([&](eetest::Scenario&) {
    NuInstaller* e = engine(NU_SRCMEDIA_DVD);
    ASSERT_EQ(e->checkHdd(), NU_INSTMSG_NONE);
    before = e->isPreInstalled();
    got = e->init();
    free = e->freeSpace();
    e->uninit();
    after = e->isPreInstalled();
    delete e;
  });
  EXPECT_FALSE(before);
  ASSERT_EQ(got, NU_INSTMSG_NONE);
  EXPECT_TRUE(after) << "the empty marker counts";
  EXPECT_GT(free, 0);
  EXPECT_EQ(free % 65536, 0);
  const std::string inf = get(partitionDir() + "/partition.inf");
  EXPECT_EQ(pieces("2097152"), 8);
  EXPECT_EQ(inf.find("full=\n"), std::string::npos) << "the password's digest: " << inf;
  EXPECT_EQ(installed("config.sys"), "");
  EXPECT_EQ(installed("patch.ver"), "");
  EXPECT_TRUE(installedExists("file.txt"));
  EXPECT_EQ(installed("oblkey.dat"), "key");
  EXPECT_EQ(installed("image/tzvm/prog/ps2/tzvm_obl.pex.enc"), "program");
  EXPECT_EQ(installed("image/tzvm/prog/ps2/rozeva.enc"), "overlay");
  EXPECT_TRUE(fs::is_directory(partitionDir() + "/pfs/image/tzvm/SYS"));
  EXPECT_TRUE(fs::is_directory(partitionDir() + "/pfs/image/tzvm/TEMP"));
  EXPECT_EQ(installed("image/tzvm/FTABLE.DAT"), str(src.first.ftable));
  EXPECT_EQ(installed("image/tzvm/ROM2/VTABLE2.DAT"), str(src.second.vtable));
  EXPECT_EQ(installed("image/tzvm/ROM2/STABLE2.DAT"), get(root_ + "/cdrom0/DATA/STABLE2.DAT"));
  // The icon in whole sectors, zeros after it.
  const std::string attr = get(partitionDir() + "/attr.bin");
  ASSERT_EQ(attr.size(), 1024u);
  EXPECT_EQ(attr.substr(0, 700), str(src.icon));
  EXPECT_EQ(attr.substr(700), std::string(324, '\0'));
  // Content 1 of the platform's registry: the packed password and the partition's name.
  const std::string reg = get(root_ + "/hdd0/__platform/pfs/pub/all/install.inf");
  const std::size_t at = (std::uint8_t(reg[2]) | std::uint8_t(reg[3]) << 8) * 8u;
  ASSERT_GT(at, 0u);
  EXPECT_EQ(reg.substr(at + 8, std::strlen(kGame)), kGame);
  char back[9];
  kvFileGetPartitionPassword(back, le::load64(reg.data() + at));
  EXPECT_STREQ(back, kPassword);
}

// A repeated init (after its RETRY) keeps the partition it made and mounted: the disc's key
// file could not be read while the tray was open (the rest comes from the host).
TEST_F(Engine, InitRepeatedAfterRetryKeepsItsPartition) {
  writeSource(smallSource(), NU_SRCMEDIA_HOST);
  std::vector<NU_INSTMSG> results;
  int formats = -1;
  run([&](eetest::Scenario&) {
    NuInstaller* e = engine(NU_SRCMEDIA_HOST);
    console::cdvd::setTrayOpen(true);
    results.push_back(e->init());
    console::cdvd::setTrayOpen(false);
    results.push_back(e->init());
    formats = e->m_hdd->m_pfsNum;
    e->uninit();
    delete e;
  });
  EXPECT_EQ(results, (std::vector<NU_INSTMSG>{NU_INSTMSG_RETRY, NU_INSTMSG_NONE}));
  EXPECT_EQ(formats, 1);
  EXPECT_EQ(installed("oblkey.dat"), "key");
}

// Without the platform's partition nothing is copied or registered.
TEST_F(Engine, WithoutThePlatformsPartitionInitStops) {
  writeSource(smallSource(), NU_SRCMEDIA_DVD);
  fs::remove_all(root_ + "/hdd0/__platform");
  NU_INSTMSG got = NU_INSTMSG_END;
  run([&](eetest::Scenario&) {
    NuInstaller* e = engine(NU_SRCMEDIA_DVD);
    got = e->init();
    e->uninit();
    e->cancel();
    delete e;
  });
  EXPECT_EQ(got, NU_INSTMSG_OBLNOTFOUND);
  EXPECT_FALSE(fs::exists(partitionDir()));
}

// Misc packs: each record's file goes to the destination directory, a "<SYS>" name's to the
// system directory; a record the engine cannot take ends the pack with its code and writes
// nothing, so a disc cannot reach a file outside its directories or a record past its end.
TEST_F(Engine, MiscPacksInstallTheirFilesAndRefuseBadRecords) {
  auto rec = [](const std::string& name, const std::string& body, std::optional<std::int32_t> total = std::nullopt) {
    return datapack::miscRecord(name, text(body), total);
  };
  auto cat = [](std::vector<Bytes> parts) {
    Bytes out;
    for (auto& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
  };
  struct Case {
    const char* name;
    Bytes pack;
    std::vector<NU_INSTMSG> want;
    std::vector<std::pair<std::string, std::string>> files;  // what is installed
  };
  const Bytes good = rec("a.txt", "A");
  const Case cases[] = {
      {"files and a system file",
       cat({good, rec("<SYS>/b.txt", "B"), rec("dir/c.txt", "C"), rec("empty.txt", "")}),
       {NU_INSTMSG_NONE, NU_INSTMSG_NONE, NU_INSTMSG_NONE, NU_INSTMSG_NONE, NU_INSTMSG_MISCDONE},
       {{"image/tzvm/a.txt", "A"}, {"image/tzvm/SYS/b.txt", "B"}, {"image/tzvm/dir/c.txt", "C"}, {"image/tzvm/empty.txt", ""}}},
      {"a record of 0xC00000 bytes", cat({good, rec("big.txt", "x", 0xC00000)}),
       {NU_INSTMSG_NONE, NU_INSTMSG_MISCTOOLARGE}, {{"image/tzvm/a.txt", "A"}}},
      {"a total below the header", rec("short.txt", "", 259), {NU_INSTMSG_MISCSIZEWRONG}, {}},
      {"a negative total", rec("neg.txt", "", -260), {NU_INSTMSG_MISCSIZEWRONG}, {}},
      {"a name without its zero", rec(std::string(256, 'n'), "N"), {NU_INSTMSG_MISCSIZEWRONG}, {}},
      {"a name climbing out", rec("../config.sys", "X"), {NU_INSTMSG_MISCFILEOPEN}, {{"config.sys", ""}}},
      {"a system name climbing out", rec("<SYS>/../../../config.sys", "X"), {NU_INSTMSG_MISCFILEOPEN},
       {{"config.sys", ""}}},
      {"a name from the root", rec("/file.txt", "X"), {NU_INSTMSG_MISCFILEOPEN}, {{"file.txt", ""}}},
      {"a system name from the root", rec("<SYS>//x.txt", "X"), {NU_INSTMSG_MISCFILEOPEN}, {}},
      {"no name", rec("", "X"), {NU_INSTMSG_MISCFILEOPEN}, {}},
      {"a pack cut inside a header", Bytes(good.begin(), good.begin() + 100), {NU_INSTMSG_MISCSIZEWRONG}, {}},
      {"a record past the pack's end", Bytes(good.begin(), good.end() - 1), {NU_INSTMSG_MISCSIZEWRONG}, {}},
      {"an empty pack", {}, {NU_INSTMSG_MISCDONE}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(partitionDir());
    writeSource(smallSource(), NU_SRCMEDIA_DVD);
    putBytes(root_ + "/cdrom0/DATA/MISC.DAT", c.pack);
    std::vector<NU_INSTMSG> got;
    run([&](eetest::Scenario&) {
      NuInstaller* e = engine(NU_SRCMEDIA_DVD);
      ASSERT_EQ(e->init(), NU_INSTMSG_NONE);
      e->m_currentVerNum = 0;
      for (int i = 0; i < 8; ++i) {
        got.push_back(e->miscFiles());
        if (got.back() != NU_INSTMSG_NONE) break;
      }
      e->uninit();
      delete e;
    });
    EXPECT_EQ(got, c.want);
    for (auto& [rel, body] : c.files) EXPECT_EQ(installed(rel), body) << rel;
    if (c.files.empty()) {
      EXPECT_FALSE(installedExists("image/tzvm/a.txt"));
    }
  }
}

// Files the disc cannot give at the moment are a RETRY; the pack starts again at its first
// record when the disc is back.
TEST_F(Engine, MiscPackOfAMissingDiscIsRetried) {
  EXPECT_EQ(trayOpenThenShut(&NuInstaller::miscFiles, 2),
            (std::vector<NU_INSTMSG>{NU_INSTMSG_RETRY, NU_INSTMSG_NONE, NU_INSTMSG_MISCDONE}));
  EXPECT_EQ(installed("image/tzvm/ROM2/readme.txt"), "second misc");
}

// The last files give the marker its contents; the end leaves the partition; the removal
// takes it away; a flush that fails keeps it mounted.
TEST_F(Engine, LastFilesUninitAndCancel) {
  writeSource(smallSource(), NU_SRCMEDIA_DVD);
  NU_INSTMSG last = NU_INSTMSG_END, end = NU_INSTMSG_END, sync = NU_INSTMSG_END, removed = NU_INSTMSG_END;
  int remount = 0;
  run([&](eetest::Scenario&) {
    NuInstaller* e = engine(NU_SRCMEDIA_DVD);
    ASSERT_EQ(e->init(), NU_INSTMSG_NONE);
    last = e->lastFile();
    end = e->uninit();
    delete e;
    e = engine(NU_SRCMEDIA_DVD);
    e->setCleanInstall(false);
    ASSERT_EQ(e->init(), NU_INSTMSG_NONE) << "the existing partition, mounted";
    console::io::injectFault({console::io::Call::sync, "pfs1", 0, 1, -SCE_EINVAL});
    sync = e->uninit();
    remount = sceMount("pfs1:", (std::string("hdd0:") + kGame + "," + kPassword).c_str(), 0, nullptr, 0);
    console::io::clearFaults();
    ASSERT_EQ(e->uninit(), NU_INSTMSG_NONE);
    removed = e->cancel();
    delete e;
  });
  EXPECT_EQ(last, NU_INSTMSG_NONE);
  EXPECT_EQ(end, NU_INSTMSG_NONE);
  EXPECT_EQ(sync, NU_INSTMSG_SYNC);
  EXPECT_EQ(remount, -SCE_EBUSY) << "still mounted after the failed flush";
  EXPECT_EQ(removed, NU_INSTMSG_NONE);
  EXPECT_FALSE(fs::exists(partitionDir()));
}

TEST_F(Engine, LastFilesWithoutTheDiscAreRetried) {
  writeSource(smallSource(), NU_SRCMEDIA_DVD);
  std::vector<NU_INSTMSG> got;
  run([&](eetest::Scenario&) {
    NuInstaller* e = engine(NU_SRCMEDIA_DVD);
    ASSERT_EQ(e->init(), NU_INSTMSG_NONE);
    console::cdvd::removeDisc();
    got.push_back(e->lastFile());
    console::cdvd::insertDisc();
    got.push_back(e->lastFile());
    e->uninit();
    e->cancel();
    delete e;
  });
  EXPECT_EQ(got, (std::vector<NU_INSTMSG>{NU_INSTMSG_RETRY, NU_INSTMSG_NONE}));
}

// Our transform of the stored form: worked by hand for "pw123456" and the sample's password;
// a form that is not one builds no password.
TEST(InstallerPassword, StoredFormsBuildTheirPasswordsAndBadOnesNone) {
  struct Case {
    const char* stored;
    const char* password;  // null: none
  };
  const Case cases[] = {
      {"KL;/130#", "tzvmdisk"},
      {"tld\\TL-}", "pw123456"},
      {"short", nullptr},
      {"toolong!!", nullptr},
      {"abc defg", nullptr},     // a space is outside '!'..'~'
      {"aaaaaaa\x7F", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    char* got = NuInstaller::decryptPassword(c.stored);
    if (c.password) {
      ASSERT_NE(got, nullptr);
      EXPECT_STREQ(got, c.password);
      EXPECT_EQ(datapack::scramblePartitionPassword(c.password), c.stored);
    } else {
      EXPECT_EQ(got, nullptr);
    }
    NuInstaller::wipePassword();
  }
  // A stored form whose password would hold a ',' (the device string's separator) is none.
  char comma[9] = "aaaaaaaa";
  comma[7] = static_cast<char>(0x21 + (',' - 0x21 + 13) % 94);  // the first character's step is 13
  EXPECT_EQ(NuInstaller::decryptPassword(comma), nullptr);
  EXPECT_EQ(datapack::scramblePartitionPassword("abc,defg"), "");
  EXPECT_EQ(NuInstaller::s_password[0], 0) << "wiped after use";
}

// The password never reaches the log, also when the engine's calls fail.
TEST_F(Engine, ThePasswordReachesNoLog) {
  writeSource(smallSource(), NU_SRCMEDIA_DVD);
  eetest::LogCapture log;
  run([&](eetest::Scenario&) {
    NuInstaller* e = engine(NU_SRCMEDIA_DVD);
    install(e, 2);
    e->uninit();
    e->m_hdd->mountPfs(kGame, "wrongpw8", "pfs1:");
    e->cancel();
    e->cancel();
    delete e;
  });
  const std::string all = log.tty() + log.lines();
  EXPECT_NE(all.find("Copying: "), std::string::npos) << "the copies are logged";
  EXPECT_EQ(all.find(kPassword), std::string::npos);
  EXPECT_EQ(NuInstaller::s_password[0], 0);
}

TEST_F(Engine, FileHelpers) {
  put(root_ + "/host0/in.bin", std::string(120000, 'z'));
  int copied = 0, missing = 0, read2 = 0, read3 = 0, size = 0;
  std::string bytes(10, '\0');
  run([&](eetest::Scenario&) {
    copied = NuInstaller::copyFile("host0:in.bin", "host0:out/../copy.bin");
    missing = NuInstaller::copyFile("host0:none.bin", "host0:x.bin");
    size = NuInstaller::_getFileSize("host0:in.bin");
    // Two failed reads are repeated; a third gives up.
    console::io::injectFault({console::io::Call::read, "host0", 0, 2, -SCE_EBADF});
    read2 = NuInstaller::_readFile("host0:in.bin", bytes.data(), 10);
    console::io::injectFault({console::io::Call::read, "host0", 0, 3, -SCE_EBADF});
    read3 = NuInstaller::_readFile("host0:in.bin", bytes.data(), 10);
  });
  EXPECT_EQ(copied, 1);
  EXPECT_EQ(get(root_ + "/host0/copy.bin"), std::string(120000, 'z'));
  EXPECT_EQ(missing, -1);
  EXPECT_EQ(size, 120000);
  EXPECT_EQ(read2, 1);
  EXPECT_EQ(bytes, std::string(10, 'z'));
  EXPECT_EQ(read3, -1);
}

}  // namespace
}  // namespace installer_engine_test
