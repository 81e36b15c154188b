/*
 * Keeps blocks of the callers' memory in user files, each written as a header with version and MD5
 * digest, followed by the block's bytes. Registered blocks form a linked list in a single archive,
 * which loadAll and saveAll walk in order of registration. Loading checks version, length and
 * digest, and every failure ends in fail(), which reports through the block's callback. saveAll
 * writes nothing until loadAll has run over a list that was not empty.
 */
#include "main/text/nu_user_data.h"

#include <cstdio>
#include <cstring>

#include "console/bytes/bytes.h"
#include "console/ee/ee.h"
#include "main/core/hooks.h"
#include "main/files/file_manager.h"
#include "main/net/engine_net/md5.h"

const QeRuntimeClass NuUserData::classNuUserData = {"NuUserData", sizeof(NuUserData),
                                                    &QeWorkObject::classQeWorkObject};
const QeRuntimeClass* NuUserData::GetRuntimeClass() const { return &classNuUserData; }
const QeRuntimeClass NuUserDataLink::classNuUserDataLink = {
    "NuUserDataLink", sizeof(NuUserDataLink), &NuUserData::classNuUserData};
const QeRuntimeClass* NuUserDataLink::GetRuntimeClass() const { return &classNuUserDataLink; }
const QeRuntimeClass NuUserDataArchive::classNuUserDataArchive = {
    "NuUserDataArchive", sizeof(NuUserDataArchive), &QeWorkObject::classQeWorkObject};
const QeRuntimeClass* NuUserDataArchive::GetRuntimeClass() const {
  return &classNuUserDataArchive;
}

NuUserDataArchive* NuUserDataArchive::s_address = nullptr;
NuUserDataArchive* g_pNuUserDataArchive = nullptr;

namespace {

NuUserDataHooks g_hooks;

const char* userDataHooksGap() {
  // A slot counts as set once it differs from the one in a freshly constructed table.
  const NuUserDataHooks start;
  return QeFirstEmptySlot({{"debug_mode", g_hooks.debug_mode != start.debug_mode},
                           {"net_time", g_hooks.net_time != start.net_time},
                           {"warning", g_hooks.warning != start.warning}});
}
[[maybe_unused]] const bool g_userDataHooksListed =
    QeRegisterHookTable("NuUserDataHooks", userDataHooksGap);

constexpr int kTestMode = 2;  // the debug mode word of the user-file test mode

void digest(const char* buffer, int length, u8 out[kNuUserDataDigestSize]) {
  nu::MD5_CTX ctx;
  nu_MD5Init(&ctx);
  // An empty block gets the digest of an empty message, and its buffer is not read.
  if (length > 0)
    nu_MD5Update(&ctx, reinterpret_cast<const unsigned char*>(buffer),
                 static_cast<unsigned>(length));
  nu_MD5Final(&ctx);
  std::memcpy(out, ctx.digest, kNuUserDataDigestSize);
}

}  // namespace

void NuUserDataSetHooks(const NuUserDataHooks& hooks) { g_hooks = hooks; }
const NuUserDataHooks& NuUserDataGetHooks() { return g_hooks; }

// ---- One file -------------------------------------------------------------------------------

NuUserData::NuUserData(unsigned version, const char* fileName, char* buffer, int length,
                       NuUserDataCallback callback, void* data, char clear)
    : m_version(version),
      m_buffer(buffer),
      m_bufferLen(length < 0 ? 0 : length),
      m_callback(callback),
      m_data(data),
      m_clear(clear) {
  std::snprintf(m_fileName, sizeof m_fileName, "%s", fileName ? fileName : "");
}

// Copies the pointer to the block, not its bytes, so both objects work on the same memory.
// m_prepare comes along here, while the other constructor has no argument for it.
NuUserData::NuUserData(const NuUserData* userData) {
  if (!userData) return;
  m_version = userData->m_version;
  std::memcpy(m_fileName, userData->m_fileName, sizeof m_fileName);
  m_fileName[sizeof m_fileName - 1] = '\0';
  m_buffer = userData->m_buffer;
  m_bufferLen = userData->m_bufferLen;
  m_callback = userData->m_callback;
  m_data = userData->m_data;
  m_clear = userData->m_clear;
  m_prepare = userData->m_prepare;
}

char NuUserData::save() {
  // Runs before the digest is taken, so that changes it makes to the block are covered by the
  // digest.
  if (m_prepare) m_prepare(m_data);
  u8 header[kNuUserDataHeaderSize] = {};
  le::store32(header + kNuUserDataVersionOffset, m_version);
  digest(m_buffer, m_bufferLen, header + kNuUserDataDigestOffset);
  VmFileManager* fm = g_vmFileManager;
  if (!fm || fm->writeUserFileNow(m_fileName, reinterpret_cast<char*>(header), sizeof header,
                                  VM_WRITEMODE_TRUNCATE, 0) < 0) {
    scePrintf("user file error.\n");
    return 0;
  }
  // The header's write truncated the file, so the body has to be appended second. If this fails,
  // the file can be left with a short body, which load refuses.
  if (fm->writeUserFileNow(m_fileName, m_buffer, m_bufferLen, VM_WRITEMODE_APPEND, 0) < 0)
    return 0;
  return 1;
}

char NuUserData::load(unsigned characterId) {
  if (g_hooks.debug_mode() == kTestMode) {
    const u32 t = g_hooks.net_time();
    for (int i = 0; i < m_bufferLen; ++i) {
      // Unsigned arithmetic wraps, and only the low byte is kept. With t = 1, byte 0 is -(1 * 3) =
      // 0xFD and byte 1 is -(2 * 4) = 0xF8.
      const u32 v = (0u - static_cast<u32>(i) - 1u) * (static_cast<u32>(i) + 3u) * t;
      m_buffer[i] = static_cast<char>(v & 0xFF);
    }
    if (m_callback) m_callback(NU_LOADRESULT_LOADED, m_data);
    return 1;
  }
  VmFileManager* fm = g_vmFileManager;
  if (!fm) return fail();
  // A file shorter than the header leaves the rest of it zero.
  u8 header[kNuUserDataHeaderSize] = {};
  if (fm->readUserFileNow(m_fileName, reinterpret_cast<char*>(header), sizeof header, 0,
                          characterId) < 0)
    return fail();
  // The body is read straight into the block, before version and digest are checked. After a
  // failed load with m_clear at 0, the block may therefore hold bytes from the file instead of its
  // earlier contents.
  const int got = fm->readUserFileNow(m_fileName, m_buffer, m_bufferLen,
                                      kNuUserDataHeaderSize, characterId);
  if (got < 0) return fail();
  if (le::load32(header + kNuUserDataVersionOffset) != m_version) return fail();
  // A body shorter than the block fails as a mismatch even when the bytes the block held
  // before happen to complete it.
  u8 sum[kNuUserDataDigestSize];
  digest(m_buffer, m_bufferLen, sum);
  if (got < m_bufferLen ||
      std::memcmp(sum, header + kNuUserDataDigestOffset, kNuUserDataDigestSize) != 0) {
    g_hooks.warning("Checksum does not match. Clearing.\n");
    return fail();
  }
  if (m_callback) m_callback(NU_LOADRESULT_LOADED, m_data);
  return 1;
}

char NuUserData::fail() {
  // Clearing comes before the callback, so a callback that fills in starting values does not have
  // them wiped afterwards.
  if (m_clear && m_buffer && m_bufferLen > 0) std::memset(m_buffer, 0, m_bufferLen);
  if (m_callback) m_callback(NU_LOADRESULT_NOTLOADED, m_data);
  return 0;
}

// ---- The archive ----------------------------------------------------------------------------

NuUserDataArchive* NuUserDataArchive::Create() {
  // One archive at a time: a second call gives null, not the existing archive, until Destroy has
  // reset s_address.
  if (s_address) return nullptr;
  s_address = new NuUserDataArchive;
  return s_address;
}

void NuUserDataArchive::Destroy(NuUserDataArchive* archive) {
  if (!archive || archive != s_address) return;
  delete archive;
  s_address = nullptr;
}

NuUserDataArchive::~NuUserDataArchive() {
  for (NuUserDataLink* link = m_userDataHead; link;) {
    // The next pointer is read before the delete, since the link's memory is gone after it.
    NuUserDataLink* next = link->m_next;
    delete link;
    link = next;
  }
  m_userDataHead = nullptr;
}

namespace {
void append(NuUserDataLink*& head, NuUserDataLink* link) {
  // Walks the pointers themselves, so an empty list needs no special case. Duplicates are not
  // looked for: a block registered twice is loaded and saved twice.
  NuUserDataLink** at = &head;
  while (*at) at = &(*at)->m_next;
  *at = link;
}
}  // namespace

int NuUserDataArchive::registerUserData(unsigned long version, const char* fileName,
                                        char* buffer, int bufferLen,
                                        NuUserDataCallback callback, void* data, char mclear) {
  NuUserDataLink* link = new NuUserDataLink(static_cast<unsigned>(version), fileName, buffer,
                                            bufferLen, callback, data, mclear);
  if (!link) return 0;
  append(m_userDataHead, link);
  return 1;
}

int NuUserDataArchive::registerUserData(const NuUserData* userData) {
  if (!userData) return 0;
  NuUserDataLink* link = new NuUserDataLink(userData);
  if (!link) return 0;
  append(m_userDataHead, link);
  return 1;
}

int NuUserDataArchive::unregisterUserData(const char* buffer) {
  // Finds the link by the block's address, not by file name, and removes just the first match. As
  // `at` points to the pointer that leads to the link, the head is unlinked like any other.
  for (NuUserDataLink** at = &m_userDataHead; *at; at = &(*at)->m_next) {
    if ((*at)->m_buffer != buffer) continue;
    NuUserDataLink* link = *at;
    *at = link->m_next;
    delete link;
    return 1;
  }
  return 0;
}

int NuUserDataArchive::loadAll() {
  // An empty list leaves m_loaded unchanged, so blocks registered later are not saved until
  // another loadAll.
  if (!m_userDataHead) return 1;
  for (NuUserDataLink* link = m_userDataHead; link; link = link->m_next) link->load(0);
  // Set even when loads failed, so that a missing or refused file can be written anew by saveAll.
  m_loaded = 1;
  return 1;
}

int NuUserDataArchive::saveAll() {
  // Without a load first, the blocks' starting contents would overwrite the stored files. A save
  // that fails below does not stop the others, and the result is still 1.
  if (!m_loaded || !m_userDataHead) return 1;
  for (NuUserDataLink* link = m_userDataHead; link; link = link->m_next) link->save();
  return 1;
}

void NuUserDataInit() { g_pNuUserDataArchive = NuUserDataArchive::Create(); }
void NuUserDataUninit() {
  NuUserDataArchive::Destroy(g_pNuUserDataArchive);
  g_pNuUserDataArchive = nullptr;
}
