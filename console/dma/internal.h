// Internal: the controller's parts. The public interface is dma.h.
#pragma once

#include <array>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "console/dma/dma.h"
#include "console/ipu/ipu.h"

namespace console::dma {

// The GIF: one packet parser per path, all feeding the same GS.
class Gif {
 public:
  explicit Gif(Controller& c) : c_(c) {}
  // Takes `count` quadwords on `path` (1, 2, 3).
  void feed(int path, const u8* qwords, std::size_t count) { take(path, qwords, count, false); }
  // Takes quadwords on `path` until `count` are taken, the transfer's budget is spent or, with
  // `toEnd`, a packet with EOP ends; returns the quadwords taken.
  std::size_t take(int path, const u8* qwords, std::size_t count, bool toEnd);
  // True when `path` is between packets.
  bool idle(int path) const { return !paths_[path & 3].inPacket; }
  // True when the last packet on `path` ended with EOP.
  bool ended(int path) const { return paths_[path & 3].ended; }
  void reset();

 private:
  struct Path {
    bool inPacket = false;
    bool ended = true;
    sceGifTag tag;
    u32 flg = 0, nreg = 0;
    u32 loops = 0;  // loops left (PACKED, REGLIST) or quadwords left (IMAGE)
    u32 reg = 0;    // next register descriptor index
  };
  // Where register writes go during one take: the trace, the GS (either may be null).
  struct Sink {
    Trace* trace;
    gs::Gs* gs;
    int path;
    void write(u8 address, u64 value) const;
  };
  void packed(const Sink& out, u32 desc, u64 lo, u64 hi);
  void startTag(const Sink& out, Path& p, u64 lo, u64 hi);

  Controller& c_;
  std::array<Path, 4> paths_{};
  u32 q_ = 0x3F800000u;  // Q from the last packed ST, 1.0 at reset
  std::vector<u64> image_;  // IMAGE data handed to the GS, kept for its capacity
};

// One VIF: a streaming interpreter of VIF codes and their data.
class Vif {
 public:
  Vif(Controller& c, int unit) : c_(c), unit_(unit) {}
  // Takes `count` words of the transfer, the first at word `phase` (0-3) of its quadword.
  // false when a code was refused (error set).
  bool feed(const u32* words, std::size_t count, u32 phase = 0);
  void reset();
  bool maskPath3() const { return maskPath3_; }

 private:
  bool decode(u32 code);
  bool execute(const u32* payload);
  bool unpack(const u32* payload);
  void startProgram(u32 address);
  bool fail(const char* what);

  Controller& c_;
  int unit_;
  // Registers.
  u32 cl_ = 0, wl_ = 0, mode_ = 0, mask_ = 0, mark_ = 0;
  std::array<u32, 4> row_{}, col_{};
  u32 base_ = 0, ofst_ = 0, tops_ = 0, top_ = 0, itops_ = 0, itop_ = 0, dbf_ = 0;
  bool maskPath3_ = false;
  u32 continueAt_ = 0;
  // Stream state.
  u64 pos_ = 0;  // words received since reset; the phase within a quadword is pos_ & 3
  bool pending_ = false;
  u32 code_ = 0;
  std::size_t pad_ = 0;   // words to skip before the payload
  std::size_t need_ = 0;  // payload words
  std::vector<u32> buf_;  // payload gathered across transfers
  // Program starts already looked up (cleared by an upload that changes what is loaded and by
  // a reset), and the next slot to replace.
  struct Started {
    u32 address = 0, start = 0;
    const std::string* name = nullptr;
    const VuProgram* program = nullptr;  // null: an empty slot
  };
  std::array<Started, 4> started_{};
  u32 startedNext_ = 0;
};

// Channels 3 (from the IPU) and 4 (to the IPU) and the unit between them (ipu_channels.cpp).
class IpuChannels : public ipu::InputPort, public ipu::OutputPort {
 public:
  IpuChannels(Controller& c, sceDmaChan& from, sceDmaChan& to);
  ipu::Unit& unit() { return unit_; }
  // Channel 4: a source chain the unit pulls from as it needs data.
  int startFeed(u32 tagAddress);
  // Channel 3: `qwc` quadwords of output to `address` (bit 31: an offset in the scratchpad).
  int startDrain(u32 address, u32 qwc);
  // The controller's suspend bit: while set, neither channel moves.
  void suspend(bool on);
  bool suspended() const { return suspended_; }
  // A store to a channel's CHCR: STR (bit 8) stops or goes on.
  void writeChcr(int channel, u32 value);
  // The controller's reset: the channels stop and the suspend bit clears; the unit is left.
  void reset();

  ipu::Feed pull(u8* quadword) override;
  void outputReady() override { drain(); }

 private:
  void drain();
  bool fail(const std::string& why);

  Controller& c_;
  sceDmaChan& from_;
  sceDmaChan& to_;
  ipu::Unit unit_;
  bool suspended_ = false;
  bool feedLast_ = false;  // channel 4 reads no tag after its current data
  u32 feedTags_ = 0;
};

// A loaded placeholder: program name at a program-memory instruction address.
struct LoadedProgram {
  std::string name;
  u32 instructions = 0;
};

struct Controller::Impl {
  explicit Impl(Controller& c)
      : owner(c), gif(c), vif0(c, 0), vif1(c, 1), ipu(c, chans[SCE_DMA_fromIPU], chans[SCE_DMA_toIPU]) {
    for (int i = 0; i < 10; ++i) chans[i].id = i;
  }
  Controller& owner;
  Gif gif;
  Vif vif0, vif1;
  std::array<sceDmaChan, 10> chans{};
  IpuChannels ipu;
  sceDmaEnv env;
  Trace* trace = nullptr;
  std::array<std::map<u32, LoadedProgram>, 2> loaded;  // by start address
  std::map<std::tuple<int, std::string, u32>, VuProgram> programs;
  u32 stallStatus = 0;
  int stallWaits = 0;
  // Video mode from sceGsResetGraph, for sceGsSetDefDispEnv.
  int interlace = 1, omode = SCE_GS_NTSC, ffmode = SCE_GS_FIELD;

  // The memory FIFO: the drain channel waiting in the ring, if any.
  int drainChannel = -1;
  u32 ring(u32 a) const { return env.rbadr + (a & env.rbmsk); }
  int drain();

  // The work budget of the call under way that started a transfer (docs/dma.md): GIF
  // quadwords, quadwords unpacked, vector-unit program starts and the GS's own work.
  struct Budget {
    bool on = false;
    bool spent = false;
    u64 used = 0;     // units charged here
    u64 gsStart = 0;  // the GS's work count when the call started
  } budget;
  // Starts the budget unless one runs already; true when this call owns it.
  bool startBudget();
  void endBudget();
  // Charges `units`; false once the budget is spent: whatever follows is dropped.
  bool charge(u64 units) {
    if (!budget.on) return true;
    return chargeBudget(units);
  }
  bool chargeBudget(u64 units);
  // Stops channel `d` as a transfer that never ends: the error, and the paths reported busy
  // until the next wait has timed out, as the console's DMA would leave them.
  int timedOut(sceDmaChan* d, const std::string& why);

  int send(sceDmaChan* d, u32 tagAddress);
  int sendNormal(sceDmaChan* d, u32 address, u32 qwc);
  bool deliver(int channel, const u8* data, u32 qwc, u32 address);
};

// Sets the controller's error message and counts it.
void setError(Controller& c, std::string message);

// Bytes per pixel times 8 for a pixel format (0 for an unknown one).
u32 bitsPerPixel(int psm);

}  // namespace console::dma
