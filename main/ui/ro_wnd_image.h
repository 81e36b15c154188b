// The base of the full-screen picture windows: a picture of one or more layered shapes that the
// player pans and zooms with the pad or the mouse, icon items placed on it in picture
// coordinates with optional labels, a cursor that either stays at a screen point (the picture
// scrolls under it) or moves inside a box and scrolls the picture at the box's edge, a magnet
// that pulls a slow cursor onto a nearby item, and smooth automatic moves of the position, the
// zoom and the picture's fade. Subclasses (the map windows) own the pictures, icons and items,
// set the modes and limits when they open and implement CloseImage.
#pragma once

#include <cstddef>

#include "console/ee/types.h"
#include "main/ui/du_primitive.h"

class CShape;
class QeMenuShapeFile;

// One item on the picture. The layout of the console's 28-byte record with native pointers
// for the last two fields (so the struct is larger on a 64-bit host); the game never reads it
// from bytes.
struct _RO_WNDITEM {
  // stat bits
  static constexpr char kShown = 0x01;      // fading in; clear: fading out
  static constexpr char kRotate = 0x02;     // the icon is drawn rotated by dir
  static constexpr char kBlink = 0x04;      // fades in and out continuously
  static constexpr char kNoLabel = 0x08;
  static constexpr char kTopLeft = 0x10;    // the icon is anchored at its top-left corner
  static constexpr char kNoMagnet = 0x20;
  static constexpr char kPlaced = 0x40;     // the label is placed by anmcnt's code, not dx, dy

  char stat = 0;
  char icon = -1;     // index into m_icon; outside 0..m_iconmax-1 no icon is drawn
  char deficon = -1;  // the subclass's default icon
  u8 alpha = 0;       // 0..128; 0 draws nothing
  s16 x = 0, y = 0;   // picture coordinates
  s16 dx = 0, dy = 0; // label offset from the icon's top-left corner
  s16 anmcnt = 0;     // label placement codes: low byte in Japanese, high byte otherwise
  s16 anmmax = 0;     // label colour index 0..3
  float dir = 0.0f;   // rotation angle of the icon
  char* str = nullptr;
  void* user = nullptr;
};
static_assert(offsetof(_RO_WNDITEM, x) == 4 && offsetof(_RO_WNDITEM, anmmax) == 14 &&
              offsetof(_RO_WNDITEM, dir) == 16 && offsetof(_RO_WNDITEM, str) >= 20);
static_assert(sizeof(void*) != 4 || sizeof(_RO_WNDITEM) == 28);

// The label colours by anmmax (the item's alpha goes into the top byte).
extern const u32 StrColorTbl[4];

class RoWndImage : public CDuMenuPrimitive {
 public:
  // m_stat bits
  static constexpr s16 kInput = 0x01;      // movement input is read
  static constexpr s16 kZoomKeys = 0x02;   // zoom keys are read
  static constexpr s16 kMagnet = 0x04;
  static constexpr s16 kAutoPos = 0x08;
  static constexpr s16 kAutoScale = 0x10;
  static constexpr s16 kAutoAlpha = 0x20;
  static constexpr s16 kClosing = 0x40;
  static constexpr s16 kClosed = 0x80;     // CloseImage has been called
  static constexpr s16 kCursorMode = 0x100;
  static constexpr s16 kFast = 0x200;      // the fast key is held
  // The key level while the picture is open; every key query of the window is made at it.
  static constexpr unsigned int kKeyLevel = 38;
  static constexpr u32 kNeutral = 0x80808080u;
  // Alpha mode of the picture, items and overlays.
  static constexpr u32 kBlend = 68;

  // A picture of `count` layers shown at zoom `sca` from (rx, ry), inert until opened.
  RoWndImage(CShape** image, short count, short rx, short ry, float sca);
  ~RoWndImage() override = default;

  void OnInitialUpdatePrimitive() override;
  void OnDestroyPrimitive() override;
  void OnDrawPrimitive() override;
  void OnDrawCalc(char isActive) override;

  // The label drawer and its metrics (the ASCII menu font unless a subclass says otherwise).
  virtual void DrawStr(short x, short y, char* str, unsigned long col);
  virtual int GetStrWidth(char* str);
  virtual int GetStrHeight();
  // Starts the close: the picture fades out and CloseImage follows when the automatic moves
  // have ended, 3 seconds later at the latest.
  virtual void CloseImageSet();
  // The close itself; called once a close.
  virtual void CloseImage() = 0;

  // Recomputes the scroll limits and the cursor box from the first layer and the zoom.
  void CalcLimit();
  // Moves the cursor in its box (cursor mode) or scrolls; zoom set: always scrolls.
  void MovePos(float dx, float dy, char zoom);
  // Starts an automatic move onto the nearest item 5 to pow picture pixels away.
  void CheckMagnet(float pow);
  void SetPosAuto(float tx, float ty);
  void SetScaleAuto(float ts);
  void SetAlphaAuto(short a, unsigned char speed);
  // The first shown item within 5 picture pixels of the cursor on both axes, or null.
  _RO_WNDITEM* GetCurItem();
  // An animated cursor of the open instance from shape 0 of `cur`; null turns it off.
  void SetAnimeCursor(QeMenuShapeFile* cur);
  void PrintItem(_RO_WNDITEM* item);
  // One frame of an item's fade.
  void CalcAlpha(_RO_WNDITEM* item);
  // Lets go of the icon, layer, overlay and item lists (a subclass owns what they point at).
  void ForgetLists();

  // The cursor's picture point, and truncated to whole picture pixels.
  float CursorPictureX() const;
  float CursorPictureY() const;
  int CursorItemX() const;
  int CursorItemY() const;

  s16 m_stat = 0;
  s16 m_cur = -1;                 // icon of the cursor, -1: none
  s16 m_curdx = 0, m_curdy = 0;   // cursor icon offset; also the zoom pivot's
  s16 m_cx = 0, m_cy = 0;         // the cursor point on the screen
  s16 m_rx = 0, m_ry = 0;         // reference position (the notice key's target)
  float m_zx = 0.0f, m_zy = 0.0f; // picture coordinate at the screen's left and top edge
  float m_tx = 0.0f, m_ty = 0.0f; // target of the automatic move
  float m_minx = 0.0f, m_miny = 0.0f, m_maxx = 0.0f, m_maxy = 0.0f;
  float m_mincx = 0.0f, m_mincy = 0.0f, m_maxcx = 0.0f, m_maxcy = 0.0f;  // the cursor box
  float m_diffx = 0.0f, m_diffy = 0.0f;  // added to the scroll limits
  float m_scale = 1.0f;           // screen pixels per picture pixel
  float m_tscale = 1.0f;
  float m_minscale = 1.0f, m_maxscale = 1.0f;
  float m_defscale = 1.0f;        // restored by the reset key
  s16 m_idiffx = 0, m_idiffy = 0; // item coordinates minus picture pixels
  float m_actcurspeed = 0.0f;     // cursor-mode speed at full deflection
  s16 m_iconmax = 0, m_imagemax = 0, m_filtermax = 0, m_itemmax = 0;
  CShape** m_icon = nullptr;
  CShape** m_image = nullptr;     // layers, one over another
  CShape** m_filter = nullptr;    // screen overlays
  _RO_WNDITEM* m_item = nullptr;
  _RO_WNDITEM* m_extitem = nullptr;  // drawn after the items
  char m_extitemmax = 0;
  char m_reverse = 0;             // set: the input's direction as it is; clear: reversed
  char m_animecur = 0;            // the instance's animated cursor follows the cursor point
  u8 m_aspeed = 0;
  s16 m_alpha = 255;              // fade: 0 shown, 255 gone
  s16 m_talpha = 0;
  u32 m_closetime = 0xFFFFFFFFu;  // calendar second after which a close stops waiting
  char* m_help = nullptr;         // kept in the help line while set
  char* m_title = nullptr;        // kept in the title line while set

 private:
  bool hasPicture() const;
  void clampScroll();
  // The drawn shape of icon `index`, or null when the index names none.
  CShape* iconAt(int index) const;
  // A picture coordinate's screen point (truncated).
  int screenX(float x) const;
  int screenY(float y) const;
};
