// The graphics synthesizer: local memory, image transfers, colour look-up tables, both
// drawing contexts with the software rasterizer, and the two display read circuits.
//
// The GS is driven the way the GIF drives it: decoded register writes (the A+D form,
// `writeRegister`) and the 64-bit halves of HWREG image data (`writeImageData`). The
// privileged registers (display set-up) are written with `writePrivileged`. Every stage can
// be tapped: decoded registers through the accessors, each drawn primitive through
// `setPrimitiveTap`, and pixels through `memory()` and `readDisplay()`.
//
// Packed-mode vertices with the ADC bit set are written as XYZ3/XYZF3 (no drawing kick).
//
// Drawing may run on host threads of the GS's own (`threads`): the primitives are set up in
// order on the caller and handed to the threads, each of which draws the rows of its bands
// of the frame, so the pixels are those one thread draws. Anything that reads local memory
// (a transfer to the host, a local copy, a texture or CLUT load from pages still being
// drawn, the display read-out, memory()) waits for the drawing first.
#pragma once

#include <array>
#include <cstddef>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "console/ee/types.h"
#include "console/gs/local_memory.h"
#include "console/gs/registers.h"

namespace console::gs {

namespace raster {
struct Span;
}

// One vertex as the vertex queue holds it.
struct Vertex {
  u32 x = 0, y = 0;          // primitive coordinates, 12.4 fixed point
  u32 z = 0;
  u32 f = 0;                 // fog coefficient
  u8 r = 0, g = 0, b = 0, a = 0;
  float q = 1.0f;            // from RGBAQ
  float s = 0.0f, t = 0.0f;  // from ST
  u32 u = 0, v = 0;          // from UV, 10.4 fixed point
};

// What the vertex queue handed to the rasterizer.
struct DrawnPrimitive {
  PrimType type = PrimType::Point;
  PrimAttributes attr;
  int vertexCount = 0;
  std::array<Vertex, 3> v{};
};

// The registers of one drawing context.
struct Context {
  Tex0 tex0;
  Clamp clamp;
  Tex1 tex1;
  XyOffset xyoffset;
  Scissor scissor;
  Alpha alpha;
  Test test;
  u32 fba = 0;
  Frame frame;
  Zbuf zbuf{0, PSMZ32, 0};
  u64 tex0Raw = 0;
};

// Texels u0..u1 of rows v0..v1 of a texture (inclusive).
struct TexelRect {
  u32 u0, u1, v0, v1;
  bool inside(const TexelRect& o) const { return u0 >= o.u0 && u1 <= o.u1 && v0 >= o.v0 && v1 <= o.v1; }
};

// An RGBA8 picture of what the display circuits show.
struct DisplayImage {
  u32 width = 0, height = 0;
  std::vector<u8> rgba;  // width * height * 4 bytes, R G B A per pixel, rows top to bottom
};

class Gs {
 public:
  // Drawing threads: 0 draws on the caller; without a count, defaultThreads().
  Gs();
  explicit Gs(int threads);
  ~Gs();
  Gs(const Gs&) = delete;
  Gs& operator=(const Gs&) = delete;

  // Resets every register and the vertex queue; local memory keeps its contents.
  void reset();

  int threads() const { return threads_; }
  // Draws what is queued, then draws on n threads from now on (0: on the caller).
  void setThreads(int n);
  // Waits until every primitive handed over is drawn.
  void flush() const;
  // The count a Gs made without one takes: setDefaultThreads' value, else the environment's
  // TZVM_GS_THREADS, else one per processor this process may run on.
  static int defaultThreads();
  static void setDefaultThreads(int n);  // < 0: back to the automatic count
  // Whether the drawing threads of a Gs made after it stay awake a while when out of work,
  // giving their processors up meanwhile, before they sleep: 1 yes, 0 no (a few microseconds
  // only), < 0 back to the automatic choice (yes on a machine of four processors or more).
  static void setPatientThreads(int patient);
  static constexpr int kMaxThreads = 64;

  void writeRegister(u8 address, u64 value);
  void writeRegister(Reg reg, u64 value) { writeRegister(static_cast<u8>(reg), value); }

  // Host-to-local image data (TRXDIR 0). Returns the number of 64-bit words taken; words
  // beyond the end of the transfer, or with no transfer open, are refused.
  std::size_t writeImageData(std::span<const u64> data);
  // Local-to-host image data (after TRXDIR 1): moves up to out.size() words of the packed
  // pixels into out and returns how many it moved. The area is padded to whole quadwords.
  std::size_t readImageData(std::span<u64> out);
  std::size_t pendingReadWords() const { return readBack_.size() - readPos_; }
  // Pixels still expected by the open host-to-local transfer.
  u32 pendingWritePixels() const { return xfer_.active ? xfer_.remaining : 0; }

  void writePrivileged(PrivReg reg, u64 value);
  u64 readPrivileged(PrivReg reg) const;

  // The picture the display circuits produce from PMODE, SMODE2, DISPFB1/2, DISPLAY1/2 and
  // BGCOLOR. An empty image when neither circuit is enabled.
  DisplayImage readDisplay() const;  // once what is queued to draw into what it shows is drawn

  void setPrimitiveTap(std::function<void(const DrawnPrimitive&)> tap) { tap_ = std::move(tap); }

  // What the GS is driven with, as it comes: register writes, image data, local-to-host
  // reads (their word count) and privileged writes, so that a stretch of it can be recorded
  // and replayed (bench/zone_frame).
  enum class Input : u8 { Register, ImageData, ReadBack, Privileged };
  using Recorder = std::function<void(Input, u32 address, u64 value, std::span<const u64> data)>;
  void setRecorder(Recorder r) { recorder_ = std::move(r); }
  // Local memory, the registers and the CLUT buffer as bytes, and back (false, with nothing
  // changed, for bytes that are not such a state); the vertex queue and an open transfer are
  // not kept.
  std::vector<u8> saveState() const;
  bool loadState(std::span<const u8> state);

  // Draws every pixel through the unspecialised per-pixel pipeline instead of the span
  // kernels (the two give the same pixels; tests compare them).
  void setReferenceRasterizer(bool on) {
    referenceRasterizer_ = on;
    ++stateGen_;
  }

  // Decoded state, for taps and tests.
  const Context& context(int i) const { return ctx_[i & 1]; }
  PrimType primType() const { return primType_; }
  const PrimAttributes& primAttributes() const { return prim_; }
  const Vertex& currentVertex() const { return cur_; }
  const Texa& texa() const { return texa_; }
  const TexClut& texClut() const { return texclut_; }
  const BitBltBuf& bitBltBuf() const { return bitbltbuf_; }
  const TrxPos& trxPos() const { return trxpos_; }
  const TrxReg& trxReg() const { return trxreg_; }
  const std::array<u16, 512>& clutBuffer() const { return clut_; }
  u32 clutBase(int i) const { return cbp_[i & 1]; }
  u64 registerValue(u8 address) const { return regs_[address]; }
  // Why the last refused transfer or register write was refused ("" if none was).
  const std::string& lastError() const { return lastError_; }

  // A running count of the work done, roughly in pixels: per primitive a few units plus the
  // pixels of its bounds inside the scissor, texels decoded into the texture cache, CLUT
  // entries loaded and pixels moved by transfers. The DMA controller bounds one send by it.
  u64 work() const { return work_; }
  static constexpr u64 kPrimitiveWork = 8;  // a primitive's own set-up, whatever its size

  // Local memory once every primitive handed over is drawn.
  LocalMemory& memory() {
    flush();
    return *mem_;
  }
  const LocalMemory& memory() const {
    flush();
    return *mem_;
  }

  struct DrawSetup;  // rasterizer state of one primitive (rasterizer.cpp)
  struct Pool;       // the drawing threads and their queue (threads.cpp)

 private:
  void writePrim(u64 value);
  void kickVertex(u32 x, u32 y, u32 z, u32 f, bool draw);
  void drawPrimitive(const DrawnPrimitive& p);
  bool prepareSetup(DrawSetup& s, const PrimAttributes& at);
  // Draws a prepared primitive, or hands it to the threads.
  void submit(const DrawSetup& s, const DrawnPrimitive& p);
  // Waits for the drawing when queued primitives write pages of `pages` (or, with
  // `readsToo`, read them in place).
  void flushIfPending(const PageSet& pages, bool readsToo) const;
  // Primitives handed to the threads so far, and whether the first n of them are drawn.
  u64 handedOver() const;
  bool drawn(u64 n) const;
  // Waits until the first n of them are drawn (those handed over), not for the rest.
  void waitForItems(u64 n) const;
  // Queues a decode of texels (of local memory pages `pages`) into a texture cache entry for
  // the drawing threads, in order with the primitives: the items handed over once it is
  // queued (0 without threads).
  u64 queueDecode(const DrawSetup& s, u32* rgba, u32 widthShift, const std::vector<TexelRect>& parts, const PageSet& pages);

  void writeTex0(int ctxt, u64 value);
  std::size_t takeImageData(std::span<const u64> data);
  void loadClut(const Tex0& tex0);
  void startTransfer(u32 dir);
  void copyLocalToLocal();
  void prepareReadBack();
  void fail(std::string message);

  std::unique_ptr<LocalMemory> mem_;
  std::array<u64, 256> regs_{};
  std::array<Context, 2> ctx_{};

  PrimType primType_ = PrimType::Point;
  PrimAttributes prim_;       // PRIM's attributes
  PrimAttributes prmode_;     // PRMODE's attributes
  bool useprim_ = true;       // PRMODECONT AC
  Vertex cur_;
  DrawnPrimitive queue_;      // the vertex queue, handed over as the primitive drawn
  int queued_ = 0;            // vertices in the queue
  int stripCount_ = 0;        // vertices since PRIM (strips and fans)

  Texa texa_;
  u32 fogcol_ = 0;
  u64 dimx_ = 0;
  bool dthe_ = false;
  bool colclamp_ = true;
  bool pabe_ = false;
  TexClut texclut_;
  std::array<u16, 512> clut_{};
  std::array<u32, 256> clutRgba_{};  // the CLUT in use, resolved to RGBA for one primitive

  // Storage whose new elements are left as they are (default-initialized): a texture
  // cache's texels are written by their decodes before anything drawn depends on them.
  template <class T>
  struct UninitializedAllocator : std::allocator<T> {
    template <class U>
    struct rebind {
      using other = UninitializedAllocator<U>;
    };
    UninitializedAllocator() = default;
    template <class U>
    UninitializedAllocator(const UninitializedAllocator<U>&) noexcept {}
    template <class U>
    void construct(U* p) noexcept {
      ::new (static_cast<void*>(p)) U;
    }
    template <class U, class... A>
    void construct(U* p, A&&... a) {
      ::new (static_cast<void*>(p)) U(std::forward<A>(a)...);
    }
  };
  using Texels = std::vector<u32, UninitializedAllocator<u32>>;

  // Recently used textures decoded to RGBA8. A primitive samples its texture as memory was
  // when the primitive started; page-sized cells written since they were decoded are decoded
  // again first.
  struct TextureCache {
    bool used = false;
    u64 queuedUntil = 0;  // primitives handed over up to this one sample rgba
    u64 decodedUntil = 0;  // a queued decode into rgba is among the first this many items
    u32 tbp = 0, tbw = 0, psm = 0, width = 0, height = 0;
    Texa texa;
    std::array<u32, 256> clut{};
    u64 lastUse = 0;
    u64 checkedAt = 0;            // memory stamp when every cell was last found current
    u32 widthShift = 0;
    // Made for this texture's place and size; and with these alpha expansions too.
    bool placed(const Tex0& t, u32 w, u32 h) const {
      return used && tbp == t.tbp0 && tbw == t.tbw && psm == t.psm && width == w && height == h;
    }
    bool holds(const Tex0& t, u32 w, u32 h, const Texa& a) const {
      return placed(t, w, h) && texa.ta0 == a.ta0 && texa.aem == a.aem && texa.ta1 == a.ta1;
    }
    // Per page-sized cell: the memory stamp when it was decoded (~0: never) and the texels
    // of it decoded then.
    struct Cell {
      u64 stamp = ~u64{0};
      TexelRect rect{0, 0, 0, 0};
    };
    std::vector<Cell> cells;
    // The texels every cell held current at checkedAt (a primitive sampling within them,
    // with nothing written since, needs no look at the cells).
    TexelRect current{1, 0, 1, 0};
    // height rows of 1 << widthShift texels; only those decoded hold texels (see
    // textureCache).
    Texels rgba;
  };
  static constexpr int kTextureCaches = 32;
  std::array<TextureCache, kTextureCaches> texCaches_{};
  u64 texUse_ = 0;
  const u32* textureCache(const DrawSetup& s, const DrawnPrimitive& p, const Tex0& t, u32& widthShift);
  // Whether a primitive reads its texture in place (setting the set-up's size of rows and
  // inPlacePages_, the pages it reads), rather than through the cache.
  bool readsInPlace(DrawSetup& s, const DrawnPrimitive& p, const Tex0& t);
  PageSet inPlacePages_;
  TexelRect inPlaceNeed_{1, 0, 1, 0};  // the texels it can sample
  // The last picture read out, the registers it was read with and the memory stamp then:
  // a read-out of the same registers over pages none has written since gives it again.
  struct Shown {
    bool valid = false;
    std::array<u64, 7> regs{};
    u64 stamp = 0;
    DisplayImage image;
  };
  mutable Shown shown_;
  std::vector<TexelRect> decodeParts_;
  std::array<u32, 2> cbp_{};

  BitBltBuf bitbltbuf_;
  TrxPos trxpos_;
  TrxReg trxreg_;
  // An open host-to-local transfer. Its destination and rectangle are taken from BITBLTBUF,
  // TRXPOS and TRXREG when TRXDIR opens it; writing those registers meanwhile sets up the
  // next transfer and leaves this one as it is.
  struct HostTransfer {
    bool active = false;
    const FormatInfo* format = nullptr;
    u32 dbp = 0, dbw = 0, dsax = 0, dsay = 0, width = 0;
    u32 x = 0, y = 0, remaining = 0;
    u32 carry = 0, carryBits = 0;  // bits of a pixel split across words
    PageSet pages;                 // the pages it writes
  } xfer_;
  std::vector<u64> readBack_;
  std::size_t readPos_ = 0;

  std::array<u64, 0x110> priv_{};

  // The drawing set-ups of the last primitives, kept while no register that shapes them is
  // written (stateGen_ counts those writes): one for each set of primitive attributes, so
  // that primitives taking turns with two (a model's faces and its shadow, in two drawing
  // contexts) each find theirs as it was made.
  u64 stateGen_ = 0;
  struct KeptSetup {
    std::unique_ptr<DrawSetup> setup;
    bool valid = false;
    u64 gen = 0;
    u64 version = 0;  // of its contents (setupVersion_)
    u64 lastUse = 0;
    // The CLUT it resolved (clutRgba_'s first clutEntries entries), in use again with it.
    std::array<u32, 256> clut{};
    u32 clutEntries = 0;
    // The texture cache entry it found; a set-up made or taken again looks it up anew.
    TextureCache* lastTexture = nullptr;
  };
  static constexpr int kKeptSetups = 4;
  std::array<KeptSetup, kKeptSetups> kept_;
  int setupIndex_ = 0;  // the set-up in use
  u64 setupUses_ = 0;
  // Numbers the contents of the set-ups (never used twice): queued primitives see the
  // contents their set-up had when they were handed over.
  u64 setupVersion_ = 0;  // of the set-up in use
  u64 setupVersions_ = 0;
  std::unique_ptr<raster::Span> span_;  // the caller's, zeroed once (raster.h, Span)

  int threads_ = 0;
  std::unique_ptr<Pool> pool_;

  std::function<void(const DrawnPrimitive&)> tap_;
  Recorder recorder_;
  std::string lastError_;
  u64 work_ = 0;
  bool referenceRasterizer_ = false;
};

}  // namespace console::gs
