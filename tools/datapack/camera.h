// Camera resources (type 6): the attach word, the flags word, the move mode or keyframe id,
// then the keys (eye with the projection distance in w, look-at with the roll in w, keyframe,
// focus near and far). See docs/formats.md, "Camera".
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace datapack {

constexpr std::uint32_t kTypeCamera = 6;

struct CameraKey {
  std::array<float, 4> eye{0.0f, 0.0f, 0.0f, 350.0f};  // x, y, z, projection distance
  std::array<float, 4> at{0.0f, 0.0f, 1.0f, 0.0f};     // x, y, z, roll
  // 0 for the first key; when unset, the writer gives key i the value i.
  std::optional<float> keyframe;
  std::int16_t focus_near = 0, focus_far = 0;
};

struct CameraFile {
  std::uint32_t attach_word = 0;
  std::uint8_t recalc_rate = 0;
  bool real_time_attach = false, auto_focus = false, colligion = false;
  bool continue_camera = false, continue_game_camera = false, key_spline_mode = false;
  // A MOVE_MODE 0-4, or a KeyFrame resource's id (resName).
  std::uint32_t move_mode = 0;
  std::vector<CameraKey> keys;  // at most 255
  // The key count stored in the flags word when it should differ from keys.size() (damaged
  // files).
  std::optional<std::uint8_t> key_num;
};

// The chunk payload (from the attach word on): 80 bytes of fixed fields, then 48 per key.
std::vector<std::uint8_t> cameraChunk(const CameraFile& f);

}  // namespace datapack
