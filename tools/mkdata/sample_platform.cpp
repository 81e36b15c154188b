// The platform library's data files of the sample, below the debug platform root, and the
// keys they are enciphered under (settings of the sample).
#include "tools/datapack/pgp_keys.h"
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

// The mail library's PGP key list and key files (mail-pgp-list-key, docs/pgp.md): one signer,
// the sample's mail signing key (RSA-2048 with an ElGamal subkey, made with GnuPG for the
// tests; only its public half is here).
constexpr Key kMailPgpKey = {0x4E, 0x92, 0x1D, 0xB6, 0x07, 0xC8, 0x73, 0x2F};
constexpr char kMailSignerKey[] =
    "-----BEGIN PGP PUBLIC KEY BLOCK-----\r\n"
    "\r\n"
    "mQENBGs1jb0BCADS1iJtlfZWRg55TNfCC5B8TZqcF7IqPyJLn9r8kkUIcJisY+MO\r\n"
    "DELz7X04C0Has05f6Gib5gdmrxNG+fvc+MNPi64a+gOO8Ouf6yB2ijKkg2jJ5/61\r\n"
    "3UlFfyPK1j+dlFrZjQkU09+nVKa6Ak50Uw1z9yMNBDiaL+Cr2Tp5Mkez27S+CQsW\r\n"
    "rctMZMH7R5xlKe1s6X2YMuLUhb674BlMPnxtQpyc8H3QFF7CrcwDeVljisDMrnmR\r\n"
    "hNnDgHmeVGgPky+cJVJ9DxNhh418Iq3UEMXC5MRs1SnADCaxoSus+9XO7KSaOWXi\r\n"
    "yrSCCRI5H1E6/F/VgSOPjyK7Utw+MLAj4ZizABEBAAG0GFRlc3QgUlNBIDxyc2FA\r\n"
    "dHp2bS50ZXN0PokBTgQTAQoAOBYhBFXoEMVN7GXGE2L/k0wrgGQjkgUfBQJrNY29\r\n"
    "AhsDBQsJCAcCBhUKCQgLAgQWAgMBAh4BAheAAAoJEEwrgGQjkgUf264H/Ra8EEkJ\r\n"
    "30tVB82YgjEHt0l4QNvEmxXv43X468DhRbugpPKvYjRfsTJtnXDSIj0y3bfANOE9\r\n"
    "qOvIVst9jXc1CQcaA3sNVYbKxZ/Y+9yEc72A5R3G6eHFXqYhujAMtEWfVY6/A2/c\r\n"
    "AMZuMoFLbLHFyKKVIkBieJvw/oMrlgFoYd320UKoku0SU4nrvBAvw/noyZz4dl/a\r\n"
    "cU5k0TurxQ6Nxpwj2rcu50PRtqKAE+zlDJtr/3YA+Ge+zATs0UFYt+8kpoCZ7qCJ\r\n"
    "elXZ1Kr2ZM09dPlsSOAxdIWSJrVORdk3Bw/0RP7xKMRDPNrR5ZY9nbM579SiKjol\r\n"
    "dsly0PyjkQDFnW65AQ0EazWNvRAEANAMbUdEfAoCqgESNiS9TL36hvprpeepFYqb\r\n"
    "9Qx6VYWnTrpB7++HQZODNxO+lYGkATi7g7oD3n6EGVVw8yyTAF0dLB6mAEY3EOKF\r\n"
    "vLqzuxEDiUmMDCFbIffVaJhPduCDFrYSIk6cpPxgvzWoGqJFED0hyVZG1F9o6n5+\r\n"
    "Ad3R6WZrAAMGA/0aUGENPd0QrKwb1FDgDMkKnV2JUhqznmXW3RZXaEDE/mblsI4R\r\n"
    "R9XRSyb0XX5NFGeaZjAX0mEWc+PnJRkL0lUmmx8PjGVQC+SllB6cSnV19IVrmEUy\r\n"
    "FNbp+ElePOMTJX4XuOct2oy0g7XWwdTNV/b659mRs+IzsBhWQ3IjBE61l4kBNgQY\r\n"
    "AQoAIBYhBFXoEMVN7GXGE2L/k0wrgGQjkgUfBQJrNY29AhsMAAoJEEwrgGQjkgUf\r\n"
    "F1oH/jGUbqmbRcag7mB7g66oXB+hQ2O7031ZVnXftJzCqi6Dxsna4G+WEbteIxtP\r\n"
    "ZV2SmUSZl8JkXGljvnTTuPSPK5ewxBaOsxWpmK0ph/uAR2Bd/dofZnVWoYiT8ub8\r\n"
    "ZshnalC6uJrTRPOmgvrJX/8ERLBNXv9UNlppeYkFdmYldVEqAOat//wt39r+/kQz\r\n"
    "9qbjUJ3bZSZZIUQzWFybKojJzNNq7UTLAKvxGyKt+Ah9BruSz/ZLnuKsKHU1yY+U\r\n"
    "XjO2JvZpWOmR9BVMf6y/+pOIpJNcfs/WPNroUsR1Fhg1As/B6fG3FjIXMnHyOJOj\r\n"
    "dR8TvTkcWsfffsPhFsAwtXB/inw=\r\n"
    "=qbMW\r\n"
    "-----END PGP PUBLIC KEY BLOCK-----\r\n";
constexpr std::array<std::uint8_t, 8> kMailSignerId = {0x4C, 0x2B, 0x80, 0x64, 0x23, 0x92, 0x05, 0x1F};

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
  // "data/pgp": the mail library's key list and the key file it names.
  out[root + "data/pgp/keylist.bin"] = datapack::pgpKeyList({{kMailSignerId, "tzvmsign", 1}}, kMailPgpKey);
  out[root + "data/pgp/tzvmsign"] = datapack::pgpKeyFile(kMailSignerKey, kMailPgpKey);
}

std::string platformDataSettings() {
  return "# The keys of the platform's enciphered data files.\n"
         "vulgar-dic-key = " + hexText(kVulgarKey.data(), 8) + "\n"
         "vulgar-nw-dic-key = " + hexText(kVulgarWholeKey.data(), 8) + "\n"
         "error-text-key = " + hexText(kErrorTextKey.data(), 8) + "\n"
         "option-file-key = " + hexText(kOptionKey.data(), 8) + "\n"
         "env-file-key = " + hexText(kEnvKey.data(), 8) + "\n"
         "mail-pgp-list-key = " + hexText(kMailPgpKey.data(), 8) + "\n";
}

}  // namespace mkdata
