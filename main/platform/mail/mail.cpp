#include "main/platform/mail/mail.h"

#include "main/platform/sys/sys.h"

namespace {

s32 __oblreceivedmailnumberonsvr = 0;
s32 __oblserverstorednewmailnumber = 0;
s32 mailstatusflag = 0;
kvLockObject_t counterLock{};

struct Counters {
  Counters() {
    if (!counterLock.initialised) kvInitLockObject(&counterLock);
    kvLockObject(&counterLock);
  }
  ~Counters() { kvUnLockObject(&counterLock); }
};

}  // namespace

int kvInitMail() { return 0; }
int kvUnInitMail() { return 0; }
int kvMailSetAllocator(void*, void*, void*) { return 0; }

int kvOrbilaneMailGetOBLReceivedNumber(s32* out) {
  if (out) *out = __oblreceivedmailnumberonsvr;
  return 0;
}

int kvMailSetOBLReceivedNumber(const s32* value) {
  Counters c;
  if (value) __oblreceivedmailnumberonsvr = *value;
  return 0;
}

int kvMailAddOBLReceivedNumber() {
  Counters c;
  if (mailstatusflag & 1) ++__oblreceivedmailnumberonsvr;
  return 0;
}

int kvMailGetMailStatusFlag() {
  Counters c;
  return mailstatusflag;
}

int kvMailSetMailStatusFlag(s32 value) {
  Counters c;
  mailstatusflag = value;
  return 0;
}

int kvMailSetOBLServerNewMailNumber(const s32* value) {
  Counters c;
  if (value) __oblserverstorednewmailnumber = *value;
  return 0;
}

int kvMailGetOBLServerNewMailNumber(s32* out) {
  Counters c;
  if (out) *out = __oblserverstorednewmailnumber;
  return 0;
}

void kvMailResetCounters() {
  __oblreceivedmailnumberonsvr = 0;
  __oblserverstorednewmailnumber = 0;
  mailstatusflag = 0;
}
