// FDtFileParser: turns a questionnaire file into a data set one step a call (open, a chunk read
// of at most 2,048 bytes and its parse, close), never blocking: the file operations are a
// subclass's, which may answer "still working" (docs/questionnaire.md, "The parser").
#pragma once

#include "main/faq/libfdt/fdt_dataset.h"

// The result of every questionnaire file operation.
enum FDtFileReadStat : int {
  FDtFILE_CONT = 0,   // still working: call again with the status flag set
  FDtFILE_DONE = 1,
  FDtFILE_EOF = 2,
  FDtFILE_ERROR = 3,
};

class FDtFileParser : public FDtHeapRec {
 public:
  static constexpr unsigned short kChunk = 2048;
  static constexpr unsigned short kMaxArgs = 32;
  static constexpr unsigned short kStackDepth = 16;

  FDtFileParser(unsigned char langIndex, unsigned char binaryFile);
  FDtFileParser(const FDtFileParser&) = delete;
  FDtFileParser& operator=(const FDtFileParser&) = delete;
  // Releases the line buffer and the end marks; the data set is the owner's (resetDataSet).
  virtual ~FDtFileParser() = default;

  virtual FDtFileReadStat openFile(unsigned char checkStatus) = 0;
  // Reads the next chunk into readBuffer (dataSize its length).
  virtual FDtFileReadStat readData(unsigned char checkStatus, unsigned short readSize) = 0;
  virtual FDtFileReadStat closeFile(unsigned char checkStatus) = 0;
  virtual unsigned long getFilePos() const = 0;
  virtual FDtFileReadStat setFilePos(unsigned char checkStatus, unsigned long pos) = 0;
  virtual FDtFileReadStat abortFileOperation(unsigned char) { return FDtFILE_DONE; }

  // One step: 1 asks to be called again, 0 says the parse has finished (the data set ended, the
  // file ended, or the open failed). The result is _parsedDS, which may be null or incomplete.
  unsigned char DoFileParse();
  // Destroys the data set and starts over: the next DoFileParse opens the file again.
  void resetDataSet();

  static unsigned char _ParseTextVer1Proc(FDtFileParser* parser);
  static unsigned char _ParseBinVer1Proc(FDtFileParser* parser);
  // One line: 0 when the data set has ended, else 1.
  unsigned char _parseLine(GNString& lineBuf);

  // The staging area of asynchronous reads (one reader at a time).
  static char CommonReadBuffer[kChunk];

  char readBuffer[kChunk] = {};
  s32 dataSize = 0;
  unsigned char _langIndex;
  unsigned char _binaryMode;
  FDtDataSet* _parsedDS = nullptr;
  unsigned char (*_parser)(FDtFileParser*) = nullptr;
  unsigned long _fileOffset = 0;  // bytes of the file parsed
  u16 _parseStep = 0;
  u16 _stackDepth = 0;
  FDtObject* _objStack[kStackDepth] = {};
  GNString _endMarkStack[kStackDepth];
  unsigned char _ignoreCR = 0;
  u16 _lineCount = 0;
  GNString _lineBuf;

 private:
  unsigned char _parseTextVer1();
  // Adds a piece of the current line; a NUL or the string's limit cuts the line there.
  void appendPiece(const char* piece, unsigned length);

  unsigned char _lineCut = 0;    // the current line was cut: its later pieces are dropped
  unsigned char _finished = 0;   // the data set's END DATASET was read
};
