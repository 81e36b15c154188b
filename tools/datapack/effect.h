// Effect resources: keyframe curves (type 25), vertex lists (type 62), effect generators
// (type 5) and action schedules (type 7), written as chunk payloads for ResourceImage::chunk.
// See docs/schedules.md.
//
// Code-tag lists: each tag is a tag word {code 8 bits, size 5 bits (words, the tag word
// included), work slot 6 bits, 12 bits of padding, error_yet 1 bit} and its operand words;
// a one-word tag of code 0 ends the list.
#pragma once

#include <array>
#include <cstdint>
#include <utility>
#include <vector>

namespace datapack {

// Resource types and the codes the writers' callers use (docs/schedules.md).
namespace fx {
constexpr std::uint32_t kTypeGenerater = 5, kTypeScheduler = 7, kTypeKeyFrame = 25, kTypeVtx = 62;
constexpr std::uint32_t kInitLife = 1;
constexpr std::uint32_t kSchGenerate = 111, kSchKillGenerate = 112, kSchWeather = 113, kSchDefaultWeather = 114,
                        kSchFocus = 115, kSchScreenFade = 116, kSchCrossFade = 117, kSchSound = 118,
                        kSchPutMessage = 119, kSchCameraShake = 120, kSchMotion = 121, kIdleLoadProcMagic = 128;
}  // namespace fx

// Builds one code-tag list.
class TagList {
 public:
  // A tag of `code` with these operand words (at most 30).
  TagList& tag(std::uint32_t code, const std::vector<std::uint32_t>& operands = {});
  // The same, naming the tag's work slot: a word index into each element's work area.
  TagList& slotTag(std::uint32_t code, std::uint32_t work, const std::vector<std::uint32_t>& operands = {});
  // The list with its end tag.
  std::vector<std::uint8_t> bytes() const;

 private:
  std::vector<std::uint8_t> out_;
};

// Word helpers for operands.
std::uint32_t f32word(float v);

// KeyFrame payload: count, flags 0, then (time, value) pairs.
std::vector<std::uint8_t> writeKeyFrame(const std::vector<std::pair<float, float>>& keys);

// Vtx payload: vtx_num, two run-time words and a padding word (0), the vertices.
std::vector<std::uint8_t> writeVtx(const std::vector<std::array<float, 4>>& vertices);

// A generator's stored header (the fields this program reads).
struct GeneraterHeader {
  std::uint32_t attach_word = 0;  // attach_point 6 bits, sub_attach_point ..., fit modes
  float fit_pos_rate = 1.0f;
  float fit_model_rate = 1.0f;
  std::uint32_t area_id = 0;
  std::int32_t howlong = 0;  // frames the generator runs; 0 for ever
  std::int16_t interval_time = 0;
  std::int16_t interval_time_rnd = 0;
  std::uint32_t generate_num = 0;  // elements a batch minus one (9 bits)
  bool is_tracking = false;
  bool is_never_life = false;
  bool init_active = false;
  bool never_die = false;
  std::uint32_t activate_margin = 0;  // 14 bits
  bool on_vu_particle = false;
};
// Generater payload: the header, then the generate, init, idle and die lists (each a
// TagList's bytes), their byte offsets from the chunk start stored in the header.
std::vector<std::uint8_t> writeGenerater(const GeneraterHeader& h, const std::vector<std::uint8_t>& generate,
                                         const std::vector<std::uint8_t>& init,
                                         const std::vector<std::uint8_t>& idle,
                                         const std::vector<std::uint8_t>& die);

// The first init tag every generator carries (InitLife, code 1, 12 words): status word,
// model reference slot (0), model id, position x y z, work bytes, model type, life and
// its random part.
std::vector<std::uint32_t> initLifeOperands(std::uint32_t status, std::uint32_t model_id, std::int8_t model_type,
                                            std::int16_t life, std::int16_t life_rnd = 0,
                                            std::array<float, 3> pos = {0.0f, 0.0f, 0.0f},
                                            std::uint8_t work_bytes = 0);

// A colour word as the effect tags store it: bytes r, g, b, a from the low byte up
// (0x80 is full intensity).
std::uint32_t rgbaWord(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a);
// Two signed 16-bit values in one operand word, the first in the low half.
std::uint32_t s16Pair(std::int16_t lo, std::int16_t hi);

// The ring's kind parameters (init code 58, 9 operand words): radii r0-r3, colours col0-col3
// (rgbaWord), segments around (`div_num`) and the radius count less two (`divr_num`).
std::vector<std::uint32_t> ringElemParamOperands(const std::array<float, 4>& radius,
                                                 const std::array<std::uint32_t, 4>& colour, std::int8_t div_num,
                                                 std::int8_t divr_num);

// One schedule tag: code, start frame, length, operand words.
struct SchedulerTag {
  std::uint32_t code;
  std::int32_t start;
  std::int32_t length;
  std::vector<std::uint32_t> operands;
};
// Scheduler payload: flags (bit 0 loop, bit 1 game time), total_frame (0: computed at
// load), attach word, a reserved word, then the tags and the end tag.
std::vector<std::uint8_t> writeScheduler(std::uint32_t flags, std::int32_t total_frame, std::uint32_t attach_word,
                                         const std::vector<SchedulerTag>& tags);

}  // namespace datapack
