// The installer's source files (installer_source.h).
#include "tools/datapack/installer_source.h"

#include <algorithm>
#include <cstring>

#include "console/bytes/bytes.h"

namespace datapack {

InstallBytes sizeTable(const std::vector<std::int32_t>& sizes) {
  InstallBytes out;
  for (std::int32_t s : sizes) le::append32(out, static_cast<std::uint32_t>(s));
  return out;
}

InstallBytes archiveImage(const std::vector<InstallBytes>& files) {
  InstallBytes out;
  for (const InstallBytes& f : files) out.insert(out.end(), f.begin(), f.end());
  return out;
}

InstallBytes miscRecord(const std::string& name, const InstallBytes& contents, std::optional<std::int32_t> total) {
  InstallBytes out;
  const std::int32_t whole = static_cast<std::int32_t>(260 + contents.size());
  le::append32(out, static_cast<std::uint32_t>(total.value_or(whole)));
  std::uint8_t field[256] = {};
  std::memcpy(field, name.data(), std::min<std::size_t>(name.size(), sizeof field));
  out.insert(out.end(), field, field + sizeof field);
  out.insert(out.end(), contents.begin(), contents.end());
  return out;
}

InstallBytes miscPack(const std::vector<MiscFile>& files) {
  InstallBytes out;
  for (const MiscFile& f : files) {
    InstallBytes r = miscRecord(f.name, f.contents);
    out.insert(out.end(), r.begin(), r.end());
  }
  return out;
}

std::map<std::string, InstallBytes> installerSourceFiles(const InstallSource& s, bool host) {
  std::map<std::string, InstallBytes> out;
  auto set = [&](const InstallSet& set, const std::string& suffix) {
    std::vector<std::int32_t> sizes;
    for (const InstallBytes& f : set.files) sizes.push_back(static_cast<std::int32_t>(f.size()));
    out[(host ? "ROM" : "DATA/ROM") + suffix + ".DAT"] = archiveImage(set.files);
    out["DATA/STABLE" + suffix + ".DAT"] = sizeTable(sizes);
    out["DATA/FTABLE" + suffix + ".DAT"] = set.ftable;
    out["DATA/VTABLE" + suffix + ".DAT"] = set.vtable;
    out["DATA/MISC" + suffix + ".DAT"] = miscPack(set.misc);
  };
  set(s.first, "");
  set(s.second, "2");
  out["DATA/PATCH.VER"] = s.patchVer;
  out["ICON.DAT"] = s.icon;
  if (!host) {
    out["OBLKEY.DAT"] = s.oblKey;
    out["HDD.SYS"] = s.hddSys;
  }
  return out;
}

std::map<std::string, InstallBytes> platformPartitionFiles(const InstallBytes& programEnc,
                                                           const InstallBytes& overlayEnc) {
  return {{"tmp/TZVM_OBL.ENC", programEnc},
          {"tmp/ROZEVA.ENC", overlayEnc},
          {"pub/all/install.inf", InstallBytes(2048, 0)}};  // 1024 index entries, no record
}

std::string scramblePartitionPassword(const std::string& password) {
  // The stored form: the password reversed, character i shifted forward by 13 + 7i within
  // '!'..'~' (the program shifts back; docs/installer.md).
  if (password.size() != 8) return {};
  std::string out(8, ' ');
  for (int i = 0; i < 8; ++i) {
    const int c = static_cast<unsigned char>(password[static_cast<std::size_t>(i)]);
    if (c < 0x21 || c > 0x7E || c == ',') return {};
    out[static_cast<std::size_t>(7 - i)] = static_cast<char>(0x21 + (c - 0x21 + (13 + 7 * i) % 94) % 94);
  }
  return out;
}

}  // namespace datapack
