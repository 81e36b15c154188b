// Element-creation tests: init lists whose tags carry work slots, the InitLife operands with
// a work area, and a file of generators beside the models their elements show.
#pragma once

#include <array>
#include <string>
#include <utility>
#include <vector>

#include "main/effect/elem_code.h"
#include "main/effect/elem_kinds.h"
#include "tests/main/effect/effect_fixture.h"

namespace inittest {

using namespace efftest;
using datapack::f32word;

// A code-tag list whose tags may name a work slot (word index in the element's work area).
class Tags {
 public:
  Tags& tag(u32 code, const std::vector<u32>& operands = {}, u32 work = 0) {
    const u32 words = static_cast<u32>(operands.size()) + 1;
    put((code & 0xFFu) | ((words & 31u) << 8) | ((work & 63u) << 13));
    for (u32 w : operands) put(w);
    return *this;
  }
  std::vector<u8> bytes() const {
    std::vector<u8> out = out_;
    const u32 end = 1u << 8;
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<u8>(end >> (8 * i)));
    return out;
  }

 private:
  void put(u32 w) {
    for (int i = 0; i < 4; ++i) out_.push_back(static_cast<u8>(w >> (8 * i)));
  }
  std::vector<u8> out_;
};

// Three float operands.
inline std::vector<u32> vec(float x, float y, float z) { return {f32word(x), f32word(y), f32word(z)}; }

// InitLife's operands: model `model` of `type`, `work` bytes of work area.
inline std::vector<u32> life(u32 status, const char* model, s8 type, s16 frames, u8 work = 0, s16 life_r = 0,
                             std::array<float, 3> pos = {0.0f, 0.0f, 0.0f}) {
  std::vector<u32> ops = datapack::initLifeOperands(status, resName(model), type, frames, life_r, pos);
  ops[7] |= work;
  return ops;
}

// A generator of this header and init list, with empty generate, idle and die lists.
inline std::vector<u8> generator(const Tags& init, const datapack::GeneraterHeader& h = {}) {
  const std::vector<u8> empty = Tags().bytes();
  return datapack::writeGenerater(h, empty, init.bytes(), empty, empty);
}

// The program markers and plain stand-ins of the model types, one of each, named after the type.
struct Model {
  u32 type;
  const char* id;
};
inline const std::vector<Model>& models() {
  static const std::vector<Model> m = {
      {R::NullProg, "nulp"}, {R::Vum, "mesh"}, {R::Mmd, "morf"}, {R::Anm, "anim"},       {R::DistProg, "dist"},
      {R::RingProg, "ring"}, {R::Lfd, "flar"}, {R::Psw, "psw_"}, {R::VuLineProg, "vlin"}, {R::DamValueProg, "damv"},
  };
  return m;
}

// Opens a file of the models and these generators (id, chunk).
inline QeResourceFile* openGenerators(const std::vector<std::pair<std::string, std::vector<u8>>>& gens,
                                      const std::vector<std::pair<std::string, std::vector<u8>>>& vtx = {}) {
  ResourceImage img;
  img.dir(resName("root"));
  for (const Model& m : models()) img.chunk(m.type, resName(m.id), std::vector<u8>(32, 0));
  for (const auto& [id, payload] : vtx) img.chunk(R::Vtx, resName(id.c_str()), payload);
  for (const auto& [id, payload] : gens) img.chunk(R::Generater, resName(id.c_str()), payload);
  img.end();
  QeResourceFile* f = restest::open(img);
  if (f) f->PreSet();  // as the loader does: reference slots bound, models looked up
  return f;
}

// Counts the occurrences of `what` in the message log.
inline int occurrences(const std::string& what) {
  int n = 0;
  for (std::size_t at = logged().find(what); at != std::string::npos; at = logged().find(what, at + 1)) ++n;
  return n;
}

// The 15-bit values the next draws of the effects' random numbers will use.
inline std::vector<u32> nextDraws(unsigned seed, int n) {
  qe::srand(seed);
  std::vector<u32> out;
  for (int i = 0; i < n; ++i) out.push_back(static_cast<u32>(qe::rand()) & 0x7FFFu);
  qe::srand(seed);
  return out;
}

}  // namespace inittest
