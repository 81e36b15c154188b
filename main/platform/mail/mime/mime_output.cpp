// MIME output: a part tree turned into the text of an Internet message. The preparation writes
// the top-level headers and every part's Content-* headers into the parts' header text; the
// generator then hands the message out one piece at a time (a header line, a body line, a
// delimiter), so that it can be sent while it is produced.
#include <cstring>

#include "main/platform/inet/inet.h"
#include "main/platform/mail/mime/mime_internal.h"
#include "main/platform/sys/kv_platform.h"
#include "main/platform/sys/kv_services.h"

// Searched from the top by file extension, so the first match wins: a row that repeats an earlier
// extension is never reached by name. The order of the last two rows matters too. The null
// extension ends the search, and a lookup without any extension goes to the row before the last.
const R3MA_MimeType mime_types[10] = {
    {".html", "text/html", 0},     {".txt", "text/", 0},        {".txt", "message/rfc822", 0},
    {".jpg", "image/jpeg", 1},     {".tif", "image/tiff", 1},   {".gif", "image/gif", 1},
    {".png", "image/png", 1},      {".bin", "application/mac-binhex", 1}, {nullptr, "application/octet-stream", 2},
    {nullptr, nullptr, 2},
};

namespace {

const char* const kDays[7] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
const char* const kMonths[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
// Holds one generated header line or boundary, terminator included; a longer line is cut and then
// mended by endLine.
constexpr int kLineBuffer = 128;
constexpr int kBinaryLine = 45;  // bytes of a base64 body line: 60 letters
constexpr char kPreamble[] = "This is a multi-part message in MIME format.\r\n\r\n";

// A line of the bounded formatter that its buffer cut still ends in CR LF.
void endLine(char* line) {
  // The last two characters are overwritten, not added, because a cut line leaves no room. A line
  // cut to 127 characters keeps 125 of them and its CR LF, so the next header still starts on its
  // own line.
  const int n = static_cast<int>(std::strlen(line));
  if (n >= 2 && (line[n - 2] != '\r' || line[n - 1] != '\n')) {
    line[n - 2] = '\r';
    line[n - 1] = '\n';
  }
}

// Null for a kind outside 1 to 7; the caller then tests for the text and bytes kinds, which take
// their type from the part itself.
const char* kindType(s32 kind) {
  static const char* const kTypes[8] = {nullptr,          "multipart/mixed", "multipart/alternative",
                                        "multipart/parallel", "multipart/digest", "message/rfc822",
                                        "message/partial", "message/external"};
  return kind >= 1 && kind <= 7 ? kTypes[kind] : nullptr;
}

// Null for a value outside 0 to 4, in which case no Content-Transfer-Encoding header is written.
const char* encodingName(s32 e) {
  static const char* const kNames[5] = {"7bit", "8bit", "binary", "quoted-printable", "base64"};
  return e >= 0 && e <= 4 ? kNames[e] : nullptr;
}

int childCount(const R3MA_MIME_Part* p) {
  int n = 0;
  for (const R3MA_MIME_Part* c = p->firstChild; c; c = c->next) ++n;
  return n;
}

// Builds a delimiter line as a new string that passes to the caller; a null boundary counts as
// empty.
char* piece3(const char* a, const char* b, const char* c) {
  char* s = R3MA_MIME_String_Create2(a);
  R3MA_MIME_FString_Add(&s, b ? b : "");
  R3MA_MIME_FString_Add(&s, c);
  return s;
}

// The next part in document order: the first child, else the next sibling, else the nearest
// ancestor's next sibling.
R3MA_MIME_Part* following(R3MA_MIME_Part* p) {
  if (p->firstChild) return p->firstChild;
  // The climb starts at the part itself, so a leaf's own sibling is tried before its parent's.
  // After the last part it runs past the root and gives null, which ends the caller's loop.
  for (; p; p = p->parent)
    if (p->next) return p->next;
  return nullptr;
}

}  // namespace

// ---- date and unique number ----------------------------------------------------------------------

int GetDate(R3MA_Date* date) {
  // The month is kept counted from zero and the offset in minutes, as the header writer expects:
  // it adds 1 to the month for the Message-Id and splits the offset by 60.
  kvTm t{};
  kvGetLocalTime(&t);
  date->year = t.year;
  date->month = t.mon;
  date->day = t.mday;
  date->hour = t.hour;
  date->minute = t.min;
  date->second = t.sec;
  date->weekday = t.wday;
  date->offset = kvGetOffsetFromUniversalTime(&t);
  return 0;
}

u32 GetUid() { return kvGetTickCount(); }

// ---- headers -----------------------------------------------------------------------------------------

char* R3MA_MIME_CreateTopLevelHeaders(R3MA_MIME_Context* context, const char* domain, const char* address) {
  // Returns a new string the caller must dispose of. Without a working date hook both Date and
  // Message-Id are left out, and only the X-Mailer line remains.
  const char* a = address ? address : "";
  const bool hasAt = std::strchr(a, '@') != nullptr;
  R3MA_Date d{};
  const int r = gMailerConfig.date ? gMailerConfig.date(&d) : -1;
  const u32 u = gMailerConfig.uniqueNumber ? gMailerConfig.uniqueNumber() : 0;
  // Kept for R3MA_MIME_CreateBoundary, which derives its numbers from it, so this has to run
  // before any boundary is made.
  if (context) context->uniqueNumber = u;
  char* out = R3MA_MIME_String_Create1(nullptr, 0);
  char line[kLineBuffer];
  if (r == 0) {
    // The sign is printed apart from the digits, so the division works on the absolute value: -90
    // gives 90, then 1 and 30, and prints as -0130.
    const int off = d.offset < 0 ? -d.offset : d.offset;
    // The double remainder keeps an odd weekday or month from the hook inside the name tables: a
    // weekday of -1 becomes 6, "Sat".
    kvSprintf(line, sizeof line, "Date: %s, %d %s %d %02d:%02d:%02d %s%02d%02d\r\n", kDays[(d.weekday % 7 + 7) % 7],
              d.day, kMonths[(d.month % 12 + 12) % 12], d.year, d.hour, d.minute, d.second, d.offset >= 0 ? "+" : "-",
              off / 60, off % 60);
    endLine(line);
    R3MA_MIME_FString_Add(&out, line);
    // An address that already holds an @ is used whole; otherwise the domain is joined to it.
    if (hasAt)
      kvSprintf(line, sizeof line, "Message-Id: <%08d.%d%02d%02d%02d%02d%02d.%s>\r\n", static_cast<int>(u), d.year,
                d.month + 1, d.day, d.hour, d.minute, d.second, a);
    else
      kvSprintf(line, sizeof line, "Message-Id: <%08d.%d%02d%02d%02d%02d%02d.%s@%s>\r\n", static_cast<int>(u), d.year,
                d.month + 1, d.day, d.hour, d.minute, d.second, a, domain ? domain : "");
    endLine(line);
    R3MA_MIME_FString_Add(&out, line);
  }
  kvSprintf(line, sizeof line, "X-Mailer: Korvat Drul Orbilane Mailer version 1.0000.000.3.%s\r\n", kvOblGetVersion());
  endLine(line);
  R3MA_MIME_FString_Add(&out, line);
  return out;
}

// The second number grows with the depth, so a multipart never shares a boundary with one that
// encloses it. With a unique number of 7 the root gets 007 and 014; a child among three siblings
// gets 2 + 7 = 009 and 1 + 1 + 14 = 016.
char* R3MA_MIME_CreateBoundary(R3MA_MIME_Context* context, R3MA_MIME_Part* part) {
  const u32 u = context ? context->uniqueNumber : 0;
  u32 a = u, b = 2 * u;
  if (part && part->parent) {
    u32 depth = 0;
    for (const R3MA_MIME_Part* p = part->parent; p; p = p->parent) ++depth;
    const int siblings = childCount(part->parent);
    a = siblings >= 2 ? static_cast<u32>(siblings - 1) + u : u;
    b = depth + 1 + 2 * u;
  }
  char text[kLineBuffer];
  kvSprintf(text, sizeof text, "--=_NextPart_%03d_%03d", static_cast<int>(a), static_cast<int>(b));
  return R3MA_MIME_String_Create2(text);
}

const char* R3MA_Config_Lookup_ContentType(const char* name, int* index) {
  const int rows = gMailerConfig.mimeTypeCount;
  const R3MA_MimeType* t = gMailerConfig.mimeTypes;
  const char* dot = name ? std::strrchr(name, '.') : nullptr;
  // A name without a dot, or no name, takes the row before the last, the general type in the table
  // above.
  int at = rows - 2;
  if (dot) {
    for (at = 0; at < rows; ++at) {
      if (!t[at].extension) break;
      // Only as many characters as the table's extension has are compared, so a longer extension
      // that begins with it matches too.
      const int n = static_cast<int>(std::strlen(t[at].extension));
      if (wave_strncmp_nocase(t[at].extension, dot, n) == 0) break;
    }
    if (at >= rows) at = rows - 1;
  }
  // The index is stored even when it lies outside the table; the result is then null.
  if (index) *index = at;
  return at >= 0 && at < rows ? t[at].contentType : nullptr;
}

// Headers are appended to what the parts already hold, so a second call on the same tree would
// write them twice. The top-level headers come first because they also set the unique number the
// boundaries need.
int R3MA_MIME_PrepareOutput(R3MA_MIME_Context* context, const char* domain, const char* address) {
  if (!context || !context->root) return 0;
  R3MA_MIME_Part* root = context->root;
  char* top = R3MA_MIME_CreateTopLevelHeaders(context, domain, address);
  R3MA_MIME_FString_Add(&root->headers, top);
  R3MA_MIME_String_DisposeEx(&top);
  R3MA_MIME_FString_Add(&root->headers, "MIME-Version: 1.0\r\n");
  for (R3MA_MIME_Part* p = root; p; p = following(p)) {
    if (!p->headers) p->headers = R3MA_MIME_String_Create1(nullptr, 0);
    if (p->firstChild) {
      // One field serves as charset for a leaf and as boundary for a part with children, so the
      // old value is dropped before the boundary takes its place.
      R3MA_MIME_String_DisposeEx(&p->charsetOrBoundary);
      p->charsetOrBoundary = R3MA_MIME_CreateBoundary(context, p);
      // A body the caller gave a multipart is kept, and goes out before the first delimiter in
      // place of the standard text.
      if (!p->body) {
        p->body = R3MA_MIME_String_Create2(kPreamble);
        p->bodyLength = p->body ? static_cast<int>(std::strlen(p->body)) : 0;
      }
    }
    if (const char* type = kindType(p->kind)) {
      R3MA_MIME_FString_Add(&p->headers, "Content-Type: ");
      R3MA_MIME_FString_Add(&p->headers, type);
      if (p->charsetOrBoundary) {
        // The boundary holds an equals sign, which MIME allows in a parameter only between quotes.
        // The leading space marks the line as a continuation of the header.
        R3MA_MIME_FString_Add(&p->headers, ";\r\n boundary=\"");
        R3MA_MIME_FString_Add(&p->headers, p->charsetOrBoundary);
        R3MA_MIME_FString_Add(&p->headers, "\"\r\n");
      } else {
        R3MA_MIME_FString_Add(&p->headers, "\r\n");
      }
    } else if (p->kind == kMimeKindText || p->kind == kMimeKindBytes) {
      R3MA_MIME_FString_Add(&p->headers, "Content-Type: ");
      // A file name makes the part an attachment: its type may come from the extension, and no
      // charset is written even if one is set.
      if (p->fileName) {
        const char* type = p->contentType;
        if (!type) type = R3MA_Config_Lookup_ContentType(p->fileName, nullptr);
        R3MA_MIME_FString_Add(&p->headers, type ? type : "application/octet-stream");
        R3MA_MIME_FString_Add(&p->headers, "\r\nContent-Disposition: attachment;\r\n\tfilename=");
        R3MA_MIME_FString_Add(&p->headers, p->fileName);
        R3MA_MIME_FString_Add(&p->headers, "\r\n");
      } else {
        R3MA_MIME_FString_Add(&p->headers, p->contentType ? p->contentType : "text/plain");
        if (p->charsetOrBoundary) {
          R3MA_MIME_FString_Add(&p->headers, "; charset=");
          R3MA_MIME_FString_Add(&p->headers, p->charsetOrBoundary);
        }
        R3MA_MIME_FString_Add(&p->headers, "\r\n");
      }
      if (const char* e = encodingName(p->transferEncoding)) {
        R3MA_MIME_FString_Add(&p->headers, "Content-Transfer-Encoding: ");
        R3MA_MIME_FString_Add(&p->headers, e);
        R3MA_MIME_FString_Add(&p->headers, "\r\n");
      }
    }
    // State and offset go back to the start so that the generator begins each part with its
    // headers.
    p->state = 0;
    p->offset = 0;
  }
  context->current = root;
  return 0;
}

// ---- bodies ---------------------------------------------------------------------------------------------

int R3MA_MIME_EncodeContents_Text(R3MA_MIME_Context* context, R3MA_MIME_Part* part, char** piece) {
  const char* body = part->body;
  // A positive bodyLength is taken as given, so a body may hold NUL bytes; otherwise the string's
  // own length counts.
  const int n = part->bodyLength > 0 ? part->bodyLength : R3MA_MIME_FString_GetLength(body);
  if (!body || part->offset >= n) return 0;
  const char* from = body + part->offset;
  const char* lf = static_cast<const char*>(std::memchr(from, '\n', static_cast<std::size_t>(n - part->offset)));
  // `taken` counts source bytes including the line end, `keep` leaves it out. For "ab\r\ncd" the
  // first call takes 4 and keeps 2, the second takes and keeps 2; both lines go out with CR LF, as
  // does a line that ended in a bare LF.
  const int taken = lf ? static_cast<int>(lf + 1 - from) : n - part->offset;
  int keep = taken;
  if (lf) keep = taken >= 2 && from[taken - 2] == '\r' ? taken - 2 : taken - 1;  // the line without its end
  char* line = r3ma::bytes(from, keep);
  R3MA_MIME_FString_Add(&line, "\r\n");
  // Moved on before the conversion, so a line that fails to convert yields an empty piece and is
  // passed over instead of being tried forever.
  part->offset += taken;
  char* converted = nullptr;
  const int c = line ? R3MA_MIME_charset_to_mime(context, &converted, line) : -1;
  R3MA_MIME_String_DisposeEx(&line);
  if (c < 0 || !converted) {
    R3MA_MIME_String_DisposeEx(&converted);
    *piece = R3MA_MIME_String_Create1(nullptr, 0);
    return 1;
  }
  char* encoded = nullptr;
  if (part->transferEncoding == kMimeQuotedPrintable) {
    R3MA_MIME_qp_encode(&encoded, c, reinterpret_cast<const u8*>(converted));
  } else if (part->transferEncoding == kMimeBase64) {
    // Each line by itself, with its own padding, on a line of its own.
    R3MA_MIME_b64_encode(&encoded, c, reinterpret_cast<const u8*>(converted));
    R3MA_MIME_FString_Add(&encoded, "\r\n");
  } else {
    encoded = converted;
    // The string now belongs to the piece; clearing the pointer keeps the disposal below from
    // freeing it.
    converted = nullptr;
  }
  R3MA_MIME_String_DisposeEx(&converted);
  *piece = encoded ? encoded : R3MA_MIME_String_Create1(nullptr, 0);
  return 1;
}

int R3MA_MIME_EncodeContents_Binary(R3MA_MIME_Context*, R3MA_MIME_Part* part, char** piece) {
  // 0 means no piece was made and the body is finished; bytes in an encoding other than base64 end
  // here at once.
  if (part->transferEncoding != kMimeBase64 || !part->body || part->offset >= part->bodyLength) return 0;
  // 45 is a multiple of 3, so padding can appear only in the last line: 100 bytes go out as 45, 45
  // and 10, that is 60, 60 and 16 letters.
  const int n = part->bodyLength - part->offset < kBinaryLine ? part->bodyLength - part->offset : kBinaryLine;
  char* encoded = nullptr;
  R3MA_MIME_b64_encode(&encoded, n, reinterpret_cast<const u8*>(part->body) + part->offset);
  R3MA_MIME_FString_Add(&encoded, "\r\n");
  part->offset += n;
  *piece = encoded ? encoded : R3MA_MIME_String_Create1(nullptr, 0);
  return 1;
}

// ---- the generator ------------------------------------------------------------------------------------------

int R3MA_MIME_EncodeOutput(R3MA_MIME_Context* context, char** piece) {
  // A return of 0 hands over one piece, which may be an empty string; 1 means the end. Callers
  // must go by the result and not by the piece's length.
  if (!context || !context->root || !piece) return 1;
  *piece = nullptr;
  // A null current part starts the message again from the root. The other parts need no reset
  // here, since `next` resets each one as it is entered.
  if (!context->current) {
    context->current = context->root;
    context->root->state = 0;
    context->root->offset = 0;
  }
  auto next = [&](R3MA_MIME_Part* p) {
    p->state = 0;
    p->offset = 0;
    context->current = p;
  };
  for (;;) {
    R3MA_MIME_Part* p = context->current;
    if (!p) return 1;
    // A part passes through 0 (headers), 1 (body), 2 (children done, closing delimiter due) and 3
    // (finished). A leaf skips 2.
    switch (p->state) {
      case 0: {
        const char* h = p->headers ? p->headers : "";
        const int n = static_cast<int>(std::strlen(h));
        if (p->offset < n) {
          const char* from = h + p->offset;
          const char* lf = std::strchr(from, '\n');
          const int taken = lf ? static_cast<int>(lf + 1 - from) : n - p->offset;
          int keep = taken;
          if (lf) keep = taken >= 2 && from[taken - 2] == '\r' ? taken - 2 : taken - 1;
          char* line = r3ma::bytes(from, keep);
          R3MA_MIME_FString_Add(&line, "\r\n");
          p->offset += taken;
          R3MA_MIME_header_encode(piece, line ? line : "\r\n");
          R3MA_MIME_String_DisposeEx(&line);
          return 0;
        }
        // The same offset served the headers and now counts through the body, so it must return to
        // zero.
        p->offset = 0;
        p->state = 1;
        // Set once the part's headers are out and before its first body line is converted. A part
        // with children holds its boundary in this field by now, so that value is not looked up as
        // a charset.
        if (!p->charsetOrBoundary || p->fileName) {
          context->charset = nullptr;
        } else if (p->firstChild) {
          R3MA_Config_Lookup_Charset("", &context->charset);
        } else {
          R3MA_Config_Lookup_Charset(p->charsetOrBoundary, &context->charset);
        }
        *piece = R3MA_MIME_String_Create2("\r\n");
        return 0;
      }
      case 1: {
        const int r = p->kind == kMimeKindBytes ? R3MA_MIME_EncodeContents_Binary(context, p, piece)
                                                : R3MA_MIME_EncodeContents_Text(context, p, piece);
        if (r) return 0;
        p->state = 3;
        if (p->firstChild) {
          *piece = piece3("\r\n--", p->charsetOrBoundary, "\r\n");
          // The parent is marked before the walk goes down, so that it resumes with its closing
          // delimiter when the last child returns to it.
          p->state = 2;
          next(p->firstChild);
          return 0;
        }
        [[fallthrough]];  // a finished leaf goes on as a finished part
      }
      case 3:
        if (p->next) {
          *piece = piece3("\r\n--", p->parent ? p->parent->charsetOrBoundary : "", "\r\n");
          next(p->next);
          return 0;
        }
        // The root stays current in state 3, so further calls keep returning 1.
        if (!p->parent) return 1;
        *piece = R3MA_MIME_String_Create2("\r\n");
        // The parent is made current without `next`, which would reset its state and send its
        // headers and children again. The line end just made and the parent's "--boundary--"
        // together form the closing delimiter, in two pieces.
        context->current = p->parent;
        return 0;
      case 2:
        p->state = 3;
        if (p->firstChild && p->charsetOrBoundary) {
          *piece = piece3("--", p->charsetOrBoundary, "--\r\n");
          return 0;
        }
        // Leaves only the switch; the loop then handles the same part in state 3.
        break;
      default:
        return 1;
    }
  }
}
