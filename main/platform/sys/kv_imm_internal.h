// The input-method manager's state, shared with the conversion engine's glue.
#pragma once

#include "console/ee/types.h"
#include "main/platform/sys/kv_imm.h"

extern s32 KvImmInitialized;
extern kvImmCallback KvImmSendEventFunc;
extern s32 KvImmLastOpenStatus;
extern u8 KvImmInputMode;   // 0 alphanumeric, 1 hiragana, 2 katakana
extern u8 KvImmInputStyle;  // 1 kana input, 0 romaji input
extern s32 KvImmPreAnalyze;
extern u8 KvImmNumPadWidth, KvImmSpaceWidth, KvImmLRKeyType;
extern s32 KvImmNumPadPushed;
extern s32 KvImmPageStart, KvImmPageSize;
extern u8* KvImmRegisterWordPtr;
extern s32 KvImmRegisterWordSize;
extern s32 KvImmRegisterWordLastError[2];
