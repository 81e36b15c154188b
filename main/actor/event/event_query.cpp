// The event machine's messages and questions: a message takes its text from the event message
// file and queues a message element that shows it; a question decodes its text through an
// element into QueryBuf, then a choice window shows the question lines and the choices, and the
// wait stores the answer in zone work word 0.
#include <cstdio>

#include "main/actor/atelnet/atel_buff.h"
#include "main/actor/event/event_mess.h"
#include "main/actor/event/event_ops.h"
#include "main/actor/event/event_start.h"
#include "main/actor/event/event_state.h"
#include "main/actor/skeleton_actor.h"
#include "main/ui/menu_mng.h"
#include "main/ui/query_window.h"

namespace {

using eventop::advance;
using eventop::fits;
using eventop::yield;

// Line headers {type, from, to} of the texts.
constexpr DU_DATAHEDDER kTalkHeader = {150, 2, 0};
constexpr DU_DATAHEDDER kSysHeader = {151, 3, 0};
constexpr DU_DATAHEDDER kQueryHeader = {153, 2, 0};
constexpr u8 kMessTypeTalk = 1;  // the element's type for a character's talk
constexpr u32 kAnswerOperand = 0x1000;  // zone work word 0
constexpr u8 kWaitCancelStore = 254;    // QUERYWAIT: the cancel's 255 less one
constexpr u8 kWait2CancelStore = 255;   // QUERYWAIT2 keeps the cancel's own number

// QueryBuf codes.
constexpr u8 kCodeExt = 0x7F;
constexpr u8 kCodeChoices = 0x0B;
constexpr u8 kCodeLineEnd = 0x07;

// "<name> : " into head (kMessHeadSize bytes), "???" for a character without a buffer.
void speakerHead(u8* head, const VmAtelBuff* b) {
  std::snprintf(reinterpret_cast<char*>(head), kMessHeadSize, "%s : ", b ? b->name : "???");
}

VmAtelBuff* buffAt(u16 index) { return AtelBuffAt(index); }

// Queues the text of message n of the event message file; nothing without the message list or
// without that message.
void queueMessage(s32 n, const u8* head, const DU_DATAHEDDER& header, u32 type, u16 mouth) {
  if (!MessStart) return;
  u32 room = 0;
  const u8* text = EventMessageText(static_cast<s16>(n), &room);
  if (!text) return;
  new VmAtelMess(head, text, 0, &header, 0, 0, type, mouth, room);
}

void opMessage(VmEvent& e) {
  if (!fits(e, 3)) return;
  u8 head[kMessHeadSize] = {};
  speakerHead(head, e.OwnBuff());
  CliEventMessOpenFlag = 1;
  queueMessage(e.getworkofs(1), head, kTalkHeader, kMessTypeTalk, static_cast<u16>(e.ActorIndex));
  e.MouthIndex = static_cast<u16>(e.ActorIndex);
  advance(e, 3);
}

// MESSAGEBY (speaker: the named character, whose mouth moves) and MESSAGEOTHER (no speaker):
// a text of the named character; nothing but the advance when the id does not resolve.
template <bool Speaker>
void opMessageNamed(VmEvent& e) {
  if (!fits(e, 7)) return;
  e.MouthIndex = 0;
  u32 unique = 0;
  u16 index = 0;
  if (!e.GetActorIndex(e.eventgetlong(1), &unique, &index)) {
    advance(e, 7);
    return;
  }
  CliEventMessOpenFlag = 1;
  if (Speaker) {
    u8 head[kMessHeadSize] = {};
    speakerHead(head, buffAt(index));
    queueMessage(e.getworkofs(5), head, kTalkHeader, kMessTypeTalk, index);
    e.MouthIndex = index;
  } else {
    queueMessage(e.getworkofs(5), nullptr, kTalkHeader, 0, 0);
  }
  advance(e, 7);
}

void opSysMessage(VmEvent& e) {
  if (!fits(e, 3)) return;
  e.MouthIndex = 0;
  CliEventMessOpenFlag = 1;
  queueMessage(e.getworkofs(1), nullptr, kSysHeader, 0, 0);
  advance(e, 3);
}

void opMesWait(VmEvent& e) {
  switch (CliEventMessOpenFlag) {
    case 0: {
      advance(e, 1);
      if (e.MouthIndex) {
        if (VmAtelBuff* b = buffAt(e.MouthIndex)) {
          b->MouthCounter = 0;
          if (b->ResFlag && b->actp && b->actp->IsKindOf(&VmSkeletonActor::classVmSkeletonActor))
            static_cast<VmSkeletonActor*>(b->actp)->SpeakStop();
        }
      }
      e.MouthIndex = 0;
      return;
    }
    case 2:
      // The text was cancelled or removed (a question removes all event text): the event ends.
      EventExecEnd = 1;
      CancelEvent = 1;
      yield(e);
      return;
    default:
      yield(e);
      return;
  }
}

void closeQuestion() {
  CDuMenuMng::DestroyQueryWindow(TalkpQW);
  TalkpQW = nullptr;
  TalkZurFlag = 0;
  QueryEndFlag = 0;
  QueryReqFlag = 0;
}

// The length of the unit at QueryBuf[i] (a two-byte character or an extended code), cut short
// at a NUL or at the buffer's end so that the walk never steps over the text's end.
int unitLength(int i, int len) {
  int n = 1;
  for (; n < len; ++n)
    if (i + n >= static_cast<int>(sizeof QueryBuf) || QueryBuf[i + n] == 0) break;
  return n;
}

bool isThreeByteExt(u8 sub) {
  switch (sub) {
    case 0x80: case 0x81: case 0x82: case 0x83: case 0x84: case 0x86: case 0x8B: case 0x8C: case 0x92:
    case 0x34: case 0x35: case 0x36:
      return true;
    default:
      return false;
  }
}

// Fills the choice window from QueryBuf: question lines, then (after 0x0B) the choices not
// hidden by `hidden` (bit k hides choice k), the cursor on choice `def` when it is shown.
void fillQueryWindow(CDuQueryWindow* w, s32 def, u32 hidden) {
  constexpr int kBuf = static_cast<int>(sizeof QueryBuf);
  char line[kBuf + 1];
  int at = 0;
  bool choices = false;
  int k = 0;
  int shown = 0;
  auto finish = [&] {
    line[at] = 0;
    at = 0;
    if (!choices) {
      w->AddComment(line);
      return;
    }
    if (!(hidden & 1)) {
      w->AddItem(line, k + 1);
      if (k == def) w->SetCursol(shown);
      ++shown;
    }
    hidden >>= 1;
    ++k;
  };
  int i = 0;
  while (i < kBuf) {
    const u8 c = QueryBuf[i];
    if (c >= 0x80) {
      const int n = unitLength(i, 2);
      for (int j = 0; j < n; ++j) line[at++] = static_cast<char>(QueryBuf[i + j]);
      i += n;
    } else if (c == kCodeExt) {
      const u8 sub = i + 1 < kBuf ? QueryBuf[i + 1] : 0;
      i += unitLength(i, isThreeByteExt(sub) ? 3 : 2);
    } else if (c == kCodeChoices) {
      choices = true;
      ++i;
    } else if (c == kCodeLineEnd) {
      finish();
      ++i;
    } else if (c == 0) {
      break;
    } else {
      line[at++] = static_cast<char>(c);
      ++i;
    }
  }
  // The last line ends at the NUL, or at the buffer's end when the text has none.
  finish();
}

void opQuery(VmEvent& e) {
  if (!fits(e, 7)) return;
  if (!QueryEndFlag && !QueryReqFlag) {
    if (TalkZurFlag) closeQuestion();
    EventTextRemoveAll();
    // Without the message list the element would become the list's head and never decode:
    // the question is asked again next frame, once the list (and the element heap) allow it.
    if (MessStart) {
      u32 room = 0;
      const u8* text = EventMessageText(static_cast<s16>(e.getworkofs(1)), &room);
      static const u8 kEmpty[1] = {0};
      if (new VmAtelMess(nullptr, text ? text : kEmpty, 0, &kQueryHeader, 1, 0, 0, 0, text ? room : 1))
        QueryReqFlag = 1;
    }
    yield(e);
    return;
  }
  if (!QueryEndFlag) {
    yield(e);  // the element is still decoding
    return;
  }
  CDuQueryWindow* w = CDuMenuMng::CreateQueryWindow();
  if (!w) {
    yield(e);
    return;
  }
  fillQueryWindow(w, e.getworkofs(3), static_cast<u32>(e.getworkofs(5)));
  TalkpQW = w;
  TalkZurFlag = 1;
  advance(e, 7);
}

void queryWait(VmEvent& e, bool endOnCancel) {
  if (!TalkZurFlag || !TalkpQW) {
    advance(e, 1);
    yield(e);
    return;
  }
  const int r = TalkpQW->IsOK();
  if (r == CDuQueryWindow::kUndecided) {
    yield(e);
    return;
  }
  advance(e, 1);
  const bool cancelled = r == CDuQueryWindow::kCancelled;
  const s32 answer = cancelled ? (endOnCancel ? kWaitCancelStore : kWait2CancelStore) : r - 1;
  e.SetWork(kAnswerOperand, answer);
  closeQuestion();
  EventTextRemoveAll();
  if (cancelled && endOnCancel) {
    EventExecEnd = 1;
    CancelEvent = 1;
  }
  yield(e);
}

void opQueryWait(VmEvent& e) { queryWait(e, true); }
void opQueryWait2(VmEvent& e) { queryWait(e, false); }

}  // namespace

void EventFillQueryOps(EventExecFn* fn) {
  fn[29] = opMessage;
  fn[43] = opMessageNamed<true>;
  fn[73] = opMessageNamed<false>;
  fn[72] = opSysMessage;
  fn[35] = opMesWait;
  fn[36] = opQuery;
  fn[37] = opQueryWait;
  fn[127] = opQueryWait2;
}
