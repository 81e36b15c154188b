// The host debug link of a development console: a tool on the host computer loads the core
// configuration record, types text commands, renames the debug actor, asks for a screenshot
// and for a map of both heaps, over the console's debug transport (protocol 0xE000; the host
// is node 0x48, the console 0x45). On a retail console the open fails and the link stays
// silent. Packets and the heap-map dump: docs/debug-link.md.
#pragma once

#include "console/ee/types.h"

struct VmWeather;

constexpr u16 kQeLinkProtocol = 0xE000;
constexpr u8 kQeLinkConsoleNode = 0x45;  // 'E'
constexpr u8 kQeLinkHostNode = 0x48;     // 'H'
constexpr u32 kQeLinkBufferSize = 65535;
constexpr u32 kQePacketHeaderSize = 16;
constexpr u32 kQePacketMax = 0xFFF0;  // a binary block goes in packets of at most this
// The two buffers, fixed places of the program image in main memory (the transport reads
// and writes them through the uncached window).
constexpr u32 kQeLinkWriteBuffer = 0x003C0000u;
constexpr u32 kQeLinkReadBuffer = 0x003D0000u;

// Commands (signed 16-bit, from 0x100 up ignored).
enum : s16 {
  QE_LINK_CONFIG = 11,      // the 448-byte configuration record
  QE_LINK_SCREENSHOT = 13,
  QE_LINK_HEAPMAP_DATA = 14,  // to the tool: a piece of the heap map
  QE_LINK_COMMAND = 22,     // a NUL-terminated text command
  QE_LINK_HEAPMAP = 32,     // from the tool: the request; to it: the map's end
};

// The link state qe_opt, in order: the socket, bytes still to write, bytes received of the
// current packet, the write pointer and the receive buffer (EE addresses, uncached), the
// receive status (-1 after an error, else the last packet's length), the send status.
struct QeDeci2Opt {
  s32 socket;
  s32 write_count;
  s32 read_count;
  u32 write_ptr;
  u32 recv_buf;
  s32 recv_status;
  s32 send_status;
};
extern QeDeci2Opt qe_opt;
// Set once the tool has loaded the configuration record.
extern u8 is_connected;

// What the link's commands reach above the core: the zone's weather and clock, the debug
// actor, the text-command interpreter and the display database.
namespace qe_host_link_default {
inline void noWeather(VmWeather*) {}
inline void noTime(s32) {}
inline void noName(const char*) {}
inline void noCommand(char*) {}
inline void nothing() {}
}  // namespace qe_host_link_default

// Every slot starts at its default, which start-up's check names when it is left there.
struct QeHostLinkHooks {
  void (*weather_set_default)(VmWeather* weather) = qe_host_link_default::noWeather;  // VmWeather::SetDefault
  // The game time (calendar ticks): the zone's sun and moon when a camera manager and a zone
  // exist, then the game clock (VmArea::SetSunMoonTime, VmDateTime::SetCurrentTime).
  void (*set_game_time)(s32 ticks) = qe_host_link_default::noTime;
  void (*change_debug_name)(const char* name) = qe_host_link_default::noName;  // VmActor::ChangeDebugName
  void (*command_calc)(char* line) = qe_host_link_default::noCommand;          // CommandCalc(line, 0)
  void (*screen_shot)() = qe_host_link_default::nothing;                       // QeDB::ScreenShot
};
void QeSetHostLinkHooks(const QeHostLinkHooks& hooks);
const QeHostLinkHooks& QeGetHostLinkHooks();

// A packet's 16-byte header built at the start of the write buffer: len, rsvd 0, proto
// 0xE000, src 0x45, dest 0x48, the command, padding.
class QeRMPacket {
 public:
  QeRMPacket();  // fills rsvd, proto, src, dest; len and command are the caller's
  void SetLength(u32 len);
  void SetCommand(s16 command);
  // Sends the packet at the write buffer, waiting until the transport has it all, the link
  // fails, or 600 video fields have passed; true when it went whole.
  bool Send();
};

// A block of binary data in packets of at most 0xFFF0 bytes under the header's command; a
// packet that does not go whole ends the block.
class QeBinPacket : public QeRMPacket {
 public:
  bool Send(const void* data, u32 size);
};

// A 148-byte record of the heap-map dump.
constexpr u32 kQeHeapMapRecord = 148;
enum : u32 { QE_MAP_FREE = 0, QE_MAP_WORK = 1, QE_MAP_RESOURCE = 2, QE_MAP_END = 3 };

void QeInitProtocol();  // opens the link at start-up
void QeIdleDeci2();     // handles the packets received since the last frame (the swap calls it)
// The DECI2 event handler (interrupt context).
void QeDeci2EventHandler(int event, int param, void* opt);
// Builds the heap map and sends it (command 14 pieces, then a bare command 32); false when it
// could not be built or did not go whole.
bool QeSendHeapMap();

// Packets the link dropped (tests): damaged (a read error, a count other than the packet's
// length), no memory at interrupt time, refused commands.
struct QeHostLinkCounts {
  u32 damaged, no_memory, refused, handled;
};
QeHostLinkCounts QeGetHostLinkCounts();
// Forgets the link (a new console: the blocks and the socket were the old one's).
void QeHostLinkReset();
