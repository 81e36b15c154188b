// The platform mail library: its set-up and settings, the received-mail counters the platform's
// notices move, the Base64 codec with the keyed MD5 and the CRAM-MD5 answer, the socket layer of
// its one connection, the address check, and the allocator of the ASCII armour. Its MIME
// library is main/platform/mail/mime (docs/mail.md, docs/mime.md).
//
// Every public operation returns a signed 32-bit code: 0 busy or done without a value, a
// positive value for done or a count, a negative code for an error (the KV_MAIL_ERR_ codes
// below; the platform socket layer's pass through unchanged).
#pragma once

#include <cstddef>

#include "console/ee/types.h"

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
  u8 reserved[97];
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
