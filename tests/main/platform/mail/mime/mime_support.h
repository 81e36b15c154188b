// What the MIME library's tests, fuzz targets, harness and benchmark share: the pool set up as
// the library's allocator, a message fed to the parser a line a call or in random pieces, a
// converter run on a text, and a part tree written out whole, part by part in document order
// (trees are compared by it). All but `dump` run on a console's thread.
#pragma once

#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "console/ee/ee.h"
#include "main/platform/mail/mime/mime.h"

namespace mimesupport {

// The pool over `size` bytes at EE `region`, the library's allocator, the library set up for
// `language` (0 the Japanese table, else the other); false when the region is refused.
inline bool poolUp(u32 region, int size, int language) {
  kvMimeMemoryInitLock();
  if (kvSetBottomAddressforMalloc(ee::ptr<u8>(region, static_cast<std::size_t>(size)), size) != 0) return false;
  R3MA_MIME_Allocator(kvMimeMalloc, kvMimeFree, kvMimeRealloc);
  __kvmimeinitMimeLib(language);
  return true;
}

// Hands a message to the parser a line a call (seed 0) or in pieces of 1 to `longest` bytes
// chosen by the seed; false when a call failed.
inline bool feed(R3MA_MIME_Context* c, const std::string& message, unsigned seed, std::size_t longest = 200) {
  std::mt19937 rng(seed);
  bool ok = true;
  for (std::size_t at = 0; at < message.size();) {
    std::size_t n;
    if (seed == 0) {
      const std::size_t lf = message.find('\n', at);
      n = (lf == std::string::npos ? message.size() : lf + 1) - at;
    } else {
      n = 1 + rng() % longest;
    }
    ok &= R3MA_MIME_DecodeInputAndParse(c, message.substr(at, n).c_str()) == 0;
    at += n;
  }
  return ok;
}

// Converts a text with a set's to-local converter, its state carried between calls; the bytes
// the converter used in *used.
inline std::string toLocal(const R3MA_Charset& cs, const std::string& in, R3MA_MIME_DecodeState& st,
                           int* used = nullptr) {
  st.text = R3MA_MIME_String_Create2(in.c_str());
  char* out = nullptr;
  const int u = cs.toLocal(&out, &st);
  if (used) *used = u;
  R3MA_MIME_String_DisposeEx(&st.text);
  std::string t = out ? out : "";
  R3MA_MIME_String_DisposeEx(&out);
  return t;
}

inline std::vector<R3MA_MIME_Part*> preorder(R3MA_MIME_Context* c) {
  std::vector<R3MA_MIME_Part*> out;
  std::vector<R3MA_MIME_Part*> stack{c->root};
  while (!stack.empty()) {
    R3MA_MIME_Part* p = stack.back();
    stack.pop_back();
    out.push_back(p);
    std::vector<R3MA_MIME_Part*> kids;
    for (R3MA_MIME_Part* k = p->firstChild; k; k = k->next) kids.push_back(k);
    for (auto it = kids.rbegin(); it != kids.rend(); ++it) stack.push_back(*it);
  }
  return out;
}

inline std::string text(const char* s) { return s ? std::string(s) : std::string(); }

inline std::string body(const R3MA_MIME_Part* p) {
  return p->body && p->bodyLength > 0 ? std::string(p->body, static_cast<std::size_t>(p->bodyLength)) : "";
}

inline std::string dump(R3MA_MIME_Context* c) {
  std::ostringstream o;
  for (R3MA_MIME_Part* p : preorder(c)) {
    int depth = 0;
    for (R3MA_MIME_Part* q = p->parent; q; q = q->parent) ++depth;
    o << depth << " kind " << p->kind << " cte " << p->transferEncoding << " cls " << p->charsetClass << " state "
      << p->state << " cob [" << text(p->charsetOrBoundary) << "] file [" << text(p->fileName) << "] headers ["
      << text(p->headers) << "] body [" << body(p) << "] signed " << p->signedFlags << "\n";
  }
  return o.str();
}

}  // namespace mimesupport
