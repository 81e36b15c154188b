/*
 * Turns a CameraFile into one zero-filled buffer of a 32-byte head and 48 bytes per key, writing
 * fields at fixed offsets, so what is not written stays zero.
 */
#include "tools/datapack/camera.h"

#include <algorithm>

#include "console/bytes/bytes.h"

namespace datapack {

std::vector<std::uint8_t> cameraChunk(const CameraFile& f) {
  // The count has 8 bits in the flags word, so keys past the 255th are dropped.
  const std::size_t n = std::min<std::size_t>(f.keys.size(), 255);
  constexpr std::size_t kFixed = 32;  // attach word to the first key, after the chunk header
  std::vector<std::uint8_t> out(kFixed + 48 * n, 0);
  std::uint8_t* p = out.data();
  le::store32(p, f.attach_word);
  // An explicit key_num changes only the stored count: with 3 keys and key_num 9 the word says 9
  // and three keys still follow.
  const std::uint32_t key_num = f.key_num ? *f.key_num : static_cast<std::uint32_t>(n);
  const std::uint32_t flags = (key_num & 0xFF) | static_cast<std::uint32_t>(f.recalc_rate) << 8 |
                              (f.real_time_attach ? 1u << 16 : 0) | (f.auto_focus ? 1u << 17 : 0) |
                              (f.colligion ? 1u << 18 : 0) | (f.continue_camera ? 1u << 19 : 0) |
                              (f.continue_game_camera ? 1u << 20 : 0) | (f.key_spline_mode ? 1u << 21 : 0);
  le::store32(p + 16, flags);
  le::store32(p + 20, f.move_mode);
  for (std::size_t i = 0; i < n; ++i) {
    const CameraKey& k = f.keys[i];
    std::uint8_t* q = p + kFixed + 48 * i;
    for (int c = 0; c < 4; ++c) {
      le::storeF32(q + 4 * c, k.eye[static_cast<std::size_t>(c)]);
      le::storeF32(q + 16 + 4 * c, k.at[static_cast<std::size_t>(c)]);
    }
    // A key without a time gets its index, so keys 0, 1, 2 land on 0.0, 1.0, 2.0.
    le::storeF32(q + 32, k.keyframe ? *k.keyframe : static_cast<float>(i));
    le::store16(q + 36, static_cast<std::uint16_t>(k.focus_near));
    le::store16(q + 38, static_cast<std::uint16_t>(k.focus_far));
  }
  return out;
}

}  // namespace datapack
