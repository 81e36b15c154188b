// The help desk's tests: a questionnaire reader over bytes in memory (a chunk a step, the
// English column) and the window's labels of string page 9.
#pragma once

#include <cstring>
#include <vector>

#include "main/faq/faq_reader.h"

namespace faqtest {

class ScriptedReader : public FDtTzVmBrowser {
 public:
  explicit ScriptedReader(std::vector<std::uint8_t> data) : FDtTzVmBrowser(1, 0, nullptr), data_(std::move(data)) {}
  FDtFileReadStat openFile(unsigned char) override {
    pos_ = 0;
    return FDtFILE_DONE;
  }
  FDtFileReadStat readData(unsigned char, unsigned short readSize) override {
    if (pos_ >= data_.size()) return FDtFILE_EOF;
    std::size_t n = readSize < kChunk ? readSize : kChunk;
    if (n > data_.size() - pos_) n = data_.size() - pos_;
    std::memcpy(readBuffer, data_.data() + pos_, n);
    pos_ += n;
    dataSize = static_cast<s32>(n);
    return FDtFILE_DONE;
  }
  FDtFileReadStat readData(unsigned char c) override { return readData(c, kChunk); }
  FDtFileReadStat closeFile(unsigned char) override { return FDtFILE_DONE; }
  unsigned long getFilePos() const override { return pos_; }
  FDtFileReadStat setFilePos(unsigned char, unsigned long pos) override {
    pos_ = pos < data_.size() ? pos : data_.size();
    return FDtFILE_DONE;
  }

 private:
  std::vector<std::uint8_t> data_;
  std::size_t pos_ = 0;
};

// The window's labels (string page 9).
inline constexpr const char* kLabels = R"(119: Back
120: Exit
121: OK
122: Your report is ready. Send it?
123: Send
124: The help desk could not be read.
)";

}  // namespace faqtest
