// Sound: the command queue library (kvs.h), sound-effect and wave-bank resources, positioned
// sound elements with their per-frame step, the music server, the volume kinds with their
// gradual changes, and the fixed system sounds.
//
// Main thread only. Everything that queues a command sets QeSoundElem::sound_command_send;
// the frame loop flushes once a frame (KvsIopCommandSend) and clears it.
#pragma once

#include "console/ee/types.h"
#include "main/core/resource.h"
#include "main/core/task.h"
#include "main/sound/kvs.h"

class QeSoundElem;
class QeSphRes;

// A sound effect (type Sep): closing it stops and forgets whatever plays it (QeSepSound::Close).
class QeSepRes : public QeResource {
 public:
  static const QeRuntimeClass classQeSepRes;
  const QeRuntimeClass* GetRuntimeClass() const override;
  ~QeSepRes() override = default;
  void Close() override;
};

// A wave bank (type Wd): opening it hands the bank to the sound module (QeWdSound::Open).
class QeWdRes : public QeResource {
 public:
  static const QeRuntimeClass classQeWdRes;
  const QeRuntimeClass* GetRuntimeClass() const override;
  ~QeWdRes() override = default;
  void Open() override;
};

// Registers QeSepRes and QeWdRes with the resource opener (start-up does).
void QeSoundResInstall();

// What sound needs of the subsystems around it: the camera, the frame time, the system
// resource file, the zone's areas, the pad and the log. The defaults answer from the public
// fields below (a camera at the origin looking down +z); the frame, camera, zone and pad
// owners install a world of their own (QeSoundElem::world).
class QeSoundWorld {
 public:
  virtual ~QeSoundWorld() = default;
  // The camera manager's eye, and the camera matrix (world to view; rows, a point is
  // x·row0 + y·row1 + z·row2 + w·row3).
  virtual void GetEye(float out[4]) const;
  virtual void GetCameraMatrix(float out[16]) const;
  virtual float GetScrz() const { return scrz; }
  // The last frame's length in fields: capped (neck) and uncapped (sys_neck).
  virtual float GetNeck() const { return neck; }
  virtual float GetSysNeck() const { return sys_neck; }
  virtual void SetSysNeck(float v) { sys_neck = v; }
  // A Sep resource of the system resource file by name; null when absent or no file.
  virtual QeSepRes* FindSystemSep(u32 name);
  // Clears current_sound of every area of the zone that points to res.
  virtual void ClearAreaSound(QeSepRes*) {}
  // Writes into pos the offset from eye to the path point nearest it; false without a path.
  virtual bool GetPathDirection(QeSphRes*, float*, const float*) { return false; }
  virtual float GetVibrateRatio() const { return vibrate_ratio; }
  virtual void PulseSmallMotor() { ++small_motor_pulses; }
  // LogPrintf: formatted, written nowhere unless a world keeps it.
  virtual void Log(const char*) {}

  float eye[4] = {0, 0, 0, 1};
  float camera[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  float scrz = 512.0f;
  float neck = 1.0f;
  float sys_neck = 1.0f;
  float vibrate_ratio = 1.0f;
  int small_motor_pulses = 0;
  // Stand-in system resource file: names and their resources.
  static constexpr int kMaxSystemSounds = 32;
  u32 system_names[kMaxSystemSounds] = {};
  QeSepRes* system_sounds[kMaxSystemSounds] = {};
};

// The world sound uses until another is installed.
QeSoundWorld* QeSoundDefaultWorld();

// A 4-character resource name as the little-endian word it is compared as.
constexpr u32 QeSoundName(const char (&s)[5]) {
  return u32(u8(s[0])) | u32(u8(s[1])) << 8 | u32(u8(s[2])) << 16 | u32(u8(s[3])) << 24;
}

// The owning generator of a sound element (an effect generator), as sound sees it.
class QeSoundGenerator {
 public:
  virtual ~QeSoundGenerator() = default;
  virtual bool IsNever() { return false; }
  virtual void ElemDie(QeSoundElem*) {}
  // The reference matrix positions are relative to, or null.
  virtual const float* GetRefMatrix() { return nullptr; }
  // Runs the element's schedule tags; true when they ended the element.
  virtual bool ExecTag(QeSoundElem*) { return false; }
  // The element is gone (deleted by any path, already out of the element list).
  virtual void ElemGone(QeSoundElem*) {}
};

// The sound behaviour of a sound effect, resource type Sep (QeSepRes). Its payload starts
// with sep_header {Head 8 bytes, Sequence, Size}, followed by the module's data.
class QeSepSound {
 public:
  static constexpr u32 kHeaderSize = 16;
  static const u8* sep_header(QeSepRes* res);
  static s32 Sequence(QeSepRes* res);  // -1 without a header
  static s32 Size(QeSepRes* res);
  static bool IsLoop(QeSepRes* res) { return (static_cast<u32>(Size(res)) >> 31) != 0; }
  // Bytes sent to the module: Size's low 31 bits; 0 when the header is damaged (shorter
  // than itself, or longer than the resource's data).
  static u32 SendSize(QeSepRes* res);

  // Volume and pan from the camera; the final volume, or keep when it came out 0.
  static int Calc3D(int& pan, int& vol, const float* position, float near, float far,
                    float width, int keep, int height_mode);
  static int Play(QeSepRes* res, int pan, int vol);
  static int PlayHere(QeSepRes* res, const float* position, float near, float far, float width,
                      int pan, int vol);
  // A positioned element at a copy of position, or following *reference.
  static QeSoundElem* Play(QeSepRes* res, const float (&position)[4], float near, float far,
                           float width, int pan, int vol);
  static QeSoundElem* Play(QeSepRes* res, const float (*reference)[4], float near, float far,
                           float width, int pan, int vol);
  static void Stop(QeSepRes* res, int id);
  static void FadeOut(QeSepRes* res, int id, int time);
  // The close step when the resource's file is released.
  static void Close(QeSepRes* res);
};

// A wave bank, resource type Wd (QeWdRes): {Head 16, Sequence 16, Size 32}, then the bank.
class QeWdSound {
 public:
  static constexpr u32 kHeaderSize = 8;
  static int BankOf(u32 id) { return static_cast<int>((id + 0xCF899E89u) >> 24); }
  // Blocks until the module holds the bank. A chunk shorter than its header is refused.
  static void Open(QeWdRes* res);
};

enum VOLUMEATTR : int {
  VOLUMEATTR_SYSTEM = 1,
  VOLUMEATTR_EFFECT = 2,
  VOLUMEATTR_ZONE = 4,
};

class QeSoundElem : public QeElemCore {
 public:
  static const QeRuntimeClass classQeSoundElem;
  const QeRuntimeClass* GetRuntimeClass() const override;

  explicit QeSoundElem(QeSoundGenerator* generator = nullptr, QeSepRes* generator_model = nullptr);
  ~QeSoundElem() override;
  int OnMove() override;  // the sorted-element pass's step
  bool IsNever();
  bool PlayExist();
  static bool PlayExist(s32 id);

  static void SysInit();  // the staging area; also taken on first use
  static void SysMove();
  static int SpoolData(QeSepRes* res);
  static int SendData(QeSepRes* res);
  static u8* GetDataBuffer(u32 n);
  static bool EntryExist(QeSepRes* res);
  static void AddEntry(QeSepRes* res);
  static void SetZoneSound(QeSepRes* res);
  // Forgets everything (elements are not deleted); for start-up and tests.
  static void SysReset();

  // ---- volumes --------------------------------------------------------------------------
  static void _SetSystemVolume(float v);
  static void _SetEffectVolume(float v);
  static void _SetZoneVolume(float v);
  static void SetSystemVolume(float v);
  static void SetEffectVolume(float v);
  static void SetZoneVolume(float v);
  static void SetMasterVolume(float v);
  static void SetBaseVolume(float v);
  static void ChangeSystemVolume(float v, int frames);
  static void ChangeEffectVolume(float v, int frames);
  static void ChangeZoneVolume(float v, int frames);
  static void ChangeMasterVolume(float v, int frames);

  class QeVolumeChangeTask : public QeTask {
   public:
    static const QeRuntimeClass classQeVolumeChangeTask;
    const QeRuntimeClass* GetRuntimeClass() const override;
    QeVolumeChangeTask(float dst, int frames, VOLUMEATTR mode);
    ~QeVolumeChangeTask() override;
    int OnMove() override;

    VOLUMEATTR mode;
    float life;
    float org_life;
    float src;  // the kind's value when the task began, in kind units (before base_volume)
    float dst;  // the target, in kind units
  };

  // ---- the element (base fields of the effect element it stands on) --------------------
  float pos[4] = {0, 0, 0, 1};
  QeSoundGenerator* document = nullptr;
  QeSepRes* model = nullptr;
  float life = 1.0f;
  float org_life = 0.0f;
  int alpha_clip = 0;

  QeSoundElem* next = nullptr;
  QeSphRes* sph = nullptr;
  const float* ref_pos = nullptr;
  float near = 0.0f;
  float far = 0.0f;
  float width = 0.0f;
  s16 pan = 0;
  s16 vol = 0;
  s16 last_p = 0;
  s16 last_v = 0;
  s32 se_id = 0;
  float time_margin = 3.0f;
  char is_dont_die = 0;
  u8 is_normal_height = 0;

  static QeSoundWorld* world;
  static QeSoundElem* head;
  static constexpr int kSpoolMax = 16;
  static QeSepRes* req_buffer[kSpoolMax];
  static int se_req_num;
  static s32 report_buffer[64];
  static s32 play_num;
  static s32 entry_num;
  static u32 send_size;
  static bool sound_standby;
  static bool sound_command_send;
  static QeSepRes* zone_sound;
  static s32 zone_sound_id;
  static s32 zone_sound_seq_num;
  static float base_volume, system_volume, effect_volume, zone_volume;
  static QeVolumeChangeTask* system_vol_change_task;
  static QeVolumeChangeTask* effect_vol_change_task;
  static QeVolumeChangeTask* zone_vol_change_task;
  // The walk's cursor: an element may delete itself or others while the list is stepped.
  static QeSoundElem* current_execute;
  static QeSoundElem* next_execute;
  static constexpr u32 kStagingSize = 0x10000;
  static u8* staging;

 private:
  int OnMove2();
  bool OnPlayUpdate();
  bool Die();
  QeSoundElem* GetPrev();
};

// ---- music --------------------------------------------------------------------------------

class QeMusicServer {
 public:
  static void Play(int num, int vol, int fade_in_time, int fade_out_time,
                   int memory_replay_point);
  static void Read(int num);
  static bool IsReading();
  static void ReadFinish();
  static void PlayNow(int num);
  static void Volume(int vol, int time);
  static void FadeOut(int time);
  static void SetBaseVolume(float v);
  static void SysReset();

  static s32 current_music_no;
  static s32 last_request;
  static float base_volume;
};

class QeMusicLoadTask : public QeTask {
 public:
  static const QeRuntimeClass classQeMusicLoadTask;
  const QeRuntimeClass* GetRuntimeClass() const override;
  QeMusicLoadTask() = default;
  ~QeMusicLoadTask() override;
  int OnMove() override;

  char memory_replay_point = 0;
  char only_read = 0;
  s32 phase = 0;
  s32 num = 0;
  s32 vol = 127;
  s32 fade_in_time = 0;
  s32 fade_out_time = 30;

  static QeMusicLoadTask* task;
};

// ---- system sounds and the chime ---------------------------------------------------------------

int QeSePlayCursor();
int QeSePlayClick();
int QeSePlayCancel();
int QeSePlayBeep();
int QeSePlayWarning();
int QeSePlayError();
int QeSePlayTarget();
int QeSePlayTargetCursor();
int QeSePlayTarget2();
int QeSePlayWindowSelect();
int QeSePlayOpenMainWindow();
int QeSePlayMessageFeed();
int QeSePlayScreenShot();
int QeSePlayGetMessage();
// code: the resource name as a multi-character constant ('abcd').
void QeSePlayChime(u32 code, float volume, bool force);

class ChimeTask : public QeTask {
 public:
  static const QeRuntimeClass classChimeTask;
  const QeRuntimeClass* GetRuntimeClass() const override;
  ChimeTask() = default;
  ~ChimeTask() override;
  int OnMove() override;

  s32 life = 0;
  s32 se_id = 0;
  char isforce = 0;

  static ChimeTask* focus_chime_task;
};

// Forgets the cached system sounds (a system file went away); Close does it per resource.
void QeSoundForgetSystemSounds(const QeResource* res = nullptr);
