// An independent decoder for the encoder's files: the system's libjpeg (test dependency only).
#pragma once

#include <jpeglib.h>
#include <jerror.h>
#include <setjmp.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace jpegtest {

struct Decoded {
  bool ok = false;
  std::string error;
  int width = 0, height = 0, components = 0;
  std::vector<std::uint8_t> rgb;  // width x height x 3
  // The library's warnings (its message codes): corrupt data it read past. A screenshot's scan
  // holds one row of units more than its frame declares, which reads as extraneous data
  // before the end marker (JWRN_EXTRANEOUS_DATA).
  std::vector<int> warnings;
  bool onlyWarned(int code) const {
    for (int w : warnings)
      if (w != code) return false;
    return true;
  }
};

namespace detail {
struct ErrorMgr {
  jpeg_error_mgr pub;
  jmp_buf jump;
  char message[JMSG_LENGTH_MAX];
  std::vector<int>* warnings;
};
inline void onError(j_common_ptr c) {
  auto* e = reinterpret_cast<ErrorMgr*>(c->err);
  (*c->err->format_message)(c, e->message);
  longjmp(e->jump, 1);
}
inline void onMessage(j_common_ptr c, int level) {
  if (level >= 0) return;  // trace messages
  ++c->err->num_warnings;
  reinterpret_cast<ErrorMgr*>(c->err)->warnings->push_back(c->err->msg_code);
}
}  // namespace detail

// Decodes a whole file to RGB; the warnings are kept in the result.
inline Decoded decode(const std::uint8_t* data, std::size_t size) {
  Decoded d;
  jpeg_decompress_struct c{};
  detail::ErrorMgr err{};
  c.err = jpeg_std_error(&err.pub);
  err.pub.error_exit = detail::onError;
  err.pub.emit_message = detail::onMessage;
  err.warnings = &d.warnings;
  if (setjmp(err.jump)) {
    d.error = err.message;
    jpeg_destroy_decompress(&c);
    d.ok = false;
    return d;
  }
  jpeg_create_decompress(&c);
  jpeg_mem_src(&c, const_cast<unsigned char*>(data), static_cast<unsigned long>(size));
  jpeg_read_header(&c, TRUE);
  c.out_color_space = JCS_RGB;
  jpeg_start_decompress(&c);
  d.width = static_cast<int>(c.output_width);
  d.height = static_cast<int>(c.output_height);
  d.components = c.num_components;
  d.rgb.resize(static_cast<std::size_t>(d.width) * d.height * 3);
  while (c.output_scanline < c.output_height) {
    JSAMPROW row = d.rgb.data() + static_cast<std::size_t>(c.output_scanline) * d.width * 3;
    jpeg_read_scanlines(&c, &row, 1);
  }
  jpeg_finish_decompress(&c);
  d.ok = true;
  jpeg_destroy_decompress(&c);
  return d;
}

// Peak signal-to-noise ratio in dB of two RGB pictures of the same size.
inline double psnr(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b) {
  double sq = 0;
  for (std::size_t i = 0; i < a.size(); ++i) {
    const double d = static_cast<double>(a[i]) - b[i];
    sq += d * d;
  }
  const double mse = sq / static_cast<double>(a.size());
  return mse == 0 ? 99.0 : 10.0 * std::log10(255.0 * 255.0 / mse);
}

}  // namespace jpegtest
