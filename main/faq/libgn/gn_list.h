// CGnMmList<T>: the help desk's doubly linked list of pointers to T, with its two sentinel
// elements embedded in the list, an element count and a flag saying whether the list owns
// (deletes) the objects it holds. Elements and iterators are pooled (world 0). Users keep their
// lists in order by walking to a place and inserting there through an iterator.
//
// One template over an untyped core: the core links and counts, the template knows how a held
// object is deleted.
#pragma once

#include <cstdint>

#include "main/faq/libgn/gn_mem.h"

// The links of every element. A position whose _back or _forw is null is a sentinel; an element
// out of any list has both null.
struct GnLinkNode : CGnMemBuf {
  void* userData = nullptr;
  GnLinkNode* _back = nullptr;
  GnLinkNode* _forw = nullptr;

  // Links this unlinked element directly before nxt.
  void Insert(GnLinkNode* nxt);
  // Unlinks this element (never a sentinel); its links become null.
  void Remove();
};

// The mark a deleted element leaves in its userData before its memory goes.
inline void* const kGnDeletedElemMark = reinterpret_cast<void*>(static_cast<std::uintptr_t>(0xEFEFEFEFu));

class GnListCore : public CGnMemBuf {
 public:
  using DeleteElem = void (*)(GnLinkNode* elem);

  unsigned short Count() const { return _count; }
  unsigned char DeletesContents() const { return _deleteContents; }

 protected:
  explicit GnListCore(unsigned char deleteContents);
  GnListCore(const GnListCore&) = delete;
  GnListCore& operator=(const GnListCore&) = delete;

  void clear(DeleteElem del);
  void* at(unsigned long pos) const;

  unsigned char _deleteContents;
  unsigned short _count = 0;
  GnLinkNode _head;
  GnLinkNode _tail;

  friend class GnListIterCore;
};

class GnListIterCore : public CGnMemBuf {
 public:
  virtual ~GnListIterCore() = default;

  unsigned char IsDone() const { return !_cur || !_cur->_back || !_cur->_forw; }
  void Next() {
    if (_cur && _cur->_forw) _cur = _cur->_forw;
  }
  void Prev() {
    if (_cur && _cur->_back) _cur = _cur->_back;
  }

 protected:
  GnListIterCore(GnListCore* list, unsigned char fromEnd)
      : _list(list), _cur(fromEnd ? list->_tail._back : list->_head._forw) {}
  GnListIterCore(const GnListIterCore&) = default;
  GnListIterCore& operator=(const GnListIterCore&) = default;

  // Inserts elem (holding its object) before the current position; the position stays.
  void insert(GnLinkNode* elem);
  unsigned char remove(GnListCore::DeleteElem del);

 public:
  GnListCore* _list;
  GnLinkNode* _cur;
};

template <class T>
class CGnMmList : public GnListCore {
 public:
  class CGnLinkElem : public GnLinkNode {
   public:
    // Deletes the held object, leaves the mark, and deletes the elements linked after it (so
    // deleting a chain's first element deletes the chain; the list cuts an element's _forw
    // before deleting it alone).
    ~CGnLinkElem() {
      if (userData) delete static_cast<T*>(userData);
      userData = kGnDeletedElemMark;
      GnLinkNode* n = _forw;
      _forw = nullptr;
      while (n) {
        GnLinkNode* next = n->_forw;
        n->_forw = nullptr;
        delete static_cast<CGnLinkElem*>(n);
        n = next;
      }
    }
  };

  class CGnLinkIter : public GnListIterCore {
   public:
    // On the first element, or with fromEnd on the last (the tail sentinel when empty).
    explicit CGnLinkIter(CGnMmList* list, unsigned char fromEnd = 0) : GnListIterCore(list, fromEnd) {}
    explicit CGnLinkIter(const CGnMmList* list, unsigned char fromEnd = 0)
        : GnListIterCore(const_cast<CGnMmList*>(list), fromEnd) {}
    T* Current() const { return _cur ? static_cast<T*>(_cur->userData) : nullptr; }
    // Adds obj before the current position (at the end on the tail). 1, or 0 when the pool
    // refuses the element: nothing is inserted and the caller still owns obj.
    unsigned char Insert(T* obj) {
      GN_ASSERT(_list != NULL);
      GN_ASSERT(_cur->_back != NULL);
      auto* e = new CGnLinkElem;
      if (!e) return 0;
      e->userData = obj;
      insert(e);
      return 1;
    }
    // Insert, or delete obj when the element is refused: obj, or null.
    T* InsertOrDelete(T* obj) {
      if (obj && Insert(obj)) return obj;
      delete obj;
      return nullptr;
    }
    // Removes the element at the position (deleting its object when the list owns it) and
    // moves to the following one: 1 when that is an element, 0 on the tail.
    unsigned char Remove() { return remove(&deleteElem); }
  };

  explicit CGnMmList(unsigned char deleteContents) : GnListCore(deleteContents) {}
  virtual ~CGnMmList() {
    Clear();
    _head._forw = nullptr;
  }

  void Clear() { clear(&deleteElem); }
  // Appends obj, or deletes it when the element is refused: obj, or null.
  T* AppendOrDelete(T* obj) {
    CGnLinkIter it(this, 1);
    it.Next();
    return it.InsertOrDelete(obj);
  }
  T* operator[](unsigned long pos) const { return static_cast<T*>(at(pos)); }
  T* First() const { return static_cast<T*>(_head._forw->userData); }
  T* Last() const { return static_cast<T*>(_tail._back->userData); }

 private:
  static void deleteElem(GnLinkNode* e) { delete static_cast<CGnLinkElem*>(e); }
};
