// Effect resources: keyframes, vertex lists, generators and schedules.
#include "tools/datapack/effect.h"

#include <cstring>

#include "console/bytes/bytes.h"

namespace datapack {

namespace {
void put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  std::uint8_t b[4];
  le::store32(b, v);
  out.insert(out.end(), b, b + 4);
}
void putF(std::vector<std::uint8_t>& out, float v) { put32(out, f32word(v)); }
}  // namespace

// Copies the float's bit pattern instead of converting its value: 1.0f becomes 0x3F800000, not 1.
std::uint32_t f32word(float v) {
  std::uint32_t w;
  std::memcpy(&w, &v, 4);
  return w;
}

// The size counts the tag word itself and has five bits, hence the limit of 30 operands. Code 1
// with 11 operands is 12 words, so its tag word is 1 | 12 << 8 = 0xC01.
TagList& TagList::tag(std::uint32_t code, const std::vector<std::uint32_t>& operands) {
  const std::uint32_t words = static_cast<std::uint32_t>(operands.size()) + 1;
  put32(out_, (code & 0xFFu) | ((words & 31u) << 8));
  for (std::uint32_t w : operands) put32(out_, w);
  return *this;
}

// Appends the tag with slot 0, then steps back over the operands and the tag word to OR the slot
// into bits 13 to 18. Slot 3 adds 0x6000.
TagList& TagList::slotTag(std::uint32_t code, std::uint32_t work, const std::vector<std::uint32_t>& operands) {
  tag(code, operands);
  const std::size_t at = out_.size() - 4 * (operands.size() + 1);
  le::store32(out_.data() + at, le::load32(out_.data() + at) | (work & 63u) << 13);
  return *this;
}

// The end tag goes on a copy, so the builder can still be extended after this call.
std::vector<std::uint8_t> TagList::bytes() const {
  std::vector<std::uint8_t> out = out_;
  put32(out, 1u << 8);  // the end tag: code 0, one word
  return out;
}

std::vector<std::uint8_t> writeKeyFrame(const std::vector<std::pair<float, float>>& keys) {
  std::vector<std::uint8_t> out;
  put32(out, static_cast<std::uint32_t>(keys.size()));
  put32(out, 0);
  for (const auto& [t, v] : keys) {
    putF(out, t);
    putF(out, v);
  }
  return out;
}

std::vector<std::uint8_t> writeVtx(const std::vector<std::array<float, 4>>& vertices) {
  std::vector<std::uint8_t> out;
  put32(out, static_cast<std::uint32_t>(vertices.size()));
  put32(out, 0);
  put32(out, 0);
  put32(out, 0);
  for (const auto& v : vertices)
    for (float f : v) putF(out, f);
  return out;
}

std::vector<std::uint8_t> writeGenerater(const GeneraterHeader& h, const std::vector<std::uint8_t>& generate,
                                         const std::vector<std::uint8_t>& init,
                                         const std::vector<std::uint8_t>& idle,
                                         const std::vector<std::uint8_t>& die) {
  // Payload offsets are chunk offsets less the 16-byte chunk header.
  constexpr std::size_t kHeader = 128;
  std::vector<std::uint8_t> out(kHeader, 0);
  auto at32 = [&](std::size_t off, std::uint32_t v) { le::store32(out.data() + off, v); };
  at32(0, h.attach_word);
  at32(16, f32word(h.fit_pos_rate));
  at32(20, f32word(h.fit_model_rate));
  at32(84, h.area_id);
  at32(96, static_cast<std::uint32_t>(h.howlong));
  le::store16(out.data() + 100, static_cast<std::uint16_t>(h.interval_time_rnd));
  le::store16(out.data() + 102, static_cast<std::uint16_t>(h.interval_time));
  // The flag word packs the batch count in bits 0 to 8, single flags at 9, 10, 12, 13 and 29, and
  // the margin in bits 14 to 27. The masks keep a large count or margin from spilling into its
  // neighbours.
  std::uint32_t flags = h.generate_num & 0x1FFu;
  flags |= (h.is_tracking ? 1u : 0u) << 9;
  flags |= (h.is_never_life ? 1u : 0u) << 10;
  flags |= (h.init_active ? 1u : 0u) << 12;
  flags |= (h.never_die ? 1u : 0u) << 13;
  flags |= (h.activate_margin & 0x3FFFu) << 14;
  flags |= (h.on_vu_particle ? 1u : 0u) << 29;
  at32(104, flags);
  // The order here fixes both which header word receives an offset (112, 116, 120, 124) and the
  // order of the lists in the payload.
  const std::vector<std::uint8_t>* lists[4] = {&generate, &init, &idle, &die};
  for (int k = 0; k < 4; ++k) {
    // The offset must be taken before the list is appended. The first list starts at payload byte
    // 128, stored as 144; if it is 20 bytes long, the next offset is 164.
    at32(112 + 4 * k, static_cast<std::uint32_t>(out.size() + 16));
    out.insert(out.end(), lists[k]->begin(), lists[k]->end());
  }
  return out;
}

std::vector<std::uint32_t> initLifeOperands(std::uint32_t status, std::uint32_t model_id, std::int8_t model_type,
                                            std::int16_t life, std::int16_t life_rnd, std::array<float, 3> pos,
                                            std::uint8_t work_bytes) {
  // Byte offsets from the tag word: 4 status, 8 model slot, 12 model id, 16 reserved,
  // 20 position, 32 work bytes (u8) and model type (s8), 34 life, 36 life_rnd, to 48.
  std::vector<std::uint32_t> ops(11, 0);
  // Operand i lies at byte 4 + 4 * i from the tag word, so the model id at byte 12 is operand 2.
  // Operands not assigned here stay 0, including the model slot and the reserved word.
  ops[0] = status;
  ops[2] = model_id;
  ops[4] = f32word(pos[0]);
  ops[5] = f32word(pos[1]);
  ops[6] = f32word(pos[2]);
  // Signed values pass through the unsigned type of their own width, or sign extension would
  // overwrite the higher fields. A model type of -1 contributes 0xFF00 and a life of -1
  // contributes 0xFFFF0000.
  ops[7] = work_bytes | static_cast<std::uint32_t>(static_cast<std::uint8_t>(model_type)) << 8 |
           static_cast<std::uint32_t>(static_cast<std::uint16_t>(life)) << 16;
  ops[8] = static_cast<std::uint16_t>(life_rnd);
  return ops;
}

std::uint32_t rgbaWord(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a) {
  return r | static_cast<std::uint32_t>(g) << 8 | static_cast<std::uint32_t>(b) << 16 |
         static_cast<std::uint32_t>(a) << 24;
}

// The low half is made unsigned first so that a negative value leaves the high half alone: (-1, 2)
// gives 0x0002FFFF.
std::uint32_t s16Pair(std::int16_t lo, std::int16_t hi) {
  return static_cast<std::uint16_t>(lo) | static_cast<std::uint32_t>(static_cast<std::uint16_t>(hi)) << 16;
}

std::vector<std::uint32_t> ringElemParamOperands(const std::array<float, 4>& radius,
                                                 const std::array<std::uint32_t, 4>& colour, std::int8_t div_num,
                                                 std::int8_t divr_num) {
  // Bytes from the tag word: 4-16 the radii, 20-32 the colours, 36 div_num, 37 divr_num,
  // 38 padding.
  std::vector<std::uint32_t> ops;
  for (float r : radius) ops.push_back(f32word(r));
  for (std::uint32_t c : colour) ops.push_back(c);
  ops.push_back(static_cast<std::uint8_t>(div_num) |
                static_cast<std::uint32_t>(static_cast<std::uint8_t>(divr_num)) << 8);
  return ops;
}

std::vector<std::uint8_t> writeScheduler(std::uint32_t flags, std::int32_t total_frame, std::uint32_t attach_word,
                                         const std::vector<SchedulerTag>& tags) {
  std::vector<std::uint8_t> out;
  put32(out, flags);
  put32(out, static_cast<std::uint32_t>(total_frame));
  put32(out, attach_word);
  put32(out, 0);
  for (const SchedulerTag& t : tags) {
    // The three extra words are the tag word, the start and the length, which leaves room for 28
    // operands in the five-bit size.
    const std::uint32_t words = 3 + static_cast<std::uint32_t>(t.operands.size());
    put32(out, (t.code & 0xFFu) | ((words & 31u) << 8));
    put32(out, static_cast<std::uint32_t>(t.start));
    put32(out, static_cast<std::uint32_t>(t.length));
    for (std::uint32_t w : t.operands) put32(out, w);
  }
  // The end tag has no start or length: it is a single word of code 0 and size 1, as in a TagList.
  put32(out, 1u << 8);
  return out;
}

}  // namespace datapack
