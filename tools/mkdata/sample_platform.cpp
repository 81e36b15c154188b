// The platform library's data files of the sample, below the debug platform root, and the
// keys they are enciphered under (settings of the sample).
#include "tools/datapack/platform_data.h"
#include "tools/mkdata/sample.h"

namespace mkdata {

namespace {

using Key = std::array<std::uint8_t, 8>;

// The keys of the platform's data files: vulgar-dic-key, vulgar-nw-dic-key, error-text-key,
// option-file-key, env-file-key.
constexpr Key kVulgarKey = {0x3B, 0x91, 0x0C, 0x7E, 0x55, 0xA2, 0x18, 0xD4};
constexpr Key kVulgarWholeKey = {0x62, 0x0F, 0xB7, 0x49, 0xE3, 0x2A, 0x9C, 0x71};
constexpr Key kErrorTextKey = {0xC5, 0x33, 0x8E, 0x14, 0x6D, 0xF9, 0x20, 0xAB};
constexpr Key kOptionKey = {0x17, 0xE8, 0x54, 0xC2, 0x3F, 0x0B, 0x96, 0x6A};
constexpr Key kEnvKey = {0x8D, 0x41, 0xF2, 0x27, 0xB0, 0x5E, 0xC9, 0x03};


}  // namespace

void addPlatformData(std::map<std::string, Bytes>& out) {
  const std::string root = kPlatformRoot;
  // Directory type 15 "data/utf": the character-code tables of both directions and the
  // environment file.
  out[root + "data/utf/utf8sjis.tbl"] = datapack::utf8ToSjisTables();
  out[root + "data/utf/sjisutf8.tbl"] = datapack::sjisToUtf8Tables();
  out[root + "data/utf/env.dat"] =
      datapack::envFile(datapack::envText({{"MailServer", "mail.tzvm.test"}, {"Contents", "TaurzenVM"}}), kEnvKey);
  // Type 19 "data/dic": the chat filter's dictionary, the character-name set and its four
  // dictionaries on their own. "ちぇっ" is the Japanese placeholder.
  // Harmless words of ours stand in for the platform's lists.
  const datapack::WordDictionary chat{{"drat", "zounds", "blast", "\x82\xBF\x82\xA5\x82\xC1"}, {"blastoff"}};
  datapack::NameSet names;
  names.whole = {"staff", "moderator"};
  names.anywhere.words = {"drat", "zounds"};
  names.front.words = {"gm"};
  names.back.words = {"admin"};
  out[root + "data/dic/vulgar2.dic"] = datapack::wildcardDictionary(chat, kVulgarKey);
  out[root + "data/dic/entryz.dic"] = datapack::nameSetFile(names, kVulgarKey, kVulgarWholeKey);
  out[root + "data/dic/entry.dic"] = datapack::wildcardDictionary(names.anywhere, kVulgarKey);
  out[root + "data/dic/entry_f.dic"] = datapack::wildcardDictionary(names.front, kVulgarKey);
  out[root + "data/dic/entry_b.dic"] = datapack::wildcardDictionary(names.back, kVulgarKey);
  out[root + "data/dic/entrynw.dic"] = datapack::wholeWordDictionary(names.whole, kVulgarWholeKey);
  // Type 23 "data/doc": the error-text table (the first range holding a code gives its texts).
  out[root + "data/doc/oblerr.bin"] = datapack::errorTableFile(
      {{222, 222, "account days", "%d days remain on this account."},
       {200, 299, "IP stack error", "The network is not available."},
       {1536, 1663, "authentication error", "The platform did not accept the sign-in."},
       {2068, 2068, "connection lost", "The connection to the platform was lost."}},
      kErrorTextKey);
  // Type 27 "default/pub/home": the platform's default options.
  out[root + "default/pub/home/option.bin"] =
      datapack::optionFile({{"volume", 0, {0, 10}, 7, 7, "", "", "The volume of the platform's sounds."},
                            {"nick", 1, {0, 16}, 0, 0, "Guest", "Guest", "The name the platform shows."}},
                           1, kOptionKey);
}

std::string platformDataSettings() {
  return "# The keys of the platform's enciphered data files.\n"
         "vulgar-dic-key = " + hexText(kVulgarKey.data(), 8) + "\n"
         "vulgar-nw-dic-key = " + hexText(kVulgarWholeKey.data(), 8) + "\n"
         "error-text-key = " + hexText(kErrorTextKey.data(), 8) + "\n"
         "option-file-key = " + hexText(kOptionKey.data(), 8) + "\n"
         "env-file-key = " + hexText(kEnvKey.data(), 8) + "\n";
}

}  // namespace mkdata
