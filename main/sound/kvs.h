// The EE side of the sound module: a 1 KiB command queue flushed to server 0x1000 once a
// frame, direct calls for queries, standby serial numbers on server 0x1001 for the module's
// long operations, SIF DMA of wave, effect and stream data, and the digital stream wrapper.
//
// Plain functions over static state; main thread only (the standby completion runs in
// interrupt context and writes one word). Every send and receive buffer lives in main
// memory, taken from the heaps at start. Before a successful KvsStartIopSound (or after a
// failed one) every call is a harmless no-op that returns 0.
#pragma once

#include "console/ee/types.h"

// Servers and sizes shared with the module.
inline constexpr u32 kKvsCommandServer = 0x1000;
inline constexpr u32 kKvsStandbyServer = 0x1001;
inline constexpr u32 kKvsQueueSize = 1024;
inline constexpr u32 kKvsReportSize = 64;
inline constexpr u32 kKvsStringMax = 116;      // string of a 128-byte entry, terminator included
inline constexpr u32 kKvsProjectPathMax = 63;  // characters of the project base path
inline constexpr u32 kKvsIopSoundBufferSize = 0x10000;  // the module's transfer buffer
inline constexpr u32 kKvsWaveSendSize = 0x8000;
inline constexpr u32 kKvsInfoSize = 0x800;
inline constexpr u32 kKvsDigitalBurstSize = 0x3000;

// Report words the library reads, and status words the module keeps in main memory.
enum : int {
  kKvsReportMusicState = 4,
  kKvsReportSeState = 6,
  kKvsReportVagState = 12,
  kKvsStatusStraight0 = 0,
  kKvsStatusStraight1 = 1,
  kKvsStatusVag = 3,
  kKvsStatusError0 = 13,
};

// Entry size in bytes of an opcode: 32, 64 (11, 36) or 128 (51, 59).
u32 KvsEntrySize(int opcode);

// ---- set-up and transport ----------------------------------------------------------------
u32 KvsStartIopSound(int environment);
void KvsTerminateEeSound();
int KvsSetProjectBase(const char* path);
u32 KvsIopCommandSend();
int KvsIopCreateTime(char* out, int size);  // copies the module's text; its length
void KvsEeSoundCreateTime(char* buffer);
int KvsGetIopErrorStatus(int n);
bool KvsIsBound();
// Forgets the library's state and buffers (their heaps were set up again); start-up, tests.
void KvsSysReset();

// ---- DMA -------------------------------------------------------------------------------
u32 KvsSifDmaStart(int ignored, const void* source, u32 destination, u32 size);
int KvsSifDmaState(int ignored, int wait);
int KvsDataSendingCompleted(int wait);

// ---- standby ---------------------------------------------------------------------------
int KvsReportStandbyStatus(int wait);
using KvsStandbyCallback = void (*)(void* data);
KvsStandbyCallback KvsSetStandbyCompleteCallback(KvsStandbyCallback function, void* data);
u32 KvsStandbyIssued();     // StandbyStatus word 0
u32 KvsStandbyCompleted();  // StandbyStatus word 1

// ---- queued operations (opcodes 0-62) ------------------------------------------------------
void KvsSetCdvdReadMode(int mode);
void KvsSetValue1(int value);  // opcode 1, a setter without a name
void KvsSetPlayMode(int mode);
void KvsSetPlayChannelMode(int v);
void KvsSePlaySwitch(int v);
void KvsMusicKeySignature(int v);
void KvsSetPlayPause(int a, int b);
void KvsSetReverbAttribute(int a, int b, int depth, int c, int d);
void KvsSetReverbDepth(int a, int depth);
void KvsSetReverbVolume(int a, int b, int v);
int KvsClearWaveData(int bank);
int KvsSortCommonWave(const u16* list);  // sixteen values
void KvsWaveDataRead(int a, int b);
// Sends the first kKvsWaveSendSize bytes of the bank, or all of it when it holds fewer (size).
int KvsWaveDataSend(int bank, const void* data, u32 size = kKvsWaveSendSize);
void KvsSetStandbyWave();
void KvsMusicStop(int slot);
void KvsMusicClear(int slot);
void KvsMusicDataSend(const void* data);
void KvsMusicDataRead(int number);
void KvsMusicPlay(int number);
void KvsMusicPhrasePlay(int a, int b);
void KvsMusicMultiPlay(int a);
void KvsMusicCrossPlay(int a, int b);
void KvsMusicReplayPointClear(int v);
void KvsMusicReplayPointSet();
void KvsMusicVolumeDirect(int slot, int v);
void KvsMusicVolumeTranslate(int slot, int time, int v);
void KvsMusicTempoDirect(int t);
void KvsMusicTempoTranslate(int time, int t);
void KvsMusicPitchDirect(int coarse, int fine);
void KvsMusicPitchTranslate(int time, int coarse, int fine);
void KvsMusicMuteSet(int a, int b);
void KvsMusicPlayFast(int a);
void KvsMusicVolumeFadeOut(int slot, int time);
void KvsSeStop(int kind, int id, int number);
void KvsSeSeparateClear(int v);
void KvsSeSeparateMaskClear(u32 m0, u32 m1, u32 m2, u32 m3, u32 m4, u32 m5, u32 m6, u32 m7);
int KvsSeBlockDataSend(int block, const void* header);
void KvsSeSeparateDataSend(const void* data, u32 size, int tag);
void KvsSeBlockWaveStandby(int a, int mode);
int KvsSePlay(int kind, int number, int pan, int volume);
int KvsSeTimePlay(int kind, int number, int pan, int volume, int time);
void KvsSeVolumeDirect(int kind, int id, int number, int v);
void KvsSeVolumeTranslate(int kind, int id, int number, int time, int v);
void KvsSePanDirect(int kind, int id, int number, int pan);
void KvsSePanTranslate(int kind, int id, int number, int time, int pan);
void KvsSePitchDirect(int kind, int id, int number, int coarse, int fine);
void KvsSePitchTranslate(int kind, int id, int number, int time, int coarse, int fine);
void KvsSeVolumeFadeOut(int kind, int id, int number, int time);
void KvsVagStreamingStop();
void KvsStraightStreamingStop(int ch);
void KvsStraightStreamingPause(int ch);
void KvsVagStreamingStandby(const char* name, int a, int b);
void KvsVagStreamingStart(int volume, int pan);
void KvsStraightStreamingStart(int ch);
int KvsStraightStreamingDigitalModeSet(int mode);
void KvsVagStreamingVolumeDirect(int v);
void KvsVagStreamingVolumeTranslate(int time, int v);
void KvsVagStreamingPanDirect(int pan);
void KvsVagStreamingPanTranslate(int time, int pan);
void KvsSeqVagStreamingStandby(const char* name, int a, int b);
void KvsSeqVagStreamingStart(int volume, int pan);
void KvsStraightStreamingVolumeDirect(int v);
void KvsStraightStreamingVolumeTranslate(int time, int v);

// ---- direct calls on server 0x1000 -----------------------------------------------------------
void KvsInitWaveInfo(const void* data, int id);
void KvsInitMusicInfo(const void* data, int id);
int KvsMusicPlayState(int refresh);
int KvsSeBlockDataRead(int block);
int KvsReportSePlaying(int a, int b);
int KvsReportSeEntry(s32* buffer, s32* count0, s32* count1);  // buffer: 48 words
int KvsSePlayState(int refresh);
int KvsVagStreamingPlayState();
u32 KvsStraightStreamingBufferSize(int ch, u32 size, int ring);
int KvsStraightStreamingRingState(int ch);
int KvsStraightStreamingDataSend(int ch, void* data, int block, u32 size);
int KvsStraightStreamingPlayState(int ch);
int KvsDigitalStreamDataArrange(void* source, void* target);
int KvsQueryRatio();  // direct call 26

// Debugging aids of the sound tools (direct calls 17-34); nothing in the game calls them.
// "The reply area" answers point at SifReceive (1 KiB), valid until the next call.
int KvsEditorGetChannelState(void* buffer);  // no-wait
const u8* KvsEditorGetSpuMemoryState();
const u8* KvsEditorGetIopMemoryState();
int KvsEditorGetWaveHeight(void* buffer);  // 2048 bytes into buffer (main memory)
int KvsEditorGetWaveSpuAddress(int a);
int KvsEditorWavePlay(int a0, int a1, int a2, int a3, int a4, int a5, int a6, int a7, int a8);
int KvsEditorWaveParameter(int a0, int a1, int a2, int a3, int a4, int a5, int a6, int a7, int a8);
int KvsEditorWaveStop();
int KvsEditorSetReverbMix(int a, int b);
const u8* KvsEditorGetSeNoteIndex(int a);
int KvsEditorClearSeNoteIndex();
int KvsEditorGetSePlayingStep();
int KvsEditorStepSleep(int a);
void KvsInformationSE();
void KvsInformationWAVE();
void KvsInformationMUSIC();
void KvsInformationSE_Play();

// The AC-3 frame-size table in 16-bit words: 38 codes by 48, 44.1 and 32 kHz.
extern const u16 DigitalFrameSize[38][3];

// For tests and diagnostics: bytes queued now, and the last flush report.
u32 KvsQueuedBytes();
const u8* KvsLastReport();
