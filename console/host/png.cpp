// PNG files: written through libpng's simplified interface, read row by row; atomic writes,
// and the image comparison tests use.
#include <png.h>
#include <unistd.h>

#include <csetjmp>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "console/host/host.h"

namespace console::host {

namespace {

std::string sysError(const std::string& what, const std::string& path) {
  return what + " " + path + ": " + std::strerror(errno);
}

// Sets up a png_image for writing `image`; false when the image is not well formed.
bool prepareWrite(const Image& image, png_image& pi, std::string& error) {
  if (!image.valid()) {
    error = "bad image: " + std::to_string(image.width) + "x" + std::to_string(image.height) +
            " with " + std::to_string(image.pixels.size()) + " bytes";
    return false;
  }
  std::memset(&pi, 0, sizeof pi);
  pi.version = PNG_IMAGE_VERSION;
  pi.width = image.width;
  pi.height = image.height;
  pi.format = PNG_FORMAT_RGBA;
  pi.flags = PNG_IMAGE_FLAG_FAST;
  return true;
}

// The pixels in the layout written: RGBA as is, or RGB with alpha dropped.
const u8* rowsFor(const Image& image, bool keepAlpha, std::vector<u8>& scratch,
                  png_image& pi) {
  if (keepAlpha) return image.pixels.data();
  pi.format = PNG_FORMAT_RGB;
  std::size_t n = std::size_t(image.width) * image.height;
  scratch.resize(n * 3);
  for (std::size_t i = 0; i < n; ++i) std::memcpy(&scratch[i * 3], &image.pixels[i * 4], 3);
  return scratch.data();
}

// ---- Reading ----------------------------------------------------------------------------
//
// Images are read row by row through libpng's own interface, so the pixel buffer grows only
// as rows arrive: a small file whose header claims a large image fails at its first missing
// row, having allocated next to nothing. libpng reports failures by longjmp; the jump lands in
// `guarded`, which calls one libpng function at a time and owns nothing with a destructor,
// so no C++ object is ever skipped.

struct ReadFailure {
  char message[256] = {};
};

void onError(png_structp png, png_const_charp message) {
  auto* f = static_cast<ReadFailure*>(png_get_error_ptr(png));
  if (f) std::snprintf(f->message, sizeof f->message, "%s", message ? message : "libpng error");
  png_longjmp(png, 1);
}

void onWarning(png_structp, png_const_charp) {}  // nothing the reader needs to act on

template <class F>
bool guarded(png_structp png, F&& step) {
  if (setjmp(png_jmpbuf(png))) return false;
  step();
  return true;
}

struct MemorySource {
  const u8* data;
  std::size_t size, pos;
};

void readFromMemory(png_structp png, png_bytep out, std::size_t n) {
  auto* src = static_cast<MemorySource*>(png_get_io_ptr(png));
  if (n > src->size - src->pos) png_error(png, "PNG data ends early");
  std::memcpy(out, src->data + src->pos, n);
  src->pos += n;
}

// libpng's read state, released on every path.
struct PngReader {
  png_structp png = nullptr;
  png_infop info = nullptr;
  ReadFailure failure;
  PngReader() {
    png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &failure, onError, onWarning);
    if (png) info = png_create_info_struct(png);
  }
  ~PngReader() { png_destroy_read_struct(&png, info ? &info : nullptr, nullptr); }
  PngReader(const PngReader&) = delete;
  PngReader& operator=(const PngReader&) = delete;
};

// Reads the image whose source `setSource` hands to libpng, as RGBA8.
template <class SetSource>
std::optional<Image> readImage(SetSource&& setSource, std::string& error, const std::string& what) {
  PngReader r;
  if (!r.png || !r.info) {
    error = what + ": out of memory";
    return std::nullopt;
  }
  png_structp png = r.png;
  png_infop info = r.info;
  auto failed = [&]() -> std::optional<Image> {
    error = what + ": " + (r.failure.message[0] ? r.failure.message : "unreadable PNG");
    return std::nullopt;
  };
  setSource(png);
  png_set_chunk_malloc_max(png, 8u << 20);  // text and profile chunks cannot balloon either
  if (!guarded(png, [&] { png_read_info(png, info); })) return failed();

  const u32 width = png_get_image_width(png, info), height = png_get_image_height(png, info);
  if (width == 0 || height == 0 || width > kMaxImageSide || height > kMaxImageSide ||
      u64{width} * height > kMaxImagePixels) {
    error = what + ": image size " + std::to_string(width) + "x" + std::to_string(height) +
            " out of range (1.." + std::to_string(kMaxImageSide) + " a side, " +
            std::to_string(kMaxImagePixels) + " pixels)";
    return std::nullopt;
  }
  int passes = 1;
  std::size_t stride = 0;
  const bool set = guarded(png, [&] {
    const int type = png_get_color_type(png, info);
    const int depth = png_get_bit_depth(png, info);
    if (type == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
    if (type == PNG_COLOR_TYPE_GRAY && depth < 8) png_set_expand_gray_1_2_4_to_8(png);
    if (png_get_valid(png, info, PNG_INFO_tRNS)) png_set_tRNS_to_alpha(png);
    if (depth == 16) png_set_scale_16(png);
    if (type == PNG_COLOR_TYPE_GRAY || type == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_gray_to_rgb(png);
    if (!(type & PNG_COLOR_MASK_ALPHA) && !png_get_valid(png, info, PNG_INFO_tRNS))
      png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
    passes = png_set_interlace_handling(png);
    png_read_update_info(png, info);
    stride = png_get_rowbytes(png, info);
  });
  if (!set) return failed();
  if (stride != std::size_t{width} * 4) {
    error = what + ": cannot convert its pixels to RGBA";
    return std::nullopt;
  }

  Image img;
  img.width = width;
  img.height = height;
  if (passes == 1) {
    for (u32 y = 0; y < height; ++y) {
      img.pixels.resize((std::size_t{y} + 1) * stride);
      u8* row = img.pixels.data() + std::size_t{y} * stride;
      if (!guarded(png, [&] { png_read_row(png, row, nullptr); })) return failed();
    }
  } else {
    // An interlaced image fills its rows over seven passes: each row is made when the first
    // pass that holds pixels of it arrives, and the rows are joined at the end.
    std::vector<std::vector<u8>> rows(height);
    std::vector<u8> none(stride);  // rows a pass does not touch
    for (int pass = 0; pass < passes; ++pass) {
      const bool cols = PNG_PASS_COLS(width, pass) > 0;
      for (u32 y = 0; y < height; ++y) {
        u8* row = none.data();
        if (cols && PNG_ROW_IN_INTERLACE_PASS(y, pass)) {
          if (rows[y].empty()) rows[y].assign(stride, 0);
          row = rows[y].data();
        }
        if (!guarded(png, [&] { png_read_row(png, row, nullptr); })) return failed();
      }
    }
    img.pixels.resize(std::size_t{height} * stride);
    for (u32 y = 0; y < height; ++y)
      if (!rows[y].empty()) std::memcpy(img.pixels.data() + std::size_t{y} * stride, rows[y].data(), stride);
  }
  if (!guarded(png, [&] { png_read_end(png, nullptr); })) return failed();
  return img;
}

}  // namespace

bool Image::valid() const {
  if (width == 0 || height == 0) return false;
  // Overflow-safe: width * height * 4 must equal the byte count.
  if (pixels.size() % 4 != 0) return false;
  std::size_t n = pixels.size() / 4;
  return n / width == height && n % width == 0;
}

bool encodePng(const Image& image, std::vector<u8>& out, std::string& error, bool keepAlpha) {
  png_image pi;
  if (!prepareWrite(image, pi, error)) return false;
  std::vector<u8> scratch;
  const u8* rows = rowsFor(image, keepAlpha, scratch, pi);
  png_alloc_size_t size = 0;
  if (!png_image_write_to_memory(&pi, nullptr, &size, 0, rows, 0, nullptr)) {
    error = std::string("cannot encode PNG: ") + pi.message;
    png_image_free(&pi);
    return false;
  }
  out.resize(size);
  if (!png_image_write_to_memory(&pi, out.data(), &size, 0, rows, 0, nullptr)) {
    error = std::string("cannot encode PNG: ") + pi.message;
    png_image_free(&pi);
    out.clear();
    return false;
  }
  out.resize(size);
  png_image_free(&pi);
  return true;
}

std::optional<Image> decodePng(const u8* data, std::size_t size, std::string& error) {
  if (!data || size == 0) {
    error = "PNG data: empty";
    return std::nullopt;
  }
  MemorySource src{data, size, 0};
  return readImage([&](png_structp png) { png_set_read_fn(png, &src, readFromMemory); }, error,
                   "PNG data");
}

std::optional<Image> readPng(const std::string& path, std::string& error) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) {
    error = sysError("cannot open", path);
    return std::nullopt;
  }
  auto img = readImage([&](png_structp png) { png_init_io(png, f); }, error, path);
  std::fclose(f);
  return img;
}

bool writePng(const std::string& path, const Image& image, std::string& error,
              bool keepAlpha) {
  namespace fs = std::filesystem;
  png_image pi;
  if (!prepareWrite(image, pi, error)) {
    error = "cannot write " + path + ": " + error;
    return false;
  }
  std::vector<u8> scratch;
  const u8* rows = rowsFor(image, keepAlpha, scratch, pi);

  // The temporary name is unique per process and write, so concurrent writers never share it.
  static std::atomic<u64> serial{0};
  fs::path target(path);
  fs::path tmp = target.parent_path() /
                 ("." + target.filename().string() + "." + std::to_string(::getpid()) + "." +
                  std::to_string(serial++) + ".tmp");
  std::FILE* f = std::fopen(tmp.c_str(), "wb");
  if (!f) {
    error = sysError("cannot write", path);
    return false;
  }
  bool ok = png_image_write_to_stdio(&pi, f, 0, rows, 0, nullptr) != 0;
  if (!ok) error = "cannot write " + path + ": " + pi.message;
  png_image_free(&pi);
  if (ok && (std::fflush(f) != 0 || ::fsync(::fileno(f)) != 0)) {
    error = sysError("cannot write", path);
    ok = false;
  }
  if (std::fclose(f) != 0 && ok) {
    error = sysError("cannot write", path);
    ok = false;
  }
  if (ok && std::rename(tmp.c_str(), target.c_str()) != 0) {
    error = sysError("cannot rename into", path);
    ok = false;
  }
  if (!ok) std::remove(tmp.c_str());
  return ok;
}

ImageComparison compareImages(const Image& expected, const Image& actual, int tolerance,
                              bool compareAlpha) {
  ImageComparison r;
  auto dims = [](const Image& i) {
    return std::to_string(i.width) + "x" + std::to_string(i.height);
  };
  if (!expected.valid() || !actual.valid()) {
    r.same = false;
    r.message = std::string(expected.valid() ? "actual" : "expected") + " image is malformed";
    return r;
  }
  if (expected.width != actual.width || expected.height != actual.height) {
    r.same = false;
    r.message = "size differs: expected " + dims(expected) + ", actual " + dims(actual);
    return r;
  }
  int channels = compareAlpha ? 4 : 3;
  std::size_t n = std::size_t(expected.width) * expected.height;
  for (std::size_t i = 0; i < n; ++i) {
    const u8* e = &expected.pixels[i * 4];
    const u8* a = &actual.pixels[i * 4];
    bool differs = false;
    for (int c = 0; c < channels; ++c) {
      int d = int(e[c]) - int(a[c]);
      if (d > tolerance || -d > tolerance) differs = true;
    }
    if (!differs) continue;
    if (r.same) {
      r.same = false;
      r.x = u32(i % expected.width);
      r.y = u32(i / expected.width);
      std::memcpy(r.expected.data(), e, 4);
      std::memcpy(r.actual.data(), a, 4);
    }
    ++r.differing;
  }
  if (!r.same) {
    char buf[200];
    std::snprintf(buf, sizeof buf,
                  "%llu pixel(s) differ beyond %d; first at (%u,%u): expected "
                  "%02X%02X%02X%02X, actual %02X%02X%02X%02X (RGBA)",
                  static_cast<unsigned long long>(r.differing), tolerance, r.x, r.y,
                  r.expected[0], r.expected[1], r.expected[2], r.expected[3], r.actual[0],
                  r.actual[1], r.actual[2], r.actual[3]);
    r.message = buf;
  }
  return r;
}

}  // namespace console::host
