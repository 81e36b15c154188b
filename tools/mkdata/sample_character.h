// The own character's figure: the elements of its 20-element skeleton (file 7052), which its
// part meshes (tools/mkdata/sample_parts.cpp) are skinned to and its motions move. Model
// space: +x forward, +y down, +z the figure's left; the feet stand on y = 0 and the head top
// is at y = -2.
#pragma once

namespace mkdata::own {

enum Elem : int {
  kHips = 0,
  kSpine,
  kChest,
  kNeck,
  kHead,
  kRUpperArm,  // shoulder joint
  kRForearm,   // elbow
  kRHand,      // wrist
  kLUpperArm,
  kLForearm,
  kLHand,
  kRThigh,  // hip joint
  kRShin,   // knee
  kRFoot,   // ankle
  kLThigh,
  kLShin,
  kLFoot,
  kRWeapon,  // the right hand's grip
  kLWeapon,  // the left hand's grip
  kEyes,     // the eyes, which the blink pulls into the head
  kElemCount
};

// Rest positions of the joints in model space, in hundredths (the skeleton's unit).
struct Joint {
  int parent;
  int x, y, z;  // offset from the parent's joint
};
inline constexpr Joint kJoints[kElemCount] = {
    {-1, 0, -95, 0},  {kHips, 0, -25, 0},     {kSpine, 0, -25, 0},    {kChest, 0, -17, 0},
    {kNeck, 0, -10, 0},                                                             // head at y -1.72
    {kChest, 0, -8, -22}, {kRUpperArm, 0, 28, 0}, {kRForearm, 0, 26, 0},           // right arm
    {kChest, 0, -8, 22},  {kLUpperArm, 0, 28, 0}, {kLForearm, 0, 26, 0},           // left arm
    {kHips, 0, 0, -10},   {kRThigh, 0, 45, 0},    {kRShin, 0, 45, 0},              // right leg
    {kHips, 0, 0, 10},    {kLThigh, 0, 45, 0},    {kLShin, 0, 45, 0},              // left leg
    {kRHand, 0, 8, 0},    {kLHand, 0, 8, 0},                                       // grips
    {kHead, 12, -10, 0},                                                            // eyes
};

}  // namespace mkdata::own
