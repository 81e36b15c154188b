// Sound-effect resources, positioned sound elements and the per-frame sound step.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "console/bytes/bytes.h"
#include "main/core/print.h"
#include "main/sound/sound.h"

namespace {

// Turns sound requests into play commands and data blocks for the Kvs sound calls. A sound is
// either started at once and forgotten, or becomes a QeSoundElem on a linked list, whose pan and
// volume are worked out again from the camera as SysMove steps it. A play command carries only a
// sequence number; the sound data travels separately, gathered in the staging buffer during the
// step and sent in one block at its end. The list, request slots, report and staging buffer are
// static and shared, so SysMove refreshes the report and empties staging before any element runs.
// Request slots and the zone sound hold bare pointers, which QeSepSound::Close clears when a
// resource goes away.
constexpr float sound_near = 3.0f;
constexpr float sound_far = 30.0f;
constexpr float sound_width = 512.0f;
constexpr float back_sound_rate = 0.65f;
constexpr float kClosest = 0.1f;

QeSoundWorld g_default_world;

// A point (w = 1) through a row-vector matrix.
void transformPoint(const float* m, const float* p, float* out) {
  for (int j = 0; j < 4; ++j)
    out[j] = p[0] * m[0 * 4 + j] + p[1] * m[1 * 4 + j] + p[2] * m[2 * 4 + j] + 1.0f * m[3 * 4 + j];
}

}  // namespace

// ---- the world's defaults ------------------------------------------------------------------

QeSoundWorld* QeSoundDefaultWorld() { return &g_default_world; }

void QeSoundWorld::GetEye(float out[4]) const { std::memcpy(out, eye, sizeof eye); }
void QeSoundWorld::GetCameraMatrix(float out[16]) const { std::memcpy(out, camera, sizeof camera); }
QeSepRes* QeSoundWorld::FindSystemSep(u32 name) {
  for (int i = 0; i < kMaxSystemSounds; ++i)
    if (system_sounds[i] && system_names[i] == name) return system_sounds[i];
  return nullptr;
}

// ---- statics -------------------------------------------------------------------------------

const QeRuntimeClass QeSoundElem::classQeSoundElem = {"QeSoundElem", sizeof(QeSoundElem),
                                                      &QeElemCore::classQeElemCore};
const QeRuntimeClass* QeSoundElem::GetRuntimeClass() const { return &classQeSoundElem; }

QeSoundWorld* QeSoundElem::world = &g_default_world;
QeSoundElem* QeSoundElem::head = nullptr;
QeSepRes* QeSoundElem::req_buffer[kSpoolMax] = {};
int QeSoundElem::se_req_num = 0;
// Two lists back to back: play_num ids of sounds now playing, then entry_num sequence numbers
// whose data is already there. With play_num 3 and entry_num 2, ids are in slots 0-2 and sequences
// in 3-4.
s32 QeSoundElem::report_buffer[64] = {};
s32 QeSoundElem::play_num = 0;
s32 QeSoundElem::entry_num = 0;
u32 QeSoundElem::send_size = 0;
bool QeSoundElem::sound_standby = false;
bool QeSoundElem::sound_command_send = false;
QeSepRes* QeSoundElem::zone_sound = nullptr;
s32 QeSoundElem::zone_sound_id = 0;
s32 QeSoundElem::zone_sound_seq_num = 0;
QeSoundElem* QeSoundElem::current_execute = nullptr;
QeSoundElem* QeSoundElem::next_execute = nullptr;
u8* QeSoundElem::staging = nullptr;

void QeSoundElem::SysInit() {
  // Its own 64 KiB in main memory: the DMA chain's buffer is not ours to borrow.
  if (!staging) staging = static_cast<u8*>(QeGetMem(kStagingSize, MEM_UPPER, "SoundStaging"));
}

// Pointers are dropped without deleting or releasing anything, because the memory behind them no
// longer exists. Staging is fetched again by GetDataBuffer on its first use.
void QeSoundElem::SysReset() {
  head = nullptr;
  std::fill(std::begin(req_buffer), std::end(req_buffer), nullptr);
  se_req_num = 0;
  std::fill(std::begin(report_buffer), std::end(report_buffer), 0);
  play_num = entry_num = 0;
  send_size = 0;
  sound_standby = false;
  sound_command_send = false;
  zone_sound = nullptr;
  zone_sound_id = zone_sound_seq_num = 0;
  current_execute = next_execute = nullptr;
  staging = nullptr;  // the heaps it came from are gone too
  system_vol_change_task = effect_vol_change_task = zone_vol_change_task = nullptr;
  zone_volume = 1.0f;
  // zone_sound is already null here, so _SetZoneVolume inside this call sends no volume command
  // for a sound that is gone.
  SetBaseVolume(1.0f);
  QeSoundForgetSystemSounds();
}

// ---- QeSepSound --------------------------------------------------------------------------------

const u8* QeSepSound::sep_header(QeSepRes* res) {
  return res ? static_cast<const u8*>(res->GetData()) : nullptr;
}

// The header holds the sequence number at byte 8 and the data size at byte 12, both little-endian.
// Null or a resource shorter than the header gives -1.
s32 QeSepSound::Sequence(QeSepRes* res) {
  return res && res->GetDataSize() >= kHeaderSize ? le::loadS32(sep_header(res) + 8) : -1;
}

s32 QeSepSound::Size(QeSepRes* res) {
  return res && res->GetDataSize() >= kHeaderSize ? le::loadS32(sep_header(res) + 12) : 0;
}

// The top bit of the size field is not part of the length: 0x80000400 means 1024 bytes. A length
// below the header or beyond the loaded data gives 0, which callers take as nothing to send, so no
// copy reads past the resource.
u32 QeSepSound::SendSize(QeSepRes* res) {
  u32 n = static_cast<u32>(Size(res)) & 0x7FFFFFFFu;
  return (n >= kHeaderSize && n <= res->GetDataSize()) ? n : 0;
}

// On entry pan is the spread around the centre and vol the full volume; on return both are ready
// to send. The result is 0 when the sound should not be heard. With keep set, a sound too far or
// too faint still returns nonzero, so its element goes on.
int QeSepSound::Calc3D(int& pan, int& vol, const float* position, float near, float far,
                       float width, int keep, int height_mode) {
  QeSoundWorld* w = QeSoundElem::world;
  if (near == 0.0f) near = sound_near;
  if (far == 0.0f) far = sound_far;
  // A given width is a multiple of 512: 0.5 becomes 256, so the sound reaches full left or right
  // at half the offset.
  width = width == 0.0f ? sound_width : width * 512.0f;

  float eye[4];
  w->GetEye(eye);
  float d[3] = {eye[0] - position[0], eye[1] - position[1], eye[2] - position[2]};
  // Mode 2 ignores height and mode 1 uses it as it is. Any other mode triples it, so a source 4
  // units above the eye counts as 12 away and sounds from other floors fade sooner.
  if (height_mode == 2) {
    d[1] = 0.0f;
  } else if (height_mode != 1) {
    d[1] *= 3.0f;
  }
  float dist = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
  // At the eye itself there is no useful direction, so pan and vol stay as passed in.
  if (dist < kClosest) return vol;
  if (dist > far) {
    if (!keep) {
      vol = 0;
      return 0;
    }
    vol = 1;
  } else if (dist > near) {
    // Linear fade. With near 3, far 30 and vol 100, a distance of 16.5 gives 1 - 13.5 / 27 = 0.5,
    // so vol 50. The division is reached only when near < dist <= far, so far - near can't be
    // zero.
    vol = static_cast<int>(static_cast<float>(vol) * (1.0f - (dist - near) / (far - near)));
  }

  float m[16], v[4];
  w->GetCameraMatrix(m);
  transformPoint(m, position, v);
  float depth = v[2];
  // Behind the camera the sound is damped, 50 becoming 32, and the depth is made positive so that
  // left and right don't swap in the division below.
  if (v[2] < 0.0f) {
    depth = -v[2];
    vol = static_cast<int>(static_cast<float>(vol) * back_sound_rate);
  }
  // Keeps the division finite for a source level with the camera plane.
  if (depth < 1.0f) depth = 1.0f;
  float r = v[0] * w->GetScrz() / depth / width;
  r = std::clamp(r, -1.0f, 1.0f);
  // With pan 64, r = 0.5 gives 32 + 64 = 96, r = -1 gives 0, and r = 1 gives 128, which the clamp
  // brings to 127.
  pan = std::clamp(static_cast<int>(static_cast<float>(pan) * r) + 64, 0, 127);
  return vol != 0 ? vol : keep;
}

// The data is requested before the command goes out; when the request list is full nothing is
// played and the id is 0. The volume is sent as given, so callers apply their own volume kind
// first.
int QeSepSound::Play(QeSepRes* res, int pan, int vol) {
  if (!QeSoundElem::SpoolData(res)) return 0;
  QeSoundElem::sound_command_send = true;
  return KvsSePlay(1, Sequence(res), pan, vol);
}

// Pan and volume are worked out once, at the start; the sound does not follow a moving source or
// camera.
int QeSepSound::PlayHere(QeSepRes* res, const float* position, float near, float far,
                         float width, int pan, int vol) {
  // Every positioned play goes to the log with the volume asked for and the one sent (0:
  // out of hearing).
  const int asked = vol;
  int id = 0;
  if (Calc3D(pan, vol, position, near, far, width, 0, 0)) {
    vol = static_cast<int>(static_cast<float>(vol) * QeSoundElem::effect_volume);
    id = Play(res, pan, vol);
  } else {
    vol = 0;
  }
  char text[128];
  std::snprintf(text, sizeof text, "SePlayHere[No:%d][vol:%d][pan:%d][sent:%d]\n", Sequence(res), asked, pan, vol);
  QeSoundElem::world->Log(text);
  return id;
}

// Only builds the element; the sound starts in a later OnPlayUpdate, once the element is in
// hearing. The element takes its own reference to res, which the destructor gives back.
QeSoundElem* QeSepSound::Play(QeSepRes* res, const float (&position)[4], float near, float far,
                              float width, int pan, int vol) {
  if (!res) return nullptr;
  QeSoundElem* e = new QeSoundElem();
  if (!e) return nullptr;
  e->model = res;
  res->AddRef();
  std::memcpy(e->pos, position, sizeof e->pos);
  e->near = near;
  e->far = far;
  e->width = width;
  e->pan = static_cast<s16>(pan);
  e->vol = static_cast<s16>(vol);
  return e;
}

QeSoundElem* QeSepSound::Play(QeSepRes* res, const float (*reference)[4], float near, float far,
                              float width, int pan, int vol) {
  if (!reference) return nullptr;
  QeSoundElem* e = Play(res, *reference, near, far, width, pan, vol);
  // The address is kept and read again at each update, so the caller's array must outlive the
  // element.
  if (e) e->ref_pos = *reference;
  return e;
}

void QeSepSound::Stop(QeSepRes* res, int id) {
  QeSoundElem::sound_command_send = true;
  KvsSeStop(0, id, Sequence(res));
}

void QeSepSound::FadeOut(QeSepRes* res, int id, int time) {
  QeSoundElem::sound_command_send = true;
  KvsSeVolumeFadeOut(0, id, Sequence(res), time);
}

void QeSepSound::Close(QeSepRes* res) {
  for (QeSoundElem* e = QeSoundElem::head; e;) {
    if (e->model == res) {
      delete e;
      // Start again from the head: the destructor calls back into the generator, so a next pointer
      // saved before the delete could be stale.
      e = QeSoundElem::head;
    } else {
      e = e->next;
    }
  }
  if (QeSoundElem::zone_sound == res) QeSoundElem::zone_sound = nullptr;
  for (QeSepRes*& slot : QeSoundElem::req_buffer)
    if (slot == res) slot = nullptr;
  QeSoundElem::world->ClearAreaSound(res);
  QeSoundForgetSystemSounds(res);
}

// ---- The resource classes ------------------------------------------------------------------------

const QeRuntimeClass QeSepRes::classQeSepRes = {"QeSepRes", sizeof(QeSepRes), &QeResource::classQeResource};
const QeRuntimeClass* QeSepRes::GetRuntimeClass() const { return &classQeSepRes; }
const QeRuntimeClass QeWdRes::classQeWdRes = {"QeWdRes", sizeof(QeWdRes), &QeResource::classQeResource};
const QeRuntimeClass* QeWdRes::GetRuntimeClass() const { return &classQeWdRes; }
static_assert(sizeof(QeSepRes) <= kResObjectSpan && sizeof(QeWdRes) <= kResObjectSpan);

// Elements, request slots and cached pointers let go of the resource before the base class closes
// it.
void QeSepRes::Close() {
  QeSepSound::Close(this);
  QeResource::Close();
}

void QeWdRes::Open() { QeWdSound::Open(this); }

void QeSoundResInstall() {
  QeRegisterResClass(QeResource::Sep, QeResMaker<QeSepRes>);
  QeRegisterResClass(QeResource::Wd, QeResMaker<QeWdRes>);
}

// ---- QeWdSound ----------------------------------------------------------------------------------

void QeWdSound::Open(QeWdRes* res) {
  if (!res) return;
  // The module takes the bank's first 32 KiB; a smaller bank is sent only as far as it goes,
  // never with the memory after its chunk.
  u32 size = res->GetDataSize();
  if (size < kHeaderSize) {
    QeMessage("QeWdSound::Open: wave bank of %u bytes is shorter than its header; not sent\n", size);
    return;
  }
  KvsWaveDataSend(BankOf(res->GetId()), res->GetData(), size);
  KvsIopCommandSend();
  KvsReportStandbyStatus(1);
}

// ---- QeSoundElem --------------------------------------------------------------------------------

QeSoundElem::QeSoundElem(QeSoundGenerator* generator, QeSepRes* generator_model)
    : document(generator) {
  // Without a generator the model stays unset here, and QeSepSound::Play fills it in and adds the
  // reference.
  if (generator && generator_model) {
    model = generator_model;
    model->AddRef();
  }
  // New elements go in at the head, behind SysMove's walk, so one created during a step first runs
  // in the next.
  next = head;
  head = this;
}

QeSoundElem* QeSoundElem::GetPrev() {
  for (QeSoundElem* e = head; e; e = e->next)
    if (e->next == this) return e;
  return nullptr;
}

QeSoundElem::~QeSoundElem() {
  // Keeps SysMove's walk valid when an element is deleted during it. In a list A, B, C, if A's
  // step deletes B, next_execute moves on to C.
  if (next_execute == this) next_execute = next;
  if (current_execute == this) current_execute = nullptr;
  if (head == this) {
    head = next;
  } else if (QeSoundElem* prev = GetPrev()) {
    prev->next = next;
  }
  next = nullptr;
  if (model) {
    // Only a generator's sound is faded, over org_life. This must come before SubRef, as FadeOut
    // reads the sequence number from the model.
    if (document && se_id != 0) QeSepSound::FadeOut(model, se_id, static_cast<int>(org_life));
    model->SubRef();
    model = nullptr;
  }
  if (QeSoundGenerator* d = document) {
    document = nullptr;
    d->ElemGone(this);
  }
}

bool QeSoundElem::IsNever() {
  if (document && document->IsNever()) return true;
  return model && QeSepSound::IsLoop(model);
}

bool QeSoundElem::PlayExist(s32 id) {
  if (id == 0) return false;
  for (int i = 0; i < play_num; ++i)
    if (report_buffer[i] == id) return true;
  return false;
}

// A sound just started is not in the report yet, so time_margin vouches for it at first.
bool QeSoundElem::PlayExist() { return time_margin > 0.0f || PlayExist(se_id); }

int QeSoundElem::SpoolData(QeSepRes* res) {
  if (!res) return 0;
  // Several sounds of one resource in a step share one slot, so its data is requested once.
  for (int i = 0; i < se_req_num; ++i)
    if (req_buffer[i] == res) return 1;
  if (se_req_num >= kSpoolMax) return 0;
  req_buffer[se_req_num++] = res;
  return 1;
}

bool QeSoundElem::EntryExist(QeSepRes* res) {
  s32 seq = QeSepSound::Sequence(res);
  for (int i = play_num; i < play_num + entry_num && i < 64; ++i)
    if (report_buffer[i] == seq) return true;
  return false;
}

void QeSoundElem::AddEntry(QeSepRes* res) {
  if (play_num + entry_num + 1 < 64) report_buffer[play_num + entry_num++] = QeSepSound::Sequence(res);
}

u8* QeSoundElem::GetDataBuffer(u32 n) {
  if (!staging) SysInit();
  // Testing n by itself first keeps send_size + n from wrapping around. Space is handed out front
  // to back and freed all at once when SysMove zeroes send_size.
  if (!staging || n >= kStagingSize || send_size + n >= kStagingSize) return nullptr;
  u8* p = staging + send_size;
  send_size += n;
  return p;
}

int QeSoundElem::SendData(QeSepRes* res) {
  // Data already reported, or copied earlier in this step, counts as success and takes no staging
  // space.
  if (EntryExist(res)) return 1;
  if (!sound_standby) return 0;
  u32 n = QeSepSound::SendSize(res);
  if (n == 0) return 0;
  u8* p = GetDataBuffer(n);
  if (!p) return 0;
  std::memcpy(p, QeSepSound::sep_header(res), n);
  AddEntry(res);
  return 1;
}

void QeSoundElem::SysMove() {
  // The flag keeps the step running after a bare command, such as a stop, with no element or
  // request left.
  if (se_req_num == 0 && !head && !sound_command_send) return;
  sound_standby = KvsReportStandbyStatus(0) == 0;
  send_size = 0;
  // While the module is busy the previous report stays in use, together with the entries AddEntry
  // put in it.
  if (sound_standby) KvsReportSeEntry(report_buffer, &play_num, &entry_num);

  for (QeSoundElem* e = head; e; e = next_execute) {
    current_execute = e;
    // Saved before the element runs, since the step may delete it; the destructor corrects it if
    // the next one goes too.
    next_execute = e->next;
    // The element's own step first (its generator's codes, the path position), then play.
    if (e->OnMove()) continue;
    e->OnMove2();
  }
  current_execute = nullptr;
  next_execute = nullptr;

  for (int i = 0; i < se_req_num; ++i)
    if (req_buffer[i]) SendData(req_buffer[i]);
  // Requests last for one step, whether or not their data found room.
  std::fill(std::begin(req_buffer), std::end(req_buffer), nullptr);
  se_req_num = 0;

  if (send_size != 0) KvsSeSeparateDataSend(staging, send_size, 0);
}

int QeSoundElem::OnMove2() {
  // True means the element has deleted itself, so no member may be touched after it.
  if (OnPlayUpdate()) return 1;
  if (PlayExist()) {
    if (EntryExist(model)) return 0;
    if (sound_standby) {
      u32 n = QeSepSound::SendSize(model);
      if (u8* p = n ? GetDataBuffer(n) : nullptr) {
        std::memcpy(p, QeSepSound::sep_header(model), n);
        AddEntry(model);
        return 0;
      }
    }
    // The data could not be handed over in this step. Clearing se_id makes OnPlayUpdate start the
    // sound afresh next time.
    if (se_id != 0) {
      QeSepSound::Stop(model, se_id);
      se_id = 0;
    }
  }
  return 0;
}

bool QeSoundElem::Die() {
  if (document) document->ElemDie(this);
  delete this;
  return true;
}

bool QeSoundElem::OnPlayUpdate() {
  // Counted only in steps that refreshed the report: a new id gets 3.0, is covered at 2 and 1, and
  // must be listed once it reaches 0.
  if (sound_standby && time_margin > 0.0f) time_margin -= 1.0f;
  if (ref_pos) std::memcpy(pos, ref_pos, sizeof pos);
  float position[4];
  const float* m = document ? document->GetRefMatrix() : nullptr;
  if (m) {
    transformPoint(m, pos, position);
  } else {
    std::memcpy(position, pos, sizeof position);
  }
  int p = pan, v = vol;
  if (!model) return Die();
  int r = QeSepSound::Calc3D(p, v, position, near, far, width, is_dont_die, is_normal_height);
  if (r != 0) {
    v = static_cast<int>(static_cast<float>(v) * effect_volume);
    if (se_id == 0) {
      last_p = static_cast<s16>(p);
      last_v = static_cast<s16>(v);
      sound_command_send = true;
      se_id = KvsSePlay(1, QeSepSound::Sequence(model), p, v);
      time_margin = 3.0f;
    }
    if (PlayExist()) {
      // Commands go out only on a change, so a still source under a still camera sends nothing.
      if (p != last_p) {
        sound_command_send = true;
        KvsSePanDirect(1, se_id, QeSepSound::Sequence(model), p);
        last_p = static_cast<s16>(p);
      }
      if (v != last_v) {
        sound_command_send = true;
        KvsSeVolumeDirect(1, se_id, QeSepSound::Sequence(model), v);
        last_v = static_cast<s16>(v);
      }
      return false;
    }
  }
  // Out of hearing, or no longer reported. A looping sound keeps its element and starts again with
  // a new id when it can be heard; a one-shot is finished and its element goes.
  if (IsNever()) {
    if (se_id != 0) QeSepSound::Stop(model, se_id);
    se_id = 0;
    return false;
  }
  return Die();
}

int QeSoundElem::OnMove() {
  float neck = world->GetNeck();
  // Keeps life above zero, so it doesn't run out here: with neck 2 and life 1.5 it becomes 3.
  if (life - neck <= 0.0f) life = neck + 1.0f;
  if (document && document->ExecTag(this)) return 1;
  alpha_clip = 0;
  if (sph) {
    float eye[4];
    world->GetEye(eye);
    if (world->GetPathDirection(sph, pos, eye)) {
      // The path result is an offset from the eye; adding the eye makes it a world position.
      for (int i = 0; i < 3; ++i) pos[i] += eye[i];
      pos[3] = 1.0f;
    }
  }
  return 0;
}

void QeSoundElem::SetZoneSound(QeSepRes* res) {
  if (!res) {
    zone_sound = nullptr;  // the module's sound goes on until the zone replaces it
    return;
  }
  // Asking for the zone's current sound again must not restart it.
  if (res == zone_sound) return;
  zone_sound_seq_num = QeSepSound::Sequence(res);
  int v = static_cast<int>(127.0f * zone_volume);
  zone_sound_id = QeSepSound::Play(res, 64, v);
  char text[96];
  std::snprintf(text, sizeof text, "ChangeZoneSound[No:%d][pan:%d][vol:%d]\n",
                zone_sound_seq_num, 64, v);
  world->Log(text);
  zone_sound = res;
}
