/*
 * Links and unlinks elements between two embedded sentinels, so inserting and removing need no
 * special case at the list's ends. The typed deleter passed in destroys whatever userData and
 * _forw still reach, so both are cleared first where the object or the following elements must
 * survive.
 */
#include "main/faq/libgn/gn_list.h"

void GnLinkNode::Insert(GnLinkNode* nxt) {
  GN_ASSERT(this != nxt);
  GN_ASSERT(_back == NULL);
  GN_ASSERT(_forw == NULL);
  _forw = nxt;
  _back = nxt->_back;
  if (_back) _back->_forw = this;
  nxt->_back = this;
}

void GnLinkNode::Remove() {
  GN_ASSERT(_back != NULL);
  GN_ASSERT(_forw != NULL);
  _back->_forw = _forw;
  _forw->_back = _back;
  _back = nullptr;
  _forw = nullptr;
}

GnListCore::GnListCore(unsigned char deleteContents) : _deleteContents(deleteContents) {
  _head._forw = &_tail;
  _tail._back = &_head;
}

void GnListCore::clear(DeleteElem del) {
  // Cut the tail off the chain, then delete the elements one by one.
  GnLinkNode* last = _tail._back;
  // On an empty list last is the head itself, and the loops below find nothing.
  last->_forw = nullptr;
  if (!_deleteContents) {
    for (GnLinkNode* e = _head._forw; e; e = e->_forw) e->userData = nullptr;
  }
  GnLinkNode* e = _head._forw;
  while (e) {
    GnLinkNode* next = e->_forw;
    // Otherwise the destructor would delete the rest of the chain and leave next dangling.
    e->_forw = nullptr;
    del(e);
    e = next;
  }
  _head._forw = &_tail;
  _tail._back = &_head;
  _count = 0;
}

void* GnListCore::at(unsigned long pos) const {
  if (pos >= _count) return nullptr;
  const GnLinkNode* e = _head._forw;
  for (unsigned long i = 0; i < pos; ++i) e = e->_forw;
  return e->userData;
}

void GnListIterCore::insert(GnLinkNode* elem) {
  elem->Insert(_cur);
  ++_list->_count;
}

unsigned char GnListIterCore::remove(GnListCore::DeleteElem del) {
  GN_ASSERT(_cur->_back != NULL);
  GN_ASSERT(_cur->_forw != NULL);
  GnLinkNode* e = _cur;
  // Step on first, as unlinking nulls e's links.
  _cur = e->_forw;
  e->Remove();
  if (!_list->_deleteContents) e->userData = nullptr;
  del(e);
  --_list->_count;
  return _cur->_back && _cur->_forw ? 1 : 0;
}
