// PNG files through libpng's simplified interface (no setjmp in our code), atomic writes,
// and the image comparison tests use.
#include <png.h>
#include <unistd.h>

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

std::optional<Image> finishRead(png_image& pi, std::string& error, const std::string& what) {
  if (pi.width == 0 || pi.height == 0 || pi.width > kMaxImageSide ||
      pi.height > kMaxImageSide) {
    error = what + ": image size " + std::to_string(pi.width) + "x" +
            std::to_string(pi.height) + " out of range (1.." + std::to_string(kMaxImageSide) +
            " a side)";
    png_image_free(&pi);
    return std::nullopt;
  }
  pi.format = PNG_FORMAT_RGBA;
  Image img;
  img.width = pi.width;
  img.height = pi.height;
  img.pixels.resize(std::size_t(pi.width) * pi.height * 4);
  if (!png_image_finish_read(&pi, nullptr, img.pixels.data(), 0, nullptr)) {
    error = what + ": " + pi.message;
    png_image_free(&pi);
    return std::nullopt;
  }
  png_image_free(&pi);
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
  png_image pi;
  std::memset(&pi, 0, sizeof pi);
  pi.version = PNG_IMAGE_VERSION;
  if (!data || size == 0) {
    error = "PNG data: empty";
    return std::nullopt;
  }
  if (!png_image_begin_read_from_memory(&pi, data, size)) {
    error = std::string("PNG data: ") + pi.message;
    png_image_free(&pi);
    return std::nullopt;
  }
  return finishRead(pi, error, "PNG data");
}

std::optional<Image> readPng(const std::string& path, std::string& error) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) {
    error = sysError("cannot open", path);
    return std::nullopt;
  }
  png_image pi;
  std::memset(&pi, 0, sizeof pi);
  pi.version = PNG_IMAGE_VERSION;
  // The simplified reader takes over the stream only on success; close it ourselves.
  if (!png_image_begin_read_from_stdio(&pi, f)) {
    error = path + ": " + pi.message;
    png_image_free(&pi);
    std::fclose(f);
    return std::nullopt;
  }
  auto img = finishRead(pi, error, path);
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
