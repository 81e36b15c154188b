/*
 * Encodes float key curves as the integer key streams of one motion chunk. Channels are sorted,
 * checked and quantised one at a time, then appended as a 4-byte head and its keys. The first
 * error is kept in the encoder object, stops the loop at the next channel's checks, and turns the
 * whole result into an empty vector.
 */
#include "tools/datapack/mod.h"

#include <algorithm>
#include <cmath>

#include "console/bytes/bytes.h"

namespace datapack {

namespace {

bool fits16(long v) { return v >= -32768 && v <= 32767; }

struct Encoder {
  std::string err;
  bool fail(const std::string& why) {
    if (err.empty()) err = why;
    return false;
  }
};

bool allEqual(const std::vector<long>& k) {
  return std::all_of(k.begin(), k.end(), [&](long v) { return v == k[0]; });
}

}  // namespace

std::vector<std::uint8_t> modChunk(const ModFile& f, std::string* error) {
  Encoder enc;
  // Sorting pointers leaves the caller's channels in place; the stable sort keeps two channels
  // with the same element and component in the order given.
  std::vector<const ModChannel*> order;
  for (const ModChannel& c : f.channels) order.push_back(&c);
  std::stable_sort(order.begin(), order.end(), [](const ModChannel* a, const ModChannel* b) {
    return a->eno != b->eno ? a->eno < b->eno : a->chno < b->chno;
  });
  if (f.frames < 2 || f.frames > 255) enc.fail("frame count outside 2 to 255");

  std::vector<std::uint8_t> out;
  le::append16(out, static_cast<std::uint16_t>(f.frames));
  le::append16(out, static_cast<std::uint16_t>(order.size()));
  for (float s : f.scale) le::appendF32(out, s);
  le::appendF32(out, f.speed);
  // The fields above take 20 bytes; zeros fill the header to 32.
  out.resize(32, 0);

  for (const ModChannel* c : order) {
    if (c->eno < 0 || c->eno > 127) enc.fail("element outside 0 to 127");
    if (c->chno < 0 || c->chno > 6) enc.fail("component outside 0 to 6");
    const std::size_t n = c->chno == 0 ? c->rot.size() : c->val.size();
    if (n != 1 && n != static_cast<std::size_t>(f.frames)) enc.fail("key count neither 1 nor the frame count");
    // Must come before any key is used: the code below reads key 0, and key 1 of an animated
    // channel, without checking the count again.
    if (!enc.err.empty()) break;

    if (c->chno == 0) {
      std::array<std::vector<long>, 4> k;
      for (int comp = 0; comp < 4; ++comp) {
        for (const auto& q : c->rot) k[comp].push_back(std::lround(q[comp] * 2048.0f));
        for (long v : k[comp]) {
          if (!fits16(v)) enc.fail("rotation key outside 16 bits");
        }
      }
      // A rotation collapses to one key only when all four components stand still; one moving
      // component keeps the full form for the four.
      const bool constant = n == 1 || (allEqual(k[0]) && allEqual(k[1]) && allEqual(k[2]) && allEqual(k[3]));
      const std::size_t head = out.size();
      out.push_back(static_cast<std::uint8_t>(c->eno));
      out.push_back(0);
      out.push_back(static_cast<std::uint8_t>(constant ? 1 : n));
      out.push_back(0);
      if (constant) {
        for (int comp = 0; comp < 4; ++comp) le::append16(out, static_cast<std::uint16_t>(k[comp][0]));
        continue;
      }
      // Per component: key 0, the first difference and the second differences, all as 16-bit
      // two's complement (the reader replays them with wrapping).
      std::array<std::vector<std::int16_t>, 4> second;
      std::array<std::uint16_t, 4> d0{};
      std::uint8_t codes = 0;
      for (int comp = 0; comp < 4; ++comp) {
        const auto& v = k[comp];
        d0[comp] = static_cast<std::uint16_t>(v[1] - v[0]);
        // Code 0 means no stream, 1 bytes, 2 16-bit values. Keys 0, 10, 30, 30 have first
        // difference 10 and second differences 10 and -20, so code 1. A steady ramp also gets code
        // 1, with zero bytes, because its keys differ.
        int code = allEqual(v) ? 0 : 1;
        for (std::size_t j = 0; j + 2 < n; ++j) {
          const auto s = static_cast<std::int16_t>(static_cast<std::uint16_t>((v[j + 2] - v[j + 1]) - (v[j + 1] - v[j])));
          second[comp].push_back(s);
          if (s < -128 || s > 127) code = 2;
        }
        // Two bits a component, x lowest: codes 0, 1, 2, 0 give 0x24.
        codes = static_cast<std::uint8_t>(codes | (code << (2 * comp)));
      }
      out[head + 3] = codes;
      for (int comp = 0; comp < 4; ++comp) le::append16(out, static_cast<std::uint16_t>(k[comp][0]));
      for (int comp = 0; comp < 4; ++comp) le::append16(out, d0[comp]);
      for (int comp = 0; comp < 4; ++comp) {
        const int code = (codes >> (2 * comp)) & 3;
        if (code == 1) {
          for (std::int16_t s : second[comp]) out.push_back(static_cast<std::uint8_t>(s));
          // Pads an odd byte stream so that what follows stays on a 16-bit boundary: 5 frames give
          // 3 second differences and one zero.
          if (second[comp].size() & 1) out.push_back(0);
        } else if (code == 2) {
          for (std::int16_t s : second[comp]) le::append16(out, static_cast<std::uint16_t>(s));
        }
      }
      continue;
    }

    std::vector<long> k;
    if (c->chno <= 3) {
      // Components 1 to 3 pick steps 0 to 2; with a step of 0.5 a value of 3.0 becomes key 6.
      const float step = f.scale[static_cast<std::size_t>(c->chno - 1)];
      for (float v : c->val) k.push_back(std::lround(v / step));
    } else {
      for (float v : c->val) k.push_back(std::lround(v * 4096.0f));
    }
    for (long v : k) {
      if (!fits16(v)) enc.fail("key outside 16 bits");
    }
    const bool constant = n == 1 || allEqual(k);
    out.push_back(static_cast<std::uint8_t>(c->eno));
    out.push_back(static_cast<std::uint8_t>(c->chno));
    out.push_back(static_cast<std::uint8_t>(constant ? 1 : n));
    out.push_back(0);
    le::append16(out, static_cast<std::uint16_t>(k[0]));
    if (constant) continue;
    if (c->chno <= 3) {
      for (std::size_t j = 1; j < n; ++j) {
        // Two keys can fit while their step does not: -20000 to 20000 is a step of 40000. Rotation
        // differences wrap instead.
        if (!fits16(k[j] - k[j - 1])) enc.fail("translation step outside 16 bits");
        le::append16(out, static_cast<std::uint16_t>(k[j] - k[j - 1]));
      }
    } else {
      for (long v : k) le::append16(out, static_cast<std::uint16_t>(v));
    }
  }
  if (!enc.err.empty()) {
    if (error) *error = enc.err;
    return {};
  }
  return out;
}

}  // namespace datapack
