// Load, memory and attachment tests: a fake file manager that holds resource images by
// number and serves queued reads when the test says so, and a capture of the diagnostics.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "console/ee/ee.h"
#include "main/core/core.h"
#include "main/core/diag.h"
#include "tests/main/core/res_fixture.h"

namespace loadtest {

// What the printers said: LogPrintf lines and the warning/error lines.
inline std::string& said() {
  static std::string s;
  return s;
}

struct Request {
  int dvd_pos;
  void* user_data;
  QeLoadResultCB result;
};

// The file manager as the load tasks see it. Reads wait in `queue` until served.
struct FakeFiles {
  std::map<int, std::vector<u8>> files;
  std::vector<Request> queue;
  int read_requests = 0;
  int size_queries = 0;
  bool refuse = false;           // readFileCB answers -1
  bool reading = false;          // isReadingFileCB answers this for every number
  int finish_all_calls = 0;

  static FakeFiles*& current() {
    static FakeFiles* f = nullptr;
    return f;
  }

  // Serves the oldest queued read: a read buffer from the heaps with the file's bytes
  // (or -1 after a failed attempt, the buffer still handed over).
  void serve(bool fail = false) {
    ASSERT_FALSE(queue.empty());
    Request r = queue.front();
    queue.erase(queue.begin());
    deliver(r, fail);
  }
  static void deliver(const Request& r, bool fail) {
    FakeFiles* f = current();
    auto it = f->files.find(r.dvd_pos);
    u32 size = it == f->files.end() ? 16 : static_cast<u32>(it->second.size());
    char* buf = static_cast<char*>(QeGetReadBuffer(size));
    ASSERT_NE(buf, nullptr);
    if (fail || it == f->files.end()) {
      r.result(buf, -1, r.user_data);
      return;
    }
    std::memcpy(buf, it->second.data(), size);
    r.result(buf, static_cast<int>(size), r.user_data);
  }

  void install() {
    current() = this;
    QeLoadFileAccess a;
    a.read_file_cb = [](int n, void* ud, QeLoadResultCB cb) {
      FakeFiles* f = current();
      if (f->refuse) return -1;
      ++f->read_requests;
      f->queue.push_back(Request{n, ud, cb});
      return 1;
    };
    a.is_reading_file_cb = [](int) { return current()->reading; };
    a.get_file_size = [](int n) {
      FakeFiles* f = current();
      ++f->size_queries;
      auto it = f->files.find(n);
      return it == f->files.end() ? -1 : static_cast<int>(it->second.size());
    };
    a.read_file_now = [](int n, void* buf, int size, int offset) {
      FakeFiles* f = current();
      auto it = f->files.find(n);
      if (it == f->files.end() || offset < 0 || size < 0 ||
          static_cast<std::size_t>(offset) + static_cast<std::size_t>(size) > it->second.size()) {
        return -1;
      }
      std::memcpy(buf, it->second.data() + offset, static_cast<std::size_t>(size));
      return size;
    };
    a.finish_all = []() {
      FakeFiles* f = current();
      ++f->finish_all_calls;
      while (!f->queue.empty()) f->serve();
      return 1;
    };
    QeLoadResourceTask::SetFileAccess(a);
  }
};

// A small resource file: one directory holding one data chunk.
inline std::vector<u8> image(const char* dir_name, const char* chunk_name, std::size_t payload = 32) {
  datapack::ResourceImage img;
  img.dir(datapack::resName(dir_name))
      .chunk(QeResource::Bin, datapack::resName(chunk_name), restest::filled(payload, 7))
      .end();
  return img.bytes();
}

inline u32 g_t0 = 0;
inline u32 fixedT0() { return g_t0; }

// Runs body with the console's heaps, an empty resource system and load queue, the
// memory step installed and the printers captured.
inline void run(const std::function<void()>& body) {
  said().clear();
  QeDiagHooks hooks;
  hooks.add_line = [](const char* t, const DU_DATAHEDDER&) { said() += t; };
  QeSetDiagHooks(hooks);
  ee::setLogSink([](ee::LogEntry kind, const char* t) {
    if (kind == ee::LogEntry::line) said() += t;
  });
  enable_msglog_print = 1;
  is_playing = 0;
  is_netconnected = 0;
  g_t0 = 0;
  QeSetT0Reader(fixedT0);
  restest::run([&] {
    QeLoadResourceTask::SysInit();
    QeMemory::SysInit();
    read_request_size = 0;
    body();
    QeLoadResourceTask::SetFileAccess({});
    QeLoadResourceTask::SysInit();
  });
  QeSetT0Reader(nullptr);
  QeMcb::SetEmergencyHandler(nullptr);
  QeSetDispObjMax(nullptr);
  *QeDispObjMax() = kDispObjMaxHigh;
  is_playing = 0;
  is_netconnected = 0;
  enable_msglog_print = 0;
  QeSetDiagHooks({});
  ee::setLogSink({});
  FakeFiles::current() = nullptr;
}

// Records finish callbacks as "user_data:ok" in call order.
inline std::string& calls() {
  static std::string s;
  return s;
}
inline QeResourceFile*& lastFile() {
  static QeResourceFile* f = nullptr;
  return f;
}
inline void record(QeResourceFile* file, unsigned int user_data, char ok) {
  lastFile() = file;
  if (!calls().empty()) calls() += ' ';
  calls() += std::to_string(user_data) + ":" + std::to_string(static_cast<int>(ok));
}

}  // namespace loadtest
