// The installer engine's tests: a console root with a drive, the platform's partition, an
// installer source written with the datapack writers on the disc or the host, the partition
// password's stored form and the platform partition's setting, on a stepped kernel.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "console/cdvd/cdvd.h"
#include "main/boot/installer/installer.h"
#include "main/platform/sys/kv_platform.h"
#include "tests/main/files/file_manager_fixture.h"
#include "tests/support/reset.h"
#include "tools/datapack/file_tables.h"
#include "tools/datapack/installer_source.h"

namespace insttest {

constexpr const char* kGame = "PP.QRUU-58024.0001.TZVM";
constexpr const char* kPassword = "pw123456";
constexpr const char* kPlatform = "hdd0:__platform";
constexpr const char* kHostSource = "src/ps2";  // host0:src/ps2

using Bytes = std::vector<std::uint8_t>;

inline Bytes text(const std::string& s) { return Bytes(s.begin(), s.end()); }
inline Bytes pattern(std::size_t n, int seed) {
  Bytes b(n);
  for (std::size_t i = 0; i < n; ++i) b[i] = static_cast<std::uint8_t>(i * 31 + seed + i / 4096);
  return b;
}

// A set of files by number (an empty one: no file) with number tables for them.
inline datapack::InstallSet set(std::vector<Bytes> files, std::vector<datapack::MiscFile> misc = {}) {
  datapack::InstallSet s;
  std::vector<std::uint16_t> entries;
  for (std::size_t i = 0; i < files.size(); ++i) entries.push_back(datapack::numberTableEntry(int(i) / 128, int(i) % 128));
  s.ftable = datapack::fileTable(entries);
  s.vtable = datapack::versionTable(std::vector<std::uint8_t>(files.size(), 1));
  s.files = std::move(files);
  s.misc = std::move(misc);
  return s;
}

// A small source: three files in the first set (one empty), two in the second, a misc file
// each, the disc's own files.
inline datapack::InstallSource smallSource() {
  datapack::InstallSource s;
  s.first = set({text("first zero"), {}, pattern(5000, 1)}, {{"readme.txt", text("first misc")}});
  s.second = set({{}, text("second one")}, {{"ROM2/readme.txt", text("second misc")}});
  s.patchVer = text("patch 7\n");
  s.icon = pattern(700, 9);
  s.oblKey = text("key");
  s.hddSys = text("marker");
  return s;
}

class Fixture : public fmtest::Fixture {
 protected:
  void SetUp() override {
    fmtest::Fixture::SetUp();
    tzvmtest::resetAll({"main/boot/installer"});
    kvOblPlatformReset();
    NuInstaller::setStoredPassword(datapack::scramblePartitionPassword(kPassword).c_str());
    kvOblSetPlatformPartition(kPlatform, kvOblPackPassword("platform"));
    putPlatform();
  }
  // The platform's partition (128 MiB, no password) with its program files and registry.
  void putPlatform() {
    put(root_ + "/hdd0/__platform/partition.inf",
        "type=PFS\npiece=262144\nformatted=1\nzone=8192\nsalt=00\nfull=\nread=\n");
    for (auto& [rel, bytes] : datapack::platformPartitionFiles(text("program"), text("overlay")))
      putBytes(root_ + "/hdd0/__platform/pfs/" + rel, bytes);
  }
  void TearDown() override {
    console::io::clearFaults();
    tzvmtest::resetAll({"main/boot/installer"});
    kvOblPlatformReset();
    fmtest::Fixture::TearDown();
  }

  // The source on the disc (and, for the host, below host0:src/ps2 as well; the disc keeps
  // the key and the marker).
  void writeSource(const datapack::InstallSource& s, NU_SRCMEDIA media) {
    for (auto& [rel, bytes] : datapack::installerSourceFiles(s, false)) putBytes(root_ + "/cdrom0/" + rel, bytes);
    if (media == NU_SRCMEDIA_HOST)
      for (auto& [rel, bytes] : datapack::installerSourceFiles(s, true))
        putBytes(root_ + "/host0/" + kHostSource + "/" + rel, bytes);
  }
  NuInstaller* engine(NU_SRCMEDIA media) {
    return new NuInstaller(media, "pfs1:", media == NU_SRCMEDIA_HOST ? kHostSource : "", "image/tzvm", kGame,
                           kPlatform);
  }
  std::string partitionDir() const { return root_ + "/hdd0/" + kGame; }
  std::string installed(const std::string& rel) { return get(partitionDir() + "/pfs/" + rel); }
  bool installedExists(const std::string& rel) const {
    return std::filesystem::exists(partitionDir() + "/pfs/" + rel);
  }
  static std::string str(const Bytes& b) { return std::string(b.begin(), b.end()); }

  // The small source on the disc; the engine, ready at the second set, runs `step` once with
  // the tray open and then `shut` times with it shut: the results in order.
  std::vector<NU_INSTMSG> trayOpenThenShut(NU_INSTMSG (NuInstaller::*step)(), int shut) {
    writeSource(smallSource(), NU_SRCMEDIA_DVD);
    std::vector<NU_INSTMSG> got;
    run([&](eetest::Scenario&) {
      NuInstaller* e = engine(NU_SRCMEDIA_DVD);
      ASSERT_EQ(e->init(), NU_INSTMSG_NONE);
      e->m_currentVerNum = 1;
      console::cdvd::setTrayOpen(true);
      got.push_back((e->*step)());
      console::cdvd::setTrayOpen(false);
      for (int i = 0; i < shut; ++i) got.push_back((e->*step)());
      e->uninit();
      delete e;
    });
    return got;
  }

  // The install thread's order of steps, run on the calling thread: the results in order,
  // until the end (DONE or an error; a RETRY is repeated up to `retries` times).
  static std::vector<NU_INSTMSG> install(NuInstaller* e, int retries = 0) {
    std::vector<NU_INSTMSG> out;
    NU_INSTALLSTATUS status = QE_INSTALLSTATUS_CHECKING;
    for (;;) {
      NU_INSTMSG m = NuInstallThread::handleInstallEvent(e, status);
      if (m != NU_INSTMSG_WORKING) out.push_back(m);
      if (m == NU_INSTMSG_RETRY && retries-- > 0) continue;
      if (m != NU_INSTMSG_WORKING) break;
    }
    return out;
  }
};

}  // namespace insttest
