// The sample installation's help-desk questionnaire (game file 5813), written with the
// datapack writer; each header and slot carries a Japanese (Shift-JIS) and an English column.
#include "tools/datapack/questionnaire.h"
#include "tools/mkdata/sample.h"

namespace mkdata {

namespace {

using datapack::QnrCondition;
using datapack::QnrNode;
using datapack::QnrSlot;

QnrSlot choice(unsigned long id, const char* ja, const char* en) {
  QnrSlot s;
  s.id = id;
  s.texts = {ja, en};
  return s;
}

QnrSlot typed(unsigned long id, const char* value, const char* ja, const char* en) {
  QnrSlot s = choice(id, ja, en);
  s.type = "TEXT:SHOW";
  s.value = value;
  return s;
}

QnrNode page(unsigned long id, bool question, const char* label, const char* ja, const char* en, const char* help) {
  QnrNode n;
  n.id = id;
  n.question = question;
  n.label = label;
  n.header = {ja, en};
  n.help = help;
  return n;
}

}  // namespace

std::vector<std::uint8_t> sampleQuestionnaire() {
  datapack::Questionnaire q;
  q.id = 1;
  q.preamble = "# The help desk's questionnaire of the sample installation.";

  // "How can we help?"
  QnrNode start = page(0, false, "Help desk",
                       "\x82\xc7\x82\xcc\x82\xe6\x82\xa4\x82\xc8\x82\xb2\x97\x70\x8c\x8f\x82\xc5\x82\xb7\x82\xa9\x81\x48",
                       "How can we help?", "Choose a topic.");
  start.slots = {
      choice(1, "\x95\x73\x8b\xef\x8d\x87\x82\xf0\x95\xf1\x8d\x90\x82\xb7\x82\xe9", "Report a problem"),
      choice(2, "\x93\xae\x82\xaf\x82\xc8\x82\xad\x82\xc8\x82\xc1\x82\xbd", "I am stuck"),
      choice(3, "\x82\x66\x82\x6c\x82\xf0\x8c\xc4\x82\xd4", "Call a GM"),
      choice(4, "\x83\x51\x81\x5b\x83\x80\x8f\xee\x95\xf1", "Game information"),
  };

  // "Describe the problem." with two typed answers: what happened, and where.
  QnrNode report = page(10, true, "Report",
                        "\x95\x73\x8b\xef\x8d\x87\x82\xcc\x93\xe0\x97\x65\x82\xf0\x93\xfc\x97\xcd\x82\xb5\x82\xc4\x82\xad"
                        "\x82\xbe\x82\xb3\x82\xa2\x81\x42",
                        "Describe the problem.", "Type your answers, then go on.");
  report.evals = {{"GMREPORT.NOTICE", true}};
  report.slots = {
      typed(1, "GMREPORT.DETAIL", "\x89\xbd\x82\xaa\x8b\x4e\x82\xab\x82\xdc\x82\xb5\x82\xbd\x82\xa9\x81\x48",
            "What happened?"),
      typed(2, "GMREPORT.PLACE", "\x82\xc7\x82\xb1\x82\xc5\x8b\x4e\x82\xab\x82\xdc\x82\xb5\x82\xbd\x82\xa9\x81\x48",
            "Where did it happen?"),
  };

  // "We will move your character to a safe place."
  QnrNode stuck = page(20, false, "Stuck",
                       "\x83\x4c\x83\x83\x83\x89\x83\x4e\x83\x5e\x81\x5b\x82\xf0\x88\xc0\x91\x53\x82\xc8\x8f\xea\x8f\x8a"
                       "\x82\xd6\x88\xda\x93\xae\x82\xb5\x82\xdc\x82\xb7\x81\x42",
                       "We will move your character to a safe place.", "");
  stuck.evals = {{"EXEC.RESCUE", true}, {"GMREPORT.STUCK", true}};
  stuck.slots = {choice(1, "\x88\xda\x93\xae\x82\xb7\x82\xe9", "Move me")};

  // "Call a GM?": the call is offered only while GMs are on duty.
  QnrNode gm = page(30, false, "GM call", "\x82\x66\x82\x6c\x82\xf0\x8c\xc4\x82\xd1\x82\xdc\x82\xb7\x82\xa9\x81\x48",
                    "Call a GM?", "");
  gm.evals = {{"GMREPORT.GMCALL", true}, {"GAME.GMTIME", true}};
  gm.slots = {
      choice(1, "\x8d\xa1\x82\xb7\x82\xae\x82\x66\x82\x6c\x82\xf0\x8c\xc4\x82\xd4", "Call a GM now"),
      choice(2, "\x8c\xbb\x8d\xdd\x82\x66\x82\x6c\x82\xcd\x91\xce\x89\x9e\x82\xc5\x82\xab\x82\xdc\x82\xb9\x82\xf1",
             "No GM is available now"),
  };
  gm.slots[0].disp = QnrCondition{"GAME.GMTIME", "I:eq", "1"};
  gm.slots[1].disp = QnrCondition{"GAME.GMTIME", "I:eq", "0"};

  // "Tell the GM what you need.": the call carries the typed request.
  QnrNode request = page(31, true, "GM request",
                         "\x82\x66\x82\x6c\x82\xd6\x82\xcc\x82\xb2\x97\x70\x8c\x8f\x82\xf0\x93\xfc\x97\xcd\x82\xb5"
                         "\x82\xc4\x82\xad\x82\xbe\x82\xb3\x82\xa2\x81\x42",
                         "Tell the GM what you need.", "Type your request, then send it.");
  request.slots = {typed(1, "GMREPORT.REQUEST", "\x82\xb2\x97\x70\x8c\x8f", "Your request")};

  // "Choose what you want to know." Outside the field the questionnaire moves on by itself.
  QnrNode info = page(40, false, "Information",
                      "\x92\x6d\x82\xe8\x82\xbd\x82\xa2\x82\xb1\x82\xc6\x82\xf0\x91\x49\x82\xf1\x82\xc5\x82\xad\x82\xbe"
                      "\x82\xb3\x82\xa2\x81\x42",
                      "Choose what you want to know.", "");
  info.evals = {{"GAME.INFIELD", true}};
  info.slots = {
      choice(1, "\x91\x80\x8d\xec\x95\xfb\x96\x40", "Controls"),
      choice(2, "\x83\x74\x83\x42\x81\x5b\x83\x8b\x83\x68\x82\xcc\x8a\x4f", "Outside the field"),
  };
  info.slots[1].disp = QnrCondition{"GAME.INFIELD", "I:eq", "0"};
  info.slots[1].go = QnrCondition{"GAME.INFIELD", "I:eq", "0"};

  QnrNode controls = page(41, false, "Controls",
                          "\x83\x52\x83\x93\x83\x67\x83\x8d\x81\x5b\x83\x89\x81\x5b\x82\xcc\x91\x80\x8d\xec\x95\xfb\x96\x40"
                          "\x82\xc5\x82\xb7\x81\x42",
                          "These are the controller's controls.", "");
  QnrNode outside = page(50, false, "Outside",
                         "\x82\xa2\x82\xdc\x82\xcd\x83\x74\x83\x42\x81\x5b\x83\x8b\x83\x68\x82\xcc\x8a\x4f\x82\xc9\x82\xa2"
                         "\x82\xdc\x82\xb7\x81\x42",
                         "You are outside the field now.", "");
  // "#Thank you. Your report will be sent."
  QnrNode done = page(60, false, "Done",
                      "\x23\x82\xa0\x82\xe8\x82\xaa\x82\xc6\x82\xa4\x82\xb2\x82\xb4\x82\xa2\x82\xdc\x82\xb5\x82\xbd\x81\x42"
                      "\x95\xf1\x8d\x90\x82\xf0\x91\x97\x90\x4d\x82\xb5\x82\xdc\x82\xb7\x81\x42",
                      "#Thank you. Your report will be sent.", "");

  q.nodes = {start, report, stuck, gm, request, info, controls, outside, done};
  q.links = {
      {1, "UP", 1, 0, 10}, {2, "UP", 2, 0, 20}, {3, "UP", 3, 0, 30}, {4, "UP", 4, 0, 40},
      {5, "UP", 0, 10, 60},  // the report's answers go on to the end page
      {6, "UP", 1, 20, 60},  {7, "UP", 1, 30, 31}, {8, "UP", 2, 30, 0},
      {9, "UP", 1, 40, 41},  {10, "UP", 2, 40, 50},
      {11, "UP", 0, 31, 60},  // the GM request's answer goes on to the end page
  };
  return datapack::writeQuestionnaire(q, datapack::QnrLineEnd::crlf);
}

}  // namespace mkdata
