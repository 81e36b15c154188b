// Listed and read platform messages of any bytes: byte 0 the message type, then the 72-byte
// header, then the source and destination handle names, the title and the body, split at 0
// bytes (missing ones are null). The list row is filled from them and the read writes its lines
// (no store: nothing is kept; no list window: no answer window opens). The row's texts must end
// inside their fields, hold no control byte, and the tag must be one of the seven.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "main/windows/social/message_list.h"
#include "tests/fuzz/fuzz.h"

namespace {

void checkText(const char* field, std::size_t size, const char* what) {
  const std::size_t n = strnlen(field, size);
  if (n == size) fuzz::fail("%s is not terminated", what);
  for (std::size_t i = 0; i < n; ++i) {
    const auto c = static_cast<unsigned char>(field[i]);
    if (c < 0x20 || c == 0x7F) fuzz::fail("%s keeps the control byte %02x", what, c);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::Input in(data, size);
  const unsigned short type = in.byte();
  alignas(8) kvOblMessageHeader head{};
  const std::span<const u8> h = in.bytes(sizeof head);
  std::memcpy(&head, h.data(), h.size());
  std::vector<std::string> parts;
  for (std::span<const u8> p : fuzz::split(in.rest(), 0)) {
    if (parts.size() == 4) break;
    parts.push_back(in.text(p));
  }
  auto part = [&](std::size_t i) { return i < parts.size() ? const_cast<char*>(parts[i].c_str()) : nullptr; };
  TzOblMsg_MsgStruct msg{};
  msg.msgId.Code = head.MessageId;
  msg.srcHandleName = part(0);
  msg.dstHandleName = part(1);
  msg.msgTitle = part(2);
  msg.msgBody = part(3);
  msg.pHead = &head;

  _RO_MESSAGE_DATA row{};
  if (!RoMessageFill(msg, type, row)) fuzz::fail("a message with a header was refused");
  checkText(row.from, sizeof row.from, "the sender");
  checkText(row.to, sizeof row.to, "the receiver");
  if (strnlen(row.date, sizeof row.date) == sizeof row.date) fuzz::fail("the date is not terminated");
  bool known = false;
  for (const auto& tag : romessagetype) known = known || row.type == tag;
  if (!known) fuzz::fail("a tag outside the table");
  RoWndMessageList::RoRecvCallBack(nullptr, type, TZOBLMSG_ST_SUCCESS, 0, &msg);
  return 0;
}
