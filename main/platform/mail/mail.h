// The platform mail library: its set-up and settings, the received-mail counters the platform's
// notices move, the Base64 codec with the keyed MD5 and the CRAM-MD5 answer, the socket layer of
// its one connection, the POP3 and SMTP clients on it, the whole-mailbox send and receive
// flows with the UIDL store, the building of a plain-text mail, the address check, the
// allocator and CRC-24 of the ASCII armour, and the locked entry points of its MIME library
// (main/platform/mail/mime; docs/mail.md, docs/mime.md).
//
// Every public operation returns a signed 32-bit code: 0 busy or done without a value, a
// positive value for done or a count, a negative code for an error (the KV_MAIL_ERR_ codes
// below; the platform socket layer's pass through unchanged).
#pragma once

#include <cstddef>

#include "console/ee/types.h"
#include "main/platform/mail/kvmime.h"

// ---------------------------------------------------------------------------------------
// Result codes

constexpr int KV_MAIL_ERR_NOT_SET_UP = -386;       // connection layer not set up
constexpr int KV_MAIL_ERR_SET_UP = -391;           // connection layer already set up
constexpr int KV_MAIL_ERR_NO_CONTEXT = -392;       // no connection context given
constexpr int KV_MAIL_ERR_NO_BUFFER = -393;        // no data buffer given to a send or receive
constexpr int KV_MAIL_ERR_ALLOC = -394;            // the context, message list or UIDL store
constexpr int KV_MAIL_ERR_POP_NEGATIVE = -401;     // the POP server answered "-"
constexpr int KV_MAIL_ERR_POP_GREETING = -402;     // a POP greeting too short or of no sign
constexpr int KV_MAIL_ERR_NO_TIMESTAMP = -403;     // APOP asked, the greeting has no time stamp
constexpr int KV_MAIL_ERR_POP_AUTH = -404;         // POP authentication refused
constexpr int KV_MAIL_ERR_EMPTY = -410;            // a send or receive completed with no bytes
constexpr int KV_MAIL_ERR_SMTP_GREETING = -411;    // a negative SMTP greeting
constexpr int KV_MAIL_ERR_SMTP_NEGATIVE = -412;    // a negative SMTP reply
constexpr int KV_MAIL_ERR_NO_RECIPIENT = -413;     // no recipient in the list
constexpr int KV_MAIL_ERR_UIDL_ALLOC = -421;       // the UIDL store could not grow
constexpr int KV_MAIL_ERR_FLOW_TIMEOUT = -422;     // a flow ran out of time
constexpr int KV_MAIL_ERR_UIDL_END = -423;         // UIDL data without its end mark
constexpr int KV_MAIL_ERR_FLOW_STATE = -424;       // a flow polled in a state it does not have
constexpr int KV_MAIL_ERR_TIMEOUT = -431;          // no reply within the time-out
constexpr int KV_MAIL_ERR_RESEND_TIMEOUT = -432;   // a command to send again found the time-out passed
constexpr int KV_MAIL_ERR_ADDRESS_KIND = -2056;    // a server address of another kind than 1
constexpr int KV_MAIL_ERR_POP_REPLY = -6152;       // a POP reply of no sign, a bad listing line
constexpr int KV_MAIL_ERR_SMTP_REPLY = -6153;      // an SMTP reply not starting with 2 to 5
// Ours (docs/mail.md):
constexpr int KV_MAIL_ERR_COMMAND_SIZE = -433;     // a command line that would not fit the command area
constexpr int KV_MAIL_ERR_CLOSED = -434;           // the server closed the connection before its reply

constexpr int kvMailVersion = 20;
constexpr u32 kvMailTimeoutMs = 180000;  // a step that moves no bytes is repeated this long

// ---------------------------------------------------------------------------------------
// Set-up, settings

int kvInitMail();
int kvUnInitMail();
// The three pointers are ignored: the MIME library, the big numbers and the armour all take
// the MIME memory pool (kvMimeMalloc, kvMimeFree, kvMimeRealloc).
int kvMailSetAllocator(void* allocate, void* release, void* reallocate);

int kvMailSetServer(const void* smtpAddress, const void* popAddress);  // 20-byte socket addresses
int kvMailSetUserPass(const char* user, const char* password);
int kvMailSetMailAddress(const char* address, const char* domain);
int kvMailSetMailServerName(const char* name);
int kvMailSetAuthMode(s32 mode);
int kvMailSetDeleteMode(s32 mode);
int kvMailSetUIDLMode(s32 mode);
int kvMailSetSMTPAuthMode(s32 mode);
int kvMailSetOBLFlag(s32 flag);
int kvMailLibVersion();
int kvMailGetLastErrorString(int descriptor, char* buffer, int size);
int kvMailPOPReceivedMailLength(int descriptor);
int kvOrbilaneIsSetMailAccount();

// Counters (lock 1; the first reads without a lock). All return 0.
int kvOrbilaneMailGetOBLReceivedNumber(s32* out);
int kvMailSetOBLReceivedNumber(const s32* value);
int kvMailAddOBLReceivedNumber();  // adds 1 while bit 0 of the mail status flag is set
int kvMailGetMailStatusFlag();
int kvMailSetMailStatusFlag(s32 value);
int kvMailSetOBLServerNewMailNumber(const s32* value);
int kvMailGetOBLServerNewMailNumber(s32* out);

// The sender's address: a change keeps the one before it; a recovery brings it back.
int kvOrbilaneChangeMailAddress(const char* address);
int kvOrbilaneRecoverMailAddress();
// 0 when the text (`length` bytes, 0: up to its end) is a well-formed mail address, else -1.
int kvOrbilaneValidateMailAddress(const char* address, int length);
// 1 when the whole text is local part, at sign and domain (RFC 822 addr-spec), else 0.
int __kvOrbilaneIsValidMailAddress(const char* text, int length);

// ---------------------------------------------------------------------------------------
// Base64 and CRAM-MD5

void kvCrmBase64Encode(const void* input, char* output, int length, int terminate);
void kvCrmBase64Decode(const char* input, void* output, int length);
char kvCrmBase64EnodeChar(int value);
u8 kvCrmBase64DecodeChar(int character);
void kvKeyedHashbyMD5(const void* text, int textLength, const void* key, int keyLength, u8* digest);
// The RFC 2195 answer, Base64 and terminated; -1 (nothing written) for a user name that does
// not fit the answer's 600-byte line.
int kvCram_MD5(const char* challenge, const char* password, const char* user, char* answer);

// ---------------------------------------------------------------------------------------
// The socket layer

using kvMailAllocFunc = void* (*)(std::size_t);
using kvMailFreeFunc = void (*)(void*);
using kvMailReallocFunc = void* (*)(void*, std::size_t);

// The connection context: 1728 bytes from the layer's allocator (the library's private block
// in EE main memory, which the socket layer's DMA reads and writes).
struct kvMailConnection {
  char receive[512];      // reply lines, listings and message data
  char command[516];      // the command line being sent, CR LF included
  u8 server[20];          // the socket address connected to
  s32 socket;
  s32 resultSize;
  s32 argument;
  s32 count;
  s32 multiLine;
  u8 firstData;
  s8 replySign;
  u8 pad0[2];
  void* resultBuffer;
  void* dataBuffer;
  void* firstResult;
  void* secondResult;
  char timeStamp[513];    // the APOP time stamp with its angle brackets
  char terminator[6];     // the last bytes of a multi-line reply seen so far
  u8 savedOption[8];      // the socket's option record before the connection; bytes 2-3 mark it saved
  // Ours: how many bytes the terminator window holds (replies may carry zero bytes), whether a
  // transfer moved bytes since the session layer last looked (its time-out follows them), and
  // the length of the unfinished listing line kept in the command area.
  u8 terminatorLength;
  u16 keptLength;
  u8 progress;
  u8 reserved[93];
};
static_assert(sizeof(kvMailConnection) == 1728);

int kvMailBaseGlobalInit(kvMailAllocFunc allocate, kvMailFreeFunc release, kvMailReallocFunc reallocate);
int kvMailBaseGlobalTerm();
int kvMailBaseConnect(kvMailConnection** context, const void* address);
int kvMailBaseConnectCheck(kvMailConnection* context);
int kvMailBaseSend(kvMailConnection* context, const void* data, int length);
int kvMailBaseSendCheck(kvMailConnection* context);
int kvMailBaseRecv(kvMailConnection* context, void* buffer, int length);
int kvMailBaseRecvCheck(kvMailConnection* context);
int kvMailBaseClose(kvMailConnection* context);

// ---------------------------------------------------------------------------------------
// POP3 (RFC 1939). The protocol layer sends one command on a connection and reads its reply in
// pieces: a send returns 1 started, 0 the socket busy, or an error; a Check returns 0 while
// busy, 1 for a positive reply (or the end of a multi-line reply), 2 for a negative reply or
// more data to come, or an error. The session layer runs one command on the descriptor as a
// start and a Check polled once a frame (each takes lock 0).

struct kvMailListRecord {  // a LIST line
  u32 size;                // octets
  u32 number;
};
static_assert(sizeof(kvMailListRecord) == 8);
constexpr int kvMailUidlMax = 71;  // an identifier is cut to this many bytes
struct kvMailUidlRecord {  // a UIDL line
  u32 number;
  char uid[72];            // NUL-terminated
};
static_assert(sizeof(kvMailUidlRecord) == 76);

int kvMailPopCmdSndUSER(kvMailConnection* c, const char* user);
int kvMailPopCmdSndPASS(kvMailConnection* c, const char* password);
int kvMailPopCmdSndAPOP(kvMailConnection* c, const char* user, const char* password);
int kvMailPopCmdSndSTAT(kvMailConnection* c);
int kvMailPopCmdSndQUIT(kvMailConnection* c);
int kvMailPopCmdSndNOOP(kvMailConnection* c);
int kvMailPopCmdSndRSET(kvMailConnection* c);
int kvMailPopCmdSndLIST(kvMailConnection* c, int number);  // negative: every message
int kvMailPopCmdSndUIDL(kvMailConnection* c, int number);
int kvMailPopCmdSndRETR(kvMailConnection* c, int number);
int kvMailPopCmdSndDELE(kvMailConnection* c, int number);
int kvMailPopCmdSndTOP(kvMailConnection* c, int number, int lines);
int kvMailPopCmdSnd(kvMailConnection* c, const char* text, int length);  // the text and CR LF
int kvMailPopCmdSndCheck(kvMailConnection* c);
int kvMailPopInit(kvMailConnection* c, char* result, int size);
int kvMailPopInitCheck(kvMailConnection* c);
int kvMailPopCmdRcvResultSingleLine(kvMailConnection* c, char* result, int size);
int kvMailPopCmdRcvResultSingleLineCheck(kvMailConnection* c, int* length);
int kvMailPopCmdRcvResultMultiLineInit(kvMailConnection* c);
int kvMailPopCmdRcvResultMultiLine(kvMailConnection* c, void* buffer, int size);
int kvMailPopCmdRcvResultMultiLineCheck(kvMailConnection* c, int* length);
int kvMailPopCmdRcvResultSTAT(kvMailConnection* c, s32* count, s32* size);
int kvMailPopCmdRcvResultSTATCheck(kvMailConnection* c, char* reply, int size);
int kvMailPopCmdRcvResultLISTInit(kvMailConnection* c);
int kvMailPopCmdRcvResultLIST(kvMailConnection* c, kvMailListRecord* records, int capacity);
int kvMailPopCmdRcvResultLISTCheck(kvMailConnection* c, s32* count, char* reply, int size);
int kvMailPopCmdRcvResultUIDLInit(kvMailConnection* c);
int kvMailPopCmdRcvResultUIDL(kvMailConnection* c, kvMailUidlRecord* records, int capacity);
int kvMailPopCmdRcvResultUIDLCheck(kvMailConnection* c, s32* count, char* reply, int size);
int kvMailPopCmdRcvResultRETRInit(kvMailConnection* c);
int kvMailPopCmdRcvResultRETR(kvMailConnection* c, void* buffer, int size);
int kvMailPopCmdRcvResultRETRCheck(kvMailConnection* c, s32* length, char* reply, int size);
int kvMailPopCmdRcvResultTOPInit(kvMailConnection* c);
int kvMailPopCmdRcvResultTOP(kvMailConnection* c, void* buffer, int size);
int kvMailPopCmdRcvResultTOPCheck(kvMailConnection* c, s32* length, char* reply, int size);

// The session layer: `kvMailPOPConnect` returns the descriptor number (0) or an error; the
// other starts return 0 (or an error). A descriptor not in use answers -392.
int kvMailPOPConnect();
int kvMailPOPConnectCheck(int d);                          // 1 greeted
int kvMailPOPAuth(int d);                                  // USER and PASS, or APOP
int kvMailPOPAuthCheck(int d);                             // 1 signed in, -404 refused
int kvMailPOPMailNumberInBox(int d, s32* count, s32* size);
int kvMailPOPMailNumberInBoxCheck(int d);
int kvMailPOPGetList(int d, kvMailListRecord* records, int capacity);
int kvMailPOPGetListCheck(int d, s32* count);
int kvMailPOPGetUIDL(int d, kvMailUidlRecord* records, int capacity);
int kvMailPOPGetUIDLCheck(int d, s32* count);
int kvMailPOPReceiveMail(int d, int number);
int kvMailPOPReceiveMailCheck(int d, s32* length);        // 1 complete, 2 buffer full
int kvMailPOPReceiveMailDATA(int d, void* buffer, int size);
int kvMailPOPReceiveTOP(int d, int number, int lines);
int kvMailPOPReceiveTOPCheck(int d, s32* length);
int kvMailPOPReceiveTOPDATA(int d, void* buffer, int size);
int kvMailPOPDeleteMail(int d, int number);
int kvMailPOPDeleteMailCheck(int d);
int kvMailPOPClose(int d);                                 // QUIT
int kvMailPOPCloseCheck(int d);                            // 1 answered and closed
int kvMailPOPAbort(int d);                                 // closes at once; the close's result

// ---------------------------------------------------------------------------------------
// SMTP (RFC 5321, AUTH CRAM-MD5 of RFC 2195). Results as for POP3.

int kvMailSmtpCmdSndAUTH(kvMailConnection* c, const char* mechanism);
int kvMailSmtpCmdSndHELO(kvMailConnection* c, const char* argument);
int kvMailSmtpCmdSndEHLO(kvMailConnection* c, const char* argument);
int kvMailSmtpCmdSndMAILFrom(kvMailConnection* c, const char* address);
int kvMailSmtpCmdSndRCPTTo(kvMailConnection* c, const char* recipient);
int kvMailSmtpCmdSndDATA(kvMailConnection* c);
int kvMailSmtpCmdSndRSET(kvMailConnection* c);
int kvMailSmtpCmdSndNOOP(kvMailConnection* c);
int kvMailSmtpCmdSndQUIT(kvMailConnection* c);
int kvMailSmtpCmdSnd(kvMailConnection* c, const char* text, int length);
int kvMailSmtpCmdSndCheck(kvMailConnection* c);
int kvMailSmtpInit(kvMailConnection* c, char* result, int size);
int kvMailSmtpInitCheck(kvMailConnection* c);             // 1, -411 negative, -6153
int kvMailSmtpCmdRcvResultSingleLine(kvMailConnection* c, char* result, int size);
int kvMailSmtpCmdRcvResultSingleLineCheck(kvMailConnection* c, int* length);
int kvMailSmtpCmdRcvResultMultiLineInit(kvMailConnection* c);
int kvMailSmtpCmdRcvResultMultiLine(kvMailConnection* c, void* buffer, int size);
int kvMailSmtpCmdRcvResultMultiLineCheck(kvMailConnection* c, int* length);  // 1 complete, 2 more
int kvMailSmtpDATASend(kvMailConnection* c, const void* data, int length, int more);
int kvMailSmtpDATASendCheck(kvMailConnection* c);

// The HELO and EHLO argument: the domain, or with the platform-mail flag "DOMAIN@" and the 22
// hexadecimal digits of the origin token (the developer settings mail-origin-k1 and -k2 are
// its constants). `out` holds 512 bytes.
void kvMailSmtpHeloArgument(char* out);

int kvMailSMTPConnect();
int kvMailSMTPConnectCheck(int d);           // 1 greeted, introduced (and authenticated)
int kvMailSMTPSendMail(int d, char* recipients);  // the list is cut in place
int kvMailSMTPSendMailCheck(int d);          // the data bytes sent once all is sent
int kvMailSMTPSendMailData(int d, const void* data, int length, int more);
int kvMailSMTPSendMailTerm(int d);           // starts reading the final reply
int kvMailSMTPSendMailTermCheck(int d);      // 1 a 2xx final reply, -412 4xx/5xx, 0 waiting
int kvMailSMTPClose(int d);                  // QUIT
int kvMailSMTPCloseCheck(int d);
int kvMailSMTPAbort(int d);

// ---------------------------------------------------------------------------------------
// Mailbox send and receive

struct kvOrbilaneMailPass {        // kept by the caller, zero at the start of a pass
  s32 phase;
  s32 descriptor;
  s32 index;                       // the message being sent
  s32 received;
  s32 inBox;                       // messages in the mailbox
};
struct kvOrbilaneMailSendEntry {
  char* recipients;                // cut in place
  const char* data;
  s32 length;
};
struct kvOrbilaneMailReceiveRecord {
  char* buffer;
  s32 size;
  s32 length;                      // received into the buffer
  char uid[kvMailUidlMax + 1];     // the message's unique identifier (UIDL mode)
};
struct kvOrbilaneMailHeader {
  char name[128];                  // the sender's display name
  char to[256];                    // the To header's text
  char subject[128];
  const char* extra;               // further header lines, CR LF each; may be null
};

int kvMailSendStart();
int kvMailSendStartCheck(int* d);  // may replace the descriptor number
int kvMailSend(int d, char* recipients, const char* data, int length);
int kvMailSendCheck(int d);
int kvMailSendFinish(int d);
int kvMailSendFinishCheck(int d);
int kvMailReceiveInit();
int kvMailReceiveInitCheck(int d, s32* count, int mode);  // 0 listed, 1 signed in, 2 counted
int kvMailReceiveSetBuffer(int d, void* buffer, int size);
int kvMailReceive(int d);
int kvMailReceiveCheck(int d, s32* length, char* uid);    // 3 next, 2 full, 1 over
int kvOrbilaneMailSendAndReceive(kvOrbilaneMailPass* pass, kvOrbilaneMailSendEntry* list, int count,
                                 kvOrbilaneMailReceiveRecord* receive);
int kvOrbilaneMailSetAllocatorForUIDLData(kvMailAllocFunc allocate, kvMailFreeFunc release,
                                          kvMailReallocFunc reallocate);
int kvOrbilaneMailSetHeap(void* base, int size);
int kvOrbilaneMailClearHeap();
int kvOrbilaneMailSetUIDLData(const char* text, int length);  // 0, -421, -423
char* kvOrbilaneMailGetUIDLData(s32* length);
int kvOrbilaneMailReleaseUIDLData(char* text);
int kvOrbilaneMailGetMailStoreFileName(int type, const char* uid, char* buffer, int size);
int kvOrbilaneMailGetUIDLDataPath(char* buffer, int size);
char* kvOrbilaneMailMakeMessage(const kvOrbilaneMailHeader* header, const char* body, int length);
void kvOrbilaneMailDestroyMessage(char* text);
void kvOrbilaneMimeSetUnicode(int value);

// ---------------------------------------------------------------------------------------
// The allocator of the ASCII armour; `counter` is the number of its blocks still taken.

extern s32 counter;
void kvDECAASetAllocator(kvMailAllocFunc allocate, kvMailFreeFunc release, kvMailReallocFunc reallocate);
void* kvDECAAAllocMemory(std::size_t size);
void kvDECAAFreeMemory(void* p);
void* kvDECAAReAllocMemory(void* p, std::size_t size);
void printaacounter();
// The CRC-24 of OpenPGP (RFC 4880 6.1): 0xB704CE for no bytes.
u32 kvDECAACRC24CheckSum(const void* bytes, int length);
// Ours: the blocks taken through the armour's allocator and not yet given back (`counter`).
int kvDECAABlocksTaken();

// Forgets everything the library holds (tests; consoles come and go).
void kvMailResetCounters();
void kvMailReset();
