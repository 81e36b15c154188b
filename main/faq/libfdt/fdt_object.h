// FDtObject: the base of every questionnaire object (data set, nodes, slots, sub-slots, links,
// node offset tables). It lives in pooled world 0, carries the object's id and takes part in
// the questionnaire format through its virtual slots.
#pragma once

#include "main/faq/libfdt/fdt_system.h"

// Where written questionnaire text goes: a sink of the caller's (the game never writes a
// questionnaire file itself; tests hand a host stream), a caller's buffer, or nowhere.
class FDtFileWriter {
 public:
  using Sink = void (*)(void* user, const unsigned char* data, unsigned length);

  FDtFileWriter() = default;  // no output: a data set writes nothing and answers false
  FDtFileWriter(Sink sink, void* user) : _sink(sink), _user(user) {}
  // Text into buffer, always terminated; what does not fit is dropped and counted.
  FDtFileWriter(char* buffer, unsigned capacity) : _buffer(buffer), _capacity(capacity) {
    if (_buffer && _capacity) _buffer[0] = 0;
  }

  unsigned char IsOpen() const { return _sink || (_buffer && _capacity); }
  // Writes the bytes up to the terminating NUL.
  void PutData(const unsigned char* dataStr);
  unsigned Written() const { return _written; }
  unsigned Dropped() const { return _dropped; }

 private:
  Sink _sink = nullptr;
  void* _user = nullptr;
  char* _buffer = nullptr;
  unsigned _capacity = 0;
  unsigned _written = 0;
  unsigned _dropped = 0;
};

class FDtObject : public CGnMemBuf {
 public:
  explicit FDtObject(unsigned long id) : _objID(id) {}
  FDtObject(const FDtObject&) = delete;
  FDtObject& operator=(const FDtObject&) = delete;
  virtual ~FDtObject() = default;

  // One line of the object's section, split and decoded: stores what it says. Returns the
  // object of a nested section the line opens (its end mark written into nextEndMark), or null.
  virtual FDtObject* ParseLine(unsigned char langIndex, const GNString* av, unsigned short argn,
                               GNString& nextEndMark) = 0;
  // The object's own section has ended.
  virtual void CaughtEndOfSection() {}
  // Writes the object's section; true on success.
  virtual unsigned char writeSection(FDtFileWriter& writer) const = 0;

  unsigned long ObjID() const { return _objID; }

  // One whole line after `indent` times the indent unit "  ": "cmd label\n", or "cmd\n" when
  // label is null.
  static unsigned char writeLine(FDtFileWriter& writer, unsigned short indent, const char* cmd, const char* label);
  // "cmd label id\n".
  static unsigned char writeLine(FDtFileWriter& writer, unsigned short indent, const char* cmd, const char* label,
                                 long id);
  // "label id1 id2 id3\n".
  static unsigned char writeLine(FDtFileWriter& writer, unsigned short indent, const char* label, long id1, long id2,
                                 long id3);
  // "cmd[ label][ id]" (id only when not 0), then each GNString* of the null-terminated list as
  // a blank and the text quoted with its escapes, then "\n".
  static unsigned char writeArgs(FDtFileWriter& writer, unsigned short indent, const char* cmd, const char* label,
                                 long id, const GNString* arg, ...);
  // The same with two ids, each only when not 0.
  static unsigned char writeArgs(FDtFileWriter& writer, unsigned short indent, const char* cmd, const char* label,
                                 long id1, long id2, const GNString* arg, ...);

  const unsigned long _objID;
};
