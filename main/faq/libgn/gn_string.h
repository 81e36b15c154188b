// GNString: the help desk's reference-counted byte string. Copies share one record until one
// of them changes (copy on write); every buffer comes from pooled world 0 and grows to exactly
// the size asked, at most CGnMemBuf::MaxMemBufSize(0) bytes (4,063 bytes of text with 4,096-byte
// pages). Text is bytes; where a scan must keep two-byte characters together, a byte with its top
// bit set starts one. Every refusal of the pool is quiet: the operation leaves the string
// without the new text.
#pragma once

#include "main/faq/libgn/gn_mem.h"

class GNString : public CGnMemBuf {
 public:
  // The byte array: an object of 4 bytes allocated with the size of the whole buffer.
  struct StringBuffer : CGnMemBuf {
    unsigned char bytes[4];
  };
  struct StringRec : CGnMemBuf {
    u16 size = 0;      // capacity of the buffer, terminator included, as last asked for
    u16 refCount = 1;  // strings sharing the record
    StringBuffer* buffer = nullptr;

    // The buffer when it holds extSize bytes already; else a new buffer of exactly extSize bytes
    // holding copySize bytes of copyData and a NUL (the old one freed). Null, nothing changed,
    // when extSize is above MaxMemBufSize(0) or the pool has no cell for it.
    StringBuffer* expand(u32 extSize, const unsigned char* copyData, u32 copySize);
  };

  using Encoder = void (*)(const unsigned char* top, GNString& resultStr);
  using Decoder = void (*)(unsigned char* top);

  GNString() = default;
  GNString(const unsigned char* str) { _copyData(str); }  // NOLINT: strings convert freely
  GNString(const char* str) { _copyData(reinterpret_cast<const unsigned char*>(str)); }  // NOLINT
  GNString(const GNString& src) { _shareData(src); }
  virtual ~GNString();

  GNString& operator=(const GNString& src) { return _shareData(src); }
  GNString& operator=(const unsigned char* str) { return _copyData(str); }
  GNString& operator=(const char* str) { return _copyData(reinterpret_cast<const unsigned char*>(str)); }

  // Shares src's record (nothing when src is this string).
  GNString& _shareData(const GNString& src);
  // Makes the text a private copy of str; null leaves no storage.
  GNString& _copyData(const unsigned char* str);

  // The text, or null without storage.
  const unsigned char* GetText() const { return _rec && _rec->buffer ? _rec->buffer->bytes : nullptr; }
  const char* c_str() const { return reinterpret_cast<const char*>(GetText()); }
  bool HasStorage() const { return GetText() != nullptr; }

  unsigned short Length() const;
  unsigned char GetAt(unsigned short pos) const;
  // 0, 1 or -1; a string without storage sorts after every text, the empty one included.
  int Compare(const unsigned char* str) const;
  int Compare(const char* str) const { return Compare(reinterpret_cast<const unsigned char*>(str)); }
  int Compare(const GNString& src) const;
  // Index of the first ch, passing over the second byte of a two-byte character; -1 if none.
  short Find(unsigned char ch) const;
  GNString SubString(unsigned short pos, short leng) const;

  GNString& Append(const unsigned char* str, unsigned short size);
  GNString& Append(const unsigned char* str);
  GNString& Append(const char* str) { return Append(reinterpret_cast<const unsigned char*>(str)); }
  // Shared: detaches. Own: frees buffer and record with removeBuffer set, else empties the text.
  void Empty(unsigned char removeBuffer);

  // Splits the text in place into at most maxArgs arguments; the pointers point into the own
  // buffer until the string next changes. A null follows the last argument when there is room.
  unsigned short GetArgs(const unsigned char** av, unsigned short maxArgs, unsigned char commentCH);

  GNString& Decode(Decoder decorder = nullptr);
  GNString& Encode(GNString& encodeBuf, Encoder encorder = nullptr) const;
  static void Decorder(unsigned char* top);
  static void Encorder(const unsigned char* top, GNString& resultStr);

  // The shared record (for tests of sharing).
  const StringRec* Rec() const { return _rec; }

 private:
  // Room for the text plus more bytes and a terminator in the own record (created when there is
  // none): the address just after the text, or null when refused.
  unsigned char* _expand(unsigned short more);
  // A private record with room for more bytes after the text; false (string unchanged) when
  // refused.
  bool _makePrivate(u32 more);
  // Append's work: false when refused (the string unchanged).
  bool _append(const unsigned char* str, u32 size);
  void _release();

  StringRec* _rec = nullptr;
};
