// The library's string helpers and its fixed-form texts.
#include <cstring>

#include "main/platform/online/online.h"

namespace {

// Fixed-form texts: kinds 1-3 put the user's handle name first.
const char* const kFixedForm[5] = {
    // "A notice from the platform."
    "\x83\x76\x83\x89\x83\x62\x83\x67\x83\x74\x83\x48\x81\x5B\x83\x80\x82\xA9\x82\xE7\x82\xCC\x82\xA8\x92\x6D"
    "\x82\xE7\x82\xB9\x82\xC5\x82\xB7",
    // "%s is now on line."
    "%s\x82\xB3\x82\xF1\x82\xAA\x83\x49\x83\x93\x83\x89\x83\x43\x83\x93\x82\xC9\x82\xC8\x82\xE8\x82\xDC\x82\xB5\x82\xBD",
    // "%s has gone off line."
    "%s\x82\xB3\x82\xF1\x82\xAA\x83\x49\x83\x74\x83\x89\x83\x43\x83\x93\x82\xC9\x82\xC8\x82\xE8\x82\xDC\x82\xB5\x82\xBD",
    // "%s has left no message."
    "%s\x82\xB3\x82\xF1\x82\xCD\x83\x81\x83\x62\x83\x5A\x81\x5B\x83\x57\x82\xF0\x8E\x63\x82\xB5\x82\xC4\x82\xA2\x82\xDC"
    "\x82\xB9\x82\xF1",
    // "This name cannot be registered. Please enter another name."
    "\x82\xB1\x82\xCC\x96\xBC\x91\x4F\x82\xCD\x93\x6F\x98\x5E\x82\xC5\x82\xAB\x82\xDC\x82\xB9\x82\xF1\x81\x42\x95\xCA"
    "\x82\xCC\x96\xBC\x91\x4F\x82\xF0\x93\xFC\x97\xCD\x82\xB5\x82\xC4\x82\xAD\x82\xBE\x82\xB3\x82\xA2",
};

}  // namespace

int kvStrLength(const char* text) { return text ? static_cast<int>(std::strlen(text)) : 0; }

char* kvStrNCopy(char* destination, const char* source, int n) {
  if (!destination) return nullptr;
  int i = 0;
  if (source)
    for (; i < n && source[i]; ++i) destination[i] = source[i];
  destination[i] = 0;
  return destination + i;
}

void kvByteZero(void* p, int n) {
  if (p && n > 0) std::memset(p, 0, static_cast<std::size_t>(n));
}

void kvMemCopy(void* destination, const void* source, int n) {
  if (destination && source && n > 0) std::memmove(destination, source, static_cast<std::size_t>(n));
}

int kvOrbilaneGetFixedFormResourceString(int kind, char* out, int size, const void* user) {
  if (!out || size <= 0) return 0;
  if (kind < 0 || kind >= 5) {
    out[0] = 0;
    return 0;
  }
  if (kind >= 1 && kind <= 3) {
    char name[17] = {};
    if (user) std::memcpy(name, static_cast<const kvOblFriend*>(user)->HandleNamePrimitive.Name, 16);
    return kvSprintf(out, size, kFixedForm[kind], name);
  }
  return kvSprintf(out, size, "%s", kFixedForm[kind]);
}

int kvOrbilaneMessageGetMessageFixedFormString(int code, char* buffer, int size) {
  if (!buffer || size <= 0) return 0;
  const char* text = "";
  switch (code) {
    case 1: text = "\x83\x81\x83\x62\x83\x5A\x81\x5B\x83\x57"; break;  // "Message"
    case 9: text = "\x83\x74\x83\x8C\x83\x93\x83\x68\x93\x6F\x98\x5E\x82\xCC\x8F\xB3\x94\x46"; break;  // "Friend accepted"
    case 10: text = "\x83\x74\x83\x8C\x83\x93\x83\x68\x93\x6F\x98\x5E\x82\xCC\x82\xA8\x92\x66\x82\xE8"; break;  // "Friend declined"
    case 11: text = "\x83\x74\x83\x8C\x83\x93\x83\x68\x93\x6F\x98\x5E\x82\xCC\x82\xA8\x8A\xE8\x82\xA2"; break;  // "Friend request"
    case 12: text = "\x83\x6D\x83\x62\x83\x4E"; break;  // "Knock"
    default: break;
  }
  return kvSprintf(buffer, size, "%s", text);
}
