// Small shared utilities: a growable byte buffer, short-string lists, powers of two, the
// game's random numbers, an integer sine and vector lengths.
#pragma once

#include "main/core/mcb.h"

// A growable byte buffer whose own block is an extend object; its buffer is element-heap
// memory (MEM_EXTEND).
class QeArchive : public QeExObject {
 public:
  QeArchive();
  virtual ~QeArchive();
  QeArchive(const QeArchive&) = delete;
  QeArchive& operator=(const QeArchive&) = delete;

  // Drops the buffer and takes a new zero-length one; false when no memory.
  bool Init();
  // Grows the buffer to n bytes (new bytes zeroed); never shrinks. False when no memory
  // (the old buffer and size stay).
  bool SetSize(int n);
  // Appends n bytes at pos, growing exactly to pos + n. False (nothing written) on a
  // negative n, an overflowing end or no memory.
  bool Write(const void* src, int n);

  char* data = nullptr;
  s32 size = 0;
  s32 pos = 0;
};

// A terminated text of at most 127 characters.
struct QeString {
  QeString() { str[0] = 0; }
  QeString(const QeString&) = delete;
  QeString& operator=(const QeString&) = delete;
  bool operator==(const char* text) const;
  void Set(const char* text);  // copies at most 127 characters

  char* data = str;
  char str[128];
};

class QeString2 : public QeExObject, public QeString {
 public:
  static const QeRuntimeClass classQeString2;
  const QeRuntimeClass* GetRuntimeClass() const override;
  QeString2() = default;
  virtual ~QeString2() = default;

  QeString2* next = nullptr;
  void* object = nullptr;  // free for the list's user
};

// A list of strings, newest first.
class QeStrings : public QeExObject, public QeString {
 public:
  static const QeRuntimeClass classQeStrings;
  const QeRuntimeClass* GetRuntimeClass() const override;
  QeStrings() = default;
  virtual ~QeStrings();

  // Creates a string in the extend heap (its allocator: Add's caller) and pushes it at the
  // head; null when there is no memory.
  QeString2* Add(const char* text);
  void Add(QeString2& s);
  QeString2* IsExist(const char* text) const;
  void Clear();

  s32 num = 0;
  QeString2* top = nullptr;
};

// Powers of two for GS sizes; n is meant to be at most 2^30 (larger n gives 2^30 and 30).
int max2beki(int n);
int num2beki(int n);

// The game's C library random numbers: one seedable source for the whole game.
namespace qe {
inline constexpr int kRandMax = 0x7FFFFFFF;
int rand();
void srand(unsigned int seed);
}  // namespace qe

// Random values from the low 15 bits r of qe::rand().
float frand(float f);   // (2 f r) / 32768 - f; 0 when f is 0 (no draw)
float ufrand(float f);  // f r / 32768
int irand(int n);       // (2 n r) / 32768 - n, 32-bit product, truncating division
int uirand(int n);      // (n r) / 32768

// Seeds vector unit 0's random register (its 23 low bits keep the seed's bit pattern).
void QeInitRand(float seed);
u32 QeVu0RandomRegister();

// Sine of a 12-bit angle (4096 per turn) in units of 1/4096, truncated.
short rsin(short a);

float QeLength(float x, float y);
float QeLength(const float* v);                  // 3-vector; w ignored
float QeLength(const float* a, const float* b);  // distance of two 3-vectors
