// Tests observe the messages the player gets as the chat log's records: a ChatLog installs a
// fresh pager as g_pNuBufferedLog for its lifetime (made and destroyed on the console's heaps,
// inside the test's run) and reads its records back, as display lines and, grouped by message
// number, as messages.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "main/text/msg_zur.h"
#include "main/text/nu_buffered_log.h"
#include "main/ui/du_event_ctrl.h"
#include "main/ui/msg_windows.h"

namespace uitest {

// The store's hand-offs to its windows (the event control, the chat pop-up, the main log
// window) installed as start-up installs them, for the object's lifetime.
class MsgZurWindows {
 public:
  MsgZurWindows() : saved_(DuMsgZurGetWindowHooks()) { DuInstallMsgZurWindows(); }
  ~MsgZurWindows() { DuMsgZurSetWindowHooks(saved_); }
  MsgZurWindows(const MsgZurWindows&) = delete;
  MsgZurWindows& operator=(const MsgZurWindows&) = delete;

 private:
  DuMsgZurWindowHooks saved_;
};

// Event texts (kinds 150 and 151) never reach the chat log as they are: the store hands them to
// the event control, which queues them (and gives their pages to the event text window, when
// there is one). An EventTexts installs a fresh control as g_pDuEventCtrl for its lifetime and
// reads the texts back from its queue.
class EventTexts {
 public:
  EventTexts() : saved_(g_pDuEventCtrl) { g_pDuEventCtrl = &ctrl_; }
  ~EventTexts() { g_pDuEventCtrl = saved_; }
  EventTexts(const EventTexts&) = delete;
  EventTexts& operator=(const EventTexts&) = delete;

  // "kind text" of each text queued since the last take, oldest first; the queue is emptied.
  std::vector<std::string> take() {
    std::vector<std::string> out;
    for (const CDuEventMenber* m : queued()) out.push_back(std::to_string(m->m_LH.msghdr.type) + " " + text(*m));
    ctrl_.RemoveAllData();
    return out;
  }
  // The queued texts, oldest first.
  std::vector<const CDuEventMenber*> queued() const {
    std::vector<const CDuEventMenber*> out;
    for (__POSITION* pos = ctrl_.m_EventMenbers.GetHeadPosition(); pos;)
      out.push_back(static_cast<const CDuEventMenber*>(ctrl_.m_EventMenbers.GetNext(pos)));
    return out;
  }
  // A queued text as it was handed over. Reading its first page has overwritten the 0x7F of the
  // code it stopped at with 0, which is put back; the data's leading colour control is left out.
  // (A first page cut after four lines has also had the colour control written before its
  // fifth line: such a text does not read back whole.)
  static std::string text(const CDuEventMenber& m) {
    int end = CDuEventMenber::kDataBytes - 1;
    while (end > 2 && m.m_EventData[end - 1] == 0) --end;
    std::string t(reinterpret_cast<const char*>(m.m_EventData) + 2, static_cast<std::size_t>(end - 2));
    for (char& c : t)
      if (c == 0) c = 0x7F;
    return t;
  }
  CDuEventCtrl& ctrl() { return ctrl_; }

 private:
  MsgZurWindows windows_;
  CDuEventCtrl* saved_;
  CDuEventCtrl ctrl_;
};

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
  ChatLog() : own_(new NuBufferedLog), log_(*own_), saved_(g_pNuBufferedLog) {
    log_.init();
    g_pNuBufferedLog = &log_;
  }
  // Reads a log that is there already (the program's), installing nothing.
  explicit ChatLog(NuBufferedLog& existing) : log_(existing), saved_(g_pNuBufferedLog) {}
  ~ChatLog() {
    if (own_) g_pNuBufferedLog = saved_;
  }
  ChatLog(const ChatLog&) = delete;
  ChatLog& operator=(const ChatLog&) = delete;

  NuBufferedLog& log() { return log_; }
  // The log starts over. (An empty log is left as it is: starting over reallocates its pages,
  // which tests that account for heap blocks would see.) Without a file manager only the
  // writing page reads back: the newest 50 records at most.
  void clear() {
    if (log_.m_writingLineIndex > 0) log_.init();
    taken_ = 0;
  }

  // Every record, oldest first; one the pager cannot read back (a page it could not keep)
  // reads as "".
  std::vector<std::string> records() { return recordsFrom(0); }

  // The messages of the records added since the last take (or since the log began), without
  // starting the log over: reading allocates nothing that stays.
  std::vector<ChatMessage> takeNew() {
    if (log_.m_writingLineIndex < taken_) taken_ = 0;  // the log started over
    std::vector<ChatMessage> out = group(decode(recordsFrom(taken_)));
    taken_ = log_.m_writingLineIndex;
    return out;
  }

  // The records as display lines. A record that does not decode, or whose text does not begin
  // with its colour pair, is left out and counted in malformed().
  std::vector<ChatLine> lines() { return decode(records()); }

  // The display lines grouped by message number, in order of their first line.
  std::vector<ChatMessage> messages() { return group(lines()); }

  // Records the last lines() or messages() left out.
  int malformed() const { return malformed_; }

  // The messages' texts only.
  std::vector<std::string> texts() {
    std::vector<std::string> out;
    for (const ChatMessage& m : messages()) out.push_back(m.text);
    return out;
  }

 private:
  MsgZurWindows windows_;
  std::vector<std::string> recordsFrom(int from) {
    std::vector<std::string> out;
    const int n = log_.m_writingLineIndex;
    if (n <= from) return out;
    log_.close();
    log_.open();
    for (int i = 0; i < n && log_.m_readingLineIndex > from; ++i) log_.getPrev();
    for (int i = from; i < n; ++i) {
      const char* r = log_.getCurrent();
      out.emplace_back(r ? r : "");
      if (i + 1 < n) log_.getNext();
    }
    log_.close();
    return out;
  }

  std::vector<ChatLine> decode(const std::vector<std::string>& records) {
    std::vector<ChatLine> out;
    malformed_ = 0;
    for (const std::string& r : records) {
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

  static std::vector<ChatMessage> group(const std::vector<ChatLine>& lines) {
    std::vector<ChatMessage> out;
    for (const ChatLine& l : lines) {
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

  int malformed_ = 0;
  int taken_ = 0;
  std::unique_ptr<NuBufferedLog> own_;
  NuBufferedLog& log_;
  NuBufferedLog* saved_;
};

// The messages the player got since the last take: the chat log's new ones, then the event
// texts the event control queued (each as one message, line breaks included), which go.
inline std::vector<ChatMessage> takeMessages(ChatLog& log, EventTexts& events) {
  std::vector<ChatMessage> out = log.takeNew();
  for (const CDuEventMenber* e : events.queued()) {
    ChatMessage m;
    m.msghdr = e->m_LH.msghdr;
    m.strageLineno = e->m_LH.strageLineno;
    m.text = EventTexts::text(*e);
    m.lines.push_back(m.text);
    out.push_back(m);
  }
  events.ctrl().RemoveAllData();
  return out;
}

}  // namespace uitest
