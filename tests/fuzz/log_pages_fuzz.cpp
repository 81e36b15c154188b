// Chat-log page files of any bytes, read through a real file manager on the console root (its
// number tables written once): the input is one page file, "7.log" in the temporary directory,
// loaded with NuLogPage::load; then the same bytes replace the first page file of a pager that
// has just saved its first full page, and the pager reads the whole log back from its newest
// line. A file of 100 to 100 + 65535 bytes loads, any other does not; a loaded page holds the
// file's string area as it was, keeps exactly the slots whose offset lies inside the area at
// a line's start (the count agreeing), hands out for each slot below that count a line that
// ends with its zero inside the area, or null, and null for every other slot; the pager reads
// the same lines back, and the newest line after them.
#include <cstring>
#include <string>
#include <vector>

#include "console/bytes/bytes.h"
#include "main/files/file_manager.h"
#include "main/platform/sys/sys.h"
#include "main/text/nu_buffered_log.h"
#include "tests/fuzz/fuzz.h"
#include "tests/fuzz/minimal_tables.h"

namespace {

const char kTemp[] = "host0/data/image/tzvm/TEMP/";

// What a slot should read as, from the file's bytes alone: null, or the line.
std::vector<const char*> expectedLines(const std::vector<char>& file) {
  std::vector<const char*> out(NuLogPage::kLines, nullptr);
  if (file.size() < NuLogPage::kIndexBytes) return out;
  const char* area = file.data() + NuLogPage::kIndexBytes;
  const int content = static_cast<int>(file.size()) - NuLogPage::kIndexBytes;
  int valid = 0;
  std::vector<int> offsets;
  for (int s = 0; s < NuLogPage::kLines; ++s) {
    const int off = console::le::loadS16(file.data() + 2 * s);
    if (off >= 0 && off < content && (off == 0 || area[off - 1] == '\0')) ++valid;
    offsets.push_back(off);
  }
  // Slots are read below the count of valid ones only.
  for (int s = 0; s < valid; ++s) {
    const int off = offsets[s];
    if (off < 0 || off >= content || (off != 0 && area[off - 1] != '\0')) continue;
    if (std::memchr(area + off, '\0', static_cast<std::size_t>(content - off))) out[s] = area + off;
  }
  return out;
}

int expectedCount(const std::vector<char>& file) {
  const int content = static_cast<int>(file.size()) - NuLogPage::kIndexBytes;
  int n = 0;
  for (int s = 0; s < NuLogPage::kLines; ++s) {
    const int off = console::le::loadS16(file.data() + 2 * s);
    if (off >= 0 && off < content && (off == 0 || file[NuLogPage::kIndexBytes + off - 1] == '\0')) ++n;
  }
  return n;
}

void checkPage(const NuLogPage& page, const std::vector<char>& file) {
  const int content = static_cast<int>(file.size()) - NuLogPage::kIndexBytes;
  if (page.m_stringContentSize != content) fuzz::fail("string area of %d bytes for %d", page.m_stringContentSize, content);
  if (content > 0 && !fuzz::insideBlock(page.m_stringBuffer, static_cast<std::size_t>(content)))
    fuzz::fail("the string area lies outside its block");
  if (content > 0 && std::memcmp(page.m_stringBuffer, file.data() + NuLogPage::kIndexBytes, static_cast<std::size_t>(content)))
    fuzz::fail("the string area differs from the file's");
  if (page.m_indexNum != expectedCount(file)) fuzz::fail("%d slots counted, %d valid", page.m_indexNum, expectedCount(file));
  const std::vector<const char*> want = expectedLines(file);
  for (int s = -2; s < NuLogPage::kLines + 2; ++s) {
    const char* got = page.line(s);
    const char* w = s >= 0 && s < NuLogPage::kLines ? want[s] : nullptr;
    if (!got != !w) fuzz::fail("slot %d reads %s, should read %s", s, got ? "a line" : "null", w ? "a line" : "null");
    if (!got) continue;
    const char* end = page.m_stringBuffer + content;
    if (got < page.m_stringBuffer || got >= end) fuzz::fail("slot %d starts outside the string area", s);
    if (!std::memchr(got, '\0', static_cast<std::size_t>(end - got))) fuzz::fail("slot %d runs past the string area", s);
    if (std::strcmp(got, w) != 0) fuzz::fail("slot %d reads other bytes than the file's", s);
  }
}

void setUpOnce() {
  static bool done = false;
  if (done) return;
  done = true;
  fuzz::writeMinimalFileTables();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  setUpOnce();
  const std::span<const u8> bytes(data, size);
  std::vector<char> file(bytes.begin(), bytes.end());
  fuzz::writeFile(std::string(kTemp) + "7.log", bytes);
  const bool loads = size >= NuLogPage::kIndexBytes && size - NuLogPage::kIndexBytes <= NuLogPage::kContentMax;

  fuzz::runOnEe([&] {
    kvFileResetAll();
    auto* fm = new VmFileManager(VM_FILESYSMODE_NUMBER, VM_DISKMODE_HOST);
    if (fm->fileSystemInit("/data", 16) != 1) fuzz::fail("the file manager does not start");
    g_vmFileManager = fm;
    {
      NuLogPage page;
      const int r = page.load("7.log");
      if (r != (loads ? 1 : -1)) fuzz::fail("load answered %d for a file of %zu bytes", r, size);
      if (r == 1) checkPage(page, file);
      else if (page.m_indexNum != 0) fuzz::fail("a page that did not load holds %d lines", page.m_indexNum);
    }
    fuzz::checkHeaps("after loading a page");

    // The same bytes as the pager's first page file, read back by its reading position.
    {
      NuBufferedLog log;
      log.init();
      log.setBlockMode(1);
      for (int i = 0; i < NuLogPage::kLines; ++i) log.addString("older line");
      log.addString("newest");
      if (log.m_readingPages->m_logPageNum != 1) fuzz::fail("the full page was not retained");
      fuzz::writeFile(std::string(kTemp) + "0.log", bytes);
      const std::vector<const char*> want =
          loads ? expectedLines(file) : std::vector<const char*>(NuLogPage::kLines, nullptr);
      log.open();
      const char* newest = log.getCurrent();
      if (!newest || std::strcmp(newest, "newest") != 0) fuzz::fail("the newest line does not read back");
      for (int s = NuLogPage::kLines - 1; s >= 0; --s) {
        const char* got = log.getPrev();
        if (!got != !want[s]) fuzz::fail("line %d reads %s through the pager", s, got ? "a line" : "null");
        if (got && std::strcmp(got, want[s]) != 0) fuzz::fail("line %d reads other bytes through the pager", s);
      }
      if (log.getPrev() || log.m_readingLineIndex != 0) fuzz::fail("reading went on past line 0");
      log.close();
    }
    fm->finishAll();
    g_vmFileManager = nullptr;
    delete fm;
    kvFileResetAll();
  });
  return 0;
}
