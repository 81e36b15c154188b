// The music server: the game names a tune; one load task fades out, has the module read
// the new tune and starts it.
#include <cstdio>

#include "main/sound/sound.h"

namespace {

// Text past 63 characters is cut off to fit the buffer, and format must take exactly one int.
void log(const char* format, int n) {
  char text[64];
  std::snprintf(text, sizeof text, format, n);
  QeSoundElem::world->Log(text);
}

bool standbyPending() { return KvsReportStandbyStatus(0) != 0; }

}  // namespace

// Differs from last_request while a change is under way, which is how IsReading sees it; the two
// meet again once the read is done.
s32 QeMusicServer::current_music_no = 0;
s32 QeMusicServer::last_request = 0;
float QeMusicServer::base_volume = 1.0f;

const QeRuntimeClass QeMusicLoadTask::classQeMusicLoadTask = {
    "QeMusicLoadTask", sizeof(QeMusicLoadTask), &QeTask::classQeTask};
const QeRuntimeClass* QeMusicLoadTask::GetRuntimeClass() const { return &classQeMusicLoadTask; }
QeMusicLoadTask* QeMusicLoadTask::task = nullptr;

void QeMusicServer::SysReset() {
  current_music_no = 0;
  last_request = 0;
  base_volume = 1.0f;
  QeMusicLoadTask::task = nullptr;
}

namespace {

// A number equal to last_request is dropped whole, its volume and fade times included. Otherwise
// the new request replaces the task in progress.
void request(int num, int vol, int fade_in_time, int fade_out_time, int memory_replay_point,
             bool only_read) {
  if (num == QeMusicServer::last_request) return;
  delete QeMusicLoadTask::task;  // its remaining steps are lost
  QeMusicLoadTask* t = new QeMusicLoadTask();
  // Without a task nothing would ever complete the request: leave it unrecorded, so that
  // waiting callers are not held for good and the same tune can be asked for again.
  if (!t) return;
  QeMusicServer::last_request = num;
  t->memory_replay_point = static_cast<char>(memory_replay_point);
  t->only_read = only_read ? 1 : 0;
  t->phase = 0;
  t->num = num;
  t->vol = vol;
  t->fade_in_time = fade_in_time;
  // Short fades are raised to 30: a request for 10 waits 30, one for 45 stays 45.
  t->fade_out_time = fade_out_time < 30 ? 30 : fade_out_time;
  QeMusicLoadTask::task = t;
}

}  // namespace

void QeMusicServer::Play(int num, int vol, int fade_in_time, int fade_out_time,
                         int memory_replay_point) {
  request(num, vol, fade_in_time, fade_out_time, memory_replay_point, false);
}

// Still fades out the current tune, since the task runs the same phases; only the play step is
// skipped, so the 127 goes unused.
void QeMusicServer::Read(int num) { request(num, 127, 0, 30, 0, true); }

bool QeMusicServer::IsReading() {
  QeSoundElem::sound_command_send = true;
  return last_request != current_music_no || standbyPending();
}

// Blocks the caller, so it steps the load task and flushes the queue itself. The task pointer is
// tested again on each pass because OnMove deletes the task when it finishes.
void QeMusicServer::ReadFinish() {
  while (IsReading()) {
    sceGsSyncV(0);
    if (QeMusicLoadTask::task) QeMusicLoadTask::task->OnMove();
    KvsIopCommandSend();
  }
}

void QeMusicServer::PlayNow(int num) {
  QeSoundWorld* w = QeSoundElem::world;
  float saved = w->GetSysNeck();
  w->SetSysNeck(1.0f);
  // Must come before last_request is overwritten, as the comparison decides whether the old tune
  // is silenced.
  if (num != last_request) KvsMusicVolumeFadeOut(-1, 0);
  // Nothing else would read the tune (and a running change would read another one), so
  // waiting for the read as such would never end: read it here.
  delete QeMusicLoadTask::task;
  last_request = num;
  if (num != 0) KvsMusicDataRead(num);
  KvsIopCommandSend();
  while (KvsReportStandbyStatus(0) != 0) {
    sceGsSyncV(0);
    KvsIopCommandSend();
  }
  current_music_no = num;
  w->SetSysNeck(saved);
  KvsReportStandbyStatus(1);
  KvsIopCommandSend();
  sceGsSyncV(0);
  KvsMusicPlay(num);
  KvsMusicVolumeTranslate(-1, 0, static_cast<int>(127.0f * base_volume));
  sceGsSyncV(0);
  KvsIopCommandSend();
  KvsReportStandbyStatus(1);
  QeSoundElem::sound_command_send = true;
}

void QeMusicServer::Volume(int vol, int time) {
  QeSoundElem::sound_command_send = true;
  KvsMusicVolumeTranslate(-1, time, static_cast<int>(static_cast<float>(vol) * base_volume));
}

void QeMusicServer::FadeOut(int time) {
  QeSoundElem::sound_command_send = true;
  KvsMusicVolumeFadeOut(-1, time);
}

// The volume last given to Play or Volume is not kept, so the tune goes at once to full scale
// times v: 0.5 gives 63.
void QeMusicServer::SetBaseVolume(float v) {
  base_volume = v;
  QeSoundElem::sound_command_send = true;
  KvsMusicVolumeTranslate(-1, 0, static_cast<int>(127.0f * v));
}

QeMusicLoadTask::~QeMusicLoadTask() {
  if (task == this) task = nullptr;
}

// Phases run 0 to 3: start the fade, wait it out, start the read, then play. Returns 0 to be
// stepped again, or 1 after deleting itself, when the object must no longer be touched.
int QeMusicLoadTask::OnMove() {
  switch (phase) {
    case 0:
      if (standbyPending()) return 0;
      if (memory_replay_point) KvsMusicReplayPointSet();
      log("Fadeout Music Data[%d]\n", QeMusicServer::current_music_no);
      KvsMusicVolumeFadeOut(-1, fade_out_time);
      QeSoundElem::sound_command_send = true;
      phase = 1;
      return 0;
    case 1:
      // With a frame length of 1.0, a fade of 30 passes on the 31st call, when the count reaches
      // -1.
      fade_out_time = static_cast<s32>(static_cast<float>(fade_out_time) -
                                       QeSoundElem::world->GetSysNeck());
      if (fade_out_time >= 0) return 0;
      KvsMusicVolumeFadeOut(-1, 0);
      QeSoundElem::sound_command_send = true;
      fade_out_time = 4;
      phase = 2;
      return 0;
    case 2:
      // The countdown moves only while no standby is pending: from 4, the fifth such call goes on
      // to the read.
      if (standbyPending() || --fade_out_time >= 0) return 0;
      log("Read Music Data[%d]\n", num);
      // Number 0 means silence: nothing is read here or played later.
      if (num != 0) KvsMusicDataRead(num);
      QeSoundElem::sound_command_send = true;
      phase = 3;
      return 0;
    default:
      break;
  }
  if (standbyPending()) return 0;
  QeMusicServer::current_music_no = num;
  if (!only_read) {
    log("Play Music Data[%d]\n", num);
    if (num != 0) {
      KvsMusicPlay(num);
      QeSoundElem::sound_command_send = true;
      int v = static_cast<int>(static_cast<float>(vol) * QeMusicServer::base_volume);
      if (fade_in_time) {
        // Zero volume first, so that the fade-in rises from silence.
        KvsMusicVolumeTranslate(-1, 0, 0);
        KvsMusicVolumeTranslate(-1, fade_in_time, v);
      } else {
        KvsMusicVolumeTranslate(-1, 0, v);
      }
    }
  }
  // The destructor clears the static task pointer, so a later request will not delete this object
  // again.
  delete this;
  return 1;
}
