// PNG files (input pictures, golden images): the reader, and the writer on what it read.
// A picture read is whole and within the size limit, and writes and reads back the same; no
// single allocation of the reader's may reach 256 MiB, whatever the header claims (the
// largest picture it accepts, 16384 x 16384, would take 1 GiB: only rows that arrive count).
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include "console/host/host.h"
#include "tests/fuzz/fuzz.h"

namespace ch = console::host;

namespace {
constexpr std::size_t kMaxAllocation = std::size_t{256} << 20;
void* allocate(std::size_t n) {
  if (n >= kMaxAllocation) fuzz::fail("an allocation of %zu bytes", n);
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
}  // namespace

void* operator new(std::size_t n) { return allocate(n); }
void* operator new[](std::size_t n) { return allocate(n); }
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
  if (n >= kMaxAllocation) fuzz::fail("an allocation of %zu bytes", n);
  return std::malloc(n ? n : 1);
}
void* operator new[](std::size_t n, const std::nothrow_t& t) noexcept { return operator new(n, t); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string error;
  const std::optional<ch::Image> img = ch::decodePng(data, size, error);
  if (!img) {
    if (error.empty()) fuzz::fail("a refused picture came without a reason");
    return 0;
  }
  if (!img->valid() || img->width > ch::kMaxImageSide || img->height > ch::kMaxImageSide)
    fuzz::fail("a %u x %u picture with %zu bytes of pixels was accepted", img->width, img->height, img->pixels.size());
  std::vector<u8> again;
  if (!ch::encodePng(*img, again, error)) fuzz::fail("a picture read could not be written: %s", error.c_str());
  const std::optional<ch::Image> back = ch::decodePng(again.data(), again.size(), error);
  if (!back || back->width != img->width || back->height != img->height || back->pixels != img->pixels)
    fuzz::fail("a picture did not read back as it was written");
  return 0;
}
