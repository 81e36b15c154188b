// The questionnaire engine's interface: start and end, the process-wide descriptor with the
// registry of attribute callbacks (one per category and item, sorted) and a ring of the last
// error codes, and the base of the engine's records that live in the core heap.
#pragma once

#include <cstddef>

#include "main/faq/libfdt/fdt_name.h"
#include "main/faq/libgn/libgn.h"

// Records of the engine that live in the core heap (qe::malloc/qe::free): the descriptor, the
// registered callbacks, the conditions, the history and its records, the evaluation records and
// the file parsers. A refused allocation gives null.
struct FDtHeapRec {
  static void* operator new(std::size_t size) noexcept;
  static void operator delete(void* p) noexcept;
};

// Walks it over a list sorted by (category, item), past every record that sorts below the pair:
// the record of the pair when the walk meets it, else null with it standing where such a
// record goes.
template <class T>
T* FDtSeekPair(typename CGnMmList<T>::CGnLinkIter& it, FDtNameValTmpl<3> T::*cat, FDtNameValTmpl<3> T::*item,
               const FDtNameValTmpl<3>& catName, const FDtNameValTmpl<3>& itemName) {
  for (; !it.IsDone(); it.Next()) {
    T* r = it.Current();
    const int c = (r->*cat).Compare(catName);
    const int order = c != 0 ? c : (r->*item).Compare(itemName);
    if (order == 0) return r;
    if (order > 0) break;
  }
  return nullptr;
}

// The callback forms: the answer is written into result, or as a NUL-terminated text into a
// buffer of size bytes.
using FDtCppCallback = void (*)(void* userData, const char* category, const char* item, GNString& result);
using FDtCCallback = void (*)(void* userData, const char* category, const char* item, char* buffer, int size);

// One registered attribute.
struct FDtCallbackProcRec : FDtHeapRec {
  FDtCallbackProcRec(const FDtNameValTmpl<3>& catName, const FDtNameValTmpl<3>& itemName)
      : category(catName), item(itemName) {}

  FDtNameValTmpl<3> category;
  FDtNameValTmpl<3> item;
  void* userData = nullptr;
  FDtCppCallback cppFunc = nullptr;
  FDtCCallback cFunc = nullptr;
};

class FDtSystemDesc : public FDtHeapRec {
 public:
  struct ErrorRec {
    s16 errorCode;
    u16 errorCount;  // how many times in a row the code came
    u64 timeCode;    // the time given with the latest report
  };
  static constexpr u16 kErrorRing = 8;

  FDtSystemDesc() = default;
  FDtSystemDesc(const FDtSystemDesc&) = delete;
  FDtSystemDesc& operator=(const FDtSystemDesc&) = delete;

  // Registers the pair, or replaces the callbacks and user data of the record it has; the
  // registry stays sorted by category, then item. 1, or 0 when the record cannot be made.
  unsigned char AddCallback(const FDtNameValTmpl<3>& catName, const FDtNameValTmpl<3>& itemName, FDtCppCallback cppFunc,
                            FDtCCallback cFunc, void* userData);
  void ReportError(signed long ecode, unsigned long eTime);
  // The ring's entries, oldest first.
  u16 ErrorCount() const { return static_cast<u16>((_eStackEndPos + kErrorRing - _eStackTopPos) % kErrorRing); }
  const ErrorRec& Error(u16 i) const { return _errorInfoStack[(_eStackTopPos + i) % kErrorRing]; }

  CGnMmList<FDtCallbackProcRec> _callbackList{1};
  ErrorRec _errorInfoStack[kErrorRing] = {};
  u16 _eStackTopPos = 0;  // the oldest entry
  u16 _eStackEndPos = 0;  // the next entry to write
};

// Creates the descriptor (FDtDataSet::pSystemGlobalDesc); a refused allocation leaves it null,
// which switches the registry and the ring off.
void FDtInit();
// Destroys the descriptor and its records; harmless without one.
void FDtShutdown();
// Registers a callback of the result-string form; nothing without a descriptor.
void FDtAddCallback(const char* category, const char* item, FDtCppCallback cbFunc, void* userData);
// Puts a code (its low 16 bits) into the ring; a repeat of the newest code counts up instead.
void FDtReportError(signed long ecode, unsigned long eTime);
