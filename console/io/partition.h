// Hard-disk partitions: the metadata file kept beside each partition's file system.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "console/ee/types.h"

namespace console::io {

constexpr u32 kPartitionTypePfs = 0x0100;
constexpr int kMaxPartitionPieces = 64;          // the main partition and its sub-partitions
constexpr u32 kDefaultZoneSize = 8192;
constexpr u64 kDefaultDriveSectors = 40ull << 21;  // 40 GiB of 512-byte sectors

struct PartitionInfo {
  std::vector<u64> pieces;  // sectors of the main partition, then of each sub-partition
  bool formatted = false;
  u32 zoneSize = kDefaultZoneSize;
  std::string salt;         // hex
  std::string fullDigest;   // hex; empty: no password
  std::string readDigest;

  u64 sectors() const;
};

// A partition name the drive accepts: 1-32 printable characters, no separators or commas,
// not "." or "..".
bool validPartitionName(const std::string& name);

// "128M", "1G", ...: sectors, or 0 for a size the drive does not offer.
u64 parsePartitionSize(const std::string& text);

// The salted, iterated digest of a password, as stored in the metadata.
std::string passwordDigest(const std::string& salt, const std::string& password);
std::string newSalt();

// True when `password` opens the partition: its full password, or (readOnly) its read
// password. A partition made without a password accepts any.
bool passwordMatches(const PartitionInfo& info, const std::string& password, bool readOnly);

// Metadata file of the partition directory open as `dir`; false when missing, malformed or
// not a plain file (a link is never followed).
bool loadPartition(int dir, PartitionInfo& info);
// Writes it beside the old one and renames it into place.
bool savePartition(int dir, const PartitionInfo& info);

// Reads the plain file `name` of directory `dir` (never through a link, never waiting on a
// pipe) when it holds at most `limit` bytes.
bool readSmallFile(int dir, const char* name, std::string& out, std::size_t limit = 64 * 1024);

// Overwrites a string that held a password before it is released.
void wipe(std::string& s);

}  // namespace console::io
