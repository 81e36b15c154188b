// The host debug link: packets from the development tool queued at interrupt time and handled
// once a frame; the heap map sent back (docs/debug-link.md).
#include "main/core/host_link.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdio>
#include <cstring>

#include "console/bytes/bytes.h"
#include "console/deci2/deci2.h"
#include "console/ee/ee.h"
#include "main/core/diag.h"
#include "main/core/kernel_config.h"
#include "main/core/mcb.h"
#include "main/core/resource.h"
#include "main/core/util.h"

QeDeci2Opt qe_opt{};
u8 is_connected = 0;

static_assert(sizeof(QeKernelConfig) == 448 && offsetof(QeKernelConfig, ps2_ip) == 7 &&
              offsetof(QeKernelConfig, weather) == 136 && offsetof(QeKernelConfig, time_id) == 308 &&
              offsetof(QeKernelConfig, install_path) == 314 && offsetof(QeKernelConfig, enable_ex2) == 446);

namespace {

constexpr u32 kConfigSize = 448;
constexpr u32 kBlockPacket = 16;      // a received block: its next link, padding, the packet
constexpr u32 kReadLimit = 0x10000;   // a packet must stay below 64 KiB
constexpr int kSendFields = 600;      // the longest a send waits for the transport
constexpr u32 kArchiveSize = 4u << 20;
constexpr u32 kCommandLimit = 0x100;

QeHostLinkHooks g_hooks;
u8* g_top = nullptr;  // the received packets' blocks, oldest first
u8* g_tail = nullptr;
QeHostLinkCounts g_counts{};
QeHostLinkCounts g_noted{};  // what the idle step has told the log

// Interrupts masked while it lives, as they were before afterwards.
class Masked {
 public:
  Masked() : was_(DIntr()) {}
  ~Masked() {
    if (was_) EIntr();
  }
  Masked(const Masked&) = delete;
  Masked& operator=(const Masked&) = delete;

 private:
  int was_;
};

u8* writeBuffer() { return ee::ptr<u8>(kQeLinkWriteBuffer | ee::kUncached, kQeLinkBufferSize); }

u8* nextOf(u8* block) { return ee::ptr<u8>(le::load32(block)); }

void append(u8* block) {
  le::store32(block, 0);
  if (g_tail) {
    le::store32(g_tail, ee::addr(block));
  } else {
    g_top = block;
  }
  g_tail = block;
}

// A received packet of `count` bytes at the read buffer: kept when it is whole and memory
// can be had without waiting (interrupt time).
void keep(const QeDeci2Opt& o, s32 count, bool bad) {
  const u8* packet = count > 0 ? ee::ptr<u8>(o.recv_buf, static_cast<std::size_t>(count)) : nullptr;
  if (bad || !packet || count < static_cast<s32>(kQePacketHeaderSize) || le::load16(packet) != static_cast<u32>(count)) {
    ++g_counts.damaged;
    return;
  }
  u8* block = static_cast<u8*>(QeGetMem(static_cast<u32>(count) + 256, MEM_EXTEND));
  if (!block) {
    ++g_counts.no_memory;
    return;
  }
  std::memcpy(block + kBlockPacket, packet, static_cast<std::size_t>(count));
  append(block);
}

// Calendar ticks of a four-digit resource name (hours, minutes; bytes in memory order).
s32 idTime(u32 id) {
  const int b[4] = {static_cast<int>(id & 0xFF), static_cast<int>(id >> 8 & 0xFF), static_cast<int>(id >> 16 & 0xFF),
                    static_cast<int>(id >> 24)};
  const int hour = 10 * (b[0] - '0') + (b[1] - '0'), minute = 10 * (b[2] - '0') + (b[3] - '0');
  return hour * 216000 + minute * 3600;
}

bool endsIn(const u8* field, std::size_t size) { return std::memchr(field, 0, size) != nullptr; }

// Command 11: the whole configuration record, with its text fields ended inside them. The
// record is never written to a log.
void configure(u8* payload, u32 size) {
  const u8* ps2Ip = payload + offsetof(QeKernelConfig, ps2_ip);
  const u8* installPath = payload + offsetof(QeKernelConfig, install_path);
  if (size < kConfigSize || !endsIn(ps2Ip, sizeof config.ps2_ip) || !endsIn(installPath, sizeof config.install_path)) {
    ++g_counts.refused;
    QeHostNote("host link: a configuration record of %u bytes refused (448, its texts ended)\n", size);
    return;
  }
  is_connected = 1;
  std::memcpy(&config, payload, kConfigSize);
  // The weather's addresses are the program's own; a record carries none.
  config.weather.point_light_tbl = 0;
  config.weather.world_env.zone_sound_res = 0;
  g_hooks.weather_set_default(&config.weather);
  g_hooks.set_game_time(QeResource::GetIdTime(config.time_id));
}

// Command 22: one line for the interpreter, or "//dbname NAME".
void command(u8* payload, u32 size) {
  char* line = reinterpret_cast<char*>(payload);
  char* end = static_cast<char*>(std::memchr(line, 0, size));
  if (!end) {
    ++g_counts.refused;
    QeHostNote("host link: a command of %u bytes without its end refused\n", size);
    return;
  }
  // One command: the line ends at its first line break.
  line[std::strcspn(line, "\r\n")] = 0;
  static constexpr char kRename[] = "//dbname ";
  if (std::strncmp(line, kRename, sizeof kRename - 1) == 0) {
    char name[32];  // the debug actor's name field
    std::snprintf(name, sizeof name, "%s", line + sizeof kRename - 1);
    g_hooks.change_debug_name(name);
    return;
  }
  QeHostNote("host link: a command line of %u bytes for the interpreter\n", static_cast<unsigned>(std::strlen(line)));
  g_hooks.command_calc(line);
}

void dispatch(u8* packet) {
  const u32 length = le::load16(packet);
  const s16 cmd = le::loadS16(packet + 8);
  u8* payload = packet + kQePacketHeaderSize;
  const u32 size = length - kQePacketHeaderSize;
  ++g_counts.handled;
  if (cmd >= static_cast<s16>(kCommandLimit)) return;
  switch (cmd) {
    case QE_LINK_CONFIG: configure(payload, size); break;
    case QE_LINK_SCREENSHOT: g_hooks.screen_shot(); break;
    case QE_LINK_COMMAND: command(payload, size); break;
    case QE_LINK_HEAPMAP: QeMcb::ScreenShot(); break;
    default: break;
  }
}

// ---- The heap map --------------------------------------------------------------------------

struct Totals {
  u32 largest = 0, free = 0, count = 0, total = 0;
};

// Appends one record while the archive's reserved room lasts (the heaps are walked without
// allocating: a walk that grew the archive would change what it walks).
void record(QeArchive& a, const char* name, const char* file, u32 address, u32 call, u32 size, u32 kind) {
  if (static_cast<u32>(a.pos) + kQeHeapMapRecord > static_cast<u32>(a.size)) return;
  u8 r[kQeHeapMapRecord] = {};
  std::snprintf(reinterpret_cast<char*>(r), 64, "%s", name ? name : "");
  std::snprintf(reinterpret_cast<char*>(r + 64), 64, "%s", file ? file : "");
  le::store32(r + 132, address);
  le::store32(r + 136, call);
  le::store32(r + 140, size);
  le::store32(r + 144, kind);
  a.Write(r, sizeof r);
}

void Build(QeMcbHeader* first, QeArchive& a, Totals& t, const char* label) {
  t = Totals{};
  // A heap holds no more blocks than main memory has 16-byte units; a damaged list ends there.
  constexpr u32 kMaxBlocks = (128u << 20) / 16;
  for (QeMcbHeader* b = first; b && t.count < kMaxBlocks; b = b->next()) {
    ++t.count;
    const u32 address = ee::addr(b);
    if (b->owner() && b->next_addr == 0) {
      record(a, "terminate", "", address, 0, 16, QE_MAP_END);
      break;
    }
    const u32 size = b->GetSize();
    t.total += size;
    if (!b->owner()) {
      t.free += size;
      t.largest = std::max(t.largest, size);
      record(a, label, "", address, 0, size, QE_MAP_FREE);
      continue;
    }
    const u32 call = b->callAddr() * 4;
    if (b->class_tag != kMcbTagObject) {
      record(a, "Work", "", address, call, size, QE_MAP_WORK);
      continue;
    }
    QeMcb* object = static_cast<QeMcb*>(reinterpret_cast<QeObject*>(b->body()));
    const char* className = object->GetRuntimeClass()->class_name;
    if (!object->IsKindOf(&QeResource::classQeResource)) {
      record(a, className, "", address, call, size, QE_MAP_WORK);
      continue;
    }
    QeResource* resource = static_cast<QeResource*>(object);
    char name[64];
    if (object->IsKindOf(&QeResourceFile::classQeResourceFile)) {
      std::snprintf(name, sizeof name, "%s[%d]", className, static_cast<int>(static_cast<QeResourceFile*>(resource)->GetRefCnt()));
    } else {
      std::snprintf(name, sizeof name, "%s", className);
    }
    record(a, name, resource->GetFileName(), address, call, size, QE_MAP_RESOURCE);
  }
}

}  // namespace

void QeSetHostLinkHooks(const QeHostLinkHooks& hooks) { g_hooks = hooks; }
const QeHostLinkHooks& QeGetHostLinkHooks() { return g_hooks; }

QeHostLinkCounts QeGetHostLinkCounts() { return g_counts; }

s32 QeResource::GetIdTime(u32 res_id) { return idTime(res_id); }

QeRMPacket::QeRMPacket() {
  u8* w = writeBuffer();
  le::store16(w + 2, 0);
  le::store16(w + 4, kQeLinkProtocol);
  w[6] = kQeLinkConsoleNode;
  w[7] = kQeLinkHostNode;
  std::memset(w + 10, 0, 6);
}

void QeRMPacket::SetLength(u32 len) { le::store16(writeBuffer(), static_cast<u16>(len)); }
void QeRMPacket::SetCommand(s16 command) { le::store16(writeBuffer() + 8, static_cast<u16>(command)); }

bool QeRMPacket::Send() {
  qe_opt.write_ptr = kQeLinkWriteBuffer | ee::kUncached;
  qe_opt.send_status = 0;
  qe_opt.write_count = static_cast<s32>(le::load16(writeBuffer()));
  FlushCache(0);
  sceGsSyncV(0);
  if (qe_opt.socket == 0) {
    WarningPrintf("riso mane ni tunagara nee!");
    qe_opt.write_count = 0;
    return false;
  }
  if (sceDeci2ReqSend(qe_opt.socket, static_cast<char>(kQeLinkHostNode)) < 0) {
    qe_opt.write_count = 0;
    return false;
  }
  // A tool that went or stopped reading never holds the frame loop for more than 600 fields.
  for (int field = 0; field < kSendFields && qe_opt.write_count > 0 && qe_opt.send_status >= 0; ++field) sceGsSyncV(0);
  const bool whole = qe_opt.write_count == 0 && qe_opt.send_status >= 0;
  qe_opt.write_count = 0;
  sceGsSyncV(0);
  return whole;
}

bool QeBinPacket::Send(const void* data, u32 size) {
  const u8* bytes = static_cast<const u8*>(data);
  constexpr u32 kPiece = kQePacketMax - kQePacketHeaderSize;
  for (u32 done = 0; done < size;) {
    const u32 n = std::min(size - done, kPiece);
    SetLength(kQePacketHeaderSize + n);
    std::memcpy(writeBuffer() + kQePacketHeaderSize, bytes + done, n);
    if (!QeRMPacket::Send()) return false;
    done += n;
  }
  return true;
}

bool QeMcb::ScreenShot() {
  QeArchive* a = new QeArchive;
  if (!a || !a->SetSize(static_cast<int>(kArchiveSize))) {
    delete a;
    QeHostNote("host link: no room for the heap map\n");
    return false;
  }
  Totals data, element;
  {
    // The handler allocates at interrupt time: the walk keeps it out.
    const Masked masked;
    a->pos = 0;
    a->Write(std::array<u8, kQeHeapMapRecord>{}.data(), kQeHeapMapRecord);  // the header, filled below
    record(*a, "tzvm-program", "", 0, 0, ee::addr(QeDataMcb::head), QE_MAP_WORK);
    Build(QeDataMcb::head, *a, data, "free data memory");
    Build(QeElemMcb::head, *a, element, "free work memory");
    record(*a, "", "", 0, 0, 0, 0);
    u8* h = reinterpret_cast<u8*>(a->data);
    const Totals* both[2] = {&data, &element};
    for (int i = 0; i < 2; ++i) {
      le::store32(h + 16 * i, both[i]->free);
      le::store32(h + 16 * i + 4, both[i]->largest);
      le::store32(h + 16 * i + 8, both[i]->count);
      le::store32(h + 16 * i + 12, both[i]->total);
    }
  }
  QeBinPacket map;
  map.SetCommand(QE_LINK_HEAPMAP_DATA);
  bool sent = map.Send(a->data, static_cast<u32>(a->pos));
  if (sent) {
    QeRMPacket end;
    end.SetLength(kQePacketHeaderSize);
    end.SetCommand(QE_LINK_HEAPMAP);
    sent = end.Send();
  }
  delete a;
  return sent;
}

bool QeSendHeapMap() { return QeMcb::ScreenShot(); }

void QeInitProtocol() {
  qe_opt.write_ptr = kQeLinkWriteBuffer | ee::kUncached;
  qe_opt.recv_buf = kQeLinkReadBuffer | ee::kUncached;
  qe_opt.write_count = qe_opt.read_count = 0;
  qe_opt.recv_status = qe_opt.send_status = 0;
  g_top = g_tail = nullptr;
  qe_opt.socket = sceDeci2Open(kQeLinkProtocol, &qe_opt, QeDeci2EventHandler);
}

void QeDeci2EventHandler(int event, int param, void* opt) {
  QeDeci2Opt& o = *static_cast<QeDeci2Opt*>(opt);
  switch (event) {
    case DECI2_READ: {
      if (o.read_count == 0) o.recv_status = 0;  // a new packet
      if (param < 0 || static_cast<u32>(o.read_count) + static_cast<u32>(param) >= kReadLimit) {
        o.recv_status = -1;
        break;
      }
      u8* at = ee::ptr<u8>(o.recv_buf + static_cast<u32>(o.read_count), static_cast<std::size_t>(param));
      const int n = at ? sceDeci2ExRecv(o.socket, at, static_cast<u16>(param)) : -1;
      if (n < 0) {
        o.recv_status = -1;
      } else {
        o.read_count += n;
      }
      break;
    }
    case DECI2_READDONE: {
      DIntr();
      const s32 count = o.read_count;
      const bool bad = o.recv_status < 0;
      o.recv_status = count;
      o.read_count = 0;
      keep(o, count, bad);
      break;
    }
    case DECI2_WRITE: {
      u8* from = o.write_count > 0 ? ee::ptr<u8>(o.write_ptr, static_cast<std::size_t>(o.write_count)) : nullptr;
      const int n = from ? sceDeci2ExSend(o.socket, from, static_cast<u16>(o.write_count)) : 0;
      if (n < 0) {
        o.send_status = -1;
      } else {
        o.write_ptr += static_cast<u32>(n);
        o.write_count -= n;
      }
      break;
    }
    case DECI2_WRITEDONE:
      if (o.write_count > 0) o.send_status = -1;
      o.write_count = 0;
      break;
    case DECI2_CHSTATUS:
      break;
    default:
      o.recv_status = -1;
      break;
  }
  EIntr();
}

void QeIdleDeci2() {
  // The packets queued when the step begins, oldest first; later ones wait for the next frame.
  int queued = 0;
  {
    const Masked masked;
    for (u8* b = g_top; b; b = nextOf(b)) ++queued;
  }
  for (int i = 0; i < queued; ++i) {
    u8* block = nullptr;
    {
      const Masked masked;
      block = g_top;
    }
    if (!block) break;
    dispatch(block + kBlockPacket);
    {
      const Masked masked;
      g_top = nextOf(block);
      if (!g_top) g_tail = nullptr;
    }
    QeFreeMem(block);
  }
  if (g_counts.damaged != g_noted.damaged || g_counts.no_memory != g_noted.no_memory) {
    QeHostNote("host link: %u damaged packets and %u without memory dropped so far\n", g_counts.damaged,
               g_counts.no_memory);
    g_noted = g_counts;
  }
}

void QeHostLinkReset() {
  qe_opt = QeDeci2Opt{};
  is_connected = 0;
  g_top = g_tail = nullptr;
  g_counts = g_noted = QeHostLinkCounts{};
  g_hooks = QeHostLinkHooks{};
}
