// FDtTzVmBrowser: the questionnaire browser over the game's files: game data file 5813, or a
// user file of the current character when one is named (the window shows a waiting GM notice
// that way). Every read is queued through the file manager and collected in a later frame
// (docs/questionnaire.md, "The game's reader").
#pragma once

#include "main/faq/libfdt/fdt_browser.h"

class FDtTzVmBrowser : public FDtBrowser {
 public:
  static constexpr int kQuestionnaireFile = 5813;

  // userFile (not owned) names a user file of the current character; null or empty: file 5813.
  FDtTzVmBrowser(unsigned char langIndex, unsigned long startupNode, const unsigned char* userFile);
  // Clears p_GlobalTzVmBrowser when it is this reader.
  ~FDtTzVmBrowser() override;

  FDtFileReadStat openFile(unsigned char checkStatus) override;
  FDtFileReadStat readData(unsigned char checkStatus, unsigned short readSize) override;
  FDtFileReadStat closeFile(unsigned char checkStatus) override;
  unsigned long getFilePos() const override { return static_cast<unsigned long>(_offset); }
  FDtFileReadStat setFilePos(unsigned char checkStatus, unsigned long pos) override;
  // The same read without a size: a chunk of up to 2,048 bytes.
  virtual FDtFileReadStat readData(unsigned char checkStatus);

  // The window's reader (the service deletes it at its end).
  static FDtTzVmBrowser* p_GlobalTzVmBrowser;

  s32 _fileNo = kQuestionnaireFile;
  s32 _fileSize = 0;
  s32 _offset = 0;
  const unsigned char* _userFile;

 private:
  bool usesUserFile() const { return _userFile && _userFile[0]; }
  const char* userFileName() const { return reinterpret_cast<const char*>(_userFile); }
  bool reading();
  FDtFileReadStat read(unsigned char checkStatus, unsigned short limit);

  s32 _pending = 0;        // bytes of the read in flight, 0 when none
  int _failureMark = 0;    // the file manager's count of failed requests when it was queued
};
