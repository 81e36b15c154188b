// FDtBrowser: reads a questionnaire step by step (the parser it derives from), starts a
// history at the start node once the data set is complete, and then evaluates one step a call,
// with a browse state that tells the caller what happens; it carries the user's moves and the
// resets. The file operations are a subclass's (the game's reader, main/faq/faq_reader.h).
#pragma once

#include "main/faq/libfdt/fdt_hist.h"
#include "main/faq/libfdt/fdt_parser.h"

enum BrowseStatus : int {
  FDtBROWSESTAT_INIT = 0,      // nothing read yet
  FDtBROWSESTAT_READING = 1,   // the file is being read and parsed
  FDtBROWSESTAT_CONT = 2,      // evaluating the current node: step again
  FDtBROWSESTAT_MOVE = 3,      // the current node changed: step again to evaluate it
  FDtBROWSESTAT_STOP = 4,      // waiting for the user's move
  FDtBROWSESTAT_TERM = 5,      // the questionnaire has ended
  FDtBROWSESTAT_ABORTING = 6,  // abandoning a read (nothing in the engine enters it)
  FDtBROWSESTAT_ERROR = 7,     // no usable data set or history
};

class FDtBrowser : public FDtFileParser {
 public:
  FDtBrowser(unsigned char langIndex, unsigned long startupNode, unsigned char binaryFile);
  ~FDtBrowser() override;

  BrowseStatus Step();
  // The displayed slot at 1-based position slotPos; anything else goes to the default node.
  FDtNode* MoveTo(unsigned short slotPos);
  FDtNode* GotoNext();
  FDtNode* Back();
  FDtNode* CurNode() { return _hist ? _hist->CurNode() : nullptr; }
  unsigned short CurDepth() const { return _hist ? _hist->_curPos : 0; }
  // A new history at nodeId over the data set already read.
  FDtHist* ResetHist(unsigned long nodeId);
  // Forgets history and data set: the next Step reads the file again.
  void ResetAll(unsigned long nodeId);

  BrowseStatus _curStat = FDtBROWSESTAT_INIT;
  unsigned long _startupNode;
  FDtHist* _hist = nullptr;

 private:
  // A data set that holds node 0 gets a history at the start node.
  void startHistory();
};

// A browser over a file already in memory (the bytes are not owned): every file operation is
// done at once, a chunk a read of chunkSize bytes (the parser's 2,048 unless a subclass says
// otherwise).
class FDtMemoryBrowser : public FDtBrowser {
 public:
  FDtMemoryBrowser(const unsigned char* data, unsigned long size, unsigned char langIndex, unsigned long startupNode)
      : FDtBrowser(langIndex, startupNode, 0), _data(data), _size(data ? size : 0) {}

  FDtFileReadStat openFile(unsigned char checkStatus) override;
  FDtFileReadStat readData(unsigned char checkStatus, unsigned short readSize) override;
  FDtFileReadStat closeFile(unsigned char) override { return FDtFILE_DONE; }
  unsigned long getFilePos() const override { return _pos; }
  FDtFileReadStat setFilePos(unsigned char checkStatus, unsigned long pos) override;

 protected:
  virtual unsigned short chunkSize(unsigned short readSize) { return readSize; }

  const unsigned char* _data;
  unsigned long _size;
  unsigned long _pos = 0;
};
