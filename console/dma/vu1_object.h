// Vector unit 1's model program "ObjectDraw_Vu1Code": skins, lights, projects and clip-tests
// the strips of a skinned model's display lists and hands each strip to the GS as one GIF
// packet (docs/vu1.md "Model program").
//
// How a draw reaches it: the model's parameter packet loads quadwords 0-19 and 0x3F8-0x3FF and
// the skinning matrices from 0x204; each group packet writes its group parameters and starts
// entry e with MSCAL e (e even, 0-20), which latches the pass and leaves the program at that
// pass's strip loop; every strip of the display list then ends in MSCNT, which draws the strip
// unpacked at TOP.
#pragma once

#include <functional>
#include <span>

#include "console/ee/types.h"

namespace console::vu1obj {

// Data memory, in quadwords.
inline constexpr u32 kMirror = 0x000;     // (-1, 1, 1, 1)
inline constexpr u32 kScale = 0x002;      // the part's scale
inline constexpr u32 kColour = 0x003;     // group colour R, G, B, 128 (integers)
inline constexpr u32 kWs = 0x004, kLc = 0x008, kLl = 0x00C;
inline constexpr u32 kClipMax = 0x012, kClipMin = 0x013;
inline constexpr u32 kBuffers = 0x014;    // two input buffers of 248 quadwords
inline constexpr u32 kBufferQwords = 248;
inline constexpr u32 kMatrices = 0x204;   // four quadwords per element
inline constexpr u32 kMaxElem = 123;      // matrices below the group parameters at 0x3F1
inline constexpr u32 kPassData = 0x3F1;   // 0x3F1-0x3F6: the pass's data
inline constexpr u32 kLightFactor = 0x3F7;
inline constexpr u32 kEye = 0x3F8;
inline constexpr u32 kSpecular = 0x3F9;   // x: specular factor
inline constexpr u32 kColourTag = 0x3FA;  // GIF tag and A+D RGBAQ before the shadow outputs
inline constexpr u32 kSs = 0x3FC;
inline constexpr u32 kDataQwords = 1024;

// Entries (MSCAL immediates).
enum Entry : u32 {
  kObjectDrawHalf = 0,
  kObjectDraw = 2,
  kObjectDrawCloth = 4,
  kObjectDrawHalf_Spec = 6,
  kObjectDraw_Spec = 8,
  kObjectDrawHalf_Emap = 10,
  kObjectDraw_Emap = 12,
  kObjectDrawHalf_Dist = 14,
  kObjectDraw_Dist = 16,
  kObjectDrawHalf_Mask = 18,
  kObjectDraw_Mask = 20,
};
bool isEntry(u32 entry);

// Program address (instructions) of entry e's strip loop, where MSCNT resumes.
inline constexpr u32 kStripLoop = 0x100;
constexpr u32 stripLoop(u32 entry) { return kStripLoop + entry; }

// PATH1: sends the GIF packet at a data quadword; false when the GIF refused it.
using Kick = std::function<bool(u32 qwAddress)>;

// The strip at `top` for entry `entry`: builds its packet from quadword kBuffers over both
// input buffers (the strip is read first) and kicks it once. A strip with no vertices, more
// than the buffers hold, or reading past the data memory sends nothing; returns whether a
// packet was kicked.
bool strip(std::span<u8> data, u32 entry, u32 top, const Kick& kick);

}  // namespace console::vu1obj

namespace console::dma {
class Controller;
// Entries 0-20 of "ObjectDraw_Vu1Code" and their strip loops.
void registerVu1ObjectProgram(Controller& c);
}  // namespace console::dma
