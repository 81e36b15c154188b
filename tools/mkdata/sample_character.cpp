// The own character's skeleton file (race 1: the 20-element figure with its points, boxes,
// look-at limits, traits and blink), its two standard motion files (idle, walk, run and the
// talking nod on the upper body; the normal waist file) and its fishing motions. Contents: docs/sample-installation.md.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

#include "tools/datapack/cib.h"
#include "tools/datapack/mod.h"
#include "tools/datapack/resource_image.h"
#include "tools/datapack/skd.h"
#include "tools/mkdata/sample.h"
#include "tools/mkdata/sample_character.h"

namespace mkdata {

namespace {

using datapack::resName;
using namespace own;

constexpr std::uint32_t kSkd = 18, kMod = 23, kCib = 69;
constexpr float kTurn = 6.2831853f;

// Element point numbers the game reads (its EID_INDEX).
enum Point : int {
  kPointCurrent = 0, kPointWaist, kPointName, kPointNeck, kPointLookAt, kPointHeadTop, kPointEyeCenter,
  kPointChest, kPointRFoot, kPointLFoot, kPointRHand, kPointLHand, kPointHeight, kPointDamN,  // to 20
  kPointBodyCenter = 21, kPointHeadCenter = 22, kPointReachA = 25, kPointEmpty1 = 44,
  kPointLWeaponJoint = 126, kPointRWeaponJoint = 127
};

datapack::SkdFile skeleton() {
  datapack::SkdFile f;
  f.scale = {0.01f, 0.01f, 0.01f};
  for (const Joint& j : kJoints) {
    datapack::SkdElem e;
    e.parent = static_cast<std::int8_t>(j.parent);
    e.trans = {static_cast<std::int16_t>(j.x), static_cast<std::int16_t>(j.y), static_cast<std::int16_t>(j.z)};
    f.elems.push_back(e);
  }
  const int pairs[][2] = {{kRUpperArm, kLUpperArm}, {kRForearm, kLForearm}, {kRHand, kLHand},
                          {kRThigh, kLThigh},       {kRShin, kLShin},       {kRFoot, kLFoot},
                          {kRWeapon, kLWeapon}};
  for (const auto& p : pairs) {
    f.elems[static_cast<std::size_t>(p[0])].flip = static_cast<std::uint8_t>(p[1]);
    f.elems[static_cast<std::size_t>(p[1])].flip = static_cast<std::uint8_t>(p[0]);
  }
  // Points: element and offset from its joint in hundredths; the name point is an offset
  // from the character's feet.
  auto point = [&](int no, int elem, int x, int y, int z) {
    f.eids[static_cast<std::size_t>(no)] = {static_cast<std::uint8_t>(elem), static_cast<std::uint8_t>(no),
                                            {static_cast<std::int16_t>(x), static_cast<std::int16_t>(y),
                                             static_cast<std::int16_t>(z)}};
  };
  point(kPointCurrent, kHips, 0, 0, 0);
  point(kPointWaist, kHips, 0, 0, 0);
  point(kPointName, kHips, 0, -235, 0);  // above the head top
  point(kPointNeck, kNeck, 0, 0, 0);
  point(kPointLookAt, kHead, 40, -8, 0);  // ahead of the eyes
  point(kPointHeadTop, kHead, 0, -28, 0);
  point(kPointEyeCenter, kHead, 13, -10, 0);
  point(kPointChest, kChest, 12, 0, 0);
  point(kPointRFoot, kRFoot, 6, 6, 0);  // the sole, a hundredth below the ground at rest
  point(kPointLFoot, kLFoot, 6, 6, 0);
  point(kPointRHand, kRHand, 0, 8, 0);
  point(kPointLHand, kLHand, 0, 8, 0);
  point(kPointHeight, kHead, 0, -26, 0);
  // Damage points: a ring of radius 0.35 around the spine, north (ahead) clockwise seen
  // from above (east is the figure's right, -z).
  const int ring[8][2] = {{35, 0}, {25, -25}, {0, -35}, {-25, -25}, {-35, 0}, {-25, 25}, {0, 35}, {25, 25}};
  for (int i = 0; i < 8; ++i) point(kPointDamN + i, kSpine, ring[i][0], 0, ring[i][1]);
  point(kPointBodyCenter, kSpine, 0, 0, 0);
  point(kPointHeadCenter, kHead, 0, -12, 0);
  point(kPointReachA, kHips, 140, 0, 0);  // arm's and blade's reach ahead of the hips
  point(kPointEmpty1, kHips, 0, 0, 45);   // the contact radius: 0.8 of its 0.45
  point(kPointLWeaponJoint, kLWeapon, 0, 0, 0);
  point(kPointRWeaponJoint, kRWeapon, 0, 0, 0);
  // Boxes: standing; battle stance (wider, the blade ahead); lying.
  f.boxes[0] = {-2.05f, 0.0f, 0.45f, -0.45f, 0.35f, -0.35f, 2.05f};
  f.boxes[1] = {-2.05f, 0.0f, 0.55f, -0.55f, 0.6f, -0.4f, 2.05f};
  f.boxes[2] = {-0.5f, 0.0f, 0.6f, -0.6f, 1.1f, -1.1f, 2.2f};
  f.limits[0] = {0.8f, 0.5f, 2.0f};
  f.limits[1] = {0.7f, 0.45f, 2.0f};
  f.limits[2] = {0.6f, 0.4f, 2.0f};
  f.spheres[0] = {{0.0f, -0.05f, 0.0f}, 0.3f, kChest};
  f.spheres[1] = {{0.0f, 0.0f, 0.0f}, 0.3f, kHips};
  return f;
}

std::array<float, 4> aboutZ(float a) { return {0.0f, 0.0f, std::sin(a * 0.5f), std::cos(a * 0.5f)}; }
std::array<float, 4> aboutY(float a) { return {0.0f, std::sin(a * 0.5f), 0.0f, std::cos(a * 0.5f)}; }

// Key k of n (the last key equals the first, so the loop is seamless) as a phase 0 to 2 pi.
float phase(int k, int n) { return kTurn * static_cast<float>(k) / static_cast<float>(n - 1); }

datapack::ModChannel rotation(int elem) { return {elem, 0, {}, {}}; }
datapack::ModChannel translation(int elem, int axis) { return {elem, 1 + axis, {}, {}}; }

// A stride: angles about z turn a hanging limb backwards when positive, an upright one
// forwards. `legs` the thigh swing, `knee` the swing leg's bend, `arms` the arm swing,
// `elbow` the forearms' constant bend, `lean` the spine's, `bob` the hips' drop at the widest
// stride.
struct Stride {
  int keys;
  float legs, knee, arms, elbow, lean, bob;
};

datapack::ModFile stride(const Stride& s) {
  datapack::ModFile m;
  m.frames = s.keys;
  m.scale = {1.0f / 1024, 1.0f / 1024, 1.0f / 1024};
  datapack::ModChannel hips_y = translation(kHips, 1), spine = rotation(kSpine);
  datapack::ModChannel ru = rotation(kRUpperArm), rf = rotation(kRForearm), lu = rotation(kLUpperArm),
                       lf = rotation(kLForearm);
  datapack::ModChannel rt = rotation(kRThigh), rs = rotation(kRShin), lt = rotation(kLThigh), ls = rotation(kLShin);
  for (int k = 0; k < s.keys; ++k) {
    const float t = phase(k, s.keys);
    const float sw = std::sin(t), c = std::cos(t);
    rt.rot.push_back(aboutZ(-s.legs * sw));  // the right leg ahead while sin > 0
    lt.rot.push_back(aboutZ(s.legs * sw));
    rs.rot.push_back(aboutZ(s.knee * std::max(0.0f, c)));  // bent while swinging forward
    ls.rot.push_back(aboutZ(s.knee * std::max(0.0f, -c)));
    ru.rot.push_back(aboutZ(s.arms * sw));  // arms against the legs
    lu.rot.push_back(aboutZ(-s.arms * sw));
    rf.rot.push_back(aboutZ(-s.elbow));
    lf.rot.push_back(aboutZ(-s.elbow));
    spine.rot.push_back(aboutZ(s.lean));
    hips_y.val.push_back(s.bob * 0.5f * (1.0f - std::cos(2.0f * t)));
  }
  m.channels = {hips_y, spine, ru, rf, lu, lf, rt, rs, lt, ls};
  return m;
}

// Standing: the chest breathes and the arms sway a little.
datapack::ModFile idle() {
  constexpr int kKeys = 61;
  datapack::ModFile m;
  m.frames = kKeys;
  datapack::ModChannel spine = rotation(kSpine), head = rotation(kHead), ru = rotation(kRUpperArm),
                       lu = rotation(kLUpperArm);
  for (int k = 0; k < kKeys; ++k) {
    const float t = phase(k, kKeys);
    spine.rot.push_back(aboutZ(0.03f * std::sin(t)));
    head.rot.push_back(aboutY(0.06f * std::sin(t)));
    ru.rot.push_back(aboutZ(0.05f * std::sin(t)));
    lu.rot.push_back(aboutZ(0.05f * std::sin(t)));
  }
  m.channels = {spine, head, ru, lu};
  return m;
}

// The blink: the eyes sink into the head for a few keys and come back.
datapack::ModFile blink() {
  datapack::ModFile m;
  m.frames = 9;
  m.scale = {1.0f / 1024, 1.0f / 1024, 1.0f / 1024};
  datapack::ModChannel eyes = translation(kEyes, 0);
  eyes.val = {0.0f, -0.02f, -0.05f, -0.05f, -0.05f, -0.05f, -0.02f, 0.0f, 0.0f};
  m.channels = {eyes};
  return m;
}

// Talking: the figure has no jaw, so the head nods lightly twice while the mouth would move.
datapack::ModFile talk() {
  constexpr int kKeys = 17;
  datapack::ModFile m;
  m.frames = kKeys;
  datapack::ModChannel head = rotation(kHead);
  for (int k = 0; k < kKeys; ++k) head.rot.push_back(aboutZ(0.06f * std::max(0.0f, std::sin(2.0f * phase(k, kKeys)))));
  m.channels = {head};
  return m;
}

// Waist motions: the hips turn a little with the stride.
datapack::ModFile waist(int keys, float twist) {
  datapack::ModFile m;
  m.frames = keys;
  datapack::ModChannel hips = rotation(kHips);
  for (int k = 0; k < keys; ++k) hips.rot.push_back(aboutY(twist * std::sin(phase(k, keys))));
  m.channels = {hips};
  return m;
}

void addMod(datapack::ResourceImage& img, const char* id, const datapack::ModFile& m) {
  img.chunk(kMod, resName(id), datapack::modChunk(m));
}

Bytes skeletonFile() {
  datapack::CibFile traits;
  traits.scale = {100, 100, 100, 100};
  datapack::ResourceImage img;
  img.dir(resName("k001"));
  img.chunk(kSkd, resName("k001"), datapack::skdChunk(skeleton()));
  img.chunk(kCib, resName("k001"), datapack::cibChunk(traits));
  addMod(img, "eye3", blink());
  img.end();
  return img.bytes();
}

constexpr Stride kWalk{33, 0.5f, 0.7f, 0.45f, 0.25f, 0.04f, 0.1f};
constexpr Stride kRun{25, 0.8f, 1.1f, 0.6f, 1.2f, 0.25f, 0.12f};

Bytes standardFile() {
  datapack::ResourceImage img;
  img.dir(resName("s001"));
  addMod(img, "idl0", idle());
  addMod(img, "wlk0", stride(kWalk));
  addMod(img, "run0", stride(kRun));
  addMod(img, "mou4", talk());
  img.end();
  return img.bytes();
}

Bytes waistFile() {
  datapack::ResourceImage img;
  img.dir(resName("w001"));
  addMod(img, "idl2", waist(61, 0.02f));
  addMod(img, "wlk2", waist(kWalk.keys, 0.08f));
  addMod(img, "run2", waist(kRun.keys, 0.12f));
  img.end();
  return img.bytes();
}

// Fishing: the rod held out over the water (the cast's wait), tugged at while a fish is on the
// line, and each of the five endings drawing the arm back once.
datapack::ModFile fishing(int keys, float reach, float tug, float back) {
  datapack::ModFile m;
  m.frames = keys;
  datapack::ModChannel ru = rotation(kRUpperArm);
  for (int k = 0; k < keys; ++k) {
    const float t = static_cast<float>(k) / static_cast<float>(keys - 1);
    ru.rot.push_back(aboutZ(reach + tug * std::sin(phase(k, keys)) - back * t));
  }
  m.channels = {ru};
  return m;
}

Bytes fishingFile() {
  datapack::ResourceImage img;
  img.dir(resName("f001"));
  addMod(img, "fsh0", fishing(61, 1.2f, 0.0f, 0.0f));
  addMod(img, "fsh1", fishing(17, 1.2f, 0.15f, 0.0f));
  for (const char* id : {"fsh2", "fsh3", "fsh4", "fsh5", "fsh6"}) addMod(img, id, fishing(31, 1.2f, 0.0f, 1.2f));
  img.end();
  return img.bytes();
}

}  // namespace

void addOwnCharacterFiles(GameFileSet& files) {
  files.put(kOwnSkeletonFile, skeletonFile(), "race 1's skeleton");
  files.put(kOwnStandardMotions, standardFile(), "race 1's standard motions");
  files.put(kOwnWaistMotions, waistFile(), "race 1's normal waist motions");
  files.put(kOwnFishingMotions, fishingFile(), "race 1's fishing motions");
  addOwnPartFiles(files);
}

}  // namespace mkdata
