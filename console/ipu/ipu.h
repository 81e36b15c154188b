// The image-processing unit: its registers (CMD, CTRL, BP, TOP), the commands BCLR, IDEC and
// FDEC, and the intra-picture decoder behind IDEC, which turns the slice layer of an MPEG-2
// intra picture into RGB32 macroblocks. The unit takes its bitstream from the to-IPU DMA
// channel (4) and hands its output to the from-IPU channel (3); the DMA controller
// (console/dma) owns one unit and is the other end of both ports. docs/ipu.md.
//
// A command runs to its end inside the call that writes it, on whatever channel 4 can deliver
// then. A command that finds the channel suspended waits (the unit reads busy) and runs again
// from its start when the channel goes on, so a decode always completes before the next switch
// point of the game's thread and runs on the stepped clock repeat exactly.
#pragma once

#include <cstddef>
#include <memory>

#include "console/ee/types.h"

// ---------------------------------------------------------------------------------------
// The game's calls, under the console's names. Without a unit they do nothing and read 0.

// The unit's initialisation: a reset (CTRL bit 30) and the control fields cleared.
void sceIpuInit();
// Commands, written to CMD. BCLR empties the input FIFO; the next bit read is bit `bp` of the
// next quadword fed. IDEC decodes an intra picture (ofm 1 asks for 16-bit pixels, dte for
// dithering, sgn for signed output, dtd for pictures whose macroblocks carry their DCT type:
// this unit refuses ofm 1 and sgn 1 with its error flag). FDEC skips `fb` bits and reads the next 32 into CMD
// without taking them.
void sceIpuBCLR(int bp);
void sceIpuIDEC(int ofm, int dte, int sgn, int dtd, int qsc, int fb);
void sceIpuFDEC(int fb);
// mode 0: waits until the unit is idle: 0, or -1 when a command waits for input that cannot
// come now (channel 4 suspended or ended). mode 1: 1 while busy, else 0.
int sceIpuSync(int mode, u16 timeout);
int sceIpuIsBusy();
// CMD as read: the 32 bits the last FDEC read.
u32 sceIpuGetFVdecResult();

// The registers under the console's register macros' names.
void DPUT_IPU_CMD(u32 value);
u32 DGET_IPU_CMD();
void DPUT_IPU_CTRL(u32 value);
u32 DGET_IPU_CTRL();
u32 DGET_IPU_BP();
u32 DGET_IPU_TOP();

// CTRL fields.
enum : u32 {
  IPU_CTRL_IFC_M = 0xFu,     // quadwords in the input FIFO (read)
  IPU_CTRL_OFC_O = 4,        // quadwords in the output FIFO (4 bits, read)
  IPU_CTRL_ECD = 1u << 14,   // error: a refused mode or a malformed stream
  IPU_CTRL_SCD = 1u << 15,   // the last IDEC stopped at a start code
  IPU_CTRL_IDP_O = 16,       // intra DC precision (2 bits)
  IPU_CTRL_AS = 1u << 20,    // alternate scan
  IPU_CTRL_IVF = 1u << 21,   // intra VLC format (table B-15)
  IPU_CTRL_QST = 1u << 22,   // non-linear quantiser scale
  IPU_CTRL_MP1 = 1u << 23,   // MPEG-1 bitstream (refused)
  IPU_CTRL_PCT_O = 24,       // picture coding type (3 bits; 1 intra)
  IPU_CTRL_RST = 1u << 30,   // write: reset
  IPU_CTRL_BUSY = 1u << 31,  // read: a command runs or waits
};

// Command codes (CMD bits 28-31) and fields.
enum : u32 { IPU_CMD_BCLR = 0, IPU_CMD_IDEC = 1, IPU_CMD_FDEC = 4 };

// ---------------------------------------------------------------------------------------
// The console layer's own interface.

namespace console::ipu {

// One RGB32 macroblock: 16 x 16 pixels, R, G, B, A (0x80) in raster order.
inline constexpr std::size_t kMacroblockBytes = 1024;
// The most macroblocks one IDEC puts out (a picture of 2048 x 1024); more is malformed.
inline constexpr std::size_t kMaxMacroblocks = 8192;
// What the output reader fills with when a command ended without the output it asked for.
inline constexpr u8 kMidGrey = 0x80;

// What the input answers when the unit asks for the next quadword.
enum class Feed {
  data,   // a quadword was delivered
  wait,   // nothing now, more to come (the channel is suspended)
  ended,  // the transfer has no more data (it ended or never started)
};

// The to-IPU side (channel 4).
class InputPort {
 public:
  virtual ~InputPort() = default;
  virtual Feed pull(u8* quadword) = 0;
};

// The from-IPU side (channel 3): told when a command has ended with or without output.
class OutputPort {
 public:
  virtual ~OutputPort() = default;
  virtual void outputReady() = 0;
};

class Unit {
 public:
  // The most recently constructed live unit is the one the calls above reach.
  Unit();
  ~Unit();
  Unit(const Unit&) = delete;
  Unit& operator=(const Unit&) = delete;
  static Unit* current();

  void connect(InputPort* input, OutputPort* output);

  // Registers.
  void writeCmd(u32 value);
  u32 cmd() const;
  void writeCtrl(u32 value);
  u32 ctrl() const;
  u32 bp() const;
  u32 top();  // the next 32 bits of the bitstream, not taken (missing bits read 0)
  bool busy() const;

  void reset();  // CTRL bit 30
  void init();   // reset, and the control fields 0

  // The input can give more (channel 4 started or resumed): a waiting command runs again.
  void resume();

  // The output FIFO. complete(): the last command has ended, so no more output comes; a reader
  // that still wants some completes its transfer with mid-grey. failed(): it ended in error.
  std::size_t outputBytes() const;
  std::size_t takeOutput(u8* dst, std::size_t bytes);
  bool complete() const;
  bool failed() const;

  // Counters for tests: commands completed, commands that ended in error, macroblocks put
  // out, FDECs run.
  struct Stats {
    u32 commands = 0, errors = 0, macroblocks = 0, fdecs = 0, idecs = 0;
  };
  const Stats& stats() const;

  struct Impl;

 private:
  std::unique_ptr<Impl> impl_;
  Unit* previous_ = nullptr;
};

}  // namespace console::ipu
