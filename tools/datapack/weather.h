// Weather sets (resource type Weather, 47): the 172-byte stored set (chunk version 1) and the
// older 128-byte record of floats (chunk version 0), written as chunk payloads for
// ResourceImage::chunk. Colours are R, G, B, A. See docs/resources.md.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace datapack {

constexpr std::uint32_t kTypeWeather = 47;
constexpr std::uint32_t kWeatherVersion = 1;      // the 172-byte set
constexpr std::uint32_t kWeather0611Version = 0;  // the older record
constexpr std::size_t kWeatherBytes = 172, kWeather0611Bytes = 128;

using Rgba = std::array<std::uint8_t, 4>;

// The lights and fog of characters or of the background.
struct WeatherColorEnv {
  Rgba main{};  // the room light colour in a room set
  Rgba sub{};   // in a room set the room light direction x, y, z, w (see roomDirection)
  Rgba ambient{};
  Rgba fog{};
  float fog_far = 0.0f, fog_near = 0.0f;
  float light_power = 0.0f;
};

// A room light direction as the four signed bytes a room set keeps in `sub`.
Rgba roomDirection(std::int8_t x, std::int8_t y, std::int8_t z, std::int8_t w = 0);

// Background colour, depth of field, clip range and the sky dome (8 colour bands from the
// horizon up, each with its height).
struct WeatherWorldEnv {
  Rgba back{};
  float focus_far = 0.0f, focus_near = 0.0f;
  float clip_range = 0.0f;
  std::uint8_t focus_far_num = 0, focus_near_num = 0;
  std::uint8_t sphere_div_v_num = 0;  // fewer than 3: no sky dome
  Rgba effect_ambient{};
  float sphere_r = 0.0f;
  std::array<Rgba, 8> band_col{};
  std::array<float, 8> band_height{};
};

struct Weather {
  bool is_room = false;
  bool has_world_env = false;
  WeatherColorEnv chara, bg;
  WeatherWorldEnv world;
};

// The 172-byte set (point lights none, run-time links 0).
std::vector<std::uint8_t> weatherBody(const Weather& w);

// The older record: one light for both environments, colours as floats 0.0 to 1.0; no sub
// light, no sky dome. `light_vec` and `light_power` are stored but not read by the client.
struct Weather0611 {
  std::array<float, 4> light_col{}, light_vec{}, ambient_col{};
  float light_power = 0.0f;
  std::array<float, 4> back_col{}, fog_col{};
  float fog_far = 0.0f, fog_near = 0.0f;
  float focus_far = 0.0f, focus_near = 0.0f;
  float clip_range = 0.0f;
  std::int16_t focus_far_num = 0, focus_near_num = 0;
};

std::vector<std::uint8_t> weather0611Body(const Weather0611& w);

}  // namespace datapack
