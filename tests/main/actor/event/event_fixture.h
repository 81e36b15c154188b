// Event script tests: a builder of event data blocks and byte code, and a world of character
// buffers with the machine's globals reset and the warnings captured.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <deque>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "main/actor/atelnet/atel_buff.h"
#include "main/actor/event/event.h"
#include "main/core/diag.h"
#include "main/net/game_cli/game_cli.h"
#include "main/render/db.h"
#include "tests/main/windows/setup/window_hooks_fixture.h"

namespace evtest {

// Byte code under construction: opcode bytes, work operands, byte constants, actor ids and
// code offsets appended little-endian without alignment.
struct Code {
  std::vector<u8> b;

  u16 here() const { return static_cast<u16>(b.size()); }
  Code& byte(u8 v) {
    b.push_back(v);
    return *this;
  }
  Code& w(u16 v) {
    b.push_back(static_cast<u8>(v));
    b.push_back(static_cast<u8>(v >> 8));
    return *this;
  }
  Code& id(u32 v) {
    w(static_cast<u16>(v));
    return w(static_cast<u16>(v >> 16));
  }
  // Overwrites the word at `at` (a jump target known only later).
  void patch(u16 at, u16 v) {
    b[at] = static_cast<u8>(v);
    b[at + 1u] = static_cast<u8>(v >> 8);
  }

  // A few instructions every test file needs.
  Code& end() { return byte(0); }
  Code& jump(u16 target) { return byte(1).w(target); }
  Code& set(u16 d, u16 s) { return byte(3).w(d).w(s); }
  Code& inc(u16 d) { return byte(11).w(d); }
  Code& halt() { return byte(38); }
  Code& waitframe() { return byte(88); }
  Code& eventend() { return byte(33); }
};

// Operand words.
inline constexpr u16 local(int i) { return static_cast<u16>(i); }
inline constexpr u16 zone(int i) { return static_cast<u16>(0x1000 + i); }
inline constexpr u16 imm(int i) { return static_cast<u16>(0x8000 + i); }

// One character's event data block.
struct Block {
  u32 owner = 0;
  std::vector<u16> tags;    // code offset of each entry point
  std::vector<u16> events;  // the event each entry serves
  std::vector<u32> imms;
  Code code;

  std::vector<u8> bytes() const {
    std::vector<u8> out;
    auto put16 = [&](u32 v) {
      out.push_back(static_cast<u8>(v));
      out.push_back(static_cast<u8>(v >> 8));
    };
    auto put32 = [&](u32 v) {
      put16(v & 0xFFFF);
      put16(v >> 16);
    };
    put32(owner);
    put16(static_cast<u32>(tags.size()));
    put16(0);
    for (u16 t : tags) put16(t);
    for (u16 e : events) put16(e);
    put16(static_cast<u32>(imms.size()));
    put16(0);
    for (u32 v : imms) put32(v);
    put32(0);
    out.insert(out.end(), code.b.begin(), code.b.end());
    return out;
  }
};

// The warnings printed since the world was made.
inline std::string& logged() {
  static std::string s;
  return s;
}

// The player as the zone connection knows it: a record without a zone server (opened when
// there is none) carries the unique number, the actor index and the zone number.
inline void setZoneOwn(u32 unique, u16 index, u32 zoneNo) {
  if (!pGlobalNowZone) gcZoneSendQueOpen(16);
  pGlobalNowZone->UniqueNo = unique;
  pGlobalNowZone->ActIndex = index;
  pGlobalNowZone->ZoneNo = zoneNo;
}

// Character buffers at chosen actor indices, the machine's globals cleared, one frame period
// a frame and the warnings captured; everything restored at the end.
class World {
  windowstest::WindowHooks windows_;

 public:
  World() {
    logged().clear();
    saved_hooks_ = QeGetDiagHooks();
    saved_print_ = enable_msglog_print;
    QeDiagHooks d = saved_hooks_;
    d.add_line = [](const char* line, const DU_DATAHEDDER&) { logged() += line; };
    QeSetDiagHooks(d);
    enable_msglog_print = 1;
    reset();
  }
  ~World() {
    // The scripts are the world's own, not the buffers' (their destructor would free them).
    for (VmAtelBuff& b : buffs_) b.evep = nullptr;
    for (auto& s : scripts_) s.reset();
    reset();
    QeSetDiagHooks(saved_hooks_);
    enable_msglog_print = saved_print_;
  }
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  // A buffer at actor index `index` with unique number `unique`.
  VmAtelBuff* put(u16 index, u32 unique) {
    VmAtelBuff* b = &buffs_.emplace_back();
    b->id.GuideNo = index;
    b->id.UniqueNo = unique;
    ActerBuffPtr[index] = b;
    return b;
  }

  // A script for the character at `index` made from `block` as the zone session makes it: kept
  // in the buffer's evep only when it found an entry point. The block's bytes live as long as
  // the world.
  VmEvent* script(u16 index, u32 unique, const Block& block) {
    images_.push_back(block.bytes());
    const std::vector<u8>& img = images_.back();
    scripts_.push_back(
        std::make_unique<VmEvent>(unique, index, img.data(), static_cast<u32>(img.size())));
    VmEvent* e = scripts_.back().get();
    if (VmAtelBuff* b = ActerBuffPtr[index]) b->evep = b->EventFlag ? e : nullptr;
    return e;
  }

  // The same for a block already in bytes (an assembled script).
  VmEvent* script(u16 index, u32 unique, std::vector<u8> bytes) {
    images_.push_back(std::move(bytes));
    const std::vector<u8>& img = images_.back();
    scripts_.push_back(
        std::make_unique<VmEvent>(unique, index, img.data(), static_cast<u32>(img.size())));
    VmEvent* e = scripts_.back().get();
    if (VmAtelBuff* b = ActerBuffPtr[index]) b->evep = b->EventFlag ? e : nullptr;
    return e;
  }

 private:
  static void reset() {
    for (VmAtelBuff*& p : ActerBuffPtr) p = nullptr;
    std::memset(Work_Zone, 0, sizeof Work_Zone);
    EvecEventPara = 0;
    EventExecEnd = 0;
    CancelEvent = 0;
    LoginActIndex = 0;
    status_data = {};
    gcZoneSendQueClose();
    qedb.neck = 1;
  }

  QeDiagHooks saved_hooks_;
  u8 saved_print_ = 0;
  std::deque<VmAtelBuff> buffs_;  // in place: the class's own new takes the element heap
  std::vector<std::vector<u8>> images_;
  std::vector<std::unique_ptr<VmEvent>> scripts_;
};

}  // namespace evtest
