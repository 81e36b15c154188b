// Volume kinds under one base volume, their gradual changes, the fixed system sounds and the
// chime.
#include <cstring>

#include "main/sound/sound.h"

// Keeps a volume for system, effect and zone sounds, each being the kind's own 0-1 value times
// base_volume, and plays the fixed system sounds and the chime. A gradual change is a task that
// registers itself in its kind's slot, moves the value at each step and applies its exact target
// when destroyed. There is at most one running task per kind, so setting a volume or starting a
// change first ends the task in the slot. The play functions look a sound up by name, request its
// data through QeSoundElem::SpoolData and then send the play command.
float QeSoundElem::base_volume = 1.0f;
float QeSoundElem::system_volume = 1.0f;
float QeSoundElem::effect_volume = 1.0f;
float QeSoundElem::zone_volume = 1.0f;
QeSoundElem::QeVolumeChangeTask* QeSoundElem::system_vol_change_task = nullptr;
QeSoundElem::QeVolumeChangeTask* QeSoundElem::effect_vol_change_task = nullptr;
QeSoundElem::QeVolumeChangeTask* QeSoundElem::zone_vol_change_task = nullptr;

namespace {

// Each kind's own value (0-1) before the base volume: what the change tasks move.
float g_kind[3] = {1.0f, 1.0f, 1.0f};
int kindIndex(VOLUMEATTR mode) { return mode == VOLUMEATTR_SYSTEM ? 0 : mode == VOLUMEATTR_EFFECT ? 1 : 2; }

QeSoundElem::QeVolumeChangeTask*& runningTask(VOLUMEATTR mode) {
  switch (mode) {
    case VOLUMEATTR_SYSTEM:
      return QeSoundElem::system_vol_change_task;
    case VOLUMEATTR_EFFECT:
      return QeSoundElem::effect_vol_change_task;
    default:
      return QeSoundElem::zone_vol_change_task;
  }
}

// Moves a kind without ending its task. The task itself works through here; the public setters
// would delete it in the middle of its own step.
void setKind(VOLUMEATTR mode, float v) {
  switch (mode) {
    case VOLUMEATTR_SYSTEM:
      QeSoundElem::_SetSystemVolume(v);
      break;
    case VOLUMEATTR_EFFECT:
      QeSoundElem::_SetEffectVolume(v);
      break;
    default:
      QeSoundElem::_SetZoneVolume(v);
      break;
  }
}

// The destructor also empties the slot; with no task running this deletes null and does nothing.
void endTask(VOLUMEATTR mode) { delete runningTask(mode); }  // applies its target

}  // namespace

void QeSoundElem::_SetSystemVolume(float v) {
  g_kind[0] = v;
  system_volume = v * base_volume;
}

void QeSoundElem::_SetEffectVolume(float v) {
  g_kind[1] = v;
  effect_volume = v * base_volume;
}

void QeSoundElem::_SetZoneVolume(float v) {
  g_kind[2] = v;
  float old = zone_volume;
  zone_volume = v * base_volume;
  // The zone sound goes on playing, so a new volume has to be sent to it: 0.5 goes out as 63.
  // Effect elements pick up their volume at their next update, and system sounds read theirs when
  // they start.
  if (zone_sound && zone_volume != old) {
    sound_command_send = true;
    KvsSeVolumeDirect(1, 0, zone_sound_seq_num, static_cast<int>(127.0f * zone_volume));
  }
}

void QeSoundElem::SetSystemVolume(float v) {
  // The old task must end first. Its destructor writes its target, which would otherwise replace
  // the value set here.
  endTask(VOLUMEATTR_SYSTEM);
  _SetSystemVolume(v);
}

void QeSoundElem::SetEffectVolume(float v) {
  endTask(VOLUMEATTR_EFFECT);
  _SetEffectVolume(v);
}

void QeSoundElem::SetZoneVolume(float v) {
  endTask(VOLUMEATTR_ZONE);
  _SetZoneVolume(v);
}

void QeSoundElem::SetMasterVolume(float v) {
  endTask(VOLUMEATTR_SYSTEM);
  endTask(VOLUMEATTR_EFFECT);
  endTask(VOLUMEATTR_ZONE);
  SetEffectVolume(v);
  SetZoneVolume(v);
  SetSystemVolume(v);
}

// Also puts the three kinds back to 1.0, so with a base of 0.5 each of them is 0.5 afterwards. A
// kind's own value has to be set after the base, not before.
void QeSoundElem::SetBaseVolume(float v) {
  base_volume = v;
  _SetZoneVolume(1.0f);
  _SetEffectVolume(1.0f);
  _SetSystemVolume(1.0f);
}

void QeSoundElem::ChangeSystemVolume(float v, int frames) {
  // The pointer isn't kept here: the constructor stores the task in its slot, and the task deletes
  // itself when its time is up.
  new QeVolumeChangeTask(v, frames, VOLUMEATTR_SYSTEM);
}
void QeSoundElem::ChangeEffectVolume(float v, int frames) {
  new QeVolumeChangeTask(v, frames, VOLUMEATTR_EFFECT);
}
void QeSoundElem::ChangeZoneVolume(float v, int frames) {
  new QeVolumeChangeTask(v, frames, VOLUMEATTR_ZONE);
}
void QeSoundElem::ChangeMasterVolume(float v, int frames) {
  ChangeSystemVolume(v, frames);
  ChangeEffectVolume(v, frames);
  ChangeZoneVolume(v, frames);
}

const QeRuntimeClass QeSoundElem::QeVolumeChangeTask::classQeVolumeChangeTask = {
    "QeVolumeChangeTask", sizeof(QeVolumeChangeTask), &QeTask::classQeTask};
const QeRuntimeClass* QeSoundElem::QeVolumeChangeTask::GetRuntimeClass() const {
  return &classQeVolumeChangeTask;
}

QeSoundElem::QeVolumeChangeTask::QeVolumeChangeTask(float d, int frames, VOLUMEATTR m)
    : mode(m), life(static_cast<float>(frames)), org_life(static_cast<float>(frames)), dst(d) {
  // Ending the old task writes its target into g_kind, so it has to come before src is read. A new
  // change therefore starts from where the old one was heading, not from its halfway value.
  endTask(mode);
  runningTask(mode) = this;
  // In kind units: the setter applies the base volume once.
  src = g_kind[kindIndex(mode)];
}

QeSoundElem::QeVolumeChangeTask::~QeVolumeChangeTask() {
  // The slot may already be empty after SysReset, and then it stays so.
  if (runningTask(mode) == this) runningTask(mode) = nullptr;
  setKind(mode, dst);
}

int QeSoundElem::QeVolumeChangeTask::OnMove() {
  life -= world->GetNeck();
  // Strictly below zero, so a step that lands on 0 still sets the target and the next one removes
  // the task.
  if (life < 0.0f) {
    delete this;
    return 1;
  }
  // From 1.0 to 0.2 over 60 frames, 15 frames in: life is 45, done is 0.25 and the value 0.8. A
  // change of zero frames counts as done, which avoids dividing by zero.
  float done = org_life > 0.0f ? 1.0f - life / org_life : 1.0f;
  setKind(mode, src + done * (dst - src));
  return 0;
}

// ---- system sounds ------------------------------------------------------------------------------

namespace {

// These values index both kSystemNames and g_system, so the names must stay in this order. A sound
// added here without a name would compile, with 0 as its name.
enum SystemSound {
  kCursor, kClick, kCancel, kBeep, kWarning, kError, kTarget, kTargetCursor, kTarget2,
  kWindowSelect, kOpenMainWindow, kMessageFeed, kScreenShot, kGetMessage, kSystemSoundCount
};

constexpr u32 kSystemNames[kSystemSoundCount] = {
    QeSoundName("0001"), QeSoundName("0002"), QeSoundName("0003"), QeSoundName("0004"),
    QeSoundName("0005"), QeSoundName("0006"), QeSoundName("0009"), QeSoundName("0010"),
    QeSoundName("0011"), QeSoundName("0013"), QeSoundName("0014"), QeSoundName("0015"),
    QeSoundName("0016"), QeSoundName("0039"),
};

QeSepRes* g_system[kSystemSoundCount] = {};

int playSystem(SystemSound s) {
  // Only a found resource is remembered; a missing one is looked up again at each call, so it can
  // be played once it has been loaded.
  if (!g_system[s]) g_system[s] = QeSoundElem::world->FindSystemSep(kSystemNames[s]);
  QeSepRes* res = g_system[s];
  if (!res || !QeSoundElem::SpoolData(res)) return 0;
  QeSoundElem::sound_command_send = true;
  return KvsSePlay(1, QeSepSound::Sequence(res), 64,
                   static_cast<int>(127.0f * QeSoundElem::system_volume));
}

}  // namespace

// The cache holds bare pointers without a reference, so a closing resource must be taken out here.
// Null empties the whole cache.
void QeSoundForgetSystemSounds(const QeResource* res) {
  for (QeSepRes*& r : g_system)
    if (!res || r == res) r = nullptr;
}

int QeSePlayCursor() { return playSystem(kCursor); }
int QeSePlayClick() { return playSystem(kClick); }
int QeSePlayCancel() { return playSystem(kCancel); }
int QeSePlayBeep() { return playSystem(kBeep); }
int QeSePlayWarning() { return playSystem(kWarning); }
int QeSePlayError() { return playSystem(kError); }
int QeSePlayTarget() { return playSystem(kTarget); }
int QeSePlayTargetCursor() { return playSystem(kTargetCursor); }
int QeSePlayTarget2() { return playSystem(kTarget2); }
int QeSePlayWindowSelect() { return playSystem(kWindowSelect); }
int QeSePlayOpenMainWindow() { return playSystem(kOpenMainWindow); }
int QeSePlayMessageFeed() { return playSystem(kMessageFeed); }
int QeSePlayScreenShot() { return playSystem(kScreenShot); }
int QeSePlayGetMessage() { return playSystem(kGetMessage); }

// ---- the chime --------------------------------------------------------------------------------

const QeRuntimeClass ChimeTask::classChimeTask = {"ChimeTask", sizeof(ChimeTask),
                                                  &QeTask::classQeTask};
const QeRuntimeClass* ChimeTask::GetRuntimeClass() const { return &classChimeTask; }
ChimeTask* ChimeTask::focus_chime_task = nullptr;

ChimeTask::~ChimeTask() {
  if (focus_chime_task == this) focus_chime_task = nullptr;
}

int ChimeTask::OnMove() {
  life = static_cast<s32>(static_cast<float>(life) - QeSoundElem::world->GetNeck());
  // The task outlasts its count while the sound is still reported as playing, and so holds back
  // another chime until then.
  if (life < 0 && (se_id == 0 || !QeSoundElem::PlayExist(se_id))) {
    delete this;
    return 1;
  }
  QeSoundWorld* w = QeSoundElem::world;
  // Bit 32 of the countdown switches the motor in blocks: from 120 it pulses down to 96, rests
  // from 95 to 64, pulses from 63 to 32 and rests from 31 to 0.
  if (w->GetVibrateRatio() > 0.5f && isforce && (life & 32)) w->PulseSmallMotor();
  return 0;
}

void QeSePlayChime(u32 code, float volume, bool force) {
  // One chime at a time: a call made while one is active is dropped, not queued.
  if (ChimeTask::focus_chime_task) return;
  ChimeTask* t = new ChimeTask();
  if (!t) return;
  ChimeTask::focus_chime_task = t;
  t->isforce = force ? 1 : 0;
  // A multi-character constant holds the name's first letter in its top byte.
  u32 name = (code >> 24) | ((code >> 8) & 0xFF00u) | ((code << 8) & 0xFF0000u) | (code << 24);
  // The bytes are now reversed: 0x61626364 has become 0x64636261, with the first letter in the low
  // byte.
  QeSepRes* res = QeSoundElem::world->FindSystemSep(name);
  if (!res) {
    // Nothing to play: the task is left to remove itself in its next step, when the count drops
    // below zero.
    t->life = 0;
    return;
  }
  if (QeSoundElem::SpoolData(res)) {
    QeSoundElem::sound_command_send = true;
    // Uses the caller's volume alone; system_volume is not applied.
    t->se_id = KvsSePlay(1, QeSepSound::Sequence(res), 64, static_cast<int>(127.0f * volume));
  } else {
    t->se_id = 0;
  }
  t->life = 120;
}
