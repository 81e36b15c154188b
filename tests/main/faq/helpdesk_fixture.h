// A help desk over a file manager on a temporary console root: the service started with
// FDtVmInit inside a stepped kernel, torn down afterwards with every global it touches put back.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "console/bytes/bytes.h"
#include "main/faq/faq.h"
#include "main/faq/faq_reader.h"
#include "main/faq/libfdt/fdt_dataset.h"
#include "main/faq/libfdt/fdt_system.h"
#include "main/faq/libgn/gn_mem.h"
#include "main/files/file_manager.h"
#include "main/platform/sys/kv_services.h"
#include "tests/main/files/file_manager_fixture.h"
#include "tools/datapack/file_tables.h"

namespace hdtest {

// RFC 1071 over a byte image, written apart from the client's routine: 16-bit little-endian
// words summed with end-around carry.
inline u16 rfc1071(const std::vector<u8>& bytes) {
  u32 sum = 0;
  for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
    sum += static_cast<u32>(bytes[i]) | static_cast<u32>(bytes[i + 1]) << 8;
    if (sum > 0xFFFF) sum = (sum & 0xFFFF) + 1;
  }
  return static_cast<u16>(sum);
}

class Fixture : public fmtest::Fixture {
 protected:
  void SetUp() override {
    fmtest::Fixture::SetUp();
    std::vector<std::uint16_t> entries(8);
    for (int i = 0; i < 8; ++i) entries[static_cast<std::size_t>(i)] = datapack::numberTableEntry(0, i);
    putBytes(root_ + "/host0/data/FTABLE.DAT", datapack::fileTable(entries));
    // The host disk's system directory and the current character's user directory.
    fmtest::characterId() = 0x1234;
    std::filesystem::create_directories(root_ + "/host0/image/tzvm/testUser/1234");
  }

  // Runs body on a file manager; with service, between FDtVmInit and FDtVmTerminate.
  void withDesk(const std::function<void()>& body, bool service = true) {
    run([&](eetest::Scenario&) {
      g_vmFileManager = fmtest::startManager(VM_FILESYSMODE_NUMBER, VM_DISKMODE_HOST, "/data");
      ASSERT_NE(g_vmFileManager, nullptr);
      if (service) {
        FDtVmInit();
        drain();  // the run's empty error file
      }
      body();
      g_vmFileManager->finishAll();
      if (service) FDtVmTerminate();
      delete g_vmFileManager;
      g_vmFileManager = nullptr;
    });
    GnPoolForget();
    FDtDataSet::pSystemGlobalDesc = nullptr;
    FDtVmErrorReportCtrl::pGlobalReportCtrl = nullptr;
    FDtVmCallbackInfo::pGlobalCallbackInfo = nullptr;
    FDtTzVmBrowser::p_GlobalTzVmBrowser = nullptr;
    _FDtGmNotice = FDtVmGmNoticeBuffer{};
    _FDtGmParam = FDtVmGmParam{};
  }

  // Lets the file thread finish what is queued.
  static void drain() { g_vmFileManager->finishAll(); }

  // A file the client wrote, found by name anywhere below the root; empty when absent.
  std::string path(const std::string& name) const {
    for (const auto& e : std::filesystem::recursive_directory_iterator(root_)) {
      if (e.is_regular_file() && e.path().filename() == name) return e.path().string();
    }
    return {};
  }
  std::vector<u8> bytes(const std::string& name) {
    const std::string p = path(name);
    if (p.empty()) return {};
    const std::string s = get(p);
    return std::vector<u8>(s.begin(), s.end());
  }
  bool exists(const std::string& name) const { return !path(name).empty(); }
  // Writes a system file through the manager at once.
  static void putSys(const std::string& name, std::vector<u8> data) {
    ASSERT_GE(g_vmFileManager->writeSysFileNow(name.c_str(), reinterpret_cast<char*>(data.data()),
                                               static_cast<int>(data.size()), VM_WRITEMODE_TRUNCATE),
              0);
  }
};

// Error file records: {time, code, optLeng, words}.
inline std::vector<u8> errorRecord(u32 time, s16 code, u8 optLeng = 0) {
  std::vector<u8> r(72, 0);
  console::le::store32(r.data(), time);
  console::le::store16(r.data() + 4, static_cast<u16>(code));
  r[7] = optLeng;
  return r;
}

}  // namespace hdtest
