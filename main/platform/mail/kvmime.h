// The MIME library's entry points: each runs one operation of the parser, the output, the
// encodings or the PGP/MIME signature check (pgp.h) under lock 0 of the mail library, so that
// it never overlaps a mail operation, and returns the operation's result unchanged.
#pragma once

#include "main/platform/mail/mime/mime.h"
#include "main/platform/mail/pgp.h"

int kvMimeAllocContext(R3MA_MIME_Context** out);
int kvMimeDisposeContext(R3MA_MIME_Context* context);
int kvMimeCreatePart(R3MA_MIME_Context* context, R3MA_MIME_Part* parent, R3MA_MIME_Part** out);
int kvMimeRemovePart(R3MA_MIME_Context* context, R3MA_MIME_Part* parent, R3MA_MIME_Part* part);
int kvMimeGetFirstChild(R3MA_MIME_Context* context, R3MA_MIME_Part* part, R3MA_MIME_Part** out);
int kvMimeGetSibling(R3MA_MIME_Context* context, R3MA_MIME_Part* part, R3MA_MIME_Part** out);
int kvMimeDecodeInputAndParse(R3MA_MIME_Context* context, const char* input);
int kvMimeIsTextPart(const R3MA_MIME_Part* part);
int kvMimePrepareOutput(R3MA_MIME_Context* context, const char* domain, const char* address);
char* kvMimeCreateTopLevelHeaders(R3MA_MIME_Context* context, const char* domain, const char* address);
char* kvMimeCreateBoundary(R3MA_MIME_Context* context, R3MA_MIME_Part* part);
int kvMimeEncodeOutput(R3MA_MIME_Context* context, char** piece);
int kvMimeHeaderEncode(char** result, const char* line);
int kvMimeHeaderDecode(char** result, const char* line);
void kvMimeSetDefaultEncodeType(const char* name);

int kvMimePGPVerifySignatureInit(R3MA_MIME_Part* part);
void kvMimePGPSetKeyListData(R3MA_MIME_Context* context, void* data, int length);
int kvMimePGPDecodeSignaturePart(R3MA_MIME_Context* context, R3MA_MIME_Part* part, kvMimePGPSignatureData* record);
int kvMimePGPSetPublicKeyData(R3MA_MIME_Part* part, kvMimePGPPublicKey* record, void* data, int length);
int kvMimePGPVerifySignature(R3MA_MIME_Part* part);
void kvMimePGPVerifySignatureFinish(R3MA_MIME_Part* part);
