// The MIME library's entry points for the mail client and the library's other users: each
// serialises one operation of the parser, the output or the encodings with the mail operations
// under lock 0.
#include "main/platform/mail/mail_internal.h"
#include "main/platform/mail/mime/mime.h"


// The guard is a local, so it outlives the evaluation of the return expression and the whole
// library call runs under the lock. The wrappers below work the same way.
int kvMimeAllocContext(R3MA_MIME_Context** out) {
  kvMailLocked l(0);
  return R3MA_MIME_AllocContext(out);
}
int kvMimeDisposeContext(R3MA_MIME_Context* context) {
  kvMailLocked l(0);
  return R3MA_MIME_DisposeContext(context);
}
int kvMimeCreatePart(R3MA_MIME_Context* context, R3MA_MIME_Part* parent, R3MA_MIME_Part** out) {
  kvMailLocked l(0);
  return R3MA_MIME_CreatePart(context, parent, out);
}
int kvMimeRemovePart(R3MA_MIME_Context* context, R3MA_MIME_Part* parent, R3MA_MIME_Part* part) {
  kvMailLocked l(0);
  return R3MA_MIME_RemovePart(context, parent, part);
}
int kvMimeGetFirstChild(R3MA_MIME_Context* context, R3MA_MIME_Part* part, R3MA_MIME_Part** out) {
  kvMailLocked l(0);
  return R3MA_MIME_GetFirstChild(context, part, out);
}
// Each step of a walk over the parts takes the lock anew, so another locked operation may run
// between two steps.
int kvMimeGetSibling(R3MA_MIME_Context* context, R3MA_MIME_Part* part, R3MA_MIME_Part** out) {
  kvMailLocked l(0);
  return R3MA_MIME_GetNextSibling(context, part, out);
}
int kvMimeDecodeInputAndParse(R3MA_MIME_Context* context, const char* input) {
  kvMailLocked l(0);
  return R3MA_MIME_DecodeInputAndParse(context, input);
}
// A mere query is locked too, so the part is not read while another locked call is changing it.
int kvMimeIsTextPart(const R3MA_MIME_Part* part) {
  kvMailLocked l(0);
  return R3MA_MIME_IsTextPart(part);
}
int kvMimePrepareOutput(R3MA_MIME_Context* context, const char* domain, const char* address) {
  kvMailLocked l(0);
  return R3MA_MIME_PrepareOutput(context, domain, address);
}
// The lock covers the making of the string, not the caller's later use of the returned pointer.
char* kvMimeCreateTopLevelHeaders(R3MA_MIME_Context* context, const char* domain, const char* address) {
  kvMailLocked l(0);
  return R3MA_MIME_CreateTopLevelHeaders(context, domain, address);
}
char* kvMimeCreateBoundary(R3MA_MIME_Context* context, R3MA_MIME_Part* part) {
  kvMailLocked l(0);
  return R3MA_MIME_CreateBoundary(context, part);
}
int kvMimeEncodeOutput(R3MA_MIME_Context* context, char** piece) {
  kvMailLocked l(0);
  return R3MA_MIME_EncodeOutput(context, piece);
}
// No context is passed, but the allocator hooks and gMailerConfig are globals shared by all users
// of the library.
int kvMimeHeaderEncode(char** result, const char* line) {
  kvMailLocked l(0);
  return R3MA_MIME_header_encode(result, line);
}
int kvMimeHeaderDecode(char** result, const char* line) {
  kvMailLocked l(0);
  return R3MA_MIME_header_decode(result, line);
}
// Takes no context either: the lock keeps the change of default from falling inside another locked
// operation.
void kvMimeSetDefaultEncodeType(const char* charset) {
  kvMailLocked l(0);
  kvmimelibsetdefaultcharsethandler(charset);
}
