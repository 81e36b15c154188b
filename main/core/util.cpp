/*
 * Groups independent helpers. QeArchive::Write puts bytes at pos and calls SetSize when they do
 * not fit; SetSize swaps in a larger block only once it has one. QeStrings links QeString2 nodes
 * and deletes them in Clear, which its destructor runs. The functions frand, ufrand, irand and
 * uirand share g_rand_state through qe::rand, so each draw shifts what later calls return, while
 * QeInitRand seeds a separate source in vector unit 0.
 */
#include "main/core/util.h"

#include "console/vu0/vu0.h"

#include <cmath>
#include <cstring>

// ---- Byte archive ----------------------------------------------------------------------

QeArchive::QeArchive() {
  pos = 0;
  Init();
}

QeArchive::~QeArchive() { QeFreeMem(data); }

bool QeArchive::Init() {
  QeFreeMem(data);
  data = static_cast<char*>(QeGetMem(0, MEM_EXTEND));
  size = 0;
  return data != nullptr;
}

bool QeArchive::SetSize(int n) {
  if (n <= size) return true;
  char* fresh = static_cast<char*>(QeGetMem(static_cast<u32>(n), MEM_EXTEND));
  if (!fresh) return false;
  std::memset(fresh + size, 0, static_cast<std::size_t>(n - size));
  if (data && size > 0) std::memcpy(fresh, data, static_cast<std::size_t>(size));
  QeFreeMem(data);
  data = fresh;
  size = n;
  return true;
}

bool QeArchive::Write(const void* src, int n) {
  // Comparing pos with the limit minus n avoids overflowing pos + n. src must not point into data,
  // because growing frees that block before the copy.
  if (n < 0 || pos > 0x7FFFFFFF - n) return false;
  if (pos + n > size && !SetSize(pos + n)) return false;
  if (n > 0) std::memcpy(data + pos, src, static_cast<std::size_t>(n));
  pos += n;
  return true;
}

// ---- Strings ---------------------------------------------------------------------------

const QeRuntimeClass QeString2::classQeString2 = {"QeString2", sizeof(QeString2),
                                                  &QeExObject::classQeExObject};
const QeRuntimeClass QeStrings::classQeStrings = {"QeStrings", sizeof(QeStrings),
                                                  &QeExObject::classQeExObject};
const QeRuntimeClass* QeString2::GetRuntimeClass() const { return &classQeString2; }
const QeRuntimeClass* QeStrings::GetRuntimeClass() const { return &classQeStrings; }

bool QeString::operator==(const char* text) const { return std::strcmp(data, text) == 0; }

void QeString::Set(const char* text) {
  // The limit of 127 leaves the last byte for the terminator: a 200-character text keeps its first
  // 127.
  std::size_t n = strnlen(text, sizeof str - 1);
  std::memcpy(str, text, n);
  str[n] = 0;
}

QeStrings::~QeStrings() { Clear(); }

__attribute__((noinline)) QeString2* QeStrings::Add(const char* text) {
  u32 caller = QE_CALLER_POS();
  QeString2* s = new QeString2;
  if (!s) return nullptr;
  QeStampCaller(s, caller);
  s->Set(text);
  Add(*s);
  return s;
}

void QeStrings::Add(QeString2& s) {
  // The list takes ownership: Clear deletes the node, so s must come from new and sit in one list
  // only.
  s.next = top;
  top = &s;
  ++num;
}

QeString2* QeStrings::IsExist(const char* text) const {
  for (QeString2* s = top; s; s = s->next)
    if (*s == text) return s;
  return nullptr;
}

void QeStrings::Clear() {
  while (QeString2* s = top) {
    top = s->next;
    --num;
    delete s;
  }
  top = nullptr;
  num = 0;
}

// ---- Powers of two ---------------------------------------------------------------------

int max2beki(int n) {
  // For n = 5 this gives 8 and num2beki gives 3; for n of 1 or less they give 1 and 0. Stopping at
  // 2^30 keeps the shift from overflowing.
  int v = 1;
  while (v < n && v < (1 << 30)) v <<= 1;
  return v;
}

int num2beki(int n) {
  int v = 1, e = 0;
  while (v < n && v < (1 << 30)) {
    v <<= 1;
    ++e;
  }
  return e;
}

// ---- Random numbers ----------------------------------------------------------------------

namespace {
u64 g_rand_state = 1;

inline u32 draw15() { return static_cast<u32>(qe::rand()) & 0x7FFFu; }
}  // namespace

namespace qe {

// A 64-bit linear congruential generator; the high half gives 31 bits.
int rand() {
  // Unsigned arithmetic wraps at 2^64, which is the generator's modulus. The low bits of such a
  // generator repeat quickly, hence the use of the high half.
  g_rand_state = g_rand_state * 6364136223846793005ull + 1u;
  return static_cast<int>((g_rand_state >> 32) & static_cast<u32>(kRandMax));
}

void srand(unsigned int seed) { g_rand_state = seed; }

}  // namespace qe

float frand(float f) {
  if (f == 0.0f) return 0.0f;
  // r is 0 to 32767, so for a positive f the result runs from -f to just below f; r = 16384 gives
  // 0.
  float r = static_cast<float>(draw15());
  return (2.0f * f * r) / 32768.0f - f;
}

float ufrand(float f) {
  if (f == 0.0f) return 0.0f;
  float r = static_cast<float>(draw15());
  return f * r / 32768.0f;
}

int irand(int n) {
  if (n == 0) return 0;
  // The 32-bit product wraps as the console's multiply does; no signed overflow here.
  s32 p = static_cast<s32>(2u * static_cast<u32>(n) * draw15());
  // With n = 10, r = 32767 gives 655340 / 32768 = 19, and less 10 that is 9; r = 0 gives -10.
  return static_cast<s32>(static_cast<u32>(p / 32768) - static_cast<u32>(n));
}

int uirand(int n) {
  if (n == 0) return 0;
  s32 p = static_cast<s32>(static_cast<u32>(n) * draw15());
  return p / 32768;
}

// The vector unit's random register is the one the renderer's VuRand and the particles
// draw from: seed it there.
void QeInitRand(float seed) {
  u32 bits;
  std::memcpy(&bits, &seed, sizeof bits);
  console::vu0::randInit(bits);
}

u32 QeVu0RandomRegister() {
  float f = console::vu0::randGet();
  u32 bits;
  std::memcpy(&bits, &f, sizeof bits);
  return bits & 0x7FFFFFu;
}

// ---- Math --------------------------------------------------------------------------------

short rsin(short a) {
  // The mask wraps negative angles and those beyond a turn: -1024 becomes 3072, three quarters of
  // a turn.
  float x = static_cast<float>(a & 4095);
  return static_cast<short>(static_cast<int>(4096.0f * std::sin(2.0f * 3.1415f * x / 4096.0f)));
}

namespace {
// The vector unit's root: of the absolute value.
inline float vuSqrt(float x) { return std::sqrt(std::fabs(x)); }
}  // namespace

float QeLength(float x, float y) { return vuSqrt(x * x + y * y); }

float QeLength(const float* v) { return vuSqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]); }

float QeLength(const float* a, const float* b) {
  float d[3] = {a[0] - b[0], a[1] - b[1], a[2] - b[2]};
  return QeLength(d);
}
