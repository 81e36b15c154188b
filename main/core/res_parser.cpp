// The chunk parser: turns a resource image into live resource objects.
#include <algorithm>
#include <cstdint>
#include <cstring>

#include "main/core/diag.h"
#include "main/core/hooks.h"
#include "main/core/print.h"
#include "main/core/resource.h"

namespace {

// Opens a resource image in two passes. checkImage first walks the chunk headers and changes
// nothing; OpenResource then walks the same chunks again, makes an object for each and adds it to
// the directory being filled. The second pass relies on the sizes and nesting proved by the first.
// Hooks and class makers installed by other code sit in the globals here and start at defaults,
// and the gap functions report a slot that is still at its default.
QeResourceFile* (*g_zone_res_file)() = qe_res_default::noZoneFile;

// Deepest directory nesting whose iteration depth still fits the 5-bit field.
constexpr u32 kMaxDirDepth = 31;

// "deleteされたparentを指定してリソースをopenしてます"
constexpr char kMsgDeletedParent[] =
    "delete\x82\xb3\x82\xea\x82\xbd" "parent\x82\xf0\x8e\x77\x92\xe8\x82\xb5\x82\xc4"
    "\x83\x8a\x83\x5c\x81\x5b\x83\x58\x82\xf0" "open\x82\xb5\x82\xc4\x82\xdc\x82\xb7";

QeResEffectHooks g_effect_hooks;

// The registered makers by chunk type.
QeResClassMaker g_classes[QeResource::Max] = {};

// The types whose classes live above the core; the program registers every one.
constexpr struct {
  // Used as an index into g_classes without a range test, so it must be below QeResource::Max.
  u32 type;
  const char* name;
} kAboveCore[] = {
    {QeResource::Generater, "Generater"}, {QeResource::Scheduler, "Scheduler"},
    {QeResource::KeyFrame, "KeyFrame"},   {QeResource::Vtx, "Vtx"},
    {QeResource::Vum, "Vum"},             {QeResource::Bmd, "Bmd"},
    {QeResource::Mmd, "Mmd"},             {QeResource::Mld, "Mld"},
    {QeResource::Rid, "Rid"},             {QeResource::Rab, "Rab"},
    {QeResource::Sph, "Sph"},             {QeResource::Psw, "Psw"},
    {QeResource::Skd, "Skd"},             {QeResource::Mod, "Mod"},
    {QeResource::Osm, "Osm"},             {QeResource::Afb, "Afb"},
    {QeResource::Cib, "Cib"},             {QeResource::Mtx, "Mtx"},
    {QeResource::Ysh, "Ysh"},             {QeResource::Anm, "Anm"},
    {QeResource::Sep, "Sep"},             {QeResource::Wd, "Wd"},
    {QeResource::Camera, "Camera"},
};

QeMenuMapConvertFunc g_menu_map_convert = qe_res_default::noConversion;
QeResVideoHooks g_video;

// The object a stored chunk opens as (class + chunk): the registered class, else the core's
// own class of the type, else a plain resource.
QeResource* makeForType(u32 type, u32 extend) {
  // Registered makers win over the core's own classes. The range test comes first because the type
  // indexes the table.
  if (type < QeResource::Max && g_classes[type]) return g_classes[type](extend);
  switch (type) {
    case QeResource::Mtb: return QeNewResource<QeMtbRes>(extend, false);
    case QeResource::Mbp: return QeNewResource<QeMbpRes>(extend, false);
    default: return QeNewResource<QeResource>(extend, false);
  }
}

// A copied chunk's run-time fields are the opener's, whatever the image stored.
void clearRunTime(QeResource* r) {
  // ConstructFromData copies the stored header whole, links and flags included. QeResource::Link
  // takes a set extracted flag to mean "already in the list" and would try to move the object, so
  // this has to run before the object is added.
  QeResourceHeader* h = r->GetHeader();
  h->setParentAddr(0);
  h->setNextAddr(0);
  h->setShadow(false);
  h->setExtracted(false);
}

// Returns null for a well-formed image, else the reason, with bad_offset at the chunk concerned.
// The walk stops at the marker that closes the first directory; bytes after it are not looked at.
const char* checkImage(const u8* p, u32 size, u32* bad_offset) {
  *bad_offset = 0;
  if (!p) return "no image";
  if (reinterpret_cast<std::uintptr_t>(p) & 15) return "image not on a 16-byte boundary";
  u32 off = 0;
  u32 depth = 0;
  do {
    *bad_offset = off;
    // off never exceeds size, because each chunk is checked against the remaining bytes before off
    // moves on, so this subtraction cannot wrap.
    if (size - off < QeResourceHeader::kSize) return "chunk header past the end of the image";
    const auto* h = reinterpret_cast<const QeResourceHeader*>(p + off);
    u32 type = h->type();
    u32 bytes = h->bnum() * 16;
    // A zero size would leave off where it is and the loop would never end.
    if (bytes == 0) return "chunk of size 0";
    if (type >= QeResource::Max) return "unknown chunk type";
    if (bytes > size - off) return "chunk runs past the end of the image";
    // With a directory first, depth is at least 1 whenever an end marker is reached, so the
    // decrement below cannot wrap.
    if (off == 0 && type != QeResource::Rmp) return "image does not begin with a directory";
    switch (type) {
      case QeResource::Rmp:
        if (bytes < 32) return "directory chunk shorter than its headers";
        if (++depth > kMaxDirDepth) return "directories nested too deep";
        break;
      case QeResource::Terminate:
        --depth;
        break;
      case QeResource::Mtx:
        // OpenResource subtracts both sizes from the chunk's length when it converts a menu map;
        // this minimum keeps that result from wrapping.
        if (bytes < QeResourceHeader::kSize + QeTexHead::kSize) return "texture chunk shorter than its head";
        break;
      case QeResource::Weather:
        // Version 0 marks the old record, which ConvertWeather0611 reads at fixed offsets without
        // knowing the chunk's length.
        if (h->verNum() == 0 && bytes < QeResourceHeader::kSize + kVmWeather0611Size) {
          return "old weather record cut short";
        }
        break;
      default:
        break;
    }
    off += bytes;
  } while (depth > 0);
  return nullptr;
}

}  // namespace

// Null puts the default back, so the pointer can be called without a test.
void QeResSetZoneResFileHook(QeResourceFile* (*hook)()) { g_zone_res_file = hook ? hook : qe_res_default::noZoneFile; }
void QeSetResEffectHooks(const QeResEffectHooks& hooks) { g_effect_hooks = hooks; }

// A later registration replaces the earlier one, a null maker returns the type to the core's
// choice in makeForType, and a type out of range is ignored.
void QeRegisterResClass(u32 type, QeResClassMaker make) {
  if (type < QeResource::Max) g_classes[type] = make;
}

void QeSetMenuMapConvert(QeMenuMapConvertFunc f) { g_menu_map_convert = f ? f : qe_res_default::noConversion; }
int QeTexMenuMapConvert(void* tex_head, u32 payload_bytes) { return g_menu_map_convert(tex_head, payload_bytes); }

void QeSetResVideoHooks(const QeResVideoHooks& hooks) { g_video = hooks; }
const QeResVideoHooks& QeGetResVideoHooks() { return g_video; }
const QeResEffectHooks& QeGetResEffectHooks() { return g_effect_hooks; }

namespace {
// A slot still at its default (resource.h) was never installed.
const char* zoneResFileGap() {
  return QeFirstEmptySlot({{"zone_res_file", g_zone_res_file != qe_res_default::noZoneFile}});
}
// The initialiser does the work: the table is registered as a side effect of setting up this
// otherwise unread constant.
[[maybe_unused]] const bool g_zoneResFileListed = QeRegisterHookTable("QeResZoneResFile", zoneResFileGap);
const char* effectHooksGap() {
  const QeResEffectHooks& h = g_effect_hooks;
  // A default-constructed set supplies the start values to compare with.
  const QeResEffectHooks start;
  return QeFirstEmptySlot({{"pre_set", h.pre_set != start.pre_set},
                           {"kill_all", h.kill_all != start.kill_all},
                           {"sys_close", h.sys_close != start.sys_close}});
}
[[maybe_unused]] const bool g_effectHooksListed = QeRegisterHookTable("QeResEffectHooks", effectHooksGap);
// The menu-map conversion belongs to the texture classes and is checked with them.
const char* resClassesGap() {
  // Yields the first missing class in table order; the menu-map conversion is looked at once all
  // classes are present.
  for (const auto& t : kAboveCore)
    if (!g_classes[t.type]) return t.name;
  return g_menu_map_convert != qe_res_default::noConversion ? nullptr : "menu_map_convert";
}
const char* resVideoHooksGap() {
  return QeFirstEmptySlot({{"vmem_clear", g_video.vmem_clear != QeResVideoHooks{}.vmem_clear}});
}
[[maybe_unused]] const bool g_resVideoHooksListed = QeRegisterHookTable("QeResVideoHooks", resVideoHooksGap);
[[maybe_unused]] const bool g_resClassesListed = QeRegisterHookTable("QeResClasses", resClassesGap);

// The video memory's allocation list is cleared around every opening.
void clearVideoAllocations() {
  g_video.vmem_clear();
}
}  // namespace

const char* QeCheckResourceImage(const void* p, u32 size) {
  u32 off;
  return checkImage(static_cast<const u8*>(p), size, &off);
}

// Opens the image under parent, or at the head of the list without one. With master, the outermost
// directory refills that existing object instead of a new one; nested directories are new in
// either case. Returns the outermost directory, or null on failure.
QeResourceFile* OpenResource(void* p, u32 size, int dvd_pos, QeResourceFile* parent,
                             QeResourceFile* master) {
  // The parent may be freed already: read its block header without touching the object.
  if (parent && !QePtr2Mcb(static_cast<void*>(parent))->owner()) {
    QeCoreError("%s", kMsgDeletedParent);
    return nullptr;
  }
  if (master && !master->IsExtracted()) {
    QeMessage("OpenResource: the directory to fill is not in the resource list\n");
    return nullptr;
  }
  u8* image = static_cast<u8*>(p);
  u32 bad_offset;
  // Done before any flag, list or video state is touched, so a rejected image leaves nothing to
  // undo.
  if (const char* why = checkImage(image, size, &bad_offset)) {
    QeMessage("OpenResource: damaged resource image (%s at byte %u of %u)\n", why, bad_offset, size);
    return nullptr;
  }

  QeElemMcb::ClearLastFree();
  // Kept so that both exits can restore it. Opening below a resident root sets the flag for every
  // object made in this call.
  const u8 saved_disable = QeHandleResource::disable_data_heap;
  if (parent) {
    QeResourceFile* root_of_parent = parent->GetRootParent();
    if (root_of_parent && QeIsResidentFileType(root_of_parent->GetFileType())) {
      QeHandleResource::disable_data_heap = 1;
    }
  }
  clearVideoAllocations();
  if (parent) parent->AllocAllTexture();

  QeResourceFile* root = nullptr;
  QeResourceFile* cur = nullptr;
  QeResourceFile* cur_parent = parent;
  u32 depth = 0;
  u32 off = 0;
  bool failed = false;
  do {
    auto* h = reinterpret_cast<QeResourceHeader*>(image + off);
    // Read once up front: off must advance by the stored size even when a converted texture is
    // opened with a smaller one.
    const u32 stored_bnum = h->bnum();
    const u32 type = h->type();
    switch (type) {
      case QeResource::Rmp: {
        ++depth;
        QeResourceFile* dir;
        bool made = true;
        if (root || !master) {
          // Room for the directory's two headers. The request stays in force until reset, so it is
          // cleared right after the allocation.
          QeResource::extend_mem_size = 32;
          dir = new QeResourceFile(h);
          QeResource::extend_mem_size = 0;
          if (!dir) {
            failed = true;
            break;
          }
          // Set before the end marker is made, so that a failure there still finds the directory
          // to delete.
          if (!root) root = dir;
        } else {
          dir = master;
          master->Init(h);
          root = master;
          made = false;
        }
        if (made) {
          if (cur_parent) {
            cur_parent->Add(dir);
          } else {
            dir->Link();
          }
          // The marker object is made together with its directory. The image's own Terminate chunk
          // creates no object; it only closes the directory.
          QeTerminateRes* end = QeNewResource<QeTerminateRes>(0, false);
          if (!end) {
            failed = true;
            break;
          }
          dir->Add(end);
        } else if (parent) {
          parent->Add(master);
        }
        cur = dir;
        cur_parent = dir;
        u32 ft = dir->GetFileType();
        // Only directories below the zone file's root keep a map type. GetRootParent follows the
        // parent links, so this has to come after the directory is added.
        if ((ft == kResFileMap || ft == kResFileMapShape) &&
            dir->GetRootParent() != g_zone_res_file()) {
          dir->Dir()->setFileType(kResFileOrdinary);
        }
        break;
      }
      case QeResource::Terminate: {
        --depth;
        cur->Dir()->setReadDone(true);
        if (QeIsResidentFileType(cur->GetFileType())) {
          cur->DisableGC();
          for (QeTexListRes* t = cur->GetTextures(); t; t = t->next_tex) {
            // The texture list can also hold textures of other directories; only this one's own
            // are marked.
            if (t->GetParent() != cur) continue;
            t->is_chain_send = true;
            t->MemoryEnv();
          }
        } else {
          for (QeTexListRes* t = cur->GetTextures(); t; t = t->next_tex) {
            if (!t->is_chain_send) t->ReleaseVMem();
          }
        }
        // Filling resumes in the enclosing directory. After the outermost one depth is 0 and the
        // loop ends.
        cur = cur->GetParent();
        cur_parent = cur;
        break;
      }
      case QeResource::Mtx: {
        u32 bnum = stored_bnum;
        void* head = image + off + QeResourceHeader::kSize;
        if (QeTexHead::MenuMap(head)) {
          u32 payload = stored_bnum * 16 - QeResourceHeader::kSize;
          int saved = QeTexMenuMapConvert(head, payload);
          // The saving may at most use up the payload behind the texture head, so the head itself
          // always remains.
          if (saved < 0 || static_cast<u32>(saved) > payload - QeTexHead::kSize) {
            QeMessage("OpenResource: menu map [%s] conversion gave a bad size %d\n",
                    reinterpret_cast<const char*>(h->bytes()), saved);
            failed = true;
            break;
          }
          // Rounds up to whole 16-byte units: 100 units with 1000 bytes saved leave 600 bytes, and
          // (600 + 15) / 16 gives 38.
          bnum = (stored_bnum * 16 - static_cast<u32>(saved) + 15) / 16;
        }
        QeResource* r = makeForType(QeResource::Mtx, bnum * 16);
        if (!r) {
          failed = true;
          break;
        }
        // ConstructFromData takes its length from the header it copies, so the image's header
        // carries the reduced size during the copy and gets the stored one back afterwards.
        h->setBnum(bnum);
        r->ConstructFromData(h);
        h->setBnum(stored_bnum);
        clearRunTime(r);
        cur->Add(r);
        r->Open();
        break;
      }
      case QeResource::Weather: {
        QeWeatherRes* w;
        if (h->verNum() != 0) {
          // At least 13 units, 208 bytes, so that a shorter chunk still has room for a full
          // weather set. Bytes the chunk doesn't supply keep the constructor's values.
          w = QeNewResource<QeWeatherRes>(std::max<u32>(stored_bnum, 13) * 16, false);
          if (!w) {
            failed = true;
            break;
          }
          w->ConstructFromData(h);
          clearRunTime(w);
        } else {
          w = QeNewResource<QeWeatherRes>(13 * 16, false);
          if (!w) {
            failed = true;
            break;
          }
          // The constructor has already set type and size, and no stored header is copied, so
          // there are no run-time fields to clear. Version 1 marks the set as converted, since 0
          // is what selects this branch.
          w->SetId(h->id());
          QeWeatherRes::ConvertWeather0611(image + off + QeResourceHeader::kSize, w->GetWeather());
          w->GetHeader()->setVerNum(1);
        }
        cur->Add(w);
        w->Open();
        break;
      }
      default: {
        QeResource* r = makeForType(type, stored_bnum * 16);
        if (!r) {
          failed = true;
          break;
        }
        r->ConstructFromData(h);
        clearRunTime(r);
        cur->Add(r);
        r->Open();
        // These chunks decide their directory's file type. It is set before the end marker is
        // reached, where the resident test reads it.
        if (type == QeResource::Mld) cur->Dir()->setFileType(kResFileMap);
        if (type == QeResource::Ysh) cur->Dir()->setFileType(kResFileShape);
        break;
      }
    }
    // A break inside the switch leaves only the switch; the flag carries the failure out of the
    // loop with off still at the failing chunk.
    if (failed) break;
    off += stored_bnum * 16;
  } while (depth > 0);

  if (failed) {
    QeMessage("OpenResource: out of memory at byte %u of the image; nothing opened\n", off);
    // A directory made here is deleted, while master belongs to the caller and is only closed.
    if (root && root != master) {
      delete root;
    } else if (master) {
      master->CloseImpl(false);
    }
    QeHandleResource::disable_data_heap = saved_disable;
    clearVideoAllocations();
    return nullptr;
  }

  root->SetDvdPos(static_cast<u32>(dvd_pos));
  if (QeResource::sys_file) root->PreSet();
  // A flag that was already set on entry stays set.
  if (!saved_disable) QeHandleResource::disable_data_heap = 0;
  clearVideoAllocations();
  return root;
}
