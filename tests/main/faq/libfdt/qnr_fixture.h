// Questionnaire files for the parser and the browser: a browser whose file operations serve the
// bytes of a file in memory, in chunks of chosen sizes, answering "still working" as told; and
// the datapack writer's questionnaires.
#pragma once

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "main/faq/libfdt/libfdt.h"
#include "tests/main/faq/libfdt/fdt_fixture.h"
#include "tools/datapack/questionnaire.h"

namespace qnrtest {

using Bytes = std::vector<std::uint8_t>;

inline Bytes bytesOf(const std::string& s) { return Bytes(s.begin(), s.end()); }

// The library's browser over a file in memory, with chunk sizes that repeat from `chunks`
// (2,048 when empty), `openConts` and `readConts` "still working" answers before an open or each
// read is done, a failing open, and the answer at the file's end; it logs its calls.
class MemoryBrowser : public FDtMemoryBrowser {
 public:
  explicit MemoryBrowser(Bytes file, unsigned char langIndex = 0, unsigned long start = 0)
      : FDtMemoryBrowser(nullptr, 0, langIndex, start), file_(std::move(file)) {
    _data = file_.data();
    _size = file_.size();
  }
  ~MemoryBrowser() override = default;

  FDtFileReadStat openFile(unsigned char checkStatus) override {
    log += checkStatus ? "o" : "O";
    if (failOpen) return FDtFILE_ERROR;
    if (contsLeft_ == -1) contsLeft_ = openConts;
    if (contsLeft_-- > 0) return FDtFILE_CONT;
    contsLeft_ = -1;
    ++opens;
    return FDtMemoryBrowser::openFile(checkStatus);
  }
  FDtFileReadStat readData(unsigned char checkStatus, unsigned short readSize) override {
    log += checkStatus ? "r" : "R";
    if (contsLeft_ == -1) contsLeft_ = readConts;
    if (contsLeft_-- > 0) return FDtFILE_CONT;
    contsLeft_ = -1;
    if (_pos >= _size) return endAnswer;
    ++reads;
    return FDtMemoryBrowser::readData(checkStatus, readSize);
  }
  FDtFileReadStat closeFile(unsigned char checkStatus) override {
    log += checkStatus ? "c" : "C";
    ++closes;
    return FDtFILE_DONE;
  }

  // Runs the parser to its end: the calls it took.
  int parseAll(int limit = 1000000) {
    int calls = 0;
    while (calls < limit) {
      ++calls;
      if (!DoFileParse()) break;
    }
    return calls;
  }
  // Steps the browser until it waits, ends or fails.
  BrowseStatus stepUntilSettled(int limit = 10000) {
    BrowseStatus s = _curStat;
    for (int i = 0; i < limit; ++i) {
      s = Step();
      if (s == FDtBROWSESTAT_STOP || s == FDtBROWSESTAT_TERM || s == FDtBROWSESTAT_ERROR) break;
    }
    return s;
  }

  std::vector<std::size_t> chunks;
  int openConts = 0;
  int readConts = 0;
  bool failOpen = false;
  FDtFileReadStat endAnswer = FDtFILE_EOF;
  std::string log;  // O/o open (start/collect), R/r read, C/c close
  int opens = 0, reads = 0, closes = 0;

 protected:
  unsigned short chunkSize(unsigned short readSize) override {
    return chunks.empty() ? readSize : static_cast<unsigned short>(chunks[chunk_++ % chunks.size()]);
  }

 private:
  Bytes file_;
  std::size_t chunk_ = 0;
  int contsLeft_ = -1;
};

// Parses a file whole and answers the text view of what it made.
inline std::vector<std::string> parsed(const Bytes& file, unsigned char langIndex = 0, std::vector<std::size_t> chunks = {}) {
  MemoryBrowser b(file, langIndex);
  b.chunks = std::move(chunks);
  b.parseAll();
  return fdttest::dump(b._parsedDS);
}
inline std::vector<std::string> parsed(const std::string& text, unsigned char langIndex = 0) {
  return parsed(bytesOf(text), langIndex);
}

inline datapack::QnrSlot slot(unsigned long id, std::vector<std::string> texts) {
  datapack::QnrSlot s;
  s.id = id;
  s.texts = std::move(texts);
  return s;
}

// A small questionnaire: a start page with two slots leading to a question page and an end page.
inline datapack::Questionnaire smallQuestionnaire() {
  datapack::Questionnaire q;
  q.id = 3;
  datapack::QnrNode start{0, false, "Start", {"Pick one", "Choose"}, "help", {}, {}};
  start.slots.push_back(slot(1, {"Ask me", "Question"}));
  start.slots.push_back(slot(2, {"Done", "Finish"}));
  datapack::QnrNode ask{1, true, "Ask", {"Tell us"}, "", {{"GMREPORT.NOTICE", true}}, {}};
  datapack::QnrSlot name = slot(1, {"Name"});
  name.type = "TEXT:SHOW";
  name.value = "GMREPORT.DETAIL";
  ask.slots.push_back(name);
  datapack::QnrNode end{2, false, "End", {"#Thanks"}, "", {}, {}};
  q.nodes = {start, ask, end};
  q.links = {{1, "UP", 1, 0, 1}, {2, "UP", 2, 0, 2}, {3, "UP", 0, 1, 2}};
  return q;
}

}  // namespace qnrtest
