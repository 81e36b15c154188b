// The platform's character-code conversions as the MIME library reaches them: its UTF-7 and
// UTF-8 slots and the ISO-2022-JP converter's replacement of what the font cannot show.
#include <cstring>

#include "main/platform/mail/mime/mime_internal.h"
#include "main/platform/mail/mime/mime_unicode.h"
#include "main/platform/sys/kv_charcode.h"

int r3ma::sjisFromUtf8(const char* source, char* destination) { return kvCharCodeGetSJISFromUTF8(source, destination); }
int r3ma::sjisFromUtf7(const char* source, char* destination) { return kvCharCodeGetSJISFromUTF7(source, destination); }

int r3ma::utf8FromSjis(const char* source, char* destination) {
  kvCharCodeGetUTF8FromSJIS(source, destination);
  return static_cast<int>(std::strlen(destination));
}

int r3ma::utf7FromSjis(const char* source, char* destination) { return kvCharCodeGetUTF7FromSJIS(source, destination); }

// The platform's split leaves its first part in the output: none when it is empty.
int r3ma::splitUnicode(bool utf8, const char* word, int) {
  const int n = static_cast<int>(std::strlen(word));
  char* in = r3ma::bytes(word, n);
  char* out = R3MA_MIME_String__Create0(n + 1);
  int cut = -1;
  if (in && out) {
    out[0] = 0;
    if (utf8)
      kvCharCodeSplitUTF8(out, in);
    else
      kvCharCodeSplitUTF7(out, in);
    const int first = static_cast<int>(std::strlen(out));
    if (first > 0 && first < n) cut = first;
  }
  R3MA_MIME_String_DisposeEx(&in);
  R3MA_MIME_String_DisposeEx(&out);
  return cut;
}

void r3ma::replaceUnshowable(char* text) { kvOrbilaneReplaceStringByDummyCharacter(0, text, 0); }
