// The whole-mailbox operations on the POP3 and SMTP sessions: the send flow (with the optional
// POP log-in before SMTP), the receive flow (log-in, count, listing, the UIDL filter, fetching,
// deleting, QUIT), the pass that runs both after the SMTP server's name look-up, the UIDL store,
// the file names of stored mail, and the building of a plain-text mail (docs/mail.md).
#include <cstring>

#include "main/platform/inet/inet.h"
#include "main/platform/mail/mail_internal.h"
#include "main/platform/mail/mime/mime.h"
#include "main/platform/sys/kv_platform.h"
#include "main/platform/sys/kv_services.h"

namespace mailbox {

// The UIDL store's size is a multiple of this step, with at least one spare step whenever it is
// enlarged or built from given data.
constexpr int kStoreStep = 1024;

kvMailDescriptor* session(int d) { return __kvMailSession(d); }

// Every failure of a receive step ends the session: the connection closed, the message list
// freed, the descriptor released.
int fail(int d, int error) {
  __kvMailDrop(d);
  return error;
}

// The mode is asked again at each use of the list, so it must not change between the list's
// allocation and the end of the session, or the records are read with the wrong type.
int recordSize() { return Mail.uidlMode ? static_cast<int>(sizeof(kvMailUidlRecord)) : static_cast<int>(sizeof(kvMailListRecord)); }

u32 messageNumber(const kvMailDescriptor& s, int index) {
  if (Mail.uidlMode) return static_cast<const kvMailUidlRecord*>(s.messageList)[index].number;
  return static_cast<const kvMailListRecord*>(s.messageList)[index].number;
}

// The first message from `index` on that is to be fetched; the count when there is none.
int nextToFetch(const kvMailDescriptor& s, int index) {
  while (index < s.messageCount && (!s.receiveFlags || s.receiveFlags[index] != 1)) ++index;
  // Without flags the loop runs to the count, so nothing is fetched.
  return index;
}

// The UIDL store: entries, each an identifier and two NULs, the whole ended by one more NUL.
int filterList(kvMailDescriptor& s) {
  // Everything starts as wanted. Outside UIDL mode, or with no store installed, it stays so and
  // the whole mailbox is fetched.
  for (int i = 0; i < s.messageCount; ++i) s.receiveFlags[i] = 1;
  if (!Mail.uidlMode || Mail.uidlAllocated == 0 || !Mail.uidlStore) return 0;
  // A store taken out (length 0) is read as an empty one, not written before its start.
  if (Mail.uidlLength < 1 || Mail.uidlLength > Mail.uidlAllocated) {
    Mail.uidlStore[0] = 0;
    Mail.uidlLength = 1;
  }
  auto* records = static_cast<kvMailUidlRecord*>(s.messageList);
  for (int i = 0; i < s.messageCount; ++i) {
    // A message without an identifier keeps its flag and is fetched on each pass. An identifier
    // listed twice is known the second time, since the first has just been entered, so the second
    // message is left out.
    const char* uid = records[i].uid;
    const int n = static_cast<int>(strnlen(uid, sizeof records[i].uid));
    if (n == 0) continue;  // nothing to remember it by
    bool known = false;
    // The last byte is the closing NUL and no entry. A store of "ab" and "cd" has 9 bytes: entries
    // at 0 and 4, and the scan ends at 8.
    for (int at = 0; at < Mail.uidlLength - 1 && !known;) {
      const char* entry = Mail.uidlStore + at;
      const int e = static_cast<int>(strnlen(entry, static_cast<std::size_t>(Mail.uidlLength - at)));
      // Lengths are compared first, so "ab" does not match the start of "abc".
      known = e == n && std::memcmp(entry, uid, static_cast<std::size_t>(n)) == 0;
      at += e + 2;
    }
    if (known) {
      s.receiveFlags[i] = 0;
      continue;
    }
    if (Mail.uidlAllocated < Mail.uidlLength + n + 2) {
      // Rounded down to a step, plus two steps: 1024 bytes become 3072, and 3072 become 5120.
      const int size = Mail.uidlAllocated / kStoreStep * kStoreStep + 2 * kStoreStep;
      if (!Mail.uidlReallocate) return KV_MAIL_ERR_ALLOC;
      char* moved = static_cast<char*>(Mail.uidlReallocate(Mail.uidlStore, static_cast<std::size_t>(size)));
      if (!moved) return KV_MAIL_ERR_ALLOC;
      // Both pointers name the same block and must move together, as the old address is no longer
      // valid after the reallocation.
      Mail.uidlStore = Mail.uidlFilter = moved;
      Mail.uidlAllocated = size;
    }
    // The new entry starts on the closing NUL. Adding "ab" to an empty store (length 1) writes at
    // offset 0, puts NULs at 2, 3 and 4, and makes the length 5. The last byte written is the last
    // one the size test above allowed for.
    char* end = Mail.uidlStore + Mail.uidlLength - 1;  // over the final NUL
    std::memcpy(end, uid, static_cast<std::size_t>(n));
    end[n] = end[n + 1] = end[n + 2] = 0;
    Mail.uidlLength += n + 2;
  }
  return 0;
}

// A transfer of no bytes counts as busy in a flow until the time-out has passed, and then becomes
// the flow's own time-out code. Other results pass unchanged.
int toFlow(int d, int r) {
  if (r == KV_MAIL_ERR_EMPTY && kvMailcheckTimeout(d)) return KV_MAIL_ERR_FLOW_TIMEOUT;
  return r == KV_MAIL_ERR_EMPTY ? 0 : r;
}

// Stored-mail names carry the server's identifier: only characters that cannot leave or name
// another directory stay.
void safeName(const char* uid, char* out, int size) {
  // Each unwanted character becomes an underscore, so "a/b" gives "a_b". Different identifiers can
  // end up alike; the running number in the file name keeps their files apart.
  int k = 0;
  for (int i = 0; uid[i] && i < kvMailUidlMax && k + 1 < size; ++i) {
    const char ch = uid[i];
    const bool keep = (ch >= '0' && ch <= '9') || (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z') || ch == '-' ||
                      ch == '_' || ch == '.' || ch == '@' || ch == '+' || ch == '=';
    out[k++] = keep ? ch : '_';
  }
  out[k] = 0;
}

int directoryPath(int type, char* dir, int size) { return kvOrbilaneGetDirectoryName(type, dir, size, 0); }

}  // namespace mailbox

// ---- the send flow ---------------------------------------------------------------------------

int kvMailSendStart() {
  // messageNumber tells kvMailSendStartCheck which session is open: 0 for the POP log-in, 1 for
  // SMTP. The mark holds for the start alone, as kvMailSend reuses the field for the message's
  // length.
  int d;
  if (Mail.smtpAuthMode == 1) {
    d = __kvMailPOPConnect();
    if (d < 0) return d;
    kvMailDescriptor& s = Mail.descriptor;
    s.messageNumber = 0;  // the POP log-in before SMTP is still to come
    s.lineCount = 0;
    s.flowState = 0;
  } else {
    d = __kvMailSMTPConnect();
    if (d < 0) return d;
    Mail.descriptor.messageNumber = 1;
  }
  kvMailresetTimer(d);
  return d;
}

// The descriptor number is passed by address because the change from POP to SMTP takes a new one.
int kvMailSendStartCheck(int* dp) {
  if (!dp) return KV_MAIL_ERR_NO_CONTEXT;
  const int d = *dp;
  kvMailDescriptor* s = mailbox::session(d);
  if (!s) return KV_MAIL_ERR_NO_CONTEXT;
  if (!s->messageNumber) {
    s32 count = 0;
    // Mode 1 ends the receive flow's start right after the log-in, with no count or listing.
    const int r = kvMailReceiveInitCheck(d, &count, 1);
    if (r != 1) return r;  // its errors have ended the session already
    // The library has a single descriptor, so the POP session must be given up before SMTP can
    // connect. It is dropped without a QUIT.
    __kvMailDrop(d);
    const int e = __kvMailSMTPConnect();
    if (e < 0) return e;
    *dp = e;
    Mail.descriptor.messageNumber = 1;
    // Reported as busy: the SMTP connection has just begun, and the next call follows it through
    // the branch below.
    return 0;
  }
  const int r = mailbox::toFlow(d, __kvMailSMTPConnectCheck(d));
  return r < 0 ? mailbox::fail(d, r) : r;
}

// Begins one message on an open SMTP session. The data is kept by address and not copied, so it
// must stay in place until kvMailSendCheck has answered 1. An error leaves the session open for
// the caller to drop.
int kvMailSend(int d, char* recipients, const char* data, int length) {
  kvMailDescriptor* s = mailbox::session(d);
  if (!s) return KV_MAIL_ERR_NO_CONTEXT;
  if (!data || length < 1) return KV_MAIL_ERR_NO_BUFFER;  // a message has at least its headers
  s->flowState = 2;
  s->messageData = const_cast<char*>(data);
  s->messageNumber = length;
  const int r = __kvMailSMTPSendMail(d, recipients);
  if (r < 0) return r;
  s->flowState = 5;
  return 0;
}

// Makes one step a call: 5 hands over the data, 6 waits for the send kvMailSend began, 7 ends the
// message, 8 waits for that to be accepted. It answers 1 from state 8 alone. Unlike the receive
// flow, an error here leaves the session open.
int kvMailSendCheck(int d) {
  kvMailDescriptor* s = mailbox::session(d);
  if (!s) return KV_MAIL_ERR_NO_CONTEXT;
  switch (s->flowState) {
    case 2:
    case 5: {
      // The last argument says that no further piece follows: the whole message goes in one call.
      const int r = __kvMailSMTPSendMailData(d, s->messageData, s->messageNumber, 0);
      if (r < 0) return r;
      s->flowState = 6;
      return 0;
    }
    case 6: {
      const int r = __kvMailSMTPSendMailCheck(d);
      if (r >= 1) s->flowState = 7;
      // Success here is reported as 0, because the message still needs its end mark and the reply
      // to it.
      return r >= 1 ? 0 : mailbox::toFlow(d, r);
    }
    case 7: {
      const int r = __kvMailSMTPSendMailTerm(d);
      if (r < 0) return r;
      s->flowState = 8;
      return 0;
    }
    case 8: {
      const int r = __kvMailSMTPSendMailTermCheck(d);
      if (r >= 1) {
        // State 9 lets the caller start another kvMailSend on the same session. Polling again
        // without one gives KV_MAIL_ERR_FLOW_STATE.
        s->flowState = 9;
        return 1;
      }
      return mailbox::toFlow(d, r);
    }
    default:
      return KV_MAIL_ERR_FLOW_STATE;
  }
}

int kvMailSendFinish(int d) {
  const int r = __kvMailSMTPClose(d);
  if (r < 0) __kvMailDrop(d);
  return r;
}

int kvMailSendFinishCheck(int d) {
  const int r = mailbox::toFlow(d, __kvMailSMTPCloseCheck(d));
  // The close check may have released the descriptor already, so the session is looked up again
  // before it is dropped.
  if (r < 0 && __kvMailSession(d)) __kvMailDrop(d);
  return r;
}

// ---- the receive flow ---------------------------------------------------------------------------

int kvMailReceiveInit() {
  const int d = __kvMailPOPConnect();
  if (d < 0) return d;
  Mail.descriptor.flowState = 0;
  Mail.descriptor.lineCount = 0;
  return d;
}

// Takes the POP session through log-in, count, listing and filter, at most one state a call, with
// 1 at the end. Mode 1 stops after the log-in and leaves the session open; mode 2 stops after the
// count and closes it. After a step's negative result the session is gone and the number must not
// be used again.
int kvMailReceiveInitCheck(int d, s32* count, int mode) {
  kvMailDescriptor* sp = mailbox::session(d);
  if (!sp) return KV_MAIL_ERR_NO_CONTEXT;
  kvMailDescriptor& s = *sp;
  int r = 0;
  switch (s.flowState) {
    case 0:
      r = __kvMailPOPConnectCheck(d);
      if (r == 1) {
        s.flowState = 2;
        r = 0;
      }
      break;
    case 2:
      r = __kvMailPOPAuth(d);
      if (r >= 0) s.flowState = 3;
      break;
    case 3:
      r = __kvMailPOPAuthCheck(d);
      if (r == 1) {
        s.flowState = 4;
        if (mode == 1) return 1;
        r = 0;
      }
      break;
    case 4:
      // The results go to descriptor fields and not to locals, because the reply arrives in a
      // later call.
      r = __kvMailPOPMailNumberInBox(d, &s.messageCount, &s.sent);
      if (r >= 0) s.flowState = 5;
      break;
    case 5:
      r = __kvMailPOPMailNumberInBoxCheck(d);
      if (r == 1) {
        // The count is handed out before the drop below, which releases the descriptor it is read
        // from.
        if (count) *count = s.messageCount;
        if (mode == 2) {
          __kvMailDrop(d);
          return 1;
        }
        s.flowState = 6;
        r = 0;
      }
      break;
    case 6: {
      // The list for the mailbox as STAT counted it: a record and a flag a message.
      const int per = mailbox::recordSize() + 1;
      // The count comes from the server. The limit keeps the product of count and record size
      // within 31 bits, and a negative count is refused before it is used as a size.
      if (s.messageCount < 0 || s.messageCount > 0x7FFFFFFF / per - 1 || !Mail.uidlAllocate) return mailbox::fail(d, KV_MAIL_ERR_ALLOC);
      const std::size_t bytes = static_cast<std::size_t>(s.messageCount) * static_cast<std::size_t>(per);
      // An empty mailbox still takes one byte, so a null answer can mean just a failed allocation.
      void* list = Mail.uidlAllocate(bytes ? bytes : 1);
      if (!list) return mailbox::fail(d, KV_MAIL_ERR_ALLOC);
      std::memset(list, 0, bytes ? bytes : 1);
      s.messageList = list;
      // One flag byte a message follows the last record: with 3 messages the flags start at three
      // times the record size. Freeing the list therefore frees the flags too.
      s.receiveFlags = static_cast<u8*>(list) + static_cast<std::size_t>(s.messageCount) * static_cast<std::size_t>(mailbox::recordSize());
      r = Mail.uidlMode ? __kvMailPOPGetUIDL(d, static_cast<kvMailUidlRecord*>(list), s.messageCount)
                        : __kvMailPOPGetList(d, static_cast<kvMailListRecord*>(list), s.messageCount);
      if (r >= 0) s.flowState = 7;
      break;
    }
    case 7: {
      s32 n = 0;
      r = Mail.uidlMode ? __kvMailPOPGetUIDLCheck(d, &n) : __kvMailPOPGetListCheck(d, &n);
      if (r == 1) {
        // The smaller count wins. With 5 messages counted and 3 listed, 3 are used; the flags keep
        // their place behind the room for 5 records.
        s.messageCount = n < s.messageCount ? n : s.messageCount;  // the records stored
        if (count) *count = s.messageCount;
        s.flowState = 8;
        r = 0;
      }
      break;
    }
    case 8:
      r = mailbox::filterList(s);
      if (r == 0) {
        s.flowState = 9;
        // From here on lineCount is the index of the message in hand, counted from 0.
        s.lineCount = 0;
        return 1;
      }
      break;
    default:
      return KV_MAIL_ERR_FLOW_STATE;
  }
  // The results of starts and checks alike come through here, so one place turns empty transfers
  // into busy and ends the session on an error.
  r = mailbox::toFlow(d, r);
  return r < 0 ? mailbox::fail(d, r) : r;
}

int kvMailReceiveSetBuffer(int d, void* buffer, int size) {
  kvMailDescriptor* s = mailbox::session(d);
  if (!s) return KV_MAIL_ERR_NO_CONTEXT;
  s->messageData = buffer;
  s->messageNumber = size;
  return __kvMailPOPReceiveMailDATA(d, buffer, size);
}

// Starts the first wanted fetch. When every message is already known, state 1 leaves
// kvMailReceiveCheck to go on with deleting or the QUIT.
int kvMailReceive(int d) {
  kvMailDescriptor* s = mailbox::session(d);
  if (!s) return KV_MAIL_ERR_NO_CONTEXT;
  s->lineCount = mailbox::nextToFetch(*s, s->lineCount);
  if (s->lineCount < s->messageCount) {
    const int r = __kvMailPOPReceiveMail(d, static_cast<int>(mailbox::messageNumber(*s, s->lineCount)));
    if (r < 0) return mailbox::fail(d, r);
    s->flowState = 0;
    return 0;
  }
  s->flowState = 1;
  // An empty mailbox goes straight to the QUIT. Through state 1, delete mode would read record 0
  // of a list that has none.
  if (s->messageCount == 0) {
    const int r = __kvMailPOPClose(d);
    if (r < 0) return mailbox::fail(d, r);
    s->flowState = 4;
  }
  return 0;
}

// Answers 0 while busy, 2 when the message in hand needs a buffer again, 3 when a message is
// complete and the next has been started, and 1 once the session has closed. After 2 or 3 the
// caller sets a buffer before it polls again.
int kvMailReceiveCheck(int d, s32* length, char* uid) {
  kvMailDescriptor* sp = mailbox::session(d);
  if (!sp) return KV_MAIL_ERR_NO_CONTEXT;
  kvMailDescriptor& s = *sp;
  // The identifier of the message in hand, whole, while the field is empty.
  if (Mail.uidlMode && uid && !uid[0] && s.flowState == 0 && s.lineCount < s.messageCount) {
    const char* from = static_cast<const kvMailUidlRecord*>(s.messageList)[s.lineCount].uid;
    // This comes before the switch, which may move lineCount on to the next message. The caller's
    // field needs kvMailUidlMax + 1 bytes.
    const std::size_t n = strnlen(from, kvMailUidlMax);
    std::memcpy(uid, from, n);
    uid[n] = 0;
  }
  int r = 0;
  switch (s.flowState) {
    case 0:
      r = __kvMailPOPReceiveMailCheck(d, length);
      if (r == 2) return 2;
      if (r == 1) {
        s.lineCount = mailbox::nextToFetch(s, s.lineCount + 1);
        if (s.lineCount < s.messageCount) {
          r = __kvMailPOPReceiveMail(d, static_cast<int>(mailbox::messageNumber(s, s.lineCount)));
          if (r >= 0) return 3;
        } else {
          // The last message is not announced with 3: the flow goes on to deleting or the QUIT,
          // and the caller learns of its end from the final 1.
          s.flowState = 1;
          r = 0;
        }
      }
      break;
    case 1:
      if (Mail.deleteMode == 1) {
        // The index starts over, since the deletions run through the whole list and not just the
        // fetched messages.
        s.lineCount = 0;
        s.flowState = 2;
      } else {
        r = __kvMailPOPClose(d);
        s.flowState = 4;
      }
      break;
    case 2:
      // Every listed message goes, fetched before or not.
      r = __kvMailPOPDeleteMail(d, static_cast<int>(mailbox::messageNumber(s, s.lineCount)));
      if (r >= 0) s.flowState = 3;
      break;
    case 3:
      r = __kvMailPOPDeleteMailCheck(d);
      if (r == 1) {
        r = 0;
        // With 3 messages the index goes 0, 1, 2, and the step to 3 sends the QUIT.
        if (++s.lineCount < s.messageCount) {
          s.flowState = 2;
        } else {
          s.flowState = 4;
          Mail.uidlAllocated = 0;  // the server holds none of the store's messages any more
          Mail.uidlLength = 0;
          r = __kvMailPOPClose(d);
        }
      }
      break;
    case 4:
      r = __kvMailPOPCloseCheck(d);
      if (r == 1) {
        // The close released the descriptor; the list goes with the flow.
        if (s.messageList && Mail.uidlFree) Mail.uidlFree(s.messageList);
        s.messageList = nullptr;
        s.receiveFlags = nullptr;
        return 1;
      }
      break;
    default:
      return KV_MAIL_ERR_FLOW_STATE;
  }
  r = mailbox::toFlow(d, r);
  return r < 0 ? mailbox::fail(d, r) : r;
}

// ---- the whole pass -----------------------------------------------------------------------------

int kvOrbilaneMailSendAndReceive(kvOrbilaneMailPass* pass, kvOrbilaneMailSendEntry* list, int count,
                                 kvOrbilaneMailReceiveRecord* receive) {
  if (!pass) return KV_MAIL_ERR_FLOW_STATE;
  // Lock 0 is held for one call and not for the whole pass. The flow functions called below take
  // no lock of their own and depend on this one.
  kvMailLocked lock(0);
  kvOrbilaneMailPass& p = *pass;
  // On to `next`, or without a receive record the pass is over.
  auto onward = [&](s32 next) {
    // Phase 14 has no case in the switch, so a call after the end answers KV_MAIL_ERR_FLOW_STATE
    // until the caller starts a new pass from phase 0.
    p.phase = receive ? next : 14;
    return receive ? 0 : 1;
  };
  switch (p.phase) {
    case 0:
    case 1: {
      u32 address;
      // The 20-byte socket address holds the port in bytes 2 and 3 and the host address in bytes 4
      // to 7. A host address that is already set skips the look-up.
      std::memcpy(&address, Mail.smtpServer + 4, 4);
      if (address) {
        p.phase = 3;
        return 0;
      }
      char name[sizeof Mail.serverName];
      {
        // The server name belongs to lock 1, taken here inside lock 0. Copying it lets lock 1 go
        // before the resolver is called.
        kvMailLocked names(1);
        std::memcpy(name, Mail.serverName, sizeof name);
      }
      name[sizeof name - 1] = 0;
      const int ticket = kvGetHostByName(name);
      if (ticket < 0) return ticket;
      Mail.resolverTicket = ticket;
      u16 port;
      std::memcpy(&port, Mail.smtpServer + 2, 2);
      if (port) Mail.savedPort = port;  // a cleared address (a failed look-up) keeps the port it had
      p.phase = 2;
      return 0;
    }
    case 2: {
      const int r = kvGetHostByNameCheck(Mail.resolverTicket, Mail.smtpServer);
      if (r < 0) {
        // A failed look-up clears the whole record, so a new pass finds no address and asks for
        // the name again.
        std::memset(Mail.smtpServer, 0, sizeof Mail.smtpServer);
        return r;
      }
      if (r == 0) return 0;
      // The look-up was given the whole record to write to, so the port is put back after it.
      std::memcpy(Mail.smtpServer + 2, &Mail.savedPort, 2);
      p.phase = 3;
      return 0;
    }
    case 3:
      p.index = 0;
      p.received = 0;
      p.inBox = 0;
      // With nothing to send the pass goes straight to the receive flow, and no SMTP connection is
      // made.
      if (list && count > 0) {
        const int d = kvMailSendStart();
        if (d < 0) return d;
        p.descriptor = d;
        p.phase = 4;
      } else {
        p.phase = 9;
      }
      return 0;
    case 4: {
      // The number may change here, when the POP log-in gives way to SMTP, so the pass hands over
      // its own field. Errors need no drop: the start has ended its session by then.
      const int r = kvMailSendStartCheck(&p.descriptor);
      if (r == 1) p.phase = 5;
      return r == 1 ? 0 : r;
    }
    case 5: {
      kvOrbilaneMailSendEntry& e = list[p.index];
      const int r = kvMailSend(p.descriptor, e.recipients, e.data, e.length);
      // kvMailSend and kvMailSendCheck leave the session open on an error, so this phase and the
      // next have to drop it themselves.
      if (r < 0) {
        __kvMailDrop(p.descriptor);
        return r;
      }
      p.phase = 6;
      return 0;
    }
    case 6: {
      const int r = kvMailSendCheck(p.descriptor);
      if (r < 0) {
        __kvMailDrop(p.descriptor);
        return r;
      }
      // All entries go over one session. With 3 entries the index becomes 1 and 2, each going back
      // to phase 5, and then 3, which goes on to the QUIT.
      if (r == 1) p.phase = ++p.index < count ? 5 : 7;
      return 0;
    }
    case 7: {
      const int r = kvMailSendFinish(p.descriptor);
      if (r < 0) return r;
      p.phase = 8;
      return 0;
    }
    case 8: {
      const int r = kvMailSendFinishCheck(p.descriptor);
      return r != 1 ? r : onward(9);
    }
    case 9: {
      const int d = kvMailReceiveInit();
      if (d < 0) return d;
      p.descriptor = d;
      p.phase = 10;
      return 0;
    }
    case 10: {
      // Without a receive record this phase is reached just when there was nothing to send. Mode 2
      // then counts the mailbox into inBox, and the pass is over.
      const int r = kvMailReceiveInitCheck(p.descriptor, &p.inBox, receive ? 0 : 2);
      return r != 1 ? r : onward(11);
    }
    case 11: {
      const int r = kvMailReceive(p.descriptor);
      if (r < 0) return r;
      // The first buffer is set in the same call, so it is in place before phase 13 polls for
      // data.
      [[fallthrough]];
    }
    case 12: {
      // The empty identifier makes kvMailReceiveCheck fill it in again, and the zero length lets
      // phase 13 tell whether anything came.
      receive->length = 0;
      receive->uid[0] = 0;
      const int r = kvMailReceiveSetBuffer(p.descriptor, receive->buffer, receive->size);
      if (r < 0) return r;
      p.phase = 13;
      return 0;
    }
    case 13: {
      // The result goes to the caller as it is. After 2 or 3 the caller has to take the data,
      // length and identifier out of the record before the next call, because phase 12 clears them
      // and uses the buffer again.
      const int r = kvMailReceiveCheck(p.descriptor, &receive->length, receive->uid);
      if (r == 3) {
        ++p.received;
        p.phase = 12;
      } else if (r == 2) {
        p.phase = 12;
      } else if (r == 1) {
        // The last message ends with 1 and not 3, so it is counted here. Two messages give 3 and
        // then 1, and received ends at 2; a pass that fetched nothing has length 0 and adds none.
        if (receive->length != 0) ++p.received;
        p.phase = 14;
      }
      return r;
    }
    default:
      return KV_MAIL_ERR_FLOW_STATE;
  }
}

// ---- the UIDL store -------------------------------------------------------------------------------

int kvOrbilaneMailSetAllocatorForUIDLData(kvMailAllocFunc allocate, kvMailFreeFunc release,
                                          kvMailReallocFunc reallocate) {
  // These functions serve both the message list and the UIDL store. Change them while neither is
  // held, or a block is released by a function that did not allocate it.
  Mail.uidlAllocate = allocate;
  Mail.uidlFree = release;
  Mail.uidlReallocate = reallocate;
  return 0;
}

int kvOrbilaneMailSetHeap(void* base, int size) {
  kvMailLocked lock(0);
  const int r = kvSetBottomAddressforMalloc(base, size);
  // The list and the store then draw on the same pool as the MIME library.
  Mail.uidlAllocate = kvMimeMalloc;
  Mail.uidlFree = kvMimeFree;
  Mail.uidlReallocate = kvMimeRealloc;
  return r;
}

int kvOrbilaneMailClearHeap() {
  kvMailLocked lock(0);
  return kvReleaseBottomAddressforMalloc();
}

int kvOrbilaneMailSetUIDLData(const char* text, int length) {
  Mail.uidlLength = 0;
  if (Mail.uidlAllocated != 0) return 0;  // one is installed: this one is ignored
  if (!Mail.uidlAllocate) return KV_MAIL_ERR_UIDL_ALLOC;
  char* store = nullptr;
  int size = 0, used = 0;
  if (text && length > 0) {
    int mark = -1;
    // The end mark is three NULs in a row: the two of the last entry and the closing one. "ab"
    // with its mark has 5 bytes, is found at 2, and gives 5 bytes used. Anything behind the mark
    // is left out.
    for (int i = 0; i + 2 < length && mark < 0; ++i)
      if (!text[i] && !text[i + 1] && !text[i + 2]) mark = i;
    if (mark < 0) return KV_MAIL_ERR_UIDL_END;
    used = mark + 3;
    // At least one step stays free for new entries: 5 bytes used take 2048, and 1500 take 3072.
    size = used / mailbox::kStoreStep * mailbox::kStoreStep + 2 * mailbox::kStoreStep;
    store = static_cast<char*>(Mail.uidlAllocate(static_cast<std::size_t>(size)));
    if (!store) return KV_MAIL_ERR_UIDL_ALLOC;
    std::memset(store, 0, static_cast<std::size_t>(size));
    std::memcpy(store, text, static_cast<std::size_t>(used));
  } else {
    size = mailbox::kStoreStep;
    store = static_cast<char*>(Mail.uidlAllocate(static_cast<std::size_t>(size)));
    if (!store) return KV_MAIL_ERR_UIDL_ALLOC;
    std::memset(store, 0, static_cast<std::size_t>(size));
    // An empty store is one NUL, the closing one, so its length is 1 and not 0.
    used = 1;
  }
  // Installed after every failure has been ruled out, so an error never leaves a half-made store
  // behind.
  Mail.uidlStore = Mail.uidlFilter = store;
  Mail.uidlAllocated = size;
  Mail.uidlLength = used;
  return 0;
}

// Hands out the library's own block and not a copy. The zero length marks the store as taken out,
// and the filter then treats it as empty. The caller gives it back through
// kvOrbilaneMailReleaseUIDLData.
char* kvOrbilaneMailGetUIDLData(s32* length) {
  if (length) *length = Mail.uidlLength;
  Mail.uidlLength = 0;
  return Mail.uidlStore;
}

int kvOrbilaneMailReleaseUIDLData(char* text) {
  kvMailLocked lock(0);
  if (!text) return 0;
  // The argument is tested for null and nothing more. What is freed is the library's own pointer,
  // which follows the store when it grows.
  if (Mail.uidlStore && Mail.uidlFree) Mail.uidlFree(Mail.uidlStore);
  Mail.uidlStore = Mail.uidlFilter = nullptr;
  Mail.uidlAllocated = 0;
  Mail.uidlLength = 0;
  return 0;
}

// ---- file names ------------------------------------------------------------------------------------

int kvOrbilaneMailGetMailStoreFileName(int type, const char* uid, char* buffer, int size) {
  if (!buffer || size < 256) return -1;
  char dir[kvOblDirNameMax + 128];
  if (mailbox::directoryPath(type, dir, sizeof dir) <= 0) return -1;
  s32 seconds = 0;
  kvGetCalendarTime(&seconds);
  s32 number;
  {
    kvMailLocked lock(0);
    // The lock gives each caller a number of its own, so two files named within the same second
    // still differ.
    number = kvmailfilenameindex++;
  }
  char name[kvMailUidlMax + 1];
  if (uid) mailbox::safeName(uid, name, sizeof name);
  char digits[40];
  // Second 1000, number 7 and the identifier "a/b" give "M10007_a_b" behind the directory. Two
  // numbers of up to 11 characters fit the 40 bytes.
  const int k = kvSprintf(digits, sizeof digits, "M%d%d_", seconds, number);
  const int need = kvStrLength(dir) + k + kvStrLength(uid ? name : "NOUIDL");
  // A name that would not fit is refused rather than cut, since a cut one could match another
  // file.
  if (need + 1 > size) return -1;
  kvSprintf(buffer, size, "%s%s%s", dir, digits, uid ? name : "NOUIDL");
  return 0;
}

int kvOrbilaneMailGetUIDLDataPath(char* buffer, int size) {
  if (!buffer || size < 256) return -1;
  char dir[kvOblDirNameMax + 128];
  const int n = mailbox::directoryPath(13, dir, sizeof dir);
  // The 9 bytes are the eight letters of the file name and its NUL. No separator is added, so the
  // directory text has to end with its own.
  if (n <= 0 || n + 9 > size) return -1;
  kvSprintf(buffer, size, "%suidlfile", dir);
  return 0;
}

// ---- a plain-text mail ---------------------------------------------------------------------------

namespace mailbox {

bool addLine(char** headers, const char* format, const char* a, const char* b = nullptr) {
  char line[4096];
  if (b) kvSprintf(line, sizeof line, format, a, b);
  else kvSprintf(line, sizeof line, format, a);
  return R3MA_MIME_FString_Add(headers, line) == 1;
}

// A field of the header record, read within its bytes.
void field(const char* from, std::size_t size, char* out) {
  // A field that fills its array may have no NUL. The output needs one byte more than the field
  // for the one added here.
  const std::size_t n = strnlen(from, size);
  std::memcpy(out, from, n);
  out[n] = 0;
}

}  // namespace mailbox

// Builds a single text part and joins the encoder's pieces into one string from the MIME pool,
// which the caller gives back through kvOrbilaneMailDestroyMessage. Null stands for bad arguments
// or a failed step.
char* kvOrbilaneMailMakeMessage(const kvOrbilaneMailHeader* header, const char* body, int length) {
  if (!header || (!body && length > 0) || length < 0) return nullptr;
  R3MA_MIME_Context* context = nullptr;
  if (kvMimeAllocContext(&context) != 0 || !context || !context->root) return nullptr;
  // Every failure from here on has to go through this, or the context stays allocated.
  auto giveUp = [&]() -> char* {
    kvMimeDisposeContext(context);
    return nullptr;
  };
  R3MA_MIME_Part* part = context->root;
  part->kind = kMimeKindText;
  part->contentType = R3MA_MIME_String_Create2("text/plain");
  // The body is labelled and not converted, so it must already be ISO-2022-JP. That encoding uses
  // 7-bit bytes, which is why the transfer encoding below can be 7bit.
  part->charsetOrBoundary = R3MA_MIME_String_Create2("ISO-2022-JP");
  part->transferEncoding = kMime7bit;
  part->body = R3MA_MIME_String_Create1(body ? body : "", length);
  part->bodyLength = length;
  part->headers = R3MA_MIME_String_Create2("");
  if (!part->contentType || !part->charsetOrBoundary || !part->body || !part->headers) return giveUp();
  if (kvMimePrepareOutput(context, Mail.domain, Mail.user) != 0) return giveUp();
  char name[129], to[257], subject[129];
  mailbox::field(header->name, sizeof header->name, name);
  mailbox::field(header->to, sizeof header->to, to);
  mailbox::field(header->subject, sizeof header->subject, subject);
  // Each format brings its own CR LF. The extra headers are added as given and must carry theirs.
  if (!mailbox::addLine(&part->headers, "From: \"%s\" <%s>\r\n", name, Mail.mailAddress) ||
      !mailbox::addLine(&part->headers, "Subject: %s\r\n", subject) || !mailbox::addLine(&part->headers, "To: %s\r\n", to) ||
      (header->extra && R3MA_MIME_FString_Add(&part->headers, header->extra) != 1))
    return giveUp();
  char* text = static_cast<char*>(kvMimeMalloc(1024));
  if (!text) return giveUp();
  // Zeroed so that the result is an empty string if the encoder yields no piece.
  std::memset(text, 0, 1024);
  std::size_t used = 0;
  for (;;) {
    char* piece = nullptr;
    if (kvMimeEncodeOutput(context, &piece) != 0) break;
    // A call can succeed without yielding a piece; the encoder is then simply asked again.
    if (!piece) continue;
    const std::size_t n = std::strlen(piece);
    // Grown to the exact size each time: pieces of 10 and 5 bytes ask for 11 and then 16. Each
    // copy takes the piece's NUL along, so the text is terminated after every round.
    char* grown = static_cast<char*>(kvMimeRealloc(text, used + n + 1));
    if (!grown) {
      R3MA_MIME_String__Delete(piece);
      // A failed reallocation leaves the old block allocated, so it is freed here along with the
      // piece.
      kvMimeFree(text);
      return giveUp();
    }
    text = grown;
    std::memcpy(text + used, piece, n + 1);
    used += n;
    R3MA_MIME_String__Delete(piece);
  }
  kvMimeDisposeContext(context);
  return text;
}

void kvOrbilaneMailDestroyMessage(char* text) { kvMimeFree(text); }

void kvOrbilaneMimeSetUnicode(int value) {
  // The setting belongs to the MIME library, which shares lock 0 with the sessions, so it cannot
  // change in the middle of a pass's call.
  kvMailLocked lock(0);
  kvorbilaneinnersetunicode(value);
}
