// Writers of the installer's source (docs/installer.md): the size tables, the archive images,
// the misc packs and the whole source tree of a disc or of the host's archive directory, the
// platform partition's files the installer copies, and the stored form of the game
// partition's password.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace datapack {

using InstallBytes = std::vector<std::uint8_t>;

// STABLE.DAT / STABLE2.DAT: one little-endian signed 32-bit size a file number.
InstallBytes sizeTable(const std::vector<std::int32_t>& sizes);
// ROM.DAT / ROM2.DAT: the files' contents in number order, nothing between them.
InstallBytes archiveImage(const std::vector<InstallBytes>& files);

// One misc record: the total (header of 260 bytes included), the 256-byte name field, the
// contents. Without `total` the true total; the name is cut to 256 bytes (without its zero
// when it fills them: a bad record).
InstallBytes miscRecord(const std::string& name, const InstallBytes& contents,
                        std::optional<std::int32_t> total = std::nullopt);
struct MiscFile {
  std::string name;  // relative to the destination directory; "<SYS>/NAME" for the system directory
  InstallBytes contents;
};
InstallBytes miscPack(const std::vector<MiscFile>& files);

// One data set: its files by number (an empty file has size 0 and no bytes in the image),
// the file manager's tables for it and its misc pack's files.
struct InstallSet {
  std::vector<InstallBytes> files;  // index = file number
  InstallBytes ftable, vtable;
  std::vector<MiscFile> misc;
};
struct InstallSource {
  InstallSet first, second;
  InstallBytes patchVer, icon, oblKey, hddSys;
};
// The source's files, by path below the medium's root: on the disc "DATA/ROM.DAT",
// "DATA/ROM2.DAT", "DATA/STABLE.DAT" ... "DATA/PATCH.VER", "ICON.DAT", "OBLKEY.DAT", "HDD.SYS";
// below the host's source directory the images lie beside "DATA/" ("ROM.DAT", "ROM2.DAT") and
// the disc's own two files (the key and the marker) are not there.
std::map<std::string, InstallBytes> installerSourceFiles(const InstallSource& source, bool host);

// The platform partition's file system as the installer reads it: "tmp/TZVM_OBL.ENC",
// "tmp/ROZEVA.ENC" (opaque bytes) and an empty install registry "pub/all/install.inf".
std::map<std::string, InstallBytes> platformPartitionFiles(const InstallBytes& programEnc, const InstallBytes& overlayEnc);

// The stored form of an 8-character partition password ('!'..'~', no ','): what the
// partition-password setting holds. Empty for a password that has no stored form.
std::string scramblePartitionPassword(const std::string& password);

}  // namespace datapack
