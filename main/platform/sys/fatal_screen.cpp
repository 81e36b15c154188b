// The fatal file-error screen: PEX picture decoding, the screen's drawing, and the
// stand-in output that keeps the drawn frame.
#include <cstring>

#include "console/bytes/bytes.h"
#include "console/ee/ee.h"
#include "main/platform/sys/sys.h"

// Zero gives a 448-line screen, any other value 512 lines.
int KvFileErrorVideoMode = 0;
// Left edge in pixels of the units digit; the higher digits are drawn to its left.
int KvFileErrorNumberXOffset = 212;

namespace {

constexpr int kWidth = KvFileErrorFrame::kWidth;

// The pictures the screens draw (__kvFileSetErrorTexture replaces two of them).
const u32* ioErrorPalette = KvFileTexture_IOErrorPalette;
const u8* fatalPicture = KvFileTexture_FatalError;
std::size_t fatalPictureSize = KvFileTexture_FatalErrorSize;

KvFileErrorFrame frame;

// Caller-supplied full-screen picture: pixels and palette offsets in its image.
constexpr u32 kUserPixels = 10304;
constexpr u32 kUserPalette = 307264;
constexpr u32 kUserImageSize = kUserPalette + 256 * 4;

// The graphics synthesizer's palette order exchanges entries 8-15 and 16-23 of every 32.
int clutIndex(int i) { return (i & ~0x18) | ((i & 0x08) << 1) | ((i & 0x10) >> 1); }

// Mixes each colour channel with weight a out of 256 and keeps the background's top byte. With a =
// 128, background 0 and glyph 200 give 100. The weights add up to 256, so a channel cannot exceed
// 255.
u32 blend(u32 background, u32 glyph, u32 a) {
  u32 out = background & 0xFF000000u;
  for (int shift = 0; shift < 24; shift += 8) {
    u32 bg = (background >> shift) & 0xFF;
    u32 fg = (glyph >> shift) & 0xFF;
    out |= (((256 - a) * bg + a * fg) / 256) << shift;
  }
  return out;
}

// Stops what else runs on the machine: the alarms (so no sleeper wakes) and the rest is
// the graphics path's reset, which the stand-in output does.
void stopMachine() {
  // Lower numbers mean higher priority on this kernel, so the drawing thread is put ahead of the
  // others.
  ChangeThreadPriority(TH_SELF, 1);
  for (int i = 0; i < kMaxAlarms; ++i) ReleaseAlarm(i);
}

[[noreturn]] void haltForever() {
  // The screen stays until the console is switched off.
  for (;;) sceGsSyncV(0);
}

}  // namespace

// ---- PEX decoding --------------------------------------------------------------------

bool KvPexDecoder::begin(const u8* data, std::size_t size) {
  *this = KvPexDecoder();
  if (!data || size < 16 || std::memcmp(data, "PEX\0", 4) != 0) return false;
  data_ = data;
  size_ = size;
  length_ = le::load32(data + 4);
  // The bit stream starts right after the 16-byte header.
  bitPos_ = 16 * 8;
  return true;
}

int KvPexDecoder::bit() {
  if (bitPos_ >= size_ * 8) return -1;
  int b = (data_[bitPos_ / 8] >> (bitPos_ % 8)) & 1;
  ++bitPos_;
  return b;
}

// Assembles bits lowest first: reading 1, 0, 1 gives 5. Running out of data returns 0xFFFFFFFF,
// which callers can tell apart because they ask for at most 12 bits.
u32 KvPexDecoder::bits(int n) {
  u32 v = 0;
  for (int i = 0; i < n; ++i) {
    int b = bit();
    if (b < 0) return 0xFFFFFFFFu;
    v |= static_cast<u32>(b) << i;
  }
  return v;
}

// Decodes up to n more bytes and returns how many were written. All state lives in the object, so
// a copy run cut off by the end of one row continues in the next call. Flag 0 introduces a literal
// byte, flag 1 a copy out of the 4096-byte window.
std::size_t KvPexDecoder::read(u8* out, std::size_t n) {
  std::size_t done = 0;
  while (done < n && produced_ < length_) {
    if (copyLeft_ == 0) {
      int flag = bit();
      if (flag < 0) break;
      if (flag == 0) {
        u32 v = bits(8);
        if (v > 0xFF) break;
        window_[winPos_] = static_cast<u8>(v);
        winPos_ = (winPos_ + 1) % 4096;
        out[done++] = static_cast<u8>(v);
        ++produced_;
        continue;
      }
      u32 p = bits(12);
      u32 l = bits(4);
      if (p > 0xFFF || l > 0xF) break;
      // Position p is the byte written 4096 - p bytes before the current one.
      copyFrom_ = (winPos_ + p) % 4096;
      // Four bits of length encode runs of 2 to 17 bytes.
      copyLeft_ = l + 2;
    }
    // The byte is fetched before the window is written, and one at a time, so a run may overlap
    // its own output. Position 4095 is a distance of one and repeats the last byte.
    u8 v = window_[copyFrom_];
    copyFrom_ = (copyFrom_ + 1) % 4096;
    --copyLeft_;
    window_[winPos_] = v;
    winPos_ = (winPos_ + 1) % 4096;
    out[done++] = v;
    ++produced_;
  }
  if (done < n && produced_ >= length_) copyLeft_ = 0;
  return done;
}

// ---- Output stand-in -------------------------------------------------------------------

const KvFileErrorFrame& kvFileErrorFrame() { return frame; }

void kvFileErrorScreenReset(int videoMode) {
  frame.height = videoMode ? 512 : 448;
  frame.swaps = 0;
  std::memset(frame.pixels, 0, sizeof frame.pixels);
}

void kvFileErrorScreenPutLine(int y, const u32* line640) {
  // Uses the height set by kvFileErrorScreenReset, so the reset has to come before the first line.
  if (y < 0 || y >= frame.height) return;
  std::memcpy(&frame.pixels[static_cast<std::size_t>(y) * kWidth], line640, kWidth * sizeof(u32));
}

void kvFileErrorScreenSwap() { ++frame.swaps; }

void kvFileErrorScreenClear() {
  frame.height = 0;
  frame.swaps = 0;
  frame.code = 0;
  std::memset(frame.pixels, 0, sizeof frame.pixels);
  ioErrorPalette = KvFileTexture_IOErrorPalette;
  fatalPicture = KvFileTexture_FatalError;
  fatalPictureSize = KvFileTexture_FatalErrorSize;
  KvFileErrorVideoMode = 0;
  KvFileErrorNumberXOffset = 212;
}

// ---- The screens -----------------------------------------------------------------------

void kvFileIOError() {
  kvDecodeTexture(KvFileTexture_IOError, KvFileTexture_IOErrorSize, ioErrorPalette,
                  kvFileIOErrorRowBytes, -1);
}

void kvFileFatalError(u32 code) {
  // Codes below 0x10000 are error numbers and at most 65535, which fits the five digits drawn.
  // kvDecodeTexture does not return, so only larger values, taken as addresses, get past this
  // block.
  if (code < 0x10000) {
    kvDecodeTexture(fatalPicture, fatalPictureSize, KvFileTexture_FatalErrorPalette,
                    kvFileFatalErrorRowBytes, static_cast<int>(code));
  }
  // A caller-supplied full-screen picture at an EE address; one that does not lie wholly
  // in main memory draws a black screen.
  scePrintf("fatal error %d\n", static_cast<int>(code));
  scePrintf("picture at 0x%08x\n", code);
  stopMachine();
  kvFileErrorScreenReset(KvFileErrorVideoMode);
  frame.code = static_cast<int>(code);
  const u8* image = ee::ptr<u8>(code, kUserImageSize);
  u32 clut[256] = {};
  if (image) {
    for (int i = 0; i < 256; ++i) {
      const u8* e = image + kUserPalette + 4 * clutIndex(i);
      // The stored alpha is replaced by 0x80, which the graphics synthesizer treats as fully
      // opaque.
      clut[i] = (le::load32(e) & 0xFFFFFFu) | 0x80000000u;
    }
  }
  u32 line[kWidth];
  for (int y = 0; y < frame.height; ++y) {
    std::memset(line, 0, sizeof line);
    const u32 row = kUserPixels + static_cast<u32>(y) * kWidth;
    if (image && row + kWidth <= kUserPalette)
      for (int x = 0; x < kWidth; ++x) line[x] = clut[image[row + x]];
    kvFileErrorScreenPutLine(y, line);
  }
  kvFileErrorScreenSwap();
  haltForever();
}

void __kvFileSetErrorTexture(const u32* palette, int paletteSize, const u8* picture,
                             int pictureSize, int videoMode) {
  // Only the pointers are kept, so the caller's palette and picture must stay in memory until a
  // screen is drawn. The palette needs 16 entries of 4 bytes; arguments that are null or too small
  // leave the current ones in place.
  if (palette && paletteSize >= 16 * 4) ioErrorPalette = palette;
  if (picture && pictureSize >= 16) {
    fatalPicture = picture;
    fatalPictureSize = static_cast<std::size_t>(pictureSize);
    KvFileErrorNumberXOffset = 254;
  }
  KvFileErrorVideoMode = videoMode;
}

void kvDecodeTexture(const u8* data, std::size_t dataSize, const u32* palette, int rowBytes,
                     int code) {
  scePrintf("fatal error %d\n", code);
  stopMachine();
  kvFileErrorScreenReset(KvFileErrorVideoMode);
  frame.code = code;

  const int height = frame.height;
  const int mid = height / 2;
  if (rowBytes < 0) rowBytes = 0;
  // Two pixels come from each byte, so 320 bytes fill the whole 640-pixel line and row cannot
  // overflow.
  if (rowBytes > kWidth / 2) rowBytes = kWidth / 2;
  KvPexDecoder decoder;
  const bool havePicture = decoder.begin(data, dataSize);
  u8 row[kWidth / 2];
  u32 line[kWidth];
  for (int y = 0; y < height; ++y) {
    std::memset(line, 0, sizeof line);
    // The picture covers 128 lines around the middle: 160 to 287 on a 448-line screen. Lines must
    // be visited in order, because the decoder only moves forward.
    if (havePicture && y >= mid - 64 && y <= mid + 63) {
      // Zeroed for each line so that a picture ending early shows palette entry 0 instead of the
      // previous row.
      std::memset(row, 0, sizeof row);
      decoder.read(row, static_cast<std::size_t>(rowBytes));
      // Centres the picture: 100 bytes are 200 pixels, starting at x = 220. The low four bits of a
      // byte are the left pixel.
      const int x0 = kWidth / 2 - rowBytes;
      for (int i = 0; i < rowBytes; ++i) {
        line[x0 + 2 * i] = palette[row[i] & 0x0F];
        line[x0 + 2 * i + 1] = palette[row[i] >> 4];
      }
    }
    if (code >= 0 && y >= mid - 63 && y <= mid - 16) {
      const int glyphRow = y - (mid - 63);
      int value = code;
      // Digits are drawn from the units leftwards, 11 pixels apart, with leading zeros. With the
      // offset at 212, code 42 puts 2 at x = 212, 4 at 201 and zeros at 190, 179 and 168. A code
      // of -1 skips the number altogether.
      for (int d = 0; d < 5; ++d, value /= 10) {
        // Each glyph is 16 by 48 pixels at four bits a pixel, so 8 bytes per row and 384 per
        // digit.
        const u8* g = KvFileTexture_ErrorNumber + (value % 10) * 48 * 8 + glyphRow * 8;
        const int x0 = KvFileErrorNumberXOffset - 11 * d;
        for (int i = 0; i < 16; ++i) {
          const int x = x0 + i;
          if (x < 0 || x >= kWidth) continue;
          const u32 entry = KvFileTexture_ErrorNumberPalette[(g[i / 2] >> ((i & 1) * 4)) & 0x0F];
          // Blending keeps the picture visible through the glyph, and lets the 16-pixel cells
          // overlap by 5 pixels.
          line[x] = blend(line[x], entry, entry >> 24);
        }
      }
    }
    kvFileErrorScreenPutLine(y, line);
  }
  kvFileErrorScreenSwap();
  haltForever();
}
