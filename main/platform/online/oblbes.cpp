// The profile database: the table file (".pib") and the enciphered application data form
// (".pfb"), both formats of ours (docs/platform-online.md), search conditions, the search
// itself (run by the platform server), and a friend's left message from a search record.
#include <cstdint>
#include <cstring>

#include "console/bytes/bytes.h"
#include "main/platform/online/online_internal.h"

namespace {

constexpr u32 kPibMagic = 0x31424950u;  // "PIB1"
constexpr u32 kPfbMagic = 0x31424650u;  // "PFB1"
constexpr u32 kColumnRecord = 48;
constexpr u32 kColumnsMax = 32;
constexpr u32 kRecordMax = 4096;
constexpr int kFormCipherSize = 184;     // the 172-byte form enciphered
constexpr int ERR_FRIEND_RANGE = -7175;
constexpr int ERR_NO_LEFT_MESSAGE = -5324;

bool terminated(const u8* p, std::size_t field) {
  for (std::size_t i = 0; i < field; ++i)
    if (p[i] == 0) return true;
  return false;
}

struct Column {
  const char* name;
  u32 type, offset, size;
};

bool column(const kvOblDatabaseTableInfo* t, const char* name, Column* out) {
  if (!t || !name) return false;
  const u8* base = reinterpret_cast<const u8*>(t) + sizeof(kvOblDatabaseTableInfo);
  for (u32 i = 0; i < t->ColumnCount && i < kColumnsMax; ++i) {
    const u8* c = base + kColumnRecord * i;
    if (std::strncmp(reinterpret_cast<const char*>(c), name, 32) != 0) continue;
    *out = Column{reinterpret_cast<const char*>(c), le::load32(c + 32), le::load32(c + 36), le::load32(c + 40)};
    return true;
  }
  return false;
}

// The format of the sender line: its text, with at most one %s and no other conversion.
bool formatSafe(const char* f) {
  int conversions = 0;
  for (const char* p = f; *p; ++p) {
    if (*p != '%') continue;
    if (p[1] == '%') {
      ++p;
      continue;
    }
    if (p[1] != 's' || ++conversions > 1) return false;
    ++p;
  }
  return true;
}

int searched(obl::Session& s, s32, const u8* p, std::size_t n) {
  if (n < 4) return KV_OBL_ERR_BAD_ANSWER;
  u32 size = le::load32(p);
  if (size != static_cast<u32>(s.outSize) || n - 4 < size) return KV_OBL_ERR_BAD_ANSWER;
  std::memcpy(s.out, p + 4, size);
  return 1;
}

// A text column of a record, cut at the column's end.
std::string text(const u8* record, const Column& c) {
  const char* p = reinterpret_cast<const char*>(record + c.offset);
  return std::string(p, strnlen(p, c.size));
}

}  // namespace

kvOblDatabaseTableInfo* kvOblbesMapTableInfoSized(void* fileBytes, int available) {
  if (!fileBytes || available < static_cast<int>(sizeof(kvOblDatabaseTableInfo)) ||
      reinterpret_cast<std::uintptr_t>(fileBytes) % alignof(kvOblDatabaseTableInfo) != 0)
    return nullptr;
  const u8* b = static_cast<const u8*>(fileBytes);
  const u32 magic = le::load32(b), size = le::load32(b + 4), recordSize = le::load32(b + 8), count = le::load32(b + 12);
  if (magic != kPibMagic || count == 0 || count > kColumnsMax || recordSize == 0 || recordSize > kRecordMax ||
      size != sizeof(kvOblDatabaseTableInfo) + kColumnRecord * count || size > static_cast<u32>(available) ||
      !terminated(b + 16, 32))
    return nullptr;
  for (u32 i = 0; i < count; ++i) {
    const u8* c = b + sizeof(kvOblDatabaseTableInfo) + kColumnRecord * i;
    const u32 type = le::load32(c + 32), offset = le::load32(c + 36), width = le::load32(c + 40);
    if (!terminated(c, 32) || c[0] == 0 || type < 1 || type > 3 || width == 0 || offset > recordSize ||
        width > recordSize - offset || (type == 1 && width != 1 && width != 2 && width != 4 && width != 8))
      return nullptr;
  }
  kvOblDatabaseTableInfo info;
  info.Magic = magic;
  info.Size = size;
  info.RecordSize = recordSize;
  info.ColumnCount = count;
  std::memcpy(info.Name, b + 16, 32);
  std::memcpy(fileBytes, &info, sizeof info);
  return static_cast<kvOblDatabaseTableInfo*>(fileBytes);
}

kvOblDatabaseTableInfo* kvOblbesMapTableInfo(void* fileBytes) {
  if (!fileBytes) return nullptr;
  // Only the file's own size is known here.
  return kvOblbesMapTableInfoSized(fileBytes, static_cast<int>(le::load32(static_cast<const u8*>(fileBytes) + 4)));
}

kvOblbesApplicationDataForm* kvOblbesMapApplicationDataFormSized(void* fileBytes, int available) {
  if (!fileBytes || available < kFormCipherSize ||
      reinterpret_cast<std::uintptr_t>(fileBytes) % alignof(kvOblbesApplicationDataForm) != 0)
    return nullptr;
  u8 key[8];
  if (!obl::formKey(key)) return nullptr;
  u8 plain[kFormCipherSize];
  int n = kvDecryptFile(key, fileBytes, plain, kFormCipherSize);
  kvByteZero(key, sizeof key);
  if (n != static_cast<int>(sizeof(kvOblbesApplicationDataForm)) || le::load32(plain) != kPfbMagic ||
      le::load32(plain + 4) != sizeof(kvOblbesApplicationDataForm))
    return nullptr;
  kvOblbesApplicationDataForm form;
  form.Magic = le::load32(plain);
  form.Size = le::load32(plain + 4);
  std::memcpy(form.Table, plain + 8, 32);
  std::memcpy(form.BodyColumn, plain + 40, 32);
  std::memcpy(form.FromColumn, plain + 72, 32);
  std::memcpy(form.FromFormat, plain + 104, 64);
  form.Reserved = 0;
  if (!terminated(plain + 8, 32) || !terminated(plain + 40, 32) || !terminated(plain + 72, 32) ||
      !terminated(plain + 104, 64) || !formatSafe(form.FromFormat))
    return nullptr;
  std::memcpy(fileBytes, &form, sizeof form);
  return static_cast<kvOblbesApplicationDataForm*>(fileBytes);
}

kvOblbesApplicationDataForm* kvOblbesMapApplicationDataForm(void* fileBytes) {
  return kvOblbesMapApplicationDataFormSized(fileBytes, kFormCipherSize);
}

int kvOblbesCreateColumnElement(const kvOblDatabaseTableInfo* table, kvOblDatabaseColumnElement_tag* element,
                                const char* name, const void* value, int count) {
  if (!table || !element || !name || !value || count < 1) return -2056;
  Column c;
  if (!column(table, name, &c)) return KV_OBL_ERR_NO_COLUMN;
  const u64 bytes = static_cast<u64>(c.size) * static_cast<u64>(count);
  if (bytes > sizeof element->Value) return -2056;
  std::memset(element, 0, sizeof *element);
  std::memcpy(element->Name, c.name, 31);
  element->Type = c.type;
  element->Size = static_cast<u32>(bytes);
  element->Count = static_cast<u32>(count);
  std::memcpy(element->Value, value, static_cast<std::size_t>(bytes));
  return 0;
}

int kvOblbesSetSearchCondition(kvOblDatabaseSearchArg_tag* arg, int op, int flags) {
  if (!arg) return -2056;
  arg->Op = op;
  arg->Flags = flags;
  return 0;
}

int kvOblbesLinkSearchArg(int count, kvOblDatabaseSearchArg_tag* arg) {
  if (!arg || count < 1) return -2056;
  for (int i = 0; i < count; ++i) arg[i].pNext = i + 1 < count ? &arg[i + 1] : nullptr;
  return 0;
}

int kvOblbesSearchData(const kvOblDatabaseTableInfo* table, const kvOblDatabaseSearchArg_tag* arg,
                       kvOblDatabaseRecord_tag* record) {
  if (!table || !arg || !record) return -2056;
  std::vector<u8> f(32, 0);
  std::memcpy(f.data(), table->Name, strnlen(table->Name, 31));
  std::vector<u8> conditions;
  u32 n = 0;
  for (const kvOblDatabaseSearchArg_tag* a = arg; a && n < 8; a = a->pNext, ++n) {
    const u32 size = a->Column.Size > sizeof a->Column.Value ? 0 : a->Column.Size;
    conditions.insert(conditions.end(), a->Column.Name, a->Column.Name + 31);
    conditions.push_back(0);
    for (u32 v : {static_cast<u32>(a->Op), static_cast<u32>(a->Flags), size})
      le::append32(conditions, v);
    conditions.insert(conditions.end(), a->Column.Value, a->Column.Value + size);
  }
  le::append32(f, n);
  f.insert(f.end(), conditions.begin(), conditions.end());
  return obl::request(pf::kDbSearch, f, searched, record, static_cast<int>(table->RecordSize));
}

int kvOblbesSearchDataCheck(int session) { return obl::check(session, pf::kDbSearch); }

int kvOblbesGetLeftMessage(const kvOblDatabaseTableInfo* table, const kvOblbesApplicationDataForm* form,
                           const kvOblDatabaseRecord_tag* record, int friendNum, signed char* body, int bodySize,
                           signed char* from, int fromSize) {
  if (!table || !form || !record || !body || !from || bodySize <= 0 || fromSize <= 0) return -2056;
  if (static_cast<unsigned>(friendNum) >= 200) return ERR_FRIEND_RANGE;
  if (std::strncmp(form->Table, table->Name, 32) != 0) return KV_OBL_ERR_NO_COLUMN;
  Column bodyColumn, fromColumn;
  if (!column(table, form->BodyColumn, &bodyColumn) || !column(table, form->FromColumn, &fromColumn) ||
      bodyColumn.type != 2 || fromColumn.type != 2)
    return KV_OBL_ERR_NO_COLUMN;
  const u8* r = reinterpret_cast<const u8*>(record);
  std::string message = text(r, bodyColumn);
  if (message.empty()) return ERR_NO_LEFT_MESSAGE;
  kvSprintf(reinterpret_cast<char*>(body), bodySize, "%s", message.c_str());
  std::string name = text(r, fromColumn);
  kvSprintf(reinterpret_cast<char*>(from), fromSize, form->FromFormat, name.c_str());
  return 0;
}
