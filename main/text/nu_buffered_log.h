// The chat-log pager: every line the message store hands it, kept in pages of 50 lines. The
// page being filled stays in memory; each full page goes to a temporary file of the file
// manager, and the 20 newest full pages stay on disk in a ring of files "0.log" to "19.log".
// A reader pages through the log by a reading position; the pages around it are loaded on
// demand and dropped again (docs/chat-log.md).
#pragma once

#include <string>
#include <vector>

#include "console/ee/types.h"

// One page of up to 50 lines, back to back with their zeros in a string area.
class NuLogPage {
 public:
  static constexpr int kLines = 50;
  static constexpr int kGrow = 3200;    // the string area is made and grown by this much
  static constexpr int kIndexBytes = 100;
  static constexpr int kContentMax = 0xFFFF;  // bytes of lines a page holds at most

  NuLogPage();
  // Waits for the ring's writes before it frees the saving copy; a copy whose writes are
  // still queued when the wait gives up is kept until they are done.
  ~NuLogPage();
  NuLogPage(const NuLogPage&) = delete;
  NuLogPage& operator=(const NuLogPage&) = delete;

  // 1 when taken (a null line too), -1 when the page holds 50 lines already, 0 when the line
  // cannot be kept (no memory for a larger string area, or the page would pass kContentMax).
  int addLine(const char* line);
  // Writes the page as temporary file `name` (index truncating, then strings appending);
  // queued unless block mode is set. 1, or -1 when the ring of files stays busy, there is
  // no file manager or the write cannot be made.
  int save(const char* name);
  // Reads temporary file `name` into the page; 1, or -1 when it is missing, short or holds
  // more than a page can.
  int load(const char* name);
  void _clear();
  void _check();
  // The line in slot s, or null when the slot holds none: s below m_indexNum, its offset
  // inside the content and a zero ending it there.
  const char* line(int s) const;
  // Empties the page for reuse: no lines, a new string area of kGrow bytes (none when that
  // allocation fails); block mode and the saving copy stay.
  void reset();

  s16 m_stringIndex[kLines];
  s16 m_stringIndexSaving[kLines];
  u8 m_indexNum = 0;
  char* m_stringBuffer = nullptr;
  // The page file image handed to the queued writes: the index (100 bytes, little-endian)
  // followed by the string area. Owned by the page.
  char* m_stringBufferSaving = nullptr;
  s32 m_stringBufferSize = 0;
  u16 m_stringContentSize = 0;
  char m_blockMode = 0;

 private:
  int writeNow(const char* name);
};

// The pages loaded for reading: a copy of each retained page file, oldest first.
class NuReadingPages {
 public:
  static constexpr int kPages = 20;
  virtual ~NuReadingPages();
  void close();

  NuLogPage* m_logPageTable[kPages] = {};
  u8 m_logPageNum = 0;
  u32 m_uniquePageNum = 0;
  char m_open = 0;
};

class NuBufferedLog {
 public:
  using PageClearCallback = void (*)(int, NuBufferedLog*, void*);
  // Lines held back while the pager waits on its files (see addString), at most.
  static constexpr int kHeldLinesMax = 256;

  NuBufferedLog();
  virtual ~NuBufferedLog();
  NuBufferedLog(const NuBufferedLog&) = delete;
  NuBufferedLog& operator=(const NuBufferedLog&) = delete;

  int init();
  // Appends a copy of the line as the newest (a null line is ignored). A line that arrives
  // while the pager is saving or loading a page (the notices it posts to the message store
  // come back here) is held and appended once that work is done, in its order.
  void addString(const char* line);
  int open();
  int close();
  const char* getCurrent();
  const char* getPrev();
  const char* getNext();
  void setBlockMode(char mode);

  NuLogPage* m_writingPage = nullptr;
  s32 m_writingLineIndex = 0;
  NuReadingPages* m_readingPages = nullptr;
  s32 m_readingLineIndex = 0;
  PageClearCallback m_pageClearCallback = nullptr;
  void* m_userData = nullptr;

 private:
  void append(const char* line);
  void appendHeld();
  void loadPage(int p);

  int m_busy = 0;  // depth of the file work in progress
  std::vector<std::string> m_held;
};
extern NuBufferedLog* g_pNuBufferedLog;

// Frees the saving copies that pages left behind with writes still queued, once no page
// file is being written; the pager calls it before every save. 1 when none is left.
int NuLogPageReleaseOrphans();

// What the pager does without the window framework (a test, a tool): posts nowhere and clears
// nothing.
namespace nu_buffered_log_default {
inline void noLine(const char*) {}
inline void nothing() {}
}  // namespace nu_buffered_log_default

// What the pager asks of the window framework above it: posting a system line to the message
// store (the notices of a busy page file) and clearing the store when the log starts over.
// The slots start at their defaults and are called without a test; start-up installs them
// (VmInstallHooks), and its check names a slot still at its default.
struct NuBufferedLogHooks {
  void (*system_line)(const char* text) = nu_buffered_log_default::noLine;
  void (*store_clear)() = nu_buffered_log_default::nothing;
};
void NuBufferedLogSetHooks(const NuBufferedLogHooks& hooks);
