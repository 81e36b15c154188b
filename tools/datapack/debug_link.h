// The host debug link's packets to the console and the configuration record it loads
// (docs/debug-link.md).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace datapack {

// A packet to the console: u16 length, u16 0, u16 protocol 0xE000, source 0x48, destination
// 0x45, s16 command, six zero bytes, the payload.
std::vector<std::uint8_t> linkPacket(std::int16_t command, const std::vector<std::uint8_t>& payload = {});
// Command 22: the line and its zero.
std::vector<std::uint8_t> linkCommand(const std::string& line);

constexpr std::size_t kConfigRecordSize = 448;
// The core configuration record from "name = value" lines ('#' comments, blank lines); the
// fields not named are 0. Names: show_ko_stat, show_kernel_stat, is_wide_mode, boot_mode,
// enable_hdd_ether, enable_ex, enable_us, ps2_ip, time (four digits, hours and minutes), or
// time_id (a number), enable_read_hdd, enable_read_archive, install_path, bMaskCharaResource,
// bMaskAtelResource, bMaskMapResource, bMaskSystemResource, enable_ex2, and the weather's
// fields (configFieldNames). Numbers in decimal or 0x hexadecimal, floats as decimals,
// colours as four numbers r,g,b,a. Nothing without an error naming the line and the field;
// a value is never repeated in an error.
std::optional<std::vector<std::uint8_t>> configRecord(const std::string& text, std::string* error);
std::vector<std::string> configFieldNames();

}  // namespace datapack
