// The sound module stand-in "IOPSOUND.IRX": the command server 0x1000 (queue flushes with
// their 64-byte report, and the direct calls) and the standby server 0x1001.
//
// The module's own sequence and wave formats are not known here, so nothing is synthesised
// from them: the module keeps the state and timing the game observes (which effects play and
// for how long, which effect data it holds, the tune read and playing, fades, the VAG stream,
// the straight-stream rings and their play addresses) on the video clock. Only the straight
// streams' PCM reaches the host audio device, when there is one. See docs/sound.md.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "console/ee/types.h"
#include "console/iop/iop.h"

namespace console::iop {

inline constexpr const char* kSoundModulePath = "cdrom0:\\MODULES\\IOPSOUND.IRX";
inline constexpr u32 kSoundCommandServer = 0x1000;
inline constexpr u32 kSoundStandbyServer = 0x1001;

struct SoundOptions {
  bool hostAudio = false;        // open the host audio device (SDL2) when there is one
  u32 effectFields = 60;         // how long a one-shot effect plays
  u32 vagFields = 600;           // how long a VAG stream plays
  u32 musicReadFields = 6;       // a tune's read, from its standby call to the answer
  u32 vagStandbyFields = 3;      // a VAG stream's set-up
  u32 heldLimit = 32;            // effect data the module keeps at once
  // Opens the host audio device in place of SDL2 (tests): the device, or 0 and the reason.
  std::function<u32(std::string* why)> openDevice;
};

// What the module holds and plays, for tests and diagnostics.
struct SoundSnapshot {
  struct Effect {
    s32 id = 0, number = 0, volume = 0, pan = 0;
    s32 fieldsLeft = -1;  // -1: a loop
  };
  int environment = 0;
  u32 statusAddress = 0;     // EE address of the game's status words
  std::string projectBase;
  u32 flushes = 0;
  std::vector<int> opcodes;  // every command entry received, in order
  std::vector<s32> held;     // effect data held, oldest first
  std::vector<Effect> effects;
  s32 tuneRead = 0;
  bool musicPlaying = false;
  s32 musicVolume = 127;
  bool vagPlaying = false;
  std::string vagName;
  u32 standbyAnswered = 0;   // last serial answered
  int streamState[2] = {};   // 0 stopped, 1 playing, 2 paused
  u32 streamArea[2] = {}, streamSize[2] = {};
  u32 streamPlayAddress[2] = {};
  bool digital = false;
  u64 pcmFramesOut = 0;      // stereo frames handed to the host device
  bool hostDevice = false;   // an audio device is open
};

class SoundModule : public Module {
 public:
  explicit SoundModule(SoundOptions options = {});
  ~SoundModule() override;
  int start(Iop& iop, const std::vector<std::string>& args) override;
  void stop() override;

  SoundSnapshot snapshot() const;

  struct Impl;

 private:
  std::shared_ptr<Impl> impl_;
};

// Registers the module with the IOP. The module's last instance is reachable for tests.
void registerSoundModule(Iop& iop, SoundOptions options = {});
SoundModule* currentSoundModule();

}  // namespace console::iop
