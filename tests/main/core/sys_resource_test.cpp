// The built-in program resources and the system schedules that QeLoadSysResousce adds or
// looks up in the system file.
#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "main/core/diag.h"
#include "main/core/kernel_config.h"
#include "tests/main/core/res_fixture.h"

namespace {

using restest::ResourceImage;
using restest::resName;

// Filled in call order by the hook that installHooks sets. The pointers are borrowed from the
// system file of the current run, so they are cleared before each case.
std::vector<QeResource*> g_marked;
// File contents by file number. A number with no entry is reported as size -1.
std::map<int, std::vector<u8>> g_files;
// Counts size queries, not data reads, so even asking whether a file exists shows up here.
int g_reads = 0;

// Starts from a default table, so mark_proc_schedule is the one hook the test sets. The lambda has
// no captures and reports through g_marked.
void installHooks() {
  g_marked.clear();
  QeCoreInitHooks h;
  h.mark_proc_schedule = [](QeResource* r) { g_marked.push_back(r); };
  QeSetCoreInitHooks(h);
  g_files.clear();
  g_reads = 0;
}

// The callbacks look in g_files when they are called, so a test can add files before or after
// this.
void serveFiles() {
  QeResSetDataFileAccess(QeResDataFileAccess{
      [](int n) {
        ++g_reads;
        auto it = g_files.find(n);
        return it == g_files.end() ? -1 : static_cast<int>(it->second.size());
      },
      [](int n, void* buf, int size, int offset) {
        // at() throws for an unknown number, so a read must follow a size query that succeeded,
        // and offset plus size must stay within the file.
        auto& f = g_files.at(n);
        std::memcpy(buf, f.data() + offset, static_cast<std::size_t>(size));
        return size;
      }});
}

ResourceImage systemImage(bool withProc) {
  ResourceImage r;
  r.dir(resName("syst"));
  if (withProc) r.chunk(QeResource::Scheduler, resName("proc"), std::vector<u8>(32, 0));
  r.end();
  return r;
}

// Sets both flags for one loop pass. The destructor writes 0 rather than the earlier values, so
// each case and later tests start offline and not playing.
struct Playing {
  Playing(u8 p, u8 n) {
    is_playing = p;
    is_netconnected = n;
  }
  ~Playing() {
    is_playing = 0;
    is_netconnected = 0;
  }
};

TEST(QeLoadSysResousce, AddsTheProgramResourcesAndMarksProcWhilePlayingOnline) {
  struct Case {
    bool proc;
    u8 playing, connected;
    std::size_t marked;
  };
  // The first case meets all three conditions for marking. Each of the others takes one away: the
  // schedule, the connection or the play state.
  for (Case k : {Case{true, 1, 1, 1}, Case{false, 1, 1, 0}, Case{true, 1, 0, 0},
                 Case{true, 0, 1, 0}}) {
    installHooks();
    Playing p(k.playing, k.connected);
    config = QeKernelConfig{};
    config.boot_mode = 4;
    restest::run([&] {
      QeResource::sys_file = restest::open(systemImage(k.proc));
      ASSERT_NE(QeResource::sys_file, nullptr);
      QeLoadSysResousce();
      QeResourceFile* sys = QeResource::sys_file;
      struct Marker {
        QeResource::RES_TYPE type;
        const char* name;
      };
      for (Marker m : {Marker{QeResource::DistProg, "dist"}, Marker{QeResource::RingProg, "ring"},
                       Marker{QeResource::VuLineProg, "vlin"},
                       Marker{QeResource::PointLightProg, "ligt"},
                       Marker{QeResource::NullProg, "nulp"},
                       Marker{QeResource::DisgregaterProg, "disg"},
                       Marker{QeResource::DamValueProg, "damv"}}) {
        // Copying 4 characters into 5 zeroed bytes keeps the terminator.
        char n[5] = {};
        std::memcpy(n, m.name, 4);
        QeResource* r = sys->FindResource(m.type, resName(n));
        ASSERT_NE(r, nullptr) << m.name;
        EXPECT_EQ(r->GetBnum(), 2u) << m.name;
      }
      // Fatal on purpose, because g_marked[0] is read next.
      ASSERT_EQ(g_marked.size(), k.marked);
      if (k.marked) {
        EXPECT_EQ(g_marked[0]->GetId(), resName("proc"));
      }
    });
  }
  QeSetCoreInitHooks(QeCoreInitHooks{});
}

TEST(QeLoadSysResousce, NumberSchedulesOnlyAtBootModeZero) {
  for (int mode : {0, 4, 2}) {
    installHooks();
    config = QeKernelConfig{};
    config.boot_mode = static_cast<char>(mode);
    // Starting from null means a pointer set afterwards must come from this load.
    dam_value_sch = cure_value_sch = miss_value_sch = nullptr;
    restest::run([&] {
      ResourceImage f27;
      f27.dir(resName("nums"));
      for (const char* n : {"damv", "curv", "misv"}) {
        char name[5] = {};
        std::memcpy(name, n, 4);
        f27.chunk(QeResource::Scheduler, resName(name), std::vector<u8>(32, 0));
      }
      f27.end();
      // 27 is the number the loader has to ask for; under another key the size query would answer
      // -1 and the schedules would stay null.
      g_files[27] = f27.bytes();
      serveFiles();
      QeResource::sys_file = restest::open(systemImage(false));
      QeLoadSysResousce();
      if (mode == 0) {
        ASSERT_NE(dam_value_sch, nullptr);
        EXPECT_EQ(dam_value_sch->GetId(), resName("damv"));
        ASSERT_NE(cure_value_sch, nullptr);
        EXPECT_EQ(cure_value_sch->GetId(), resName("curv"));
        ASSERT_NE(miss_value_sch, nullptr);
        EXPECT_EQ(miss_value_sch->GetId(), resName("misv"));
      } else {
        EXPECT_EQ(dam_value_sch, nullptr);
        // No size query at all, so modes 4 and 2 skip the file instead of failing to find it.
        EXPECT_EQ(g_reads, 0);
      }
    });
    // Keeps pointers into this run's file from reaching the next mode or another test.
    dam_value_sch = cure_value_sch = miss_value_sch = nullptr;
  }
  config = QeKernelConfig{};
  QeSetCoreInitHooks(QeCoreInitHooks{});
}

}  // namespace
