/*
 * Runs a questionnaire as a state machine. The caller repeats Step, which parses until DoFileParse
 * returns 0, then builds the history, then evaluates once a call. The user's moves go to the
 * history and set the state to MOVE, so that the next Step evaluates the node arrived at. The
 * memory variant serves the parser's file operations from a byte array with one read position.
 */
#include "main/faq/libfdt/fdt_browser.h"

#include <cstring>

FDtBrowser::FDtBrowser(unsigned char langIndex, unsigned long startupNode, unsigned char binaryFile)
    : FDtFileParser(langIndex, binaryFile), _startupNode(startupNode) {}

FDtBrowser::~FDtBrowser() {
  // The history was built over the data set, so it goes before resetDataSet.
  delete _hist;
  _hist = nullptr;
  resetDataSet();
}

void FDtBrowser::startHistory() {
  delete _hist;
  _hist = nullptr;
  // ERROR is set before the checks, so both early returns leave it standing. Node 0 must exist
  // even when the history starts elsewhere.
  _curStat = FDtBROWSESTAT_ERROR;
  if (!_parsedDS || !_parsedDS->GetNode(0)) return;
  _hist = new FDtHist(_parsedDS, _startupNode);
  if (_hist) _curStat = FDtBROWSESTAT_MOVE;
}

BrowseStatus FDtBrowser::Step() {
  switch (_curStat) {
    case FDtBROWSESTAT_INIT:
    case FDtBROWSESTAT_READING:
      if (DoFileParse()) {
        _curStat = FDtBROWSESTAT_READING;
      } else {
        startHistory();
      }
      break;
    case FDtBROWSESTAT_CONT:
    case FDtBROWSESTAT_MOVE:
      if (!_hist) {
        _curStat = FDtBROWSESTAT_ERROR;
        break;
      }
      switch (_hist->Eval()) {
        case FDtHist::FDtHISTEVAL_CONT: _curStat = FDtBROWSESTAT_CONT; break;
        case FDtHist::FDtHISTEVAL_TERM: _curStat = FDtBROWSESTAT_TERM; break;
        case FDtHist::FDtHISTEVAL_MOVE: _curStat = FDtBROWSESTAT_MOVE; break;
        case FDtHist::FDtHISTEVAL_STOP: _curStat = FDtBROWSESTAT_STOP; break;
      }
      break;
    case FDtBROWSESTAT_ABORTING:
      if (abortFileOperation(1) != 0) _curStat = FDtBROWSESTAT_ERROR;
      break;
    // STOP, TERM and ERROR hold until a move or a reset, so further calls change nothing.
    default:
      break;
  }
  return _curStat;
}

FDtNode* FDtBrowser::MoveTo(unsigned short slotPos) {
  if (_hist && slotPos >= 1) {
    if (FDtSlot* s = _hist->DispSlot(static_cast<unsigned short>(slotPos - 1))) {
      if (FDtNode* n = _hist->MoveTo(s->_objID, 0)) {
        _curStat = FDtBROWSESTAT_MOVE;
        return n;
      }
    }
  }
  return GotoNext();
}

FDtNode* FDtBrowser::GotoNext() {
  FDtNode* n = _hist ? _hist->GotoNext(0) : nullptr;
  if (n) _curStat = FDtBROWSESTAT_MOVE;
  return n;
}

FDtNode* FDtBrowser::Back() {
  FDtNode* n = _hist && _hist->_curPos > 0 ? _hist->Back() : nullptr;
  if (n) _curStat = FDtBROWSESTAT_MOVE;
  return n;
}

FDtHist* FDtBrowser::ResetHist(unsigned long nodeId) {
  _startupNode = nodeId;
  startHistory();
  return _hist;
}

void FDtBrowser::ResetAll(unsigned long nodeId) {
  delete _hist;
  _hist = nullptr;
  resetDataSet();
  _curStat = FDtBROWSESTAT_INIT;
  _startupNode = nodeId;
}

FDtFileReadStat FDtMemoryBrowser::openFile(unsigned char) {
  _pos = 0;
  return FDtFILE_DONE;
}

FDtFileReadStat FDtMemoryBrowser::readData(unsigned char, unsigned short readSize) {
  if (_pos >= _size) return FDtFILE_EOF;
  unsigned long n = chunkSize(readSize);
  if (n > readSize) n = readSize;
  if (n > kChunk) n = kChunk;
  // With 5,000 bytes and reads of 2,048 the calls give 2,048, 2,048 and 904 bytes; the fourth
  // returns EOF.
  if (n > _size - _pos) n = _size - _pos;
  std::memcpy(readBuffer, _data + _pos, n);
  _pos += n;
  dataSize = static_cast<s32>(n);
  return FDtFILE_DONE;
}

FDtFileReadStat FDtMemoryBrowser::setFilePos(unsigned char, unsigned long pos) {
  // Stopping at _size keeps _size - _pos in readData from wrapping.
  _pos = pos < _size ? pos : _size;
  return FDtFILE_DONE;
}
