// The MIME part tree and its parser: a received message, handed over a piece at a time, becomes
// a tree of parts with their headers, their bodies decoded from the transfer encoding and
// converted into local text, multipart bodies split at their boundaries and nested messages
// decoded on the fly (docs/mime.md).
#include <cstring>

#include "main/platform/inet/inet.h"
#include "main/platform/mail/mime/mime_internal.h"

namespace {

constexpr int kCarryMax = 15;

bool isMultipart(s32 kind) { return (kind >= 1 && kind <= 4) || kind == 9 || kind == 11 || kind == 12; }

R3MA_MIME_DecodeState* newState() {
  return static_cast<R3MA_MIME_DecodeState*>(r3ma::allocRecord(sizeof(R3MA_MIME_DecodeState)));
}

void freeState(R3MA_MIME_DecodeState*& s) {
  if (!s) return;
  R3MA_MIME_String_DisposeEx(&s->text);
  R3MA_MIME_String_DisposeEx(&s->tail);
  R3MA_MIME_String_DisposeEx(&s->levelTail);
  r3ma::freeRecord(s);
  s = nullptr;
}

void freeContents(R3MA_MIME_Part* p) {
  if (p->pgpRelease) p->pgpRelease(p);
  R3MA_MIME_String_DisposeEx(&p->headers);
  R3MA_MIME_String_DisposeEx(&p->body);  // a text body and a byte body alike came from the hooks
  R3MA_MIME_String_DisposeEx(&p->fileName);
  R3MA_MIME_String_DisposeEx(&p->contentType);
  R3MA_MIME_String_DisposeEx(&p->charsetOrBoundary);
  if (p->digestContext) R3MA_MIME_FreeMemory(p->digestContext);
  p->digestContext = nullptr;
  freeState(p->decoding);
}

R3MA_MIME_Part* newPart() {
  auto* p = static_cast<R3MA_MIME_Part*>(r3ma::allocRecord(sizeof(R3MA_MIME_Part)));
  if (p) p->charsetClass = 1;
  return p;
}

void unlinkChild(R3MA_MIME_Part* parent, R3MA_MIME_Part* part) {
  R3MA_MIME_Part* before = nullptr;
  for (R3MA_MIME_Part* c = parent->firstChild; c && c != part; c = c->next) before = c;
  if (before)
    before->next = part->next;
  else
    parent->firstChild = part->next;
  if (parent->lastChild == part) parent->lastChild = before;
  part->next = nullptr;
  part->parent = nullptr;
}

// Frees a part and every part below it, deepest first, without recursion.
void freeSubtree(R3MA_MIME_Part* top) {
  R3MA_MIME_Part* p = top;
  for (;;) {
    while (p->firstChild) p = p->firstChild;
    if (p == top) break;
    R3MA_MIME_Part* parent = p->parent;
    unlinkChild(parent, p);
    freeContents(p);
    r3ma::freeRecord(p);
    p = parent;
  }
  freeContents(top);
  r3ma::freeRecord(top);
}

// ---- the digests of signed content ----------------------------------------------------------------

void md5Init(void* c) { kvMd5Init(static_cast<kvMd5Context*>(c)); }
void md5Update(void* c, const void* d, int n) { kvMd5Update(static_cast<kvMd5Context*>(c), d, n); }
void md5Final(u8* out, void* c) { kvMd5Final(out, static_cast<kvMd5Context*>(c)); }
void sha1Init(void* c) { kvSHA1Init(static_cast<kvSHA1Context*>(c)); }
void sha1Update(void* c, const void* d, int n) { kvSHA1Update(static_cast<kvSHA1Context*>(c), d, n); }
void sha1Final(u8* out, void* c) { kvSHA1Final(out, static_cast<kvSHA1Context*>(c)); }

// ---- small text helpers ----------------------------------------------------------------------------

bool startsNoCase(const char* s, int n, const char* key) {
  const int k = static_cast<int>(std::strlen(key));
  return n >= k && wave_strncmp_nocase(s, key, k) == 0;
}

bool endsCrLf(const char* s, int n) { return n >= 2 && s[n - 2] == '\r' && s[n - 1] == '\n'; }

// Appends to a body whose length is known (text bodies keep their terminator).
bool R3MA_MIME_StoreInputData(R3MA_MIME_Part* p, const char* bytes, int n) {
  if (n <= 0) return true;
  char* b = static_cast<char*>(R3MA_MIME_ReallocMemory(p->body, static_cast<std::size_t>(p->bodyLength) + n + 1));
  if (!b && !p->body) b = R3MA_MIME_String__Create0(p->bodyLength + n + 1);
  if (!b) return false;
  std::memcpy(b + p->bodyLength, bytes, static_cast<std::size_t>(n));
  p->bodyLength += n;
  b[p->bodyLength] = 0;
  p->body = b;
  return true;
}

// Skips tabs, line ends, spaces and quotation marks; null at the end of the text.
const char* skip_white_spaces(const char* s) {
  while (*s == '\t' || *s == '\r' || *s == '\n' || *s == ' ' || *s == '"') ++s;
  return *s ? s : nullptr;
}

// Characters up to a tab, line end, space, quotation mark or the end (and, ours, a ";").
int get_token_length(const char* s) {
  int n = 0;
  while (s[n] && s[n] != '\t' && s[n] != '\r' && s[n] != '\n' && s[n] != ' ' && s[n] != '"' && s[n] != ';') ++n;
  return n;
}

// A parameter of a header value: where its value starts (after "name="), or null. The name must
// start the value or follow a ";", a blank or a line break.
const char* findParameter(const char* value, const char* name) {
  const int k = static_cast<int>(std::strlen(name));
  for (const char* p = value; (p = wave_strstr_nocase(p, name)) != nullptr; p += k) {
    if (p != value && p[-1] != ';' && p[-1] != ' ' && p[-1] != '\t' && p[-1] != '\n' && p[-1] != '\r') continue;
    return p + k;
  }
  return nullptr;
}

// A parameter value: a quoted one up to its closing quote, else up to ";" or the end.
char* parameterValue(const char* v) {
  while (*v == ' ' || *v == '\t') ++v;
  if (*v == '"') {
    ++v;
    const char* e = std::strchr(v, '"');
    return r3ma::bytes(v, e ? static_cast<int>(e - v) : static_cast<int>(std::strlen(v)));
  }
  const char* e = std::strchr(v, ';');
  return r3ma::bytes(v, e ? static_cast<int>(e - v) : static_cast<int>(std::strlen(v)));
}

// A file name: blanks, line breaks and quotes skipped, then up to a quote, the end or a CR LF (an
// unquoted one also up to ";"); other control characters become 0x05.
char* fileNameValue(const char* v) {
  bool quoted = false;
  while (*v == ' ' || *v == '\t' || *v == '\r' || *v == '\n' || *v == '"') quoted |= *v++ == '"';
  int n = 0;
  while (v[n] && v[n] != '"' && !(v[n] == '\r' && v[n + 1] == '\n') && !(v[n] == ';' && !quoted)) ++n;
  char* s = r3ma::bytes(v, n);
  if (s)
    for (char* c = s; *c; ++c)
      if (static_cast<u8>(*c) < 0x20 || *c == 0x7F) *c = 0x05;
  return s;
}

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

// ---- the RFC 2231 parameter reader -----------------------------------------------------------------

struct RFC2231Context {
  const R3MA_Charset* charset;
  char* value;  // the joined, still escaped value
};

RFC2231Context* allocRFC2231context() {
  return static_cast<RFC2231Context*>(r3ma::allocRecord(sizeof(RFC2231Context)));
}

void disposeRFC2231context(RFC2231Context* c) {
  if (!c) return;
  R3MA_MIME_String_DisposeEx(&c->value);
  r3ma::freeRecord(c);
}

namespace {

// The value of one parameter: from after its "=" up to ";" or the end, quotes dropped.
const char* __rfc_value(const char* p, int* length) {
  const char* eq = std::strchr(p, '=');
  const char* semi = std::strchr(p, ';');
  if (!eq || (semi && semi < eq)) {
    *length = 0;
    return p;
  }
  const char* v = eq + 1;
  while (*v == ' ' || *v == '\t') ++v;
  const char* e = semi ? semi : v + std::strlen(v);
  while (e > v && (e[-1] == ' ' || e[-1] == '\t' || e[-1] == '\r' || e[-1] == '\n')) --e;
  if (v < e && *v == '"') {
    ++v;
    if (e > v && e[-1] == '"') --e;
  }
  *length = static_cast<int>(e - v);
  return v;
}

}  // namespace

// `name` is the parameter's name ("filename"), `first` where its first "*" form starts (the
// name's first character). The value becomes local text; null when there is none.
char* parseRFC2231header(const char* name, const char* first) {
  RFC2231Context* c = allocRFC2231context();
  if (!c) return nullptr;
  int n = 0;
  const char* v = __rfc_value(first, &n);
  // charset'language'value
  const char* a1 = static_cast<const char*>(std::memchr(v, '\'', static_cast<std::size_t>(n)));
  const char* a2 = a1 ? static_cast<const char*>(std::memchr(a1 + 1, '\'', static_cast<std::size_t>(v + n - a1 - 1))) : nullptr;
  if (a1 && a2) {
    char* cs = r3ma::bytes(v, static_cast<int>(a1 - v));
    if (cs) R3MA_Config_Lookup_Charset(cs, &c->charset);
    R3MA_MIME_String_DisposeEx(&cs);
    r3ma::append(&c->value, a2 + 1, static_cast<int>(v + n - a2 - 1));
  } else {
    r3ma::append(&c->value, v, n);
  }
  // The continuations of the same parameter ("name*1*=", "name*2=") follow, each up to its ";".
  const int k = static_cast<int>(std::strlen(name));
  for (const char* p = std::strchr(first, ';'); p; p = std::strchr(p + 1, ';')) {
    const char* q = p + 1;
    while (*q == ' ' || *q == '\t' || *q == '\r' || *q == '\n') ++q;
    if (!startsNoCase(q, static_cast<int>(std::strlen(q)), name) || q[k] != '*' || q[k + 1] < '1' || q[k + 1] > '9')
      continue;
    const char* part = __rfc_value(q, &n);
    r3ma::append(&c->value, part, n);
  }
  // %XX escapes, up to a malformed one.
  char* raw = R3MA_MIME_String__Create0(R3MA_MIME_FString_GetLength(c->value) + 1);
  char* local = nullptr;
  if (raw) {
    int o = 0;
    for (const char* s = c->value ? c->value : ""; *s; ++s) {
      if (*s != '%') {
        raw[o++] = *s;
        continue;
      }
      const int h = hexValue(s[1]), l = h >= 0 ? hexValue(s[2]) : -1;
      if (l < 0) break;
      raw[o++] = static_cast<char>(h * 16 + l);
      s += 2;
    }
    raw[o] = 0;
    R3MA_MIME_DecodeState st{};
    st.text = raw;
    if (c->charset && c->charset->toLocal)
      c->charset->toLocal(&local, &st);
    else
      nopex(&local, &st);
    R3MA_MIME_String_DisposeEx(&st.text);
  }
  disposeRFC2231context(c);
  return local;
}

// ---- contexts and parts ---------------------------------------------------------------------------

int R3MA_MIME_AllocContext(R3MA_MIME_Context** out) {
  if (!out) return -1;
  auto* c = static_cast<R3MA_MIME_Context*>(r3ma::allocRecord(sizeof(R3MA_MIME_Context)));
  if (!c) return -1;
  c->root = newPart();
  if (!c->root) {
    r3ma::freeRecord(c);
    return -1;
  }
  *out = c;
  return 0;
}

int R3MA_MIME_DisposeContext(R3MA_MIME_Context* context) {
  if (!context) return 0;
  if (context->root) freeSubtree(context->root);
  r3ma::freeRecord(context);
  return 0;
}

int R3MA_MIME_CreatePart(R3MA_MIME_Context*, R3MA_MIME_Part* parent, R3MA_MIME_Part** out) {
  R3MA_MIME_Part* p = newPart();
  if (!p) return -1;
  if (parent) {
    p->parent = parent;
    if (parent->lastChild)
      parent->lastChild->next = p;
    else
      parent->firstChild = p;
    parent->lastChild = p;
  }
  if (out) *out = p;
  return 0;
}

int R3MA_MIME_RemovePart(R3MA_MIME_Context* context, R3MA_MIME_Part* parent, R3MA_MIME_Part* part) {
  if (!part || part->parent != parent || (context && part == context->root)) return -1;
  if (parent) {
    bool found = false;
    for (R3MA_MIME_Part* c = parent->firstChild; c; c = c->next) found |= c == part;
    if (!found) return -1;
    unlinkChild(parent, part);
  }
  if (context) {
    for (R3MA_MIME_Part* c = context->current; c; c = c->parent)
      if (c == part) {
        context->current = parent;  // the parser never lands in a freed part
        break;
      }
  }
  freeSubtree(part);
  return 0;
}

int R3MA_MIME_GetFirstChild(R3MA_MIME_Context*, R3MA_MIME_Part* part, R3MA_MIME_Part** out) {
  if (!part || !part->firstChild) return 1;
  if (out) *out = part->firstChild;
  return 0;
}

int R3MA_MIME_GetNextSibling(R3MA_MIME_Context*, R3MA_MIME_Part* part, R3MA_MIME_Part** out) {
  if (!part || !part->next) return 1;
  if (out) *out = part->next;
  return 0;
}

int R3MA_MIME_IsTextPart(const R3MA_MIME_Part* part) {
  return part && ((part->kind >= kMimeKindRfc822 && part->kind <= kMimeKindText) || part->kind == kMimeKindHtml);
}

// ---- classification --------------------------------------------------------------------------------

namespace {

// The value of a header of the part's text: after its colon, without the line's CR LF, leading
// blanks dropped, continuation lines joined; the last such header counts.
char* headerValue(const char* headers, const char* name, bool* present) {
  char* value = nullptr;
  const int k = static_cast<int>(std::strlen(name));
  const char* p = headers ? headers : "";
  bool in = false;
  while (*p) {
    const char* e = std::strstr(p, "\r\n");
    const int n = e ? static_cast<int>(e - p) : static_cast<int>(std::strlen(p));
    if (in && (*p == ' ' || *p == '\t')) {
      r3ma::append(&value, p + 1, n - 1);
    } else if (startsNoCase(p, n, name)) {
      R3MA_MIME_String_DisposeEx(&value);
      const char* v = p + k;
      while (v < p + n && (*v == ' ' || *v == '\t')) ++v;
      value = r3ma::bytes(v, static_cast<int>(p + n - v));
      in = true;
      if (present) *present = true;
    } else {
      in = false;
    }
    p = e ? e + 2 : p + n;
  }
  return value;
}

s32 multipartKind(const char* subtype) {
  struct {
    const char* name;
    int length;  // letters compared
    s32 kind;
  } static const kKinds[] = {
      {"mixed", 5, kMimeKindMixed},       {"alternative", 11, kMimeKindAlternative}, {"parallel", 8, kMimeKindParallel},
      {"digest", 6, kMimeKindDigest},     {"related", 6, kMimeKindRelated},          {"encrypted", 6, kMimeKindEncrypted},
      {"signed", 6, kMimeKindSigned},
  };
  for (const auto& k : kKinds)
    if (wave_strncmp_nocase(subtype, k.name, k.length) == 0) return k.kind;
  return kMimeKindMixed;
}

void setFileName(R3MA_MIME_Part* part, char* name) {
  if (!name) return;
  R3MA_MIME_String_DisposeEx(&part->fileName);
  part->fileName = name;
}

// A "name=" or "name*" parameter of a header value gives the part's file name.
void readFileName(R3MA_MIME_Part* part, const char* value, const char* name) {
  const int k = static_cast<int>(std::strlen(name));
  for (const char* p = value; (p = findParameter(p, name)) != nullptr;) {
    if (*p == '=') {
      setFileName(part, fileNameValue(p + 1));
      return;
    }
    if (*p == '*') {
      setFileName(part, parseRFC2231header(name, p - k));
      return;
    }
  }
}

}  // namespace

int R3MA_MIME_ParseHeaders(R3MA_MIME_Context* context, R3MA_MIME_Part* part) {
  if (!part) return 0;
  if (context) context->charset = nullptr;
  part->kind = kMimeKindNone;
  part->transferEncoding = kMime7bit;
  R3MA_MIME_String_DisposeEx(&part->contentType);
  bool hasVersion = false, hasType = false;
  char* version = headerValue(part->headers, "mime-version:", &hasVersion);
  R3MA_MIME_String_DisposeEx(&version);
  if (!gMailerConfig.acceptWithoutMimeVersion && !hasVersion && !(part->parent && part->parent->kind != kMimeKindRfc822))
    return 0;
  char* type = headerValue(part->headers, "content-type:", &hasType);
  if (!type)
    type = R3MA_MIME_String_Create2(gMailerConfig.defaultContentType ? gMailerConfig.defaultContentType : "text/plain");
  if (!type) return 0;
  part->contentType = type;
  R3MA_MIME_String_DisposeEx(&part->charsetOrBoundary);
  part->charsetOrBoundary = R3MA_MIME_String_Create2(type);

  if (const char* m = wave_strstr_nocase(type, "multipart/")) {
    part->kind = multipartKind(m + 10);
    if (const char* mic = findParameter(type, "micalg=")) {
      char* v = parameterValue(mic);
      const bool sha1 = v && wave_strstr_nocase(v, "pgp-sha1"), md5 = v && wave_strstr_nocase(v, "pgp-md5");
      R3MA_MIME_String_DisposeEx(&v);
      if ((sha1 || md5) && !part->digestContext) {
        part->digestContext = R3MA_MIME_AllocMemory(sha1 ? sizeof(kvSHA1Context) : sizeof(kvMd5Context));
        if (part->digestContext) {
          part->digestKind = sha1 ? 2 : 1;
          part->digestInit = sha1 ? sha1Init : md5Init;
          part->digestUpdate = sha1 ? sha1Update : md5Update;
          part->digestFinal = sha1 ? sha1Final : md5Final;
          part->digestInit(part->digestContext);
          part->signedFlags = kMimeFirstHashedLine;
        }
      }
    }
    // The protocol names what a signature is; it decides only a signed part's kind.
    if (part->kind == kMimeKindSigned) {
      if (const char* pr = findParameter(type, "protocol=")) {
        if (*pr == '"') ++pr;
        if (!wave_strstr_nocase(pr, "application/pgp-signature")) part->kind = kMimeKindMixed;
      }
    }
    if (const char* b = findParameter(type, "boundary=")) {
      char* v = parameterValue(b);
      if (v) {
        R3MA_MIME_String_DisposeEx(&part->charsetOrBoundary);
        part->charsetOrBoundary = v;
      }
    }
  } else if (const char* msg = wave_strstr_nocase(type, "message/")) {
    msg += 8;
    part->kind = wave_strncmp_nocase(msg, "rfc822", 6) == 0      ? kMimeKindRfc822
                 : wave_strncmp_nocase(msg, "partial", 7) == 0   ? kMimeKindPartial
                 : wave_strncmp_nocase(msg, "external", 8) == 0  ? kMimeKindExternal
                                                                 : kMimeKindNone;
  } else if (wave_strstr_nocase(type, "application/x-orbileanemailer")) {
    part->kind = kMimeKindMailer;
  } else if (wave_strstr_nocase(type, "application/pgp-signature")) {
    part->kind = kMimeKindSignature;
  } else if (wave_strstr_nocase(type, "application/octet-stream")) {
    if (part->parent && part->parent->kind == kMimeKindEncrypted) part->kind = kMimeKindEncryptedData;
  } else if (const char* t = wave_strstr_nocase(type, "text")) {
    t += 4;
    if (*t == '/') ++t;
    part->kind = wave_strncmp_nocase(t, "html", 4) == 0 ? kMimeKindHtml : kMimeKindText;
  }

  if (part->kind == kMimeKindText || part->kind == kMimeKindHtml) {
    if (const char* c = findParameter(type, "charset=")) {
      const char* v = skip_white_spaces(c);
      char* name = v ? r3ma::bytes(v, get_token_length(v)) : nullptr;
      if (name) {
        R3MA_MIME_String_DisposeEx(&part->charsetOrBoundary);
        part->charsetOrBoundary = name;
        const R3MA_Charset* e = nullptr;
        R3MA_Config_Lookup_Charset(name, &e);
        if (context) context->charset = e;
        if (e) part->charsetClass = e->cls;
      }
    }
  }
  readFileName(part, type, "name");

  if (char* cte = headerValue(part->headers, "content-transfer-encoding:", nullptr)) {
    static const char* const kNames[] = {"7bit", "8bit", "binary", "quoted-printable", "base64", "uuencode"};
    for (int i = 0; i < 6; ++i)
      if (wave_strstr_nocase(cte, kNames[i])) {
        part->transferEncoding = i;
        break;
      }
    R3MA_MIME_String_DisposeEx(&cte);
  }
  if (char* disposition = headerValue(part->headers, "content-disposition:", nullptr)) {
    readFileName(part, disposition, "filename");
    R3MA_MIME_String_DisposeEx(&disposition);
  }
  return 0;
}

// ---- parsing ---------------------------------------------------------------------------------------

namespace {

struct Parser {
  R3MA_MIME_Context* ctx;

  // Step 2: the signed content of a multipart/signed part goes to its digest, line by line.
  void trackSigned(const char* line, int n) {
    R3MA_MIME_Part* cur = ctx->current;
    R3MA_MIME_Part* parent = cur->parent;
    const bool childOfSigned = parent && parent->kind == kMimeKindSigned && cur->kind != kMimeKindSignature;
    if (!childOfSigned && !ctx->hashing) return;
    R3MA_MIME_Part* sp = ctx->hashing ? static_cast<R3MA_MIME_Part*>(ctx->signedPart) : parent;
    if (!sp) return;
    if (sp->signedFlags & kMimeSignatureReached) {
      ctx->signedPart = nullptr;
      ctx->hashing = 0;
      return;
    }
    if (startsNoCase(line, n, "Content-Type: application/pgp-signature")) {
      sp->signedFlags |= kMimeSignatureReached;
      ctx->signedPart = nullptr;
      ctx->hashing = 0;
      return;
    }
    if (!ctx->hashing) {
      if (!sp->digestContext) return;
      ctx->signedPart = sp;
      ctx->hashing = 1;
    }
    if (sp->signedFlags & kMimeSignedClosed) return;
    const char* b = sp->charsetOrBoundary;
    const int bn = b ? static_cast<int>(std::strlen(b)) : 0;
    if (bn && n >= 2 + bn && std::memcmp(line + 2, b, static_cast<std::size_t>(bn)) == 0) {
      sp->signedFlags |= kMimeSignedClosed;
      return;
    }
    if (sp->signedFlags & kMimeFirstHashedLine)
      sp->signedFlags &= ~kMimeFirstHashedLine;
    else
      sp->digestUpdate(sp->digestContext, "\r\n", 2);
    if (n > 2) sp->digestUpdate(sp->digestContext, line, n - 2);
  }

  // Decodes one line of a level's transfer encoding.
  static char* decodeLine(s32 encoding, const char* line, int n, int* out) {
    char* text = r3ma::bytes(line, n);
    char* d = nullptr;
    *out = -1;
    if (!text) return nullptr;
    if (encoding == kMimeBase64) {
      *out = R3MA_MIME_b64_decode(&d, text);
    } else if (encoding == kMimeQuotedPrintable) {
      int soft = 0;
      *out = R3MA_MIME_qp_decode(&d, text, &soft);
    } else if (encoding == kMimeUuencode) {
      *out = R3MA_MIME_uuencode_decode(&d, text);
    } else {
      d = text;
      text = nullptr;
      *out = n;
    }
    R3MA_MIME_String_DisposeEx(&text);
    return d;
  }

  // A piece of text on its way down the levels; `delimiter`: a "--" line that passed a level's
  // decoding unchanged.
  struct Piece {
    char* text;
    int length;
    bool delimiter;
  };

  // The next CR LF in [p, end): the position of its CR, or null (`__findCRLF`).
  static const char* __findCRLF(const char* p, const char* end) {
    while (p < end) {
      const char* cr = static_cast<const char*>(std::memchr(p, '\r', static_cast<std::size_t>(end - p)));
      if (!cr || cr + 1 >= end) return nullptr;
      if (cr[1] == '\n') return cr;
      p = cr + 1;
    }
    return nullptr;
  }

  // Splits `text` into CR LF lines after what `tail` holds (`getlinefdecode`): f(a, an, b, bn)
  // gets each complete line as the tail's bytes (a, or null) and the text's; the unfinished
  // rest goes back to `tail`.
  template <class F>
  static bool getlinefdecode(char** tail, const char* text, int n, F f) {
    const char* p = text;
    const char* end = text + n;
    if (*tail && **tail) {
      const int t = static_cast<int>(std::strlen(*tail));
      const char* stop = nullptr;
      if ((*tail)[t - 1] == '\r' && n > 0 && p[0] == '\n') {
        stop = p + 1;  // the tail's CR meets this text's LF
      } else if (const char* cr = __findCRLF(p, end)) {
        stop = cr + 2;
      }
      if (!stop) return r3ma::append(tail, p, n);
      const bool ok = f(*tail, t, p, static_cast<int>(stop - p));
      R3MA_MIME_String_DisposeEx(tail);
      if (!ok) return false;
      p = stop;
    }
    while (const char* cr = __findCRLF(p, end)) {
      if (!f(nullptr, 0, p, static_cast<int>(cr + 2 - p))) return false;
      p = cr + 2;
    }
    R3MA_MIME_String_DisposeEx(tail);
    return p == end || (*tail = r3ma::bytes(p, static_cast<int>(end - p))) != nullptr;
  }

  // Joins a tail and a piece into one line (f's two-part form).
  template <class G>
  static bool bufferconcat(const char* a, int an, const char* b, int bn, G g) {
    if (!a) return g(b, bn);
    char* s = R3MA_MIME_String__Create0(an + bn + 1);
    if (!s) return false;
    std::memcpy(s, a, static_cast<std::size_t>(an));
    std::memcpy(s + an, b, static_cast<std::size_t>(bn));
    s[an + bn] = 0;
    const bool ok = g(s, an + bn);
    R3MA_MIME_String__Delete(s);
    return ok;
  }

  int raw(const char* line, int n) {
    trackSigned(line, n);
    // The levels from the root down to the current part whose content is encoded.
    R3MA_MIME_Part* chain[64];
    int levels = 0;
    for (R3MA_MIME_Part* p = ctx->current; p; p = p->parent) {
      if (p->decoding && p->decoding->encoding >= kMimeQuotedPrintable && p->decoding->encoding <= kMimeUuencode) {
        if (levels == 64) return -1;
        chain[levels++] = p;
      }
    }
    Piece first{r3ma::bytes(line, n), n, false};
    if (!first.text) return -1;
    Piece* pieces = nullptr;
    int count = 0, room = 0;
    // The pieces hold pointers: an aligned record, doubled when full.
    auto add = [&](char* t, int len, bool delimiter) {
      if (count == room) {
        const int more = room ? room * 2 : 4;
        auto* grown = static_cast<Piece*>(r3ma::allocRecord(sizeof(Piece) * static_cast<std::size_t>(more)));
        if (!grown) {
          R3MA_MIME_String__Delete(t);
          return false;
        }
        if (count) std::memcpy(grown, pieces, sizeof(Piece) * static_cast<std::size_t>(count));
        r3ma::freeRecord(pieces);
        pieces = grown;
        room = more;
      }
      pieces[count++] = Piece{t, len, delimiter};
      return true;
    };
    bool ok = add(first.text, first.length, false);
    for (int l = levels - 1; ok && l >= 0; --l) {
      R3MA_MIME_DecodeState* st = chain[l]->decoding;
      Piece* in = pieces;
      const int inCount = count;
      pieces = nullptr;
      count = room = 0;
      for (int i = 0; i < inCount; ++i) {
        if (ok && in[i].delimiter) {
          if (st->tail && *st->tail) {  // the level's unfinished line ends before a delimiter
            int dn = 0;
            char* d = decodeLine(st->encoding, st->tail, static_cast<int>(std::strlen(st->tail)), &dn);
            if (d) ok = add(d, dn, false);
            R3MA_MIME_String_DisposeEx(&st->tail);
          }
          if (ok) {
            ok = add(in[i].text, in[i].length, true);
            in[i].text = nullptr;
          }
        } else if (ok) {
          ok = getlinefdecode(&st->tail, in[i].text, in[i].length, [&](const char* a, int an, const char* b, int bn) {
            return bufferconcat(a, an, b, bn, [&](const char* s, int sn) {
              if (sn >= 2 && s[0] == '-' && s[1] == '-') return add(r3ma::bytes(s, sn), sn, true);
              int dn = 0;
              char* d = decodeLine(st->encoding, s, sn, &dn);
              return d ? add(d, dn < 0 ? 0 : dn, false) : true;  // a line that does not decode is dropped
            });
          });
        }
        R3MA_MIME_String_DisposeEx(&in[i].text);
      }
      r3ma::freeRecord(in);
    }
    // Step 4: the resulting text as lines, dispatched on the current part's state.
    R3MA_MIME_DecodeState* rs = ctx->root->decoding;
    int result = ok ? 0 : -1;
    for (int i = 0; i < count; ++i) {
      if (result == 0) {
        if (levels == 0) {
          result = dispatch(pieces[i].text, pieces[i].length);
        } else if (pieces[i].delimiter) {
          if (rs->levelTail && *rs->levelTail) {
            char* t = rs->levelTail;
            rs->levelTail = nullptr;
            result = dispatch(t, static_cast<int>(std::strlen(t)));
            R3MA_MIME_String__Delete(t);
          }
          if (result == 0) result = dispatch(pieces[i].text, pieces[i].length);
        } else {
          const bool fine = getlinefdecode(&rs->levelTail, pieces[i].text, pieces[i].length,
                                  [&](const char* a, int an, const char* b, int bn) {
                                    return bufferconcat(a, an, b, bn, [&](const char* s, int sn) {
                                      return (result = dispatch(s, sn)) == 0;
                                    });
                                  });
          if (!fine && result == 0) result = -1;
        }
      }
      R3MA_MIME_String_DisposeEx(&pieces[i].text);
    }
    r3ma::freeRecord(pieces);
    return result;
  }

  int dispatch(const char* line, int n) {
    R3MA_MIME_Part* cur = ctx->current;
    switch (cur->state) {
      case kMimeStateHeaders:
        return doDecoding_Headers(cur, line, n);
      case kMimeStateBody:
        return doDecoding_Contents(cur, line, n);
      case kMimeStateClosed:
        if (R3MA_MIME_is_header_terminater(line)) return 0;
        cur->state = kMimeStateBody;
        return doDecoding_Contents(cur, line, n);
      default:
        return -1;  // an internal state: refused, never taken from the input
    }
  }

  static bool R3MA_MIME_is_header_terminater(const char* line) {
    return line[0] == '\n' || (line[0] == '\r' && line[1] == '\n');
  }

  int doDecoding_Headers(R3MA_MIME_Part* part, const char* line, int n) {
    if (R3MA_MIME_is_header_terminater(line) && n <= 2) {
      part->state = kMimeStateBody;
      R3MA_MIME_ParseHeaders(ctx, part);
      if (part->kind == kMimeKindRfc822) {
        R3MA_MIME_Part* child = nullptr;
        if (R3MA_MIME_CreatePart(ctx, part, &child) != 0) return -1;
        child->decoding = newState();
        if (!child->decoding) return -1;
        child->decoding->encoding = part->transferEncoding;
        child->state = kMimeStateHeaders;
        ctx->current = child;
      } else if (part->kind == kMimeKindText || part->kind == kMimeKindHtml) {
        R3MA_MIME_String_DisposeEx(&part->body);
        part->body = R3MA_MIME_String__Create0(16);
        if (!part->body) return -1;
        part->body[0] = 0;
        part->bodyLength = 0;
      }
      return 0;
    }
    // The header text grows by its known length (kept in the part's decoding state), so many
    // header lines cost no more than their bytes.
    R3MA_MIME_DecodeState* st = part->decoding;
    int h = st ? st->headerLength : R3MA_MIME_FString_GetLength(part->headers);
    if (*line == ' ' || *line == '\t') {  // a continuation joins the previous line
      ++line;
      --n;
      if (endsCrLf(part->headers, h)) part->headers[h -= 2] = 0;
    }
    char* text = r3ma::bytes(line, n);
    if (!text) return -1;
    char* decoded = nullptr;
    const int cls = R3MA_MIME_header_decode(&decoded, text);
    R3MA_MIME_String_DisposeEx(&text);
    if (cls != 1) part->charsetClass = cls;
    bool ok = decoded != nullptr;
    if (ok) {
      const int d = static_cast<int>(std::strlen(decoded));
      char* grown = static_cast<char*>(R3MA_MIME_ReallocMemory(part->headers, static_cast<std::size_t>(h) + d + 1));
      if (!grown && !part->headers) grown = R3MA_MIME_String__Create0(h + d + 1);
      ok = grown != nullptr;
      if (ok) {
        std::memcpy(grown + h, decoded, static_cast<std::size_t>(d) + 1);
        part->headers = grown;
        if (st) st->headerLength = h + d;
      }
    }
    R3MA_MIME_String_DisposeEx(&decoded);
    return ok ? 0 : -1;
  }

  // The multipart whose boundary delimits the current part's level.
  static R3MA_MIME_Part* doMime_Find_NextBoundary(R3MA_MIME_Part* cur) {
    R3MA_MIME_Part* x = nullptr;
    if (isMultipart(cur->kind) && cur->charsetOrBoundary)
      x = cur;
    else if (cur->parent && cur->parent->kind == kMimeKindRfc822)
      x = cur->parent->parent;
    else
      x = cur->parent;
    return x && isMultipart(x->kind) && x->charsetOrBoundary && *x->charsetOrBoundary ? x : nullptr;
  }

  int doDecoding_Contents(R3MA_MIME_Part* cur, const char* line, int n) {
    if (n >= 2 && line[0] == '-' && line[1] == '-') {
      if (R3MA_MIME_Part* x = doMime_Find_NextBoundary(cur)) {
        const char* b = x->charsetOrBoundary;
        const int bn = static_cast<int>(std::strlen(b));
        if (n >= 2 + bn && std::memcmp(line + 2, b, static_cast<std::size_t>(bn)) == 0) {
          if (n == bn + 6 && std::memcmp(line + 2 + bn, "--\r\n", 4) == 0) {
            R3MA_MIME_Part* up = x->parent;
            if (!up) {
              up = x;  // the root stays current
            } else if (up->kind == kMimeKindRfc822) {
              up = up->parent ? up->parent : x;
            }
            up->state = kMimeStateClosed;
            ctx->current = up;
            return 0;
          }
          // An opening delimiter: a new part under the multipart it belongs to.
          R3MA_MIME_Part* p = nullptr;
          if (R3MA_MIME_CreatePart(ctx, x, &p) != 0) return -1;
          p->decoding = newState();
          if (!p->decoding) return -1;
          p->state = kMimeStateHeaders;
          ctx->current = p;
          return 0;
        }
      }
    }
    int dn = 0;
    char* d = decodeLine(cur->transferEncoding, line, n, &dn);
    if (!d || dn < 0) return 0;  // a line that does not decode is dropped
    int result = 0;
    if (!R3MA_MIME_IsTextPart(cur)) {
      if (!R3MA_MIME_StoreInputData(cur, d, dn)) result = -1;
    } else {
      result = R3MA_MIME_StoreInputText(cur, d, dn);
    }
    R3MA_MIME_String__Delete(d);
    return result;
  }

  // A text body line: the pending bytes in front, converted to local text; what the converter
  // leaves (an unfinished multibyte sequence, at most 15 bytes) waits for the next line.
  int R3MA_MIME_StoreInputText(R3MA_MIME_Part* cur, const char* d, int dn) {
    if (!cur->decoding) cur->decoding = newState();
    R3MA_MIME_DecodeState* st = cur->decoding;
    if (!st) return -1;
    const int carry = st->pending ? st->carryLength : 0;
    char* in = R3MA_MIME_String__Create0(carry + dn + 1);
    if (!in) return -1;
    std::memcpy(in, st->carry, static_cast<std::size_t>(carry));
    std::memcpy(in + carry, d, static_cast<std::size_t>(dn));
    in[carry + dn] = 0;
    const int total = static_cast<int>(std::strlen(in));
    R3MA_MIME_String_DisposeEx(&st->text);
    st->text = in;
    char* local = nullptr;
    int used = R3MA_MIME_charset_to_local(ctx, &local, st);
    if (used < 0) used = 0;
    if (used > total) used = total;
    const int left = total - used;
    st->pending = 0;
    st->carryLength = 0;
    if (left > 0 && left <= kCarryMax) {
      std::memcpy(st->carry, st->text + used, static_cast<std::size_t>(left));
      st->carry[left] = 0;
      st->carryLength = left;
      st->pending = 1;
    }
    R3MA_MIME_String_DisposeEx(&st->text);
    int result = 0;
    if (local) {
      if (!cur->body) {
        cur->body = R3MA_MIME_String__Create0(16);
        if (cur->body) cur->body[0] = 0;
        cur->bodyLength = 0;
      }
      if (!cur->body || !R3MA_MIME_StoreInputData(cur, local, static_cast<int>(std::strlen(local)))) result = -1;
    }
    R3MA_MIME_String_DisposeEx(&local);
    return result;
  }
};

}  // namespace

int R3MA_MIME_DecodeInputAndParse(R3MA_MIME_Context* context, const char* input) {
  if (!context || !context->root) return -1;
  if (!context->current) {
    R3MA_MIME_Part* root = context->root;
    root->state = kMimeStateHeaders;
    if (!root->decoding) root->decoding = newState();
    if (!root->decoding) return -1;
    context->current = root;
  }
  if (!input) return 0;
  Parser p{context};
  int result = 0;
  const bool ok = Parser::getlinefdecode(&context->root->decoding->tail, input, static_cast<int>(std::strlen(input)),
                                [&](const char* a, int an, const char* b, int bn) {
                                  return Parser::bufferconcat(a, an, b, bn, [&](const char* s, int sn) {
                                    return (result = p.raw(s, sn)) == 0;
                                  });
                                });
  return ok && result == 0 ? 0 : -1;
}
