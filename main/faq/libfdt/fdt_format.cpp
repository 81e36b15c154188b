// The questionnaire objects' part in the text format: reading a line and writing a section.
// Minimal until the questionnaire format is built: every line is skipped (no section opens) and
// nothing is written.
#include "main/faq/libfdt/fdt_dataset.h"

FDtObject* FDtSubSlot::ParseLine(unsigned char, const GNString*, unsigned short, GNString&) { return nullptr; }
unsigned char FDtSubSlot::writeSection(FDtFileWriter&) const { return 0; }
FDtObject* FDtSlot::ParseLine(unsigned char, const GNString*, unsigned short, GNString&) { return nullptr; }
unsigned char FDtSlot::writeSection(FDtFileWriter&) const { return 0; }
FDtObject* FDtNode::ParseLine(unsigned char, const GNString*, unsigned short, GNString&) { return nullptr; }
FDtObject* FDtSelectionNode::ParseLine(unsigned char, const GNString*, unsigned short, GNString&) { return nullptr; }
unsigned char FDtSelectionNode::writeSection(FDtFileWriter&) const { return 0; }
FDtObject* FDtQuestionNode::ParseLine(unsigned char, const GNString*, unsigned short, GNString&) { return nullptr; }
unsigned char FDtQuestionNode::writeSection(FDtFileWriter&) const { return 0; }
FDtObject* FDtLink::ParseLine(unsigned char, const GNString*, unsigned short, GNString&) { return nullptr; }
unsigned char FDtLink::writeSection(FDtFileWriter&) const { return 0; }
FDtObject* FDtDataSet::ParseLine(unsigned char, const GNString*, unsigned short, GNString&) { return nullptr; }
unsigned char FDtDataSet::writeSection(FDtFileWriter&) const { return 0; }
