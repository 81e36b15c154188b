// The mail socket layer: one TCP connection per session through the platform's asynchronous
// DMA socket calls, with the connection context the protocol code keeps its areas in.
#include <cstring>
#include <new>

#include "main/platform/inet/inet.h"
#include "main/platform/mail/mail.h"

// The layer's set-up: its allocator and whether it is set up.
struct kvMailGlobalData {
  kvMailAllocFunc allocate = nullptr;
  kvMailFreeFunc release = nullptr;
  kvMailReallocFunc reallocate = nullptr;
  // Nonzero from the set-up to the term. kvMailBaseConnect does not look at it: without a set-up
  // the null allocator makes it answer KV_MAIL_ERR_ALLOC.
  s32 initialised = 0;
};
kvMailGlobalData kvglobaldata;

namespace {

// The two bytes are zero from kvMailBaseConnect until the check has read the socket's options, so
// a connection that never got that far has nothing to restore.
inline bool optionSaved(const kvMailConnection* c) { return c->savedOption[2] != 0 || c->savedOption[3] != 0; }

}  // namespace

int kvMailBaseGlobalInit(kvMailAllocFunc allocate, kvMailFreeFunc release, kvMailReallocFunc reallocate) {
  // A second set-up is refused, so that open contexts are still released by the allocator they
  // came from.
  if (kvglobaldata.initialised) return KV_MAIL_ERR_SET_UP;
  kvglobaldata = kvMailGlobalData{allocate, release, reallocate, 1};
  return 0;
}

int kvMailBaseGlobalTerm() {
  if (!kvglobaldata.initialised) return KV_MAIL_ERR_NOT_SET_UP;
  // Sessions have to be closed before this. With the release function gone, kvMailBaseClose no
  // longer gives a context back.
  kvglobaldata = kvMailGlobalData{};
  return 0;
}

// Starts the connection; kvMailBaseConnectCheck follows it to its end. The caller's pointer is
// written on success alone, and a refused socket gives the context back and passes its error on.
int kvMailBaseConnect(kvMailConnection** context, const void* address) {
  if (!context || !address) return KV_MAIL_ERR_NO_CONTEXT;
  void* p = kvglobaldata.allocate ? kvglobaldata.allocate(sizeof(kvMailConnection)) : nullptr;
  if (!p) return KV_MAIL_ERR_ALLOC;
  auto* c = new (p) kvMailConnection{};
  std::memcpy(c->server, address, sizeof c->server);
  const int s = kvCreateSocket(0, address);
  c->savedOption[2] = c->savedOption[3] = 0;
  c->socket = s;
  if (s < 0) {
    if (kvglobaldata.release) kvglobaldata.release(c);
    return s;
  }
  *context = c;
  return 0;
}

int kvMailBaseConnectCheck(kvMailConnection* context) {
  if (!context) return KV_MAIL_ERR_NO_CONTEXT;
  const int r = kvCreateSocketCheck(context->socket);
  if (r < 1) return r;
  // The record is read once the socket is connected and kept unchanged for kvMailBaseClose; the
  // change goes to a copy.
  if (const int e = kvSocketControl(context->socket, 1, context->savedOption)) return e;
  u8 copy[8];
  std::memcpy(copy, context->savedOption, sizeof copy);
  copy[2] = 1;  // the second 16-bit field, little-endian: 1 for the connection's life
  copy[3] = 0;
  if (const int e = kvSocketControl(context->socket, 0, copy)) return e;
  return 1;
}

int kvMailBaseSend(kvMailConnection* context, const void* data, int length) {
  if (!context) return KV_MAIL_ERR_NO_CONTEXT;
  if (!data) return KV_MAIL_ERR_NO_BUFFER;
  return kvSocketSendAsyncDma(context->socket, data, length);
}

int kvMailBaseSendCheck(kvMailConnection* context) {
  if (!context) return KV_MAIL_ERR_NO_CONTEXT;
  int count = 0;
  const int r = kvSocketSendAsyncDmaCheck(context->socket, &count);
  if (r <= 0) return r;
  // A completed transfer of no bytes gets its own code, because 0 already means busy to the
  // callers.
  return count == 0 ? KV_MAIL_ERR_EMPTY : count;
}

int kvMailBaseRecv(kvMailConnection* context, void* buffer, int length) {
  if (!context) return KV_MAIL_ERR_NO_CONTEXT;
  if (!buffer) return KV_MAIL_ERR_NO_BUFFER;
  return kvSocketRecvAsyncDma(context->socket, buffer, length);
}

int kvMailBaseRecvCheck(kvMailConnection* context) {
  if (!context) return KV_MAIL_ERR_NO_CONTEXT;
  int count = 0;
  const int r = kvSocketRecvAsyncDmaCheck(context->socket, &count);
  if (r <= 0) return r;
  return count == 0 ? KV_MAIL_ERR_EMPTY : count;
}

int kvMailBaseClose(kvMailConnection* context) {
  if (!context) return KV_MAIL_ERR_NO_CONTEXT;
  // The socket number is copied out because the context is gone before the socket is closed. The
  // options go back first, while both still exist.
  const int s = context->socket;
  if (optionSaved(context)) kvSocketControl(s, 0, context->savedOption);
  context->~kvMailConnection();
  if (kvglobaldata.release) kvglobaldata.release(context);  // freed even when the close fails
  return kvCloseSocket(s);
}

// Unlike kvMailBaseGlobalTerm it works in either state and reports nothing.
void kvMailBaseForget() { kvglobaldata = kvMailGlobalData{}; }
