/*
 * Cuts a stream of text lines into pages of 50, writes each filled page to one of 20 reused
 * temporary files and reads pages back when a reader steps onto them. addString leads to append,
 * which saves and empties the writing page when it is full; getPrev and getNext move the reading
 * index and load the page it falls on. Both indexes count from the oldest retained page, so
 * dropping that page moves them down. Waits on files can post notices that re-enter addString, so
 * m_busy brackets the file work and m_held keeps those lines. init must run before lines are kept,
 * and open before they are read.
 */
#include "main/text/nu_buffered_log.h"

#include <cstdio>
#include <cstring>
#include <new>

#include "console/bytes/bytes.h"
#include "main/core/diag.h"
#include "main/core/hooks.h"
#include "main/core/mcb.h"
#include "main/files/file_manager.h"

NuBufferedLog* g_pNuBufferedLog = nullptr;

namespace {

NuBufferedLogHooks g_hooks;

// A freshly built table supplies the reference values: a slot still equal to its default counts as
// empty.
const char* bufferedLogHooksGap() {
  const NuBufferedLogHooks start;
  return QeFirstEmptySlot({{"system_line", g_hooks.system_line != start.system_line},
                           {"store_clear", g_hooks.store_clear != start.store_clear}});
}
[[maybe_unused]] const bool g_bufferedLogHooksListed =
    QeRegisterHookTable("NuBufferedLogHooks", bufferedLogHooksGap);

constexpr int kPageFiles = NuReadingPages::kPages;
constexpr int kWaitMs = 100;
constexpr int kFileWaits = 22;  // waits for one busy file before giving up on it
constexpr int kRingSleeps = 20;  // waits for the whole ring before a save fails

const char kLockedSave[] = "Locked Logfile SAVE!!!!";
const char kLocked[] = "Locked Logfile";
const char kCantWrite[] = "Can't Write Logfile";
const char kEmergency[] =
    "The chat log could not save a page. Please report this problem to support.";

void post(const char* text) {
  g_hooks.system_line(text);
}

// The longest name the ring produces is "19.log", 6 characters and a zero, so 8 bytes are enough.
struct PageName {
  char text[8];
  explicit PageName(int n) { std::snprintf(text, sizeof text, "%d.log", n); }
};

// Without a file manager nothing counts as being written, so the wait loops end at once and
// callers test the manager themselves before using it.
bool isWriting(const char* name) {
  return g_vmFileManager && g_vmFileManager->isWritingTempFile(name);
}

// The first page file of the ring being written, or -1.
int busyPageFile() {
  for (int n = 0; n < kPageFiles; ++n)
    if (isWriting(PageName(n).text)) return n;
  return -1;
}

// While `name` is being written: a wait of 100 ms and `notice`, up to 22 times; then
// "Can't Write Logfile" and no more waiting.
void waitForFile(const char* name, const char* notice) {
  // Gives up after about 2.2 seconds without telling the caller. Each notice can come back as a
  // log line, so m_busy should be raised around this.
  for (int waits = 0; isWriting(name); ++waits) {
    if (waits == kFileWaits) {
      post(kCantWrite);
      return;
    }
    Sleep(kWaitMs);
    post(notice);
  }
}

// Waits until no page file is being written, rescanning after each 100 ms wait; false when
// one still is after 20 waits.
bool waitForRing() {
  // The whole ring is scanned again each time, because another file may be busy by then. The waits
  // are silent and add up to about 2 seconds.
  for (int sleeps = 0; busyPageFile() >= 0; ++sleeps) {
    if (sleeps == kRingSleeps) return false;
    Sleep(kWaitMs);
  }
  return true;
}

// A size of 0 is asked for as 1 byte, so an empty page still gets an area and callers can read
// null as failure.
char* allocate(int size) {
  return static_cast<char*>(QeGetMem(static_cast<u32>(size > 0 ? size : 1), MEM_WORK,
                                     "log files."));
}

// Saving copies of destroyed pages whose writes were still queued.
std::vector<char*>& orphans() {
  // The list owns its entries; NuLogPageReleaseOrphans frees them.
  static std::vector<char*> list;
  return list;
}

void encodeIndex(char* out, const s16* index) {
  for (int i = 0; i < NuLogPage::kLines; ++i)
    console::le::store16(out + 2 * i, static_cast<u16>(index[i]));
}

}  // namespace

void NuBufferedLogSetHooks(const NuBufferedLogHooks& hooks) { g_hooks = hooks; }

int NuLogPageReleaseOrphans() {
  std::vector<char*>& list = orphans();
  if (list.empty()) return 1;
  // An entry does not record which file its write goes to, so one busy page file holds back the
  // entire list.
  if (busyPageFile() >= 0) return 0;
  for (char* p : list) QeFreeMem(p);
  list.clear();
  return 1;
}

// ---- NuLogPage ----------------------------------------------------------------------------

NuLogPage::NuLogPage() {
  for (int i = 0; i < kLines; ++i) m_stringIndex[i] = m_stringIndexSaving[i] = -1;
}

NuLogPage::~NuLogPage() {
  // Queued writes read from the saving copy, so the text area can go before the wait.
  _clear();
  if (!m_stringBufferSaving) return;
  // The ring as before a save, but the wait does not stop destruction: each file still
  // being written is reported, and the copy it may still read is kept until it is done.
  bool idle = true;
  for (int sleeps = 0; busyPageFile() >= 0; ++sleeps) {
    if (sleeps == kRingSleeps) {
      idle = false;
      for (int n = 0; n < kPageFiles; ++n)
        if (isWriting(PageName(n).text)) post(kEmergency);
      break;
    }
    Sleep(kWaitMs);
  }
  if (idle) {
    QeFreeMem(m_stringBufferSaving);
    NuLogPageReleaseOrphans();
  } else {
    // Ownership moves to the list; a later release that finds the ring idle frees the copy.
    orphans().push_back(m_stringBufferSaving);
  }
  m_stringBufferSaving = nullptr;
}

int NuLogPage::addLine(const char* line) {
  if (!line) return 1;
  // Tested before the length, so a full page answers -1 even for an oversized line; append turns
  // the page on that answer.
  if (m_indexNum >= kLines) return -1;
  // The zero is stored as well: "hello" and "bye" need 6 and 4 bytes, start at offsets 0 and 6 and
  // leave a content size of 10.
  const int need = static_cast<int>(std::strlen(line)) + 1;
  if (need > kContentMax - m_stringContentSize) return 0;
  // Also covers a page without an area, where both sizes are 0. The area grows by the larger of
  // the need and 3200: 3190 bytes used of 3200 and a need of 10 give 6400. If the allocation
  // fails, the page is unchanged.
  if (need + m_stringContentSize >= m_stringBufferSize) {
    const int size = m_stringBufferSize + (need > kGrow ? need : kGrow);
    char* area = allocate(size);
    if (!area) return 0;
    if (m_stringBuffer) {
      std::memcpy(area, m_stringBuffer, m_stringContentSize);
      QeFreeMem(m_stringBuffer);
    }
    m_stringBuffer = area;
    m_stringBufferSize = size;
  }
  m_stringIndex[m_indexNum] = static_cast<s16>(m_stringContentSize);
  std::memcpy(m_stringBuffer + m_stringContentSize, line, static_cast<std::size_t>(need));
  m_stringContentSize = static_cast<u16>(m_stringContentSize + need);
  ++m_indexNum;
  return 1;
}

// Recounts m_indexNum from the slots. A good offset is 0 or directly follows a zero: in "hello"
// and "bye" stored back to back, 0 and 6 pass, while 3 becomes -1 because byte 2 is a letter.
void NuLogPage::_check() {
  m_indexNum = 0;
  for (int i = 0; i < kLines; ++i) {
    const int off = m_stringIndex[i];
    const bool valid = m_stringBuffer && off >= 0 && off < m_stringContentSize &&
                       (off == 0 || m_stringBuffer[off - 1] == '\0');
    if (valid)
      ++m_indexNum;
    else
      m_stringIndex[i] = -1;
  }
}

// The slots keep their old offsets, but with m_indexNum at 0 line() answers null for them; reset
// and load rewrite them.
void NuLogPage::_clear() {
  if (!m_stringBuffer) return;
  QeFreeMem(m_stringBuffer);
  m_stringBuffer = nullptr;
  m_stringBufferSize = 0;
  m_stringContentSize = 0;
  m_indexNum = 0;
}

void NuLogPage::reset() {
  _clear();
  for (int i = 0; i < kLines; ++i) m_stringIndex[i] = -1;
  m_stringBuffer = allocate(kGrow);
  // After a failed allocation the size stays 0, and the next addLine tries to make an area itself.
  if (m_stringBuffer) m_stringBufferSize = kGrow;
}

const char* NuLogPage::line(int s) const {
  if (s < 0 || s >= m_indexNum || s >= kLines || !m_stringBuffer) return nullptr;
  const int off = m_stringIndex[s];
  if (off < 0 || off >= m_stringContentSize) return nullptr;
  // A page read from a file may end without the zero of its last line.
  const char* text = m_stringBuffer + off;
  if (!std::memchr(text, '\0', static_cast<std::size_t>(m_stringContentSize - off))) return nullptr;
  return text;
}

// The index must go first, since its write truncates the file. An empty page is the 100 index
// bytes alone, which load accepts. The caller has checked g_vmFileManager.
int NuLogPage::writeNow(const char* name) {
  char index[kIndexBytes];
  encodeIndex(index, m_stringIndex);
  if (g_vmFileManager->writeTempFileNow(name, index, kIndexBytes, VM_WRITEMODE_TRUNCATE) < 0)
    return -1;
  if (m_stringContentSize > 0 &&
      g_vmFileManager->writeTempFileNow(name, m_stringBuffer, m_stringContentSize,
                                        VM_WRITEMODE_APPEND) < 0)
    return -1;
  return 1;
}

int NuLogPage::save(const char* name) {
  _check();
  waitForFile(name, kLockedSave);
  // An idle target file is not enough: the copies released below may belong to writes of other
  // page files.
  if (!waitForRing()) {
    post(kEmergency);
    return -1;
  }
  // No page file is being written now: no queued write reads an earlier copy any more.
  NuLogPageReleaseOrphans();
  if (!g_vmFileManager) return -1;
  int r;
  if (m_blockMode) {
    r = writeNow(name);
  } else {
    waitForFile(name, kLockedSave);
    if (m_stringBufferSaving) QeFreeMem(m_stringBufferSaving);
    // The writes get pointers into this copy because append resets the page as soon as save
    // returns. 10 bytes of text make a 110-byte image.
    m_stringBufferSaving = allocate(kIndexBytes + m_stringContentSize);
    if (!m_stringBufferSaving) {
      // With no memory for a copy, the page is written directly from its own area instead of
      // failing.
      r = writeNow(name);
    } else {
      std::memcpy(m_stringIndexSaving, m_stringIndex, sizeof m_stringIndex);
      encodeIndex(m_stringBufferSaving, m_stringIndexSaving);
      if (m_stringContentSize > 0)
        std::memcpy(m_stringBufferSaving + kIndexBytes, m_stringBuffer, m_stringContentSize);
      // Queued in file order: the truncating index, then the appended text, which is skipped if
      // the first call fails.
      r = g_vmFileManager->writeTempFile(name, m_stringBufferSaving, kIndexBytes,
                                         VM_WRITEMODE_TRUNCATE);
      if (r >= 0 && m_stringContentSize > 0)
        r = g_vmFileManager->writeTempFile(name, m_stringBufferSaving + kIndexBytes,
                                           m_stringContentSize, VM_WRITEMODE_APPEND);
    }
  }
  if (r < 0) {
    post(kEmergency);  // the page is lost
    return -1;
  }
  return 1;
}

// The file is read and checked before _clear, so a failed load leaves the page's previous contents
// in place.
int NuLogPage::load(const char* name) {
  waitForFile(name, kLocked);
  if (!g_vmFileManager) return -1;
  const int size = g_vmFileManager->getTempFileSize(name);
  if (size < 0) return -1;
  char* buffer = allocate(size);
  if (!buffer) return -1;
  std::memset(buffer, 0, static_cast<std::size_t>(size > 0 ? size : 1));
  waitForFile(name, kLocked);
  const int got = size > 0 ? g_vmFileManager->readTempFileNow(name, buffer, size, 0) : 0;
  const int content = size - kIndexBytes;
  // A 110-byte file holds 10 bytes of text; one of 99 bytes cannot hold the index and is refused.
  if (got < size || size < kIndexBytes || content > kContentMax) {
    QeFreeMem(buffer);
    return -1;
  }
  char* area = allocate(content);
  if (!area) {
    QeFreeMem(buffer);
    return -1;
  }
  _clear();
  for (int i = 0; i < kLines; ++i)
    m_stringIndex[i] = console::le::loadS16(buffer + 2 * i);
  if (content > 0) std::memcpy(area, buffer + kIndexBytes, static_cast<std::size_t>(content));
  m_stringBuffer = area;
  m_stringBufferSize = content;
  m_stringContentSize = static_cast<u16>(content);
  QeFreeMem(buffer);
  // The file does not store a line count; _check derives it and needs the area and content size
  // set first.
  _check();
  LogPrintf("loaded: %d lines.\n", m_indexNum);
  return 1;
}

// ---- NuReadingPages -----------------------------------------------------------------------

NuReadingPages::~NuReadingPages() {
  close();
  m_logPageNum = 0;
}

// Drops the loaded copies only. m_logPageNum and m_uniquePageNum stay, so the log goes on filling
// and can be opened again.
void NuReadingPages::close() {
  for (NuLogPage*& page : m_logPageTable) {
    delete page;
    page = nullptr;
  }
  m_open = 0;
}

// ---- NuBufferedLog ------------------------------------------------------------------------

NuBufferedLog::NuBufferedLog() = default;

NuBufferedLog::~NuBufferedLog() {
  // The pages' waits may post notices that come back as lines: they are held and dropped.
  ++m_busy;
  delete m_writingPage;
  m_writingPage = nullptr;
  delete m_readingPages;
  m_readingPages = nullptr;
}

// Clears the callback and creates a new writing page, so m_pageClearCallback and block mode have
// to be set after this call. It returns 1 even if a page object could not be made; append then
// ignores lines.
int NuBufferedLog::init() {
  ++m_busy;
  m_writingLineIndex = 0;
  m_readingLineIndex = 0;
  m_pageClearCallback = nullptr;
  m_userData = nullptr;
  delete m_writingPage;
  m_writingPage = new (std::nothrow) NuLogPage;
  if (m_writingPage) m_writingPage->reset();
  delete m_readingPages;
  m_readingPages = new (std::nothrow) NuReadingPages;
  --m_busy;
  m_held.clear();  // notices about the log just dropped
  g_hooks.store_clear();
  return 1;
}

void NuBufferedLog::addString(const char* line) {
  if (!line) return;
  if (m_busy > 0) {
    // Beyond 256 held lines, further ones are dropped.
    if (static_cast<int>(m_held.size()) < kHeldLinesMax) m_held.emplace_back(line);
    return;
  }
  append(line);
  appendHeld();
}

void NuBufferedLog::appendHeld() {
  // Appending a held line may fill the page again; its notices join the end of the list.
  while (m_busy == 0 && !m_held.empty()) {
    // Taken out of the list before append runs, because append can re-enter addString and add to
    // m_held.
    std::string next = std::move(m_held.front());
    m_held.erase(m_held.begin());
    append(next.c_str());
  }
}

// The caller makes sure slot p is null, or its page would leak, and raises m_busy, since the load
// may post notices. With m_uniquePageNum at 3, p = 18 reads (3 + 18) % 20, "1.log".
void NuBufferedLog::loadPage(int p) {
  NuReadingPages* rp = m_readingPages;
  auto* page = new (std::nothrow) NuLogPage;
  if (!page) {
    LogPrintf("log file memory error\n");
    return;
  }
  // A page that does not load stays as an empty page: its lines read as null.
  if (page->load(PageName(static_cast<int>((rp->m_uniquePageNum + p) % kPageFiles)).text) < 0)
    LogPrintf("log file memory error\n");
  rp->m_logPageTable[p] = page;
}

void NuBufferedLog::append(const char* line) {
  if (!m_writingPage || !m_readingPages) return;
  int r = m_writingPage->addLine(line);
  if (r == 0) return;  // not kept
  if (r < 0) {
    NuReadingPages* rp = m_readingPages;
    int dropped = 0;
    ++m_busy;
    if (rp->m_logPageNum < kPageFiles) {
      m_writingPage->save(
          PageName(static_cast<int>((rp->m_uniquePageNum + rp->m_logPageNum) % kPageFiles)).text);
      // Counted even when the save failed, so that the line indexes stay in step with the pages.
      ++rp->m_logPageNum;
    } else {
      delete rp->m_logPageTable[0];
      for (int k = 0; k + 1 < kPageFiles; ++k) rp->m_logPageTable[k] = rp->m_logPageTable[k + 1];
      rp->m_logPageTable[kPageFiles - 1] = nullptr;
      // Raised before the save, so the name computed is the file of the page just dropped: from 0
      // to 1 gives (1 + 19) % 20, "0.log".
      ++rp->m_uniquePageNum;
      m_writingPage->save(
          PageName(static_cast<int>((rp->m_uniquePageNum + kPageFiles - 1) % kPageFiles)).text);
      LogPrintf("unique id: %d\n", static_cast<int>(rp->m_uniquePageNum));
      dropped = NuLogPage::kLines;
      if (rp->m_open) {
        // The reader stood on the dropped page: the callback runs first, still seeing the old
        // index, and then reading restarts at the new oldest line.
        if (m_readingLineIndex < NuLogPage::kLines) {
          if (m_pageClearCallback) m_pageClearCallback(0, this, m_userData);
          m_readingLineIndex = 0;
          if (!rp->m_logPageTable[0]) loadPage(0);
        } else {
          m_readingLineIndex -= NuLogPage::kLines;
        }
      }
    }
    --m_busy;
    // With the ring full, 1050 lines become 1000, and the new line makes 1001.
    m_writingLineIndex -= dropped;
    m_writingPage->reset();
    // The emptied page can still refuse the line, for its length or for lack of memory; it is then
    // not counted.
    if (m_writingPage->addLine(line) <= 0) return;
  }
  ++m_writingLineIndex;
}

int NuBufferedLog::open() {
  if (!m_readingPages) return 1;
  if (m_readingPages->m_open) return 1;
  m_readingLineIndex = m_writingLineIndex > 0 ? m_writingLineIndex - 1 : 0;
  for (NuLogPage*& page : m_readingPages->m_logPageTable) {
    delete page;
    page = nullptr;
  }
  m_readingPages->m_open = 1;
  return 1;
}

int NuBufferedLog::close() {
  if (!m_readingPages || !m_readingPages->m_open) return 1;
  m_readingPages->close();
  return 1;
}

const char* NuBufferedLog::getCurrent() {
  NuReadingPages* rp = m_readingPages;
  if (!rp || !rp->m_open || m_readingLineIndex < 0) return nullptr;
  const int p = m_readingLineIndex / NuLogPage::kLines;
  const int s = m_readingLineIndex % NuLogPage::kLines;
  // Page numbers from m_logPageNum on mean the writing page. An unloaded page gives null. The text
  // returned lies in the page's own area, so a later append, step or close may free it.
  const NuLogPage* page = p < rp->m_logPageNum ? rp->m_logPageTable[p] : m_writingPage;
  return page ? page->line(s) : nullptr;
}

const char* NuBufferedLog::getPrev() {
  NuReadingPages* rp = m_readingPages;
  if (!rp || !rp->m_open) return nullptr;
  if (m_readingLineIndex <= 0) {
    m_readingLineIndex = 0;
    return nullptr;
  }
  --m_readingLineIndex;
  const int p = m_readingLineIndex / NuLogPage::kLines;
  if (p < rp->m_logPageNum && !rp->m_logPageTable[p]) {
    ++m_busy;
    // Going back keeps the page entered and the one after it: stepping from 150 to 149 loads page
    // 2 and drops page 4. The test keeps p + 2 within the saved pages.
    if (p + 2 < rp->m_logPageNum) {
      delete rp->m_logPageTable[p + 2];
      rp->m_logPageTable[p + 2] = nullptr;
    }
    loadPage(p);
    --m_busy;
    appendHeld();
  }
  // Works from the index again, as the held lines may have turned a page and shifted it.
  return getCurrent();
}

const char* NuBufferedLog::getNext() {
  NuReadingPages* rp = m_readingPages;
  if (!rp || !rp->m_open) return nullptr;
  // At (or, on an empty log, past) the newest line the position stays.
  if (m_readingLineIndex >= m_writingLineIndex - 1) return nullptr;
  ++m_readingLineIndex;
  const int p = m_readingLineIndex / NuLogPage::kLines;
  if (p < rp->m_logPageNum && !rp->m_logPageTable[p]) {
    ++m_busy;
    // The mirror of getPrev: stepping from 149 to 150 loads page 3 and drops page 1.
    if (p >= 2) {
      delete rp->m_logPageTable[p - 2];
      rp->m_logPageTable[p - 2] = nullptr;
    }
    loadPage(p);
    --m_busy;
    appendHeld();
  }
  return getCurrent();
}

// Reaches the writing page only, which is the one that gets saved; the mode survives its resets
// and so holds for later pages until init.
void NuBufferedLog::setBlockMode(char mode) {
  if (m_writingPage) m_writingPage->m_blockMode = mode;
}
