// The backup archive: files packed into one memory buffer laid out as a ZIP file (local headers,
// central directory, end record, CRC-32 and DOS time stamps) whose entries hold the data in a
// zero-run code of ours while their method says stored, so only RoZip reads their contents
// (docs/user-files.md, "Backup archive"). The buffer belongs to the caller.
#pragma once

#include "console/ee/types.h"
#include "main/core/mcb.h"

// Record sizes and signatures.
inline constexpr int kRoZipLocalSize = 30;
inline constexpr int kRoZipCentralSize = 46;
inline constexpr int kRoZipEndSize = 22;
inline constexpr u32 kRoZipLocalSignature = 0x04034B50;
inline constexpr u32 kRoZipCentralSignature = 0x02014B50;
inline constexpr u32 kRoZipEndSignature = 0x06054B50;
// An entry's name with its zero byte: 1 to 128 bytes.
inline constexpr int kRoZipNameMax = 128;

class RoZip : public QeObject {
 public:
  static const QeRuntimeClass classRoZip;
  const QeRuntimeClass* GetRuntimeClass() const override;

  // Starts an empty archive in mem of capacity max.
  void Open(char* mem, int max);
  // Takes the archive of size bytes in mem (capacity max). Its entries are counted from offset
  // 0 up to the first record that is not a local header, or that with its name (1 to 128 bytes
  // holding its zero) and its packed data does not fit in size. Without an entry it is an empty
  // archive as from Open(mem, max).
  void Open(char* mem, int max, int size);
  // Adds an entry of size bytes stamped with the calendar time and returns the number of input
  // bytes packed: size when it fits, fewer when the buffer filled (the archive is then cut and
  // the entry fails its check when extracted). A name of more than 127 characters is refused
  // (0, nothing added). On an opened archive the central directory and end record are dropped
  // first.
  int Set(const char* buf, int size, unsigned long time, const char* filename);
  // Appends the central directory and end record of a built archive; an opened one has them.
  void Close();
  // Entry idx (from 0): its name into filename (at most namemax - 1 characters, terminated),
  // then with buf null its unpacked size; with max below it, max - size (negative); otherwise
  // unpacks into buf and returns the size when the entry's own packed bytes give data of the
  // recorded CRC-32, else 0. 0 as well for an idx past the entries or a damaged archive.
  int Get(char* buf, int max, int idx, char* filename, int namemax);
  // Copies up to size bytes from archive offset ptr (no further than the capacity): the
  // number copied.
  int Read(char* buf, int ptr, int size);
  // The packed size of the data.
  int CalcComp(const char* buf, int size);
  // Appends the packed data (compsize 0: computed first) and returns the number of input bytes
  // packed; when it would not fit, only capacity - size input bytes are packed and nothing is
  // written past the capacity.
  int WriteComp(const char* buf, int size, int compsize);

  char* m_buf = nullptr;
  s32 m_size = 0;
  s32 m_max = 0;
  s32 m_count = 0;
  u8 m_load = 0;

 private:
  struct Entry;
  // The entry at pos, checked to lie within end: false for another signature or a record that
  // does not fit.
  bool entryAt(int pos, int end, Entry* out) const;
  // The end of the first count entries (0 when one of them is damaged or missing).
  int entriesEnd(int count) const;
  void append(const void* bytes, int length);
};

// DOS date and time words of the local time of a calendar time; 0x21 and 0 when the local time
// has no DOS form (before 1980 or after 2107).
void RoZipDosTime(unsigned long time, u16* date, u16* dosTime);
