// The MIME library's tests run on a stepped console (the pool lives in EE main memory and takes
// a platform lock): a region for the pool, the pool as the library's allocator, and the library
// set up for a language code.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "console/ee/ee.h"
#include "main/platform/mail/mime/mime.h"
#include "tests/console/ee/ee_fixture.h"
#include "tests/main/platform/mail/mime/mime_support.h"
#include "tests/support/reset.h"

namespace mimetest {

constexpr u32 kRegion = 0x00800000u;  // EE main memory no heap is carved from in these tests
constexpr int kRegionSize = 8 << 20;

inline u8* region() { return ee::ptr<u8>(kRegion, kRegionSize); }

struct MimeTest : ::testing::Test {
  void SetUp() override { tzvmtest::resetAll({"main/platform/mail/mime"}); }
  void TearDown() override { tzvmtest::resetAll({"main/platform/mail/mime"}); }

  // Runs `body` on a console's main thread: the pool over `size` bytes at kRegion (none for
  // 0) as the allocator, the library set up for `language` (0 Japanese, else the other table).
  static void run(const std::function<void()>& body, int language = 0, int size = kRegionSize) {
    eetest::Scenario s;
    s.run([&] {
      if (size > 0) {
        ASSERT_TRUE(mimesupport::poolUp(kRegion, size, language));
      } else {
        kvMimeMemoryInitLock();
        __kvmimeinitMimeLib(language);
      }
      body();
      const char* why = "";
      EXPECT_TRUE(kvMimeMemoryCheck(false, &why)) << why;
      kvMimeReset();  // the next run starts from nothing
    });
  }
};

// An R3MA string's text as a std::string (bytes up to its terminator); empty for null.
inline std::string text(const char* s) { return s ? std::string(s) : std::string(); }

// Takes an R3MA string: its text, and it is given back.
inline std::string take(char*& s) {
  std::string t = text(s);
  R3MA_MIME_String_DisposeEx(&s);
  return t;
}

// Runs a command and gives what it printed.
inline std::string shell(const std::string& command) {
  std::string out;
  if (FILE* p = ::popen(command.c_str(), "r")) {
    char buf[4096];
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    ::pclose(p);
  }
  return out;
}

}  // namespace mimetest
