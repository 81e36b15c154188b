// FDtObject: the base of every questionnaire object (data set, nodes, slots, sub-slots, links,
// node offset tables). It lives in pooled world 0, carries the object's id and takes part in
// the questionnaire format through its virtual slots.
#pragma once

#include "main/faq/libfdt/fdt_system.h"

class FDtFileWriter;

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

  const unsigned long _objID;
};
