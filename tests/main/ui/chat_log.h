// Tests observe the messages the player gets as the chat log's records: a ChatLog installs a
// fresh pager as g_pNuBufferedLog for its lifetime (made and destroyed on the console's heaps,
// inside the test's run) and reads its records back, as display lines and, grouped by message
// number, as messages.
#pragma once

#include <string>
#include <vector>

#include "main/text/nu_buffered_log.h"
#include "main/ui/msg_zur.h"

namespace uitest {

// One display line as its record holds it.
struct ChatLine {
  DU_LOGDATAHEDDER hdr;
  char indent = 0;
  unsigned char colour = 0;  // the colour byte of the record's 0x1E pair (0x01: the line's own)
  std::string text;          // the bytes the line consumed
};

// The lines of one message (one strageLineno), in order.
struct ChatMessage {
  DU_DATAHEDDER msghdr{};
  s32 strageLineno = 0;
  std::string text;                // the lines' texts joined
  std::vector<std::string> lines;  // each line's text
};

class ChatLog {
 public:
  ChatLog() : saved_(g_pNuBufferedLog) {
    log_.init();
    g_pNuBufferedLog = &log_;
  }
  ~ChatLog() { g_pNuBufferedLog = saved_; }
  ChatLog(const ChatLog&) = delete;
  ChatLog& operator=(const ChatLog&) = delete;

  NuBufferedLog& log() { return log_; }
  // The log starts over.
  void clear() { log_.init(); }

  // Every record, oldest first; one the pager cannot read back reads as "".
  std::vector<std::string> records() {
    std::vector<std::string> out;
    const int n = log_.m_writingLineIndex;
    if (n <= 0) return out;
    log_.close();
    log_.open();
    for (int i = 0; i < n && log_.m_readingLineIndex > 0; ++i) log_.getPrev();
    for (int i = 0; i < n; ++i) {
      const char* r = log_.getCurrent();
      out.emplace_back(r ? r : "");
      if (i + 1 < n) log_.getNext();
    }
    log_.close();
    return out;
  }

  // The records as display lines. A record that does not decode, or whose text does not begin
  // with its colour pair, is left out and counted in malformed().
  std::vector<ChatLine> lines() {
    std::vector<ChatLine> out;
    malformed_ = 0;
    for (const std::string& r : records()) {
      ChatLine l;
      const char* text = decodeLogDataHedder(&l.hdr, &l.indent, r.c_str());
      if (!text || text[0] != 0x1E || !text[1]) {
        ++malformed_;
        continue;
      }
      l.colour = static_cast<unsigned char>(text[1]);
      l.text = text + 2;
      out.push_back(l);
    }
    return out;
  }

  // The display lines grouped by message number, in order of their first line.
  std::vector<ChatMessage> messages() {
    std::vector<ChatMessage> out;
    for (const ChatLine& l : lines()) {
      if (out.empty() || out.back().strageLineno != l.hdr.strageLineno) {
        ChatMessage m;
        m.msghdr = l.hdr.msghdr;
        m.strageLineno = l.hdr.strageLineno;
        out.push_back(m);
      }
      out.back().text += l.text;
      out.back().lines.push_back(l.text);
    }
    return out;
  }

  // Records the last lines() or messages() left out.
  int malformed() const { return malformed_; }

  // The messages' texts only.
  std::vector<std::string> texts() {
    std::vector<std::string> out;
    for (const ChatMessage& m : messages()) out.push_back(m.text);
    return out;
  }

 private:
  int malformed_ = 0;
  NuBufferedLog* saved_;
  NuBufferedLog log_;
};

}  // namespace uitest
