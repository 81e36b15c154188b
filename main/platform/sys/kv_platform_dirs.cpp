// Platform directories, named platform files, the screenshot and contents-save-data
// services, the platform partition mount and the install registry.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "console/bytes/bytes.h"
#include "console/ee/ee.h"
#include "main/platform/sys/kv_platform.h"
#include "main/platform/sys/sys.h"

namespace {

// Turns the root directory and small number tables into the platform's paths, and builds on them
// the folder space checks, the enciphered save data, the "pfs2:" mount and the install registry.
// The settings below are shared state that starts empty: until a root is set, the path getters
// return 0, and save data also needs both cipher halves and its key. A path request walks a word
// list in buildDirectory, asks the console hook for the user index and reaches the caller's buffer
// whole or not at all. Space checks take two steps: one call names the folder to measure, the
// matching Check call is then polled.
char OblInstallDirName[kvOblDirNameMax];
char OblContentsInstallDirName[kvOblDirNameMax];
char OblProgramName[12];
KvOblConsoleHooks ConsoleHooks;
KvFileCipherFunc Encrypt = nullptr;
KvFileCipherFunc Decrypt = nullptr;
u64 SaveDataKey = 0;
// Kept apart from the key so that no value of the key has to stand for "not set".
bool SaveDataKeySet = false;
char PlatformPartition[64];
u64 PlatformPartitionKey = 0;

// DirTypes refers to these words by position, so a word inserted in the middle would shift the
// paths of the types that use later ones. Word 0 is the empty string because 0 ends a list.
const char* const pDirNameEnt[35] = {
    "",          "usr",  "mail", "msg",  "home00", "export", "tmp",    "patch",
    "s",         "r",    "b",    "a",    "all",    "uidl",   "data",   "utf",
    "adr",       "pub",  "dic",  "db",   "icon",   "doc",    "open",   "hidden",
    "drv",       "default", "home", "code", "GreetingCards", "SaveFiles", "ScreenShots",
    "etc",       "font", "ContentsData", "log",
};

// Each directory type as a list of word numbers; a final -1 adds the contents name
// (24, 25) and -2 the contents folder (33, 36). The word "home00" carries the user index.
struct DirType {
  // Signed, for the markers -1 and -2. Slots left out are zero and end the list.
  signed char words[7];
};
// The position is the type number callers pass, so entries must keep their order. Type 13, {17, 4,
// 2, 13}, gives pub/home00/mail/uidl/ for user 0.
const DirType DirTypes[kvOblDirTypeCount] = {
    {{1, 4}},               // 0 usr/homeNN
    {{17, 4, 2, 8, 10}},    // 1 pub/homeNN/mail/s/b
    {{17, 4, 2, 8, 11}},    // 2
    {{17, 4, 2, 9, 10}},    // 3
    {{17, 4, 2, 9, 11}},    // 4
    {{17, 4, 3, 8, 10}},    // 5 msg
    {{17, 4, 3, 8, 11}},    // 6
    {{17, 4, 3, 9, 10}},    // 7
    {{17, 4, 3, 9, 11}},    // 8
    {{6}},                  // 9 tmp
    {{1}},                  // 10 usr
    {{7}},                  // 11 patch
    {{1, 12}},              // 12 usr/all
    {{17, 4, 2, 13}},       // 13 mail/uidl
    {{14}},                 // 14 data
    {{14, 15}},             // 15 data/utf
    {{17, 4, 2, 16}},       // 16 mail/adr
    {{17, 4}},              // 17 pub/homeNN
    {{17, 12}},             // 18 pub/all
    {{14, 18}},             // 19 data/dic
    {{14, 19}},             // 20 data/db
    {{14, 20}},             // 21 data/icon
    {{17}},                 // 22 pub
    {{14, 21}},             // 23 data/doc
    {{17, 4, 22, -1}},      // 24 open/(name)
    {{17, 4, 23, -1}},      // 25 hidden/(name)
    {{5, 24}},              // 26 export/drv
    {{25, 17, 26}},         // 27 default/pub/home
    {{14, 27}},             // 28 data/code
    {{17, 4, 22}},          // 29 open
    {{25, 1, 26}},          // 30 default/usr/home
    {{17, 4, 22, 28}},      // 31 GreetingCards
    {{17, 4, 22, 29}},      // 32 SaveFiles
    {{17, 4, 22, 30, -2}},  // 33 ScreenShots/(folder)
    {{17, 4, 22, 31}},      // 34 etc
    {{14, 32}},             // 35 data/font
    {{17, 4, 22, 33, -2}},  // 36 ContentsData/(folder)
    {{17, 4, 34}},          // 37 log
};

struct FileEntry {
  int dirType;
  const char* name;
};
// The position is the file number callers pass. Entry 8 is a pattern that kvOrbilaneGetFileName
// fills in itself, so a change of its name has to be made there too.
const FileEntry Files[kvOblFileCount] = {
    {26, "kvsound.irx"}, {23, "oblerr.bin"},  {23, "kvoblcts.bin"}, {28, "kvoblexe.bin"},
    {28, "kvoblkey.bin"}, {28, "kvobliop.bin"}, {19, "entrynw.dic"}, {19, "entry.dic"},
    {35, "fnt%03d.bin"},  {19, "entry_f.dic"}, {19, "entry_b.dic"},  {19, "entryz.dic"},
    {19, "vulgar2.dic"},
};

// Null or empty input is stored as "/", which buildDirectory later refuses as too short.
// "pfs1:\game" becomes "pfs1:/game/".
void setDirName(char* out, const char* path) {
  std::size_t n = 0;
  if (path) {
    // Stops at 510 characters, which leaves room in the 512 bytes for the added slash and the
    // zero.
    for (; path[n] && n < kvOblDirNameMax - 2; ++n) out[n] = path[n] == '\\' ? '/' : path[n];
  }
  if (n == 0 || out[n - 1] != '/') out[n++] = '/';
  out[n] = 0;
  scePrintf("kvobldir: SetDirName[%s]\n", out);
}

// The buffer must hold the zero as well: a 6-character path needs a size of 7. A directory that
// was not set also gives 0, though the buffer then receives an empty string.
int getDirName(const char* stored, char* buffer, int size) {
  int n = static_cast<int>(std::strlen(stored));
  if (!buffer || size <= n) return 0;
  std::memcpy(buffer, stored, static_cast<std::size_t>(n) + 1);
  return n;
}

void appendPart(std::string& out, const char* text) {
  out += text;
  out += '/';
}

// A path that does not fit is not cut: the buffer stays untouched and the result is 0.
int copyOut(const std::string& path, char* buffer, int size) {
  if (!buffer || size <= 0 || path.size() >= static_cast<std::size_t>(size)) return 0;
  std::memcpy(buffer, path.c_str(), path.size() + 1);
  return static_cast<int>(path.size());
}

// Appends each word with a slash after it, so a directory path ends in "/" and a file name can
// follow directly. With root "pfs1:/", user 0 and contents 2, type 33 gives
// "pfs1:/pub/home00/open/ScreenShots/Pentavel/".
int buildDirectory(int type, char* buffer, int size, const char* contentsName,
                   int contentsNumber) {
  if (type < 0 || type >= kvOblDirTypeCount) {
    scePrintf("** ERROR : UNKNOWN DIR TYPES\n");
    return 0;
  }
  // Catches a root that was not set, and the lone "/" that setDirName makes of an empty path.
  if (std::strlen(OblInstallDirName) < 3) return 0;
  std::string path = OblInstallDirName;
  for (signed char w : DirTypes[type].words) {
    if (w == 0) break;
    if (w == 4) {
      char home[8];
      // The remainder keeps the index to two digits, so the text and its zero take 7 of the 8
      // bytes. User 3 gives "home03".
      std::snprintf(home, sizeof home, "home%02d", kvOblDirUserIndex() % 100);
      appendPart(path, home);
    } else if (w == -1) {
      if (!contentsName) {
        scePrintf("*** kvobldir ERROR: contents name null \n");
        contentsName = "Unknown";
      }
      appendPart(path, contentsName);
    } else if (w == -2) {
      char name[16];
      // A number outside 1 to 1023 adds no folder, so the path stays at the parent. The space
      // checks pass 0 to get exactly that.
      if (contentsNumber >= 1 && contentsNumber <= 1023)
        appendPart(path, kvOrbilaneContentsName(contentsNumber, name, sizeof name));
    } else {
      appendPart(path, pDirNameEnt[w]);
    }
  }
  return copyOut(path, buffer, size);
}

// Allows 1 to 30 characters from a fixed set. Slashes, colons, spaces and bytes above 127 are
// refused, so the name cannot carry a directory or device part.
bool legalName(const char* name) {
  if (!name) return false;
  std::size_t n = std::strlen(name);
  if (n < 1 || n > 30) return false;
  for (std::size_t i = 0; i < n; ++i) {
    unsigned char c = static_cast<unsigned char>(name[i]);
    bool ok = c == '#' || c == '-' || c == '.' || (c >= '0' && c <= '9') || c == '@' ||
              (c >= 'A' && c <= 'Z') || c == '^' || c == '_' || (c >= 'a' && c <= 'z');
    if (!ok) return false;
  }
  return true;
}

// While the count is still running the result is 0 and the handle stays open, so the caller asks
// again with the same descriptor. Any other result has released the handle, and the descriptor
// must not be used again.
int spaceCheck(int descriptor, int maxFiles, u32 maxBytes, int tooMany, int noSpace) {
  int files = 0;
  u32 bytes = 0, expected = 0;
  int r = kvFileGetDirectoryUseSpaceCheck(descriptor, &files, &bytes, &expected);
  if (r == 0) return 0;
  kvFileReleaseDirectoryHandle(descriptor);
  if (r < 0) return r;
  // The number of files is tested before the bytes, so a folder over both limits reports too many
  // files.
  if (files >= maxFiles) return tooMany;
  // Added in 64 bits, since two 32-bit counts could wrap and appear to fit. A sum equal to the
  // limit still passes.
  if (static_cast<u64>(bytes) + expected > maxBytes) return noSpace;
  return 1;
}

bool aligned8(const void* p) { return (reinterpret_cast<std::uintptr_t>(p) & 7) == 0; }

// The per-file key: the library constant plus the bytes of the name's last component.
bool saveDataKey(const char* fileName, u8 key[8]) {
  // Both cipher halves are required, even though making save data uses one and reading it the
  // other.
  if (!SaveDataKeySet || !Encrypt || !Decrypt) return false;
  const char* last = fileName ? fileName : "";
  for (const char* p = last; *p; ++p)
    if (*p == '/' || *p == '\\' || *p == ':') last = p + 1;
  u64 k = SaveDataKey;
  // Adds the plain byte values: "pfs1:/x/AB" adds 65 + 66 = 131 to the constant. The directory
  // does not count, so a file can be read from another folder, but it must be read under the name
  // it was made with.
  for (const char* p = last; *p; ++p) k += static_cast<u8>(*p);
  le::store64(key, k);
  return true;
}

// Writes through a volatile pointer because the compiler could drop an ordinary clearing of a
// buffer that is not read again.
void wipe(void* p, std::size_t n) {
  volatile u8* v = static_cast<volatile u8*>(p);
  for (std::size_t i = 0; i < n; ++i) v[i] = 0;
}

}  // namespace

// ---- Directories ------------------------------------------------------------------------

void kvOrbilaneSetRootDirName(const char* path) { setDirName(OblInstallDirName, path); }
int kvOrbilaneGetRootDirName(char* buffer, int size) {
  return getDirName(OblInstallDirName, buffer, size);
}
void kvOrbilaneSetContentsInstallDirName(const char* path) {
  setDirName(OblContentsInstallDirName, path);
}
int kvOrbilaneGetContentsInstallDirName(char* buffer, int size) {
  return getDirName(OblContentsInstallDirName, buffer, size);
}

void kvOblSetProgramName(const char* name) {
  std::snprintf(OblProgramName, sizeof OblProgramName, "%s", name ? name : "");
}
const char* kvOblGetProgramName() { return OblProgramName; }

void kvOblSetConsoleHooks(const KvOblConsoleHooks& hooks) { ConsoleHooks = hooks; }
// Returns the stored hooks themselves, so a reference kept by the caller shows later changes.
const KvOblConsoleHooks& kvOblGetConsoleHooks() { return ConsoleHooks; }

// Asked afresh for each path with a "home" word, so a change of user takes effect with the next
// path built.
int kvOblDirUserIndex() {
  const int index = ConsoleHooks.getUserIndex();
  return index < 0 ? 0 : index;
}

// 1 when the platform connection is not set up (no console linked).
int kvOblConsoleCheckMessageService() {
  return ConsoleHooks.checkMessageService();
}

// Contents 1 to 3 have names of their own; 42 gives "Contents0042". Without a usable buffer the
// result is a constant empty string, not the buffer.
const char* kvOrbilaneContentsName(int contents, char* buffer, int size) {
  static const char* const named[] = {nullptr, "TaurzenVM", "Pentavel", "Quorrendel"};
  if (!buffer || size <= 0) return "";
  if (contents >= 1 && contents <= 3)
    std::snprintf(buffer, static_cast<std::size_t>(size), "%s", named[contents]);
  else
    std::snprintf(buffer, static_cast<std::size_t>(size), "Contents%04d", contents);
  return buffer;
}

int kvOrbilaneGetDirectoryName(int type, char* buffer, int size, const void* argument) {
  // Types 33 and 36 take a number; through this form they get none and add no folder.
  return buildDirectory(type, buffer, size, static_cast<const char*>(argument), 0);
}

// A literal 0 as the last argument selects this form, not the pointer one. Types 24 and 25 get no
// name through it and end in "Unknown/".
int kvOrbilaneGetDirectoryName(int type, char* buffer, int size, int contentsNumber) {
  return buildDirectory(type, buffer, size, nullptr, contentsNumber);
}

// Needs the root to be set, as the directory is built first. With root "pfs1:/", file 8 and number
// 7 give "pfs1:/data/font/fnt007.bin".
int kvOrbilaneGetFileName(int file, char* buffer, int size, int number) {
  if (file < 0 || file >= kvOblFileCount) return 0;
  char dir[kvOblDirNameMax + 128];
  if (kvOrbilaneGetDirectoryName(Files[file].dirType, dir, sizeof dir) == 0) return 0;
  char name[32];
  if (file == 8)
    std::snprintf(name, sizeof name, "fnt%03d.bin", number);
  else
    std::snprintf(name, sizeof name, "%s", Files[file].name);
  return copyOut(std::string(dir) + name, buffer, size);
}

// ---- Screenshots and contents save data --------------------------------------------------

int kvOrbilaneIsScreenShotDiskSpaceAvailable(int, int* expected) {
  // Without a size from the caller, 51200 bytes are assumed for the new picture.
  return kvOrbilaneIsScreenShotDiskSpaceAvailable2(expected ? *expected : 51200);
}

int kvOrbilaneIsScreenShotDiskSpaceAvailable2(int expected) {
  char dir[kvOblDirNameMax + 128];
  // Contents number 0 leaves out the contents folder, so the path is ScreenShots itself.
  if (kvOrbilaneGetDirectoryName(33, dir, sizeof dir, 0) == 0) return KV_FILE_ERR_NOT_FOUND;
  return kvFileGetDirectoryUseSpace(dir, static_cast<u32>(expected));
}

int kvOrbilaneIsScreenShotDiskSpaceAvailableCheck(int descriptor) {
  // Passes with at most 98 files present and with 20 MiB or less, the expected bytes included.
  return spaceCheck(descriptor, 99, 20971520u, KV_OBL_SS_TOO_MANY_FILES, KV_OBL_SS_NO_SPACE);
}

int kvOrbilaneIsContentsSaveDataDiskSpaceAvailable(int expected) {
  char dir[kvOblDirNameMax + 128];
  // As for the screenshots, number 0 gives the parent folder, here ContentsData.
  if (kvOrbilaneGetDirectoryName(36, dir, sizeof dir, 0) == 0) return KV_FILE_ERR_NOT_FOUND;
  return kvFileGetDirectoryUseSpace(dir, static_cast<u32>(expected));
}

int kvOrbilaneIsContentsSaveDataDiskSpaceAvailableCheck(int descriptor) {
  // The same file limit as for screenshots, but 8 MiB in total.
  return spaceCheck(descriptor, 99, 8388608u, KV_OBL_SD_TOO_MANY_FILES, KV_OBL_SD_NO_SPACE);
}

int kvOrbilaneIsScreenShotFileNameLegal(const char* name) { return legalName(name) ? 1 : 0; }
int kvOrbilaneIsContentsSaveDataFileNameLegal(const char* name) {
  return legalName(name) ? 1 : 0;
}

// The data must be a positive multiple of 8 bytes. 1024 bytes need 1544: 512 for the header, 1024
// for the data and 8 that the cipher adds.
int kvOrbilaneGetContentsSaveDataSize(int size) {
  if (size <= 0 || size % 8 != 0) return KV_OBL_SD_BAD_SIZE;
  return size + kvOblSaveDataOverhead;
}

void kvOrbilaneSetFileCipher(KvFileCipherFunc encrypt, KvFileCipherFunc decrypt) {
  Encrypt = encrypt;
  Decrypt = decrypt;
}

bool kvOrbilaneFileCipherSet(int decrypt) { return (decrypt ? Decrypt : Encrypt) != nullptr; }

int kvOrbilaneFileCipher(int decrypt, const void* key, const void* in, void* out, int length) {
  KvFileCipherFunc f = decrypt ? Decrypt : Encrypt;
  return f ? f(key, in, out, length) : -1;
}

void kvOrbilaneSetContentsSaveDataKey(u64 key) {
  SaveDataKey = key;
  SaveDataKeySet = true;
}

// Writes two separately enciphered blocks under one key: the header in the first 512 bytes, the
// data with its 8 extra bytes behind it. After a cipher failure the output may already be partly
// written.
int kvOrbilaneCreateContentsSaveData(const void* data, int size, void* output, int outputSize,
                                     const char* title, const char* fileName) {
  if (!data || !output || !aligned8(data) || !aligned8(output)) return KV_OBL_SD_MISALIGNED;
  int total = kvOrbilaneGetContentsSaveDataSize(size);
  // A bad data size arrives here as a negative total, so one result covers both it and an output
  // that is too small.
  if (total < 0 || outputSize < total) return KV_OBL_SD_BAD_SIZE;
  u8 key[8];
  if (!saveDataKey(fileName, key)) return KV_OBL_SD_NO_DECIPHER;
  u8* out = static_cast<u8*>(output);
  int r = Encrypt(key, data, out + kvOblSaveDataHeaderSize, size);
  // 8 bytes short of its place in the file, because enciphering adds them back: 504 become 512.
  // The title takes bytes 0 to 255 with its zero, the data size stands at 264 and the rest stays
  // zero.
  u8 header[kvOblSaveDataHeaderSize - 8] = {};
  if (title) std::snprintf(reinterpret_cast<char*>(header), 256, "%s", title);
  le::store32(header + 264, static_cast<u32>(size));
  if (r >= 0) r = Encrypt(key, header, out, static_cast<int>(sizeof header));
  // Cleared before the result is tested, so the failing return leaves no key on the stack either.
  wipe(key, sizeof key);
  if (r < 0) return KV_OBL_SD_NO_DECIPHER;
  return total;
}

// Deciphers the header first, since it holds the data's size, then the data. The title is handed
// out after both have succeeded, and the file name must end in the same last component as when the
// data was made.
int kvOrbilaneGetContentsSaveData(const void* input, int inputSize, void* data, int dataSize,
                                  const char* fileName, char* title, int titleSize) {
  if (!input || !data || !aligned8(input) || !aligned8(data)) return KV_OBL_SD_MISALIGNED;
  if (inputSize < kvOblSaveDataHeaderSize) return KV_OBL_SD_NO_DECIPHER;
  u8 key[8];
  if (!saveDataKey(fileName, key)) return KV_OBL_SD_NO_DECIPHER;
  const u8* in = static_cast<const u8*>(input);
  u8 header[kvOblSaveDataHeaderSize - 8];
  int r = Decrypt(key, in, header, kvOblSaveDataHeaderSize);
  // The plain length must be exactly 504; a different count is refused just like a negative one.
  if (r != static_cast<int>(sizeof header)) {
    scePrintf("header decrypt failed\n");
    wipe(key, sizeof key);
    return KV_OBL_SD_NO_DECIPHER;
  }
  // Ends the title inside its field whatever the file held, as it is printed as a string below.
  header[255] = 0;
  u32 size = le::load32(header + 264);
  // The recorded size must be one that could have been written and fit the input.
  if (size == 0 || size % 8 != 0 ||
      static_cast<u64>(size) + kvOblSaveDataOverhead > static_cast<u64>(inputSize)) {
    wipe(key, sizeof key);
    scePrintf("data decrypt failed\n");
    return KV_OBL_SD_NO_DECIPHER;
  }
  // A negative dataSize turns into a huge unsigned number and would pass the first comparison; the
  // second one catches it.
  if (static_cast<u32>(dataSize) < size || dataSize < 0) {
    wipe(key, sizeof key);
    return KV_OBL_SD_BAD_SIZE;
  }
  // The cipher's 8 extra bytes belong to the input length. The size test above keeps this read
  // inside the input and the number within an int.
  r = Decrypt(key, in + kvOblSaveDataHeaderSize, data, static_cast<int>(size) + 8);
  wipe(key, sizeof key);
  if (r != static_cast<int>(size)) {
    scePrintf("data decrypt failed\n");
    return KV_OBL_SD_NO_DECIPHER;
  }
  if (title && titleSize > 0)
    std::snprintf(title, static_cast<std::size_t>(titleSize), "%s",
                  reinterpret_cast<const char*>(header));
  return static_cast<int>(size);
}

// ---- Platform partition ------------------------------------------------------------------

void kvOblSetPlatformPartition(const char* name, u64 passwordKey) {
  std::snprintf(PlatformPartition, sizeof PlatformPartition, "%s", name ? name : "");
  PlatformPartitionKey = passwordKey;
}

// Whatever "pfs2:" held is unmounted first, so a failed call leaves nothing mounted there. A given
// partition name replaces the stored one, but the password still comes from the stored key.
int kvMountOblPartition(const char* partition) {
  kvUmountOblPartition();
  const char* name = partition && *partition ? partition : PlatformPartition;
  if (!*name || PlatformPartitionKey == 0) return 0;
  char password[9];
  kvFileGetPartitionPassword(password, PlatformPartitionKey);
  char source[128];
  int n = std::snprintf(source, sizeof source, "%s,%s", name, password);
  // Stays negative when name and password do not fit the source text, so a cut string is not
  // mounted and the result is 0.
  int r = -1;
  if (n > 0 && n < static_cast<int>(sizeof source))
    r = kvSceMountReentrant("pfs2:", source, 2, nullptr, 0);
  wipe(password, sizeof password);
  wipe(source, sizeof source);
  return r >= 0 ? 1 : 0;
}

int kvUmountOblPartition() { return kvSceUmountReentrant("pfs2:") >= 0 ? 1 : 0; }

// ---- Install registry --------------------------------------------------------------------

u64 kvOblPackPassword(const char* password) {
  u64 n = 0;
  int count = 0;
  for (int i = 0; i < 8; ++i) {
    int digit = 0;
    // The count stops growing at the terminating zero, so count == i fails from then on and
    // nothing behind the zero is read.
    if (password && count == i && password[i]) {
      unsigned char c = static_cast<unsigned char>(password[i]);
      digit = (c >= 33 && c < 127) ? c - 33 : 0;
      ++count;
    }
    n = n * 94 + static_cast<u64>(digit);
  }
  return n * 16 + static_cast<u64>(count);
}

// The file opens with 1024 16-bit entries, each a record's position in units of 8 bytes. A record
// is the packed password, the partition name and its zero, filled up to a multiple of 8. The whole
// file is changed in memory, so the failures before the second open leave the stored registry as
// it was.
int kvRegisterOblContents(int contents, const char* password, const char* partition) {
  if (contents < 0 || contents >= kvOblRegistryIndexEntries || !partition) return 0;
  std::size_t nameLength = std::strlen(partition);
  if (nameLength > 255) return 0;

  int fd = kvSceOpenReentrant(kvOblInstallRegistryPath, SCE_RDONLY);
  if (fd < 0) return 0;
  int size = kvSceLseekReentrant(fd, 0, SCE_SEEK_END);
  int r = size >= 0 ? kvSceLseekReentrant(fd, 0, SCE_SEEK_SET) : size;
  // A registry always holds its whole index; anything shorter is not one.
  if (r < 0 || size < kvOblRegistryIndexSize || size % 8 != 0) {
    kvSceCloseReentrant(fd);
    return 0;
  }
  // The extra room takes the appended record when no old one is removed: at most the name's length
  // plus 16 bytes.
  std::vector<u8> file(static_cast<std::size_t>(size) + 256 + nameLength, 0);
  r = kvSceReadReentrant(fd, file.data(), size);
  kvSceCloseReentrant(fd);
  if (r != size) return 0;

  // Remove the contents' record: later records move down, their index entries follow.
  u16 pos = le::load16(&file[static_cast<std::size_t>(contents) * 2]);
  u32 end = static_cast<u32>(size);
  // Positions below 256 lie within the 2048-byte index and mean "no record". The 9 bytes are the
  // password and at least one byte of name; an entry pointing past the end counts as no record as
  // well.
  if (pos >= 256 && static_cast<u32>(pos) * 8 + 9 <= end) {
    u32 start = static_cast<u32>(pos) * 8;
    u32 nameEnd = start + 8;
    while (nameEnd < end && file[nameEnd] != 0) ++nameEnd;
    if (nameEnd >= end) return 0;  // an unterminated record: leave the file as it is
    // A 5-letter name gives 8 + 5 + 1 = 14 bytes, rounded up to 16, or two units.
    u32 recordSize = (nameEnd + 1 - start + 7) & ~7u;
    if (start + recordSize > end) recordSize = end - start;
    std::memmove(&file[start], &file[start + recordSize], end - start - recordSize);
    end -= recordSize;
    for (int i = 0; i < kvOblRegistryIndexEntries; ++i) {
      u16 e = le::load16(&file[static_cast<std::size_t>(i) * 2]);
      // Entries behind the removed record drop by its length in units: with 16 bytes removed at
      // 256, entry 260 becomes 258. The contents' own entry equals pos and is set further down.
      if (e > pos) le::store16(&file[static_cast<std::size_t>(i) * 2], static_cast<u16>(e - recordSize / 8));
    }
  }
  // Append the new record.
  if (end / 8 > 0xFFFF) return 0;
  le::store16(&file[static_cast<std::size_t>(contents) * 2], static_cast<u16>(end / 8));
  u64 packed = kvOblPackPassword(password);
  le::store64(&file[end], packed);
  std::memcpy(&file[end + 8], partition, nameLength + 1);
  u32 recordSize = (static_cast<u32>(nameLength) + 9 + 7) & ~7u;
  // Clears the rest of the record up to the 8-byte boundary, because moving records down leaves
  // old bytes behind the new end. A 5-letter name has 16 - 8 - 5 = 3 such bytes, its zero among
  // them.
  std::memset(&file[end + 8 + nameLength], 0, recordSize - 8 - nameLength);
  end += recordSize;

  // Written whole and truncated: a replaced record may leave the file shorter.
  fd = kvSceOpenReentrant(kvOblInstallRegistryPath, SCE_WRONLY | SCE_TRUNC);
  if (fd < 0) return 0;
  r = kvSceWriteReentrant(fd, file.data(), static_cast<int>(end));
  kvSceCloseReentrant(fd);
  // A short write counts as a failure, like a negative result.
  return r == static_cast<int>(end) ? 1 : 0;
}

// ---- Reset -------------------------------------------------------------------------------

void kvOblRegularReset();  // kv_regular.cpp

// Clearing the first character is enough to empty the names, as they are read as strings. The
// hooks go back to their defaults, not to null, because they are called without a test.
void kvOblPlatformReset() {
  OblInstallDirName[0] = 0;
  OblContentsInstallDirName[0] = 0;
  OblProgramName[0] = 0;
  ConsoleHooks = KvOblConsoleHooks();
  Encrypt = Decrypt = nullptr;
  SaveDataKey = 0;
  SaveDataKeySet = false;
  PlatformPartition[0] = 0;
  PlatformPartitionKey = 0;
  kvOblRegularReset();
}
