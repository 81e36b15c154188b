// A part tree written out whole, part by part in document order (the parser's tests and its
// fuzz target compare trees by it).
#pragma once

#include <sstream>
#include <string>
#include <vector>

#include "main/platform/mail/mime/mime.h"

namespace mimedump {

// Flattens a part tree into text, one line a part, so that two trees can be compared as strings.
// dump walks the parts in the order preorder gives them and counts parent links for the depth. A
// null string and an empty one both come out as empty brackets.
inline std::vector<R3MA_MIME_Part*> preorder(R3MA_MIME_Context* c) {
  std::vector<R3MA_MIME_Part*> out;
  std::vector<R3MA_MIME_Part*> stack{c->root};
  while (!stack.empty()) {
    R3MA_MIME_Part* p = stack.back();
    stack.pop_back();
    out.push_back(p);
    std::vector<R3MA_MIME_Part*> kids;
    for (R3MA_MIME_Part* k = p->firstChild; k; k = k->next) kids.push_back(k);
    // Pushed last to first, so the first child is popped next: a root with children A (holding X)
    // and B gives root, A, X, B.
    for (auto it = kids.rbegin(); it != kids.rend(); ++it) stack.push_back(*it);
  }
  return out;
}

inline std::string text(const char* s) { return s ? std::string(s) : std::string(); }

inline std::string body(const R3MA_MIME_Part* p) {
  // Cut by bodyLength, so zero bytes inside a body are kept, where text stops at the first.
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

}  // namespace mimedump
