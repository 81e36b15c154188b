// The weather chain: directory look-up with its fallbacks, shared virtual directories, the
// time-of-day pairs of weathers and sounds, the blend, the fade-in and the generators.
#include "main/zone/combine_weather.h"

#include <cstring>

#include "main/core/diag.h"
#include "main/core/res_standins.h"
#include "main/core/resource.h"
#include "main/sound/sound.h"
#include "main/zone/area.h"
#include "main/zone/weather.h"
#include "main/zone/zone.h"

// Each entry of an area's weather chain stands for one requested weather: it finds the directory,
// picks the sets and sounds around the current time and blends the sets. The constructor puts the
// entry at the head of the chain and starts its generators; the destructor undoes both. OnMove
// works from the oldest entry to the newest, blending first by time of day and then over the older
// entry by the fade, so the head ends up with the finished set, which the area takes. Entries of
// different areas may share one virtual directory, which the last user deletes.
const QeRuntimeClass QeCombineWeather::classQeCombineWeather = {"QeCombineWeather", sizeof(QeCombineWeather),
                                                                 &QeElemObject::classQeElemObject};
const QeRuntimeClass* QeCombineWeather::GetRuntimeClass() const { return &classQeCombineWeather; }

namespace {

using R = QeResource;

// The 4-character id as text (not terminated in the id itself).
struct IdText {
  char s[5];
  explicit IdText(u32 id) {
    // The lowest byte is the first character: 0x6c627573 gives "subl".
    for (int i = 0; i < 4; ++i) s[i] = static_cast<char>((id >> (8 * i)) & 0xFF);
    s[4] = 0;
  }
};

QeResourceFile* dirUnder(QeResourceFile* f, u32 id) {
  return f ? static_cast<QeResourceFile*>(f->FindResourceUnder(R::Rmp, id)) : nullptr;
}

s32 startOf(QeResource* r) { return r->GetActivateTime().tick_count; }

// Distance of x after the start time s, within one day.
s32 rel(s32 x, s32 s) {
  // Both times must lie within one day. From an hour before midnight to an hour after it, d is
  // negative and adding a day gives two hours.
  const s32 d = x - s;
  return d < 0 ? d + VmDateTime::kTicksPerDay : d;
}

bool isDigitId(u32 id) {
  for (int i = 0; i < 4; ++i) {
    const u32 c = (id >> (8 * i)) & 0xFF;
    if (c < '0' || c > '9') return false;
  }
  return true;
}

s32 placeCode() { return zone ? zone->place_code : 0; }

u32 stateOf(QeResource* g) {
  return VmZoneEffects().generater_state(g);
}
bool isRain(u32 st) {
  // Generators that follow the camera or sit on the screen count as rain, unless kIsNever is set.
  return !(st & gen_state::kIsNever) && (st & (gen_state::kCamTransDisable | gen_state::kOnAttachScreen));
}
template <class F>
void eachGenerater(QeResourceFile* dir, F&& f) {
  if (!dir) return;
  for (QeResource* g = dir->FindResourceNextUnder(nullptr, R::Generater, 0); g;
       g = dir->FindResourceNextUnder(g, R::Generater, 0))
    f(g);
}
void activate(QeResource* g) {
  VmZoneEffects().activate(g);
}
void deactivate(QeResource* g) {
  VmZoneEffects().deactivate(g);
}
// The builder marks which entry started a generator; stopGenerators goes by this mark.
void setBuilder(QeResource* g, QeObject* b) {
  VmZoneEffects().set_builder(g, b);
}
QeObject* builderOf(QeResource* g) {
  return VmZoneEffects().builder(g);
}

// Visits the entries of every listed area, not just one chain. f must not delete an entry, since
// next is read after it returns.
template <class F>
void eachEntry(F&& f) {
  for (VmArea* a = zone; a; a = a->next)
    for (QeCombineWeather* w = a->weathers; w; w = w->next) f(w);
}

// Whether the sound counts under the indoor rule.
bool soundCounts(QeResource* r, QeResourceFile* indo) {
  if (!r->IsKindOf(&QeSepRes::classQeSepRes)) return false;  // sounds the sound system opened
  // Where an indoor directory exists, a place code of 0 lets through only the sounds outside it
  // and any other code only those directly in it. Without one, all sounds count whatever the code.
  const bool inside = indo && r->GetParent() == indo;
  if (inside && placeCode() == 0) return false;
  if (!inside && indo && placeCode() != 0) return false;
  return true;
}

// Of the resources of `type` under `dir` that `counts` lets through, in directory order: the one
// whose start time lies before now (or at it, when `at_now` counts) nearest to now, the first
// found on ties; when none does, the last of them.
template <class Counts>
QeResource* pickPrev(QeResourceFile* dir, QeResource::RES_TYPE type, s32 now, bool at_now, Counts counts) {
  QeResource *best = nullptr, *last = nullptr;
  if (!dir) return nullptr;
  for (QeResource* r = dir->FindResourceNextUnder(nullptr, type, 0); r; r = dir->FindResourceNextUnder(r, type, 0)) {
    if (!counts(r)) continue;
    last = r;
    const s32 s = startOf(r);
    if ((at_now ? s <= now : s < now) && (!best || now - s < now - startOf(best))) best = r;
  }
  // With starts at 6, 12 and 18 hours, 14 hours picks 12. At 3 hours nothing has begun yet, so the
  // last in the directory, 18, stands for the evening before; this relies on the directory being
  // in time order.
  return best ? best : last;
}

// The one whose start time comes after now nearest to it; when none does, the earliest. The
// first found on ties.
template <class Counts>
QeResource* pickNext(QeResourceFile* dir, QeResource::RES_TYPE type, s32 now, Counts counts) {
  QeResource *best = nullptr, *earliest = nullptr;
  if (!dir) return nullptr;
  for (QeResource* r = dir->FindResourceNextUnder(nullptr, type, 0); r; r = dir->FindResourceNextUnder(r, type, 0)) {
    if (!counts(r)) continue;
    const s32 s = startOf(r);
    if (!earliest || s < startOf(earliest)) earliest = r;
    if (s > now && (!best || s - now < startOf(best) - now)) best = r;
  }
  // With starts at 6, 12 and 18 hours, 20 hours finds nothing later and takes 6, the first of the
  // next day.
  return best ? best : earliest;
}

}  // namespace

// The order matters: findDirectory narrows res_file down from the area's directory, resolveVirtual
// may swap it for a copy, and only then can the generators of the final directory start.
// org_transition keeps the full fade length while transition counts down.
QeCombineWeather::QeCombineWeather(VmArea* area, unsigned id, VmDateTime length) : parent(area) {
  res_file = area ? area->res_file : nullptr;
  findDirectory(id);
  vres_file = nullptr;
  if (res_file && res_file->IsVirtual()) resolveVirtual();
  org_transition = length;
  transition = org_transition;
  if (area) {
    next = area->weathers;
    area->weathers = this;
  }
  nothing_sound = 0;
  startGenerators();
}

// Looks for the id inside the kWeat directory if there is one, otherwise directly under the
// area's. When it is missing kSuny is used, and res_id changes with it, so the entry reports the
// weather it really shows. If that fails too, res_file stays on a directory further up.
void QeCombineWeather::findDirectory(u32 id) {
  res_id = id;
  if (!res_file) return;  // no directory to look in: the entry shows the default set
  if (QeResourceFile* weat = dirUnder(res_file, kWeat)) res_file = weat;
  if (QeResourceFile* d = dirUnder(res_file, id)) {
    res_file = d;
    return;
  }
  res_id = kSuny;
  if (QeResourceFile* d = dirUnder(res_file, kSuny)) {
    res_file = d;
    return;
  }
  const IdText want(res_id), area(parent ? parent->area_id : 0);
  WarningPrintf("\x82\xb1\x82\xcc\x83G\x83\x8a\x83" "A\x82\xc9\x82\xcd\x8ew\x92\xe8\x82\xb3\x82\xea\x82\xbd\x93V\x8c\xf3\x83"
                "f\x81[\x83^\x82\xcd\x82\xdd\x82\xc2\x82\xa9\x82\xe8\x82\xdc\x82\xb9\x82\xf1\x82\xc5\x82\xb5\x82\xbd"
                "Weather[%s]Area[%s]\n",
                want.s, area.s);
  if (QeResource* weat = res_file->FindResourceMine(R::Rmp, kWeat)) {
    res_file = static_cast<QeResourceFile*>(weat);
  } else {
    const IdText zone_id(zone ? zone->area_id : 0);
    ErrPrintf("\x82\xb1\x82\xcc\x83]\x81[\x83\x93\x82\xc9\x82\xcd\x8ew\x92\xe8\x82\xb3\x82\xea\x82\xbd\x93V\x8c\xf3\x83"
              "f\x81[\x83^\x82\xcd\x82\xdd\x82\xc2\x82\xa9\x82\xe8\x82\xdc\x82\xb9\x82\xf1\x82\xc5\x82\xb5\x82\xbd"
              "Weather[%s]Area[%s]\n",
              want.s, zone_id.s);
  }
}

void QeCombineWeather::resolveVirtual() {
  // The placeholder is remembered so that later entries for the same weather can recognise it and
  // share the copy made here.
  vres_file = res_file;
  virtual_weather = 1;
  bool shared = false;
  eachEntry([&](QeCombineWeather* w) {
    if (shared || w == this || w->vres_file != vres_file) return;
    res_file = w->res_file;
    shared = true;
  });
  if (!shared) {
    QeResourceFile* root = res_file->GetRootParent();
    // A copy can be read only when the root is a real file with a disc position and the zone gives
    // the map number. Otherwise, or when no copy comes back, the entry stays on the placeholder.
    if (root && !root->IsVirtual() && root->GetDvdPos() != 0 && zone) {
      if (QeResourceFile* copy = res_file->GetVirtual(zone->map_num + 700, 0)) res_file = copy;
    }
  }
  // Everything is switched off first, and startGenerators then turns on what should run. In a
  // shared directory those generators get this entry as builder, so the older entry no longer
  // stops them when it goes.
  eachGenerater(res_file, deactivate);
}

void QeCombineWeather::startGenerators() {
  eachGenerater(res_file, [this](QeResource* g) {
    const u32 st = stateOf(g);
    // Only generators marked to start active are begun here; the others are left alone.
    if (!(st & gen_state::kInitActive)) return;
    // Under a roof the generators that fall on the screen stay off.
    if (placeCode() != 0 && ((st & gen_state::kOnAttachScreen) ||
                             (!(st & gen_state::kIsNever) && (st & gen_state::kCamTransDisable))))
      return;
    setBuilder(g, this);
    activate(g);
  });
}

// The area lets go of the sound and the set before they can vanish: SetCurrentWeather(nullptr)
// puts it on the default set before the blended copy is freed. The directory goes last because
// stopGenerators still walks it.
QeCombineWeather::~QeCombineWeather() {
  if (parent && parent->current_sound == prev_sound) parent->current_sound = nullptr;
  stopGenerators();
  if (parent && parent->current_weather == current_weather) parent->SetCurrentWeather(nullptr);
  ReleaseCurrentWeather();
  if (QeCombineWeather* prev = GetPrev())
    prev->next = next;
  else if (parent && parent->weathers == this)
    parent->weathers = next;
  if (virtual_weather) releaseVirtual();
}

// Stops only the generators this entry started. If its directory is no longer found under the
// area's, they just lose their mark and are neither killed nor deactivated.
void QeCombineWeather::stopGenerators() {
  bool owner = false;
  if (QeResourceFile* dir = parent ? parent->res_file : nullptr) {
    for (QeResource* r = dir->FindResourceNextUnder(nullptr, R::Rmp, 0); r && !owner;
         r = dir->FindResourceNextUnder(r, R::Rmp, 0))
      owner = r == res_file;
  }
  auto stop = [this, owner](QeResource* g) {
    if (builderOf(g) != this) return;
    setBuilder(g, nullptr);
    if (!owner) return;
    VmZoneEffects().kill_all(g);
    deactivate(g);
  };
  const auto& h = VmZoneEffects();
  for (QeResource* g = h.running_next(nullptr); g;) {
    QeResource* after = h.running_next(g);  // the stop may take g off the list
    stop(g);
    g = after;
  }
  // The first pass covers running generators, wherever they are; this one catches those in the
  // directory that carry the mark but are not running. Generators already handled have no builder
  // now and are skipped.
  eachGenerater(res_file, stop);
}

// While another entry uses the same directory, the duty to free it passes on by setting that
// entry's virtual_weather; the last one out deletes it.
void QeCombineWeather::releaseVirtual() {
  bool used = false;
  eachEntry([&](QeCombineWeather* w) {
    if (w == this || w->res_file != res_file) return;
    w->virtual_weather = 1;
    used = true;
  });
  // Only a copy read from the weather file goes; a placeholder that was never read is part of
  // the zone file.
  if (!used && res_file && res_file != vres_file) delete res_file;
  res_file = nullptr;
}

// A set that starts exactly now already counts as the previous one. The argument is not used.
QeWeatherRes* QeCombineWeather::FindPrevWeather(unsigned) {
  const s32 now = VmDateTime::current_time.tick_count;
  return static_cast<QeWeatherRes*>(pickPrev(res_file, R::Weather, now, true, [](QeResource*) { return true; }));
}

QeWeatherRes* QeCombineWeather::FindNextWeather(unsigned) {
  const s32 now = VmDateTime::current_time.tick_count;
  return static_cast<QeWeatherRes*>(pickNext(res_file, R::Weather, now, [](QeResource*) { return true; }));
}

// Stricter than the weather search: a start equal to now does not count as begun, and the id must
// be four digits. FindNextSound accepts any id.
QeSepRes* QeCombineWeather::FindPrevSound(unsigned) {
  const s32 now = VmDateTime::current_time.tick_count;
  QeResourceFile* indo = dirUnder(res_file, kIndo);
  return static_cast<QeSepRes*>(pickPrev(res_file, R::Sep, now, false, [indo](QeResource* r) {
    return soundCounts(r, indo) && isDigitId(r->GetId());
  }));
}

QeSepRes* QeCombineWeather::FindNextSound(unsigned) {
  const s32 now = VmDateTime::current_time.tick_count;
  QeResourceFile* indo = dirUnder(res_file, kIndo);
  return static_cast<QeSepRes*>(
      pickNext(res_file, R::Sep, now, [indo](QeResource* r) { return soundCounts(r, indo); }));
}

// nothing_sound stays set once a search has failed, which keeps MakeCurrentWeather from scanning
// the directory every frame.
void QeCombineWeather::lookUpSounds() {
  if (!(prev_sound = FindPrevSound())) nothing_sound = 1;
  if (!(next_sound = FindNextSound())) nothing_sound = 1;
}

// Searches again whatever the pair in use. A weather search that finds nothing keeps the old set,
// while a sound is replaced even by null.
void QeCombineWeather::UpdateWeather() {
  lookUpSounds();
  if (QeWeatherRes* w = FindPrevWeather()) prev_weather = w;
  if (QeWeatherRes* w = FindNextWeather()) next_weather = w;
}

void QeCombineWeather::MakeCurrentWeather() {
  const s32 now = VmDateTime::current_time.tick_count;
  auto start = [](void* r) { return startOf(static_cast<QeResource*>(r)); };
  if (!prev_sound && !nothing_sound && !(prev_sound = FindPrevSound())) nothing_sound = 1;
  if (!next_sound && !nothing_sound && !(next_sound = FindNextSound())) nothing_sound = 1;
  // Looks again only once now has passed the next start, counted from the previous one: from 6 to
  // 12 hours, 13 gives 6 < 7 and a new search, 12 does not.
  if (prev_sound && next_sound && prev_sound != next_sound) {
    const s32 s = start(prev_sound);
    if (rel(start(next_sound), s) < rel(now, s)) lookUpSounds();
  }
  if (!prev_weather) {
    prev_weather = FindPrevWeather();
    next_weather = FindNextWeather();
  } else if (next_weather != prev_weather) {
    const s32 s = startOf(prev_weather);
    // At the very start of the next set the pair is kept and progress reaches 1, so there is no
    // jump when the pair changes a moment later.
    if (next_weather && rel(startOf(next_weather), s) < rel(now, s)) {
      prev_weather = FindPrevWeather();
      next_weather = FindNextWeather();
    }
  }
  if (!prev_weather || !next_weather) return;
  auto set = [](QeWeatherRes* r) { return reinterpret_cast<VmWeather*>(r->GetWeather()); };
  const s32 p = startOf(prev_weather), n = startOf(next_weather);
  // Handles a pair that spans midnight: from 18 to 6 hours the length is 12. At 3 hours, gone is 9
  // and progress 0.75.
  const s32 length = n < p ? (VmDateTime::kTicksPerDay - p) + n : n - p;
  // One set, or two of the same start time (no length to blend over): the previous set.
  if (prev_weather == next_weather || length == 0) {
    ReleaseCurrentWeather();
    // Points straight at the resource's own data, so owns_current_ stays false and the set is
    // never freed from here.
    current_weather = set(prev_weather);
    return;
  }
  // The blend needs memory of its own, as writing into either source would change the resource.
  // When the allocation fails the entry has no set this frame.
  adoptCopy(CreateCurrentWeather());
  if (!current_weather) return;
  const s32 gone = now < p ? (VmDateTime::kTicksPerDay - p) + now : now - p;
  const float progress = static_cast<float>(gone) / static_cast<float>(length);
  weather::FocusOverride focus;
  VmZoneEffects().focus_override(&focus);
  weather::Combine(reinterpret_cast<u8*>(current_weather), reinterpret_cast<const u8*>(set(next_weather)),
                   reinterpret_cast<const u8*>(set(prev_weather)), progress, focus);
}

void QeCombineWeather::OnMove() {
  // Older entries move first, so that their sets for this frame are ready to be blended below.
  if (next) next->OnMove();
  // The older entries go on the frame after the fade-in ended.
  if (transition.tick_count != 0) {
    if (transition.DecNeck()) transition.tick_count = 0;
  } else if (next) {
    // The destructor relinks the chain, so next then points to the entry behind the deleted one,
    // or is null.
    delete next;
  }
  effect_alpha = 1.0f;
  MakeCurrentWeather();
  if (!next) return;
  // The share of the fade already done: with a length of 60 and 45 left it is 0.25.
  effect_alpha = org_transition.tick_count != 0
                     ? static_cast<float>(org_transition.tick_count - transition.tick_count) /
                           static_cast<float>(org_transition.tick_count)
                     : 1.0f;
  if (next->current_weather && current_weather) {
    if (VmWeather* w = CreateCurrentWeather()) {
      weather::FocusOverride focus;
      VmZoneEffects().focus_override(&focus);
      weather::Combine(reinterpret_cast<u8*>(w), reinterpret_cast<const u8*>(current_weather),
                       reinterpret_cast<const u8*>(next->current_weather), effect_alpha, focus);
      // Only after Combine, because adoptCopy frees the old current_weather that Combine has just
      // read.
      adoptCopy(w);
    }
  }
  // Set after the older entry's own OnMove, which had put it back to 1 or to its own fade.
  next->effect_alpha = 1.0f - effect_alpha;
}

void QeCombineWeather::ActivateRain() {
  eachGenerater(res_file, [this](QeResource* g) {
    const u32 st = stateOf(g);
    // Skips generators that already run, so a repeated call does not start them twice. The place
    // code is not tested here, unlike in startGenerators.
    if (!(st & gen_state::kInitActive) || (st & gen_state::kIsActive) || !isRain(st)) return;
    setBuilder(g, this);
    activate(g);
  });
}

void QeCombineWeather::DeactivateRain() {
  eachGenerater(res_file, [](QeResource* g) {
    const u32 st = stateOf(g);
    // The builder mark stays, so the destructor can still find and clear these generators.
    if ((st & gen_state::kIsActive) && isRain(st)) deactivate(g);
  });
}

// Neither argument is used. The caller owns the cleared block and must check for null.
VmWeather* QeCombineWeather::CreateCurrentWeather(VmWeather*, VmWeather*) {
  auto* w = static_cast<VmWeather*>(QeGetMem(sizeof(VmWeather), MEM_ELEM));
  if (w) weather::Clear(reinterpret_cast<u8*>(w));
  return w;
}

void QeCombineWeather::ReleaseCurrentWeather() {
  // Only an owned copy that carries kIsShadow is freed; a pointer into a resource is just dropped.
  // A blended copy must therefore keep that flag.
  if (current_weather && owns_current_ && (current_weather->flags & VmWeather::kIsShadow)) QeFreeMem(current_weather);
  current_weather = nullptr;
  owns_current_ = false;
}

// Takes ownership of w and frees the old copy first, so w must not be the set already held. Null
// leaves the entry without a set.
void QeCombineWeather::adoptCopy(VmWeather* w) {
  ReleaseCurrentWeather();
  current_weather = w;
  owns_current_ = w != nullptr;
}

QeCombineWeather* QeCombineWeather::GetHead() { return parent ? parent->weathers : nullptr; }
void QeCombineWeather::SetHead(QeCombineWeather* head) {
  if (parent) parent->weathers = head;
}

// Null means that this is the head, or that there is no parent or the entry is not in its chain;
// the destructor tells these apart by checking the parent's head.
QeCombineWeather* QeCombineWeather::GetPrev() {
  for (QeCombineWeather* w = GetHead(); w; w = w->next)
    if (w->next == this) return w;
  return nullptr;
}
