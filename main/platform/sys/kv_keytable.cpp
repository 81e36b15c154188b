// The Japanese 106-key layout: virtual keys (the usual desktop codes), characters without
// and with Shift, and half-width kana (JIS X 0201) without and with Shift, by USB usage.
// The layout has no AltGr characters and no dead keys.
#include "main/platform/sys/kv_services.h"

namespace {

struct Key {
  u8 usage, vk;
  u8 plain, shifted;
  u8 kana, kanaShifted;
};

// Letters a-z: virtual key = upper-case letter; kana by the JIS kana layout.
constexpr u8 kLetterKana[26][2] = {
    {0xC1, 0xC1}, {0xBA, 0xBA}, {0xBF, 0xBF}, {0xBC, 0xBC}, {0xB2, 0xA8}, {0xCA, 0xCA},
    {0xB7, 0xB7}, {0xB8, 0xB8}, {0xC6, 0xC6}, {0xCF, 0xCF}, {0xC9, 0xC9}, {0xD8, 0xD8},
    {0xD3, 0xD3}, {0xD0, 0xD0}, {0xD7, 0xD7}, {0xBE, 0xBE}, {0xC0, 0xC0}, {0xBD, 0xBD},
    {0xC4, 0xC4}, {0xB6, 0xB6}, {0xC5, 0xC5}, {0xCB, 0xCB}, {0xC3, 0xC3}, {0xBB, 0xBB},
    {0xDD, 0xDD}, {0xC2, 0xAF},
};

constexpr Key kKeys[] = {
    // Digit row: 1-9, 0.
    {30, 0x31, '1', '!', 0xC7, 0xC7},
    {31, 0x32, '2', '"', 0xCC, 0xCC},
    {32, 0x33, '3', '#', 0xB1, 0xA7},
    {33, 0x34, '4', '$', 0xB3, 0xA9},
    {34, 0x35, '5', '%', 0xB4, 0xAA},
    {35, 0x36, '6', '&', 0xB5, 0xAB},
    {36, 0x37, '7', '\'', 0xD4, 0xAC},
    {37, 0x38, '8', '(', 0xD5, 0xAD},
    {38, 0x39, '9', ')', 0xD6, 0xAE},
    {39, 0x30, '0', 0, 0xDC, 0xA6},
    {40, 0x0D, 0x0D, 0x0D, 0, 0},  // Enter
    {41, 0x1B, 0x1B, 0x1B, 0, 0},  // Escape
    {42, 0x08, 0x08, 0x08, 0, 0},  // Backspace
    {43, 0x09, 0x09, 0x09, 0, 0},  // Tab
    {44, 0x20, ' ', ' ', 0, 0},
    {45, 0xBD, '-', '=', 0xCE, 0xCE},
    {46, 0xDE, '^', '~', 0xCD, 0xCD},
    {47, 0xC0, '@', '`', 0xDE, 0xDE},
    {48, 0xDB, '[', '{', 0xDF, 0xA2},
    {49, 0xDD, ']', '}', 0xD1, 0xA3},  // reported by some keyboards for the "]" key
    {50, 0xDD, ']', '}', 0xD1, 0xA3},
    {51, 0xBB, ';', '+', 0xDA, 0xDA},
    {52, 0xBA, ':', '*', 0xB9, 0xB9},
    {53, 25, 0, 0, 0, 0},  // half-width/full-width (Kanji)
    {54, 0xBC, ',', '<', 0xC8, 0xA4},
    {55, 0xBE, '.', '>', 0xD9, 0xA1},
    {56, 0xBF, '/', '?', 0xD2, 0xA5},
    {57, 0x14, 0, 0, 0, 0},  // Caps Lock (Eisu)
    {70, 0x2C, 0, 0, 0, 0},  // Print Screen
    {71, 0x91, 0, 0, 0, 0},  // Scroll Lock
    {72, 0x13, 0, 0, 0, 0},  // Pause
    {73, 0x2D, 0, 0, 0, 0},  // Insert
    {74, 0x24, 0, 0, 0, 0},  // Home
    {75, 0x21, 0, 0, 0, 0},  // Page Up
    {76, 0x2E, 0x7F, 0x7F, 0, 0},  // Delete
    {77, 0x23, 0, 0, 0, 0},  // End
    {78, 0x22, 0, 0, 0, 0},  // Page Down
    {79, 0x27, 0, 0, 0, 0},  // Right
    {80, 0x25, 0, 0, 0, 0},  // Left
    {81, 0x28, 0, 0, 0, 0},  // Down
    {82, 0x26, 0, 0, 0, 0},  // Up
    {83, 0x90, 0, 0, 0, 0},  // Num Lock
    // Keypad: column 1 holds the character typed with Num Lock on.
    {84, 0x6F, '/', '/', 0, 0},
    {85, 0x6A, '*', '*', 0, 0},
    {86, 0x6D, '-', '-', 0, 0},
    {87, 0x6B, '+', '+', 0, 0},
    {88, 0x0D, 0x0D, 0x0D, 0, 0},
    {89, 0x61, 0, '1', 0, 0},
    {90, 0x62, 0, '2', 0, 0},
    {91, 0x63, 0, '3', 0, 0},
    {92, 0x64, 0, '4', 0, 0},
    {93, 0x65, 0, '5', 0, 0},
    {94, 0x66, 0, '6', 0, 0},
    {95, 0x67, 0, '7', 0, 0},
    {96, 0x68, 0, '8', 0, 0},
    {97, 0x69, 0, '9', 0, 0},
    {98, 0x60, 0, '0', 0, 0},
    {99, 0x6E, 0x7F, '.', 0, 0},
    {101, 0x5D, 0, 0, 0, 0},   // Application
    {135, 0xE2, '\\', '_', 0xDB, 0xDB},  // "ro"
    {136, 0x15, 0, 0, 0, 0},   // katakana/hiragana (the Kana key)
    {137, 0xDC, 0xA5, '|', 0xB0, 0xB0},  // yen: the yen sign 0xA5
    {138, 0x1C, 0, 0, 0, 0},   // convert
    {139, 0x1D, 0, 0, 0, 0},   // no convert
    {224, 0x11, 0, 0, 0, 0},   // left Ctrl
    {225, 0x10, 0, 0, 0, 0},   // left Shift
    {226, 0x12, 0, 0, 0, 0},   // left Alt
    {227, 0x5B, 0, 0, 0, 0},   // left logo
    {228, 0x11, 0, 0, 0, 0},   // right Ctrl
    {229, 0x10, 0, 0, 0, 0},   // right Shift
    {230, 0x12, 0, 0, 0, 0},   // right Alt
    {231, 0x5C, 0, 0, 0, 0},   // right logo
};

constexpr kvKeyCodeTable makeJp106() {
  kvKeyCodeTable t{};
  for (int i = 0; i < 26; ++i) {
    u8 u = static_cast<u8>(4 + i);
    t.VKTable[u] = static_cast<u8>('A' + i);
    t.AsciiTable[u * 4 + 0] = static_cast<u8>('a' + i);
    t.AsciiTable[u * 4 + 1] = static_cast<u8>('A' + i);
    t.Extension[u * 2 + 0] = kLetterKana[i][0];
    t.Extension[u * 2 + 1] = kLetterKana[i][1];
  }
  for (int f = 0; f < 12; ++f) t.VKTable[58 + f] = static_cast<u8>(0x70 + f);  // F1-F12
  for (const Key& k : kKeys) {
    t.VKTable[k.usage] = k.vk;
    t.AsciiTable[k.usage * 4 + 0] = k.plain;
    t.AsciiTable[k.usage * 4 + 1] = k.shifted;
    t.Extension[k.usage * 2 + 0] = k.kana;
    t.Extension[k.usage * 2 + 1] = k.kanaShifted;
  }
  // Keypad keys with Num Lock off: Insert, End, Down, Page Down, Left, Clear, Right, Home,
  // Up, Page Up, then * + separator - Delete /.
  constexpr u8 kNumPad[16] = {0x2D, 0x23, 0x28, 0x22, 0x25, 0x0C, 0x27, 0x24,
                              0x26, 0x21, 0x6A, 0x6B, 0x6C, 0x6D, 0x2E, 0x6F};
  for (int i = 0; i < 16; ++i) t.NumPad[i] = kNumPad[i];
  return t;
}

}  // namespace

constexpr kvKeyCodeTable kJp106 = makeJp106();
const kvKeyCodeTable kvKeyTable_jp106 = kJp106;
