// The MIME library's locked entry points (kvmime.h).
#include "main/platform/mail/kvmime.h"

#include <type_traits>

#include "main/platform/mail/mail_internal.h"

namespace {

// Runs one operation under lock 0 and gives back its result.
template <class F>
auto underLock(F operation) {
  // This is the same lock 0 that most of the settings in mail.cpp take, so a setting cannot change
  // in the middle of an operation here.
  __kvMailLock(0);
  // A void result cannot be kept in a variable, so the two cases are split at compile time and the
  // branch that does not fit is never instantiated.
  if constexpr (std::is_void_v<decltype(operation())>) {
    operation();
    __kvMailUnLock(0);
  } else {
    // The result is stored before the unlock and returned by value. A returned pointer is copied
    // too, but what it points to is no longer covered by the lock.
    auto result = operation();
    __kvMailUnLock(0);
    return result;
  }
}

}  // namespace

// Capturing by reference is enough here and below, because the operation runs to its end before
// the wrapper returns.
int kvMimeAllocContext(R3MA_MIME_Context** out) {
  return underLock([&] { return R3MA_MIME_AllocContext(out); });
}
int kvMimeDisposeContext(R3MA_MIME_Context* context) {
  return underLock([&] { return R3MA_MIME_DisposeContext(context); });
}
int kvMimeCreatePart(R3MA_MIME_Context* context, R3MA_MIME_Part* parent, R3MA_MIME_Part** out) {
  return underLock([&] { return R3MA_MIME_CreatePart(context, parent, out); });
}
// The lock covers one call, not a walk over the tree: another thread may remove a part between a
// caller's kvMimeGetFirstChild and its next step, so callers sharing a context need their own
// agreement.
int kvMimeRemovePart(R3MA_MIME_Context* context, R3MA_MIME_Part* parent, R3MA_MIME_Part* part) {
  return underLock([&] { return R3MA_MIME_RemovePart(context, parent, part); });
}
int kvMimeGetFirstChild(R3MA_MIME_Context* context, R3MA_MIME_Part* part, R3MA_MIME_Part** out) {
  return underLock([&] { return R3MA_MIME_GetFirstChild(context, part, out); });
}
// Moves forward only: the operation behind it fetches the next sibling.
int kvMimeGetSibling(R3MA_MIME_Context* context, R3MA_MIME_Part* part, R3MA_MIME_Part** out) {
  return underLock([&] { return R3MA_MIME_GetNextSibling(context, part, out); });
}
// The lock is held for the whole parse, so mail operations that need lock 0 wait until it is done.
int kvMimeDecodeInputAndParse(R3MA_MIME_Context* context, const char* input) {
  return underLock([&] { return R3MA_MIME_DecodeInputAndParse(context, input); });
}
int kvMimeIsTextPart(const R3MA_MIME_Part* part) {
  return underLock([&] { return R3MA_MIME_IsTextPart(part); });
}
int kvMimePrepareOutput(R3MA_MIME_Context* context, const char* domain, const char* address) {
  return underLock([&] { return R3MA_MIME_PrepareOutput(context, domain, address); });
}
char* kvMimeCreateTopLevelHeaders(R3MA_MIME_Context* context, const char* domain, const char* address) {
  return underLock([&] { return R3MA_MIME_CreateTopLevelHeaders(context, domain, address); });
}
char* kvMimeCreateBoundary(R3MA_MIME_Context* context, R3MA_MIME_Part* part) {
  return underLock([&] { return R3MA_MIME_CreateBoundary(context, part); });
}
// The lock is let go between two calls, so other operations can run between the pieces of one
// output.
int kvMimeEncodeOutput(R3MA_MIME_Context* context, char** piece) {
  return underLock([&] { return R3MA_MIME_EncodeOutput(context, piece); });
}
int kvMimeHeaderEncode(char** result, const char* line) {
  return underLock([&] { return R3MA_MIME_header_encode(result, line); });
}
int kvMimeHeaderDecode(char** result, const char* line) {
  return underLock([&] { return R3MA_MIME_header_decode(result, line); });
}
// No context is passed, so the choice is not tied to one message.
void kvMimeSetDefaultEncodeType(const char* name) {
  underLock([&] { kvmimelibsetdefaultcharsethandler(name); });
}

// Each step of the signature check locks for itself, so the steps together are not one unit: the
// part and its context must stay alive, and be left alone by others, until the last step.
int kvMimePGPVerifySignatureInit(R3MA_MIME_Part* part) {
  return underLock([&] { return kvpgpverifysignatureinit(part); });
}
void kvMimePGPSetKeyListData(R3MA_MIME_Context* context, void* data, int length) {
  underLock([&] { kvmimesetpgpkeylistdata(context, data, length); });
}
int kvMimePGPDecodeSignaturePart(R3MA_MIME_Context* context, R3MA_MIME_Part* part, kvMimePGPSignatureData* record) {
  return underLock([&] { return kvpgpdecodesignaturepart(context, part, record); });
}
int kvMimePGPSetPublicKeyData(R3MA_MIME_Part* part, kvMimePGPPublicKey* record, void* data, int length) {
  return underLock([&] { return kvmimesetpgppublickeydata(part, record, data, length); });
}
int kvMimePGPVerifySignature(R3MA_MIME_Part* part) {
  return underLock([&] { return kvpgpverifysignature(part); });
}
void kvMimePGPVerifySignatureFinish(R3MA_MIME_Part* part) {
  underLock([&] { kvpgpverifysignaturefinish(part); });
}
