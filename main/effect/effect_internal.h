// What the effect sources share among themselves: the system's message texts, the type
// names for messages, and small checks.
#pragma once

#include "main/core/core.h"
#include "main/effect/code_tag.h"

namespace effect_detail {

// "Generater:<bad code is used>(InitLife)\n"
constexpr char kMsgInitLife[] =
    "Generater:\x95s\x90\xb3\x82\xc8\x83R\x81[\x83h\x82\xaa\x8eg\x97p\x82\xb3\x82\xea\x82\xc4\x82\xa2\x82\xdc\x82\xb7"
    "(InitLife)\n";
// "Generater:<the resource named is missing>[%s:%s[%s:%s]:%s]\n"
constexpr char kMsgNoResource[] =
    "Generater:\x8ew\x92\xe8\x82\xcc\x83\x8a\x83\x5c\x81[\x83X\x82\xaa\x82\xc8\x82\xa2[%s:%s[%s:%s]:%s]\n";
// "Generater<: bad Tracking used (a child?)>(%s)[%s:%s]\n"
constexpr char kMsgTracking[] =
    "Generater\x82\xc5\x95s\x90\xb3\x82\xc8Tracking\x82\xf0\x8eg\x97p\x81i\x8eq\x8b\x9f\x81H\x81j(%s)[%s:%s]\n";
// "Generater:<the Junction command is withdrawn; delete it>"
constexpr char kMsgJunction[] =
    "Generater:Junction\x83R\x83}\x83\x93\x83h\x82\xcd\x94p\x8e~\x82\xc9\x82\xc8\x82\xe8\x82\xdc\x82\xb5\x82\xbd\x81"
    "A\x8d\xed\x8f\x9c\x82\xb5\x82\xc4\x82\xad\x82\xbe\x82\xb3\x82\xa2";

// "Generaterで不正なコマンドを使用(%s)[%s:%s-%s:%s]\n"
constexpr char kMsgBadCommand[] =
    "Generater\x82\xc5\x95s\x90\xb3\x82\xc8\x83R\x83}\x83\x93\x83h\x82\xf0\x8eg\x97p(%s)[%s:%s-%s:%s]\n";
// A code's work slot outside the element's work area (ours: the data would write past the
// element's block).
constexpr char kMsgWorkSlot[] = "Generater: work slot out of range (%s)[%s] slot %u, %u words, work area %u bytes\n";

// Whether a tag's own words hold `bytes` bytes from its tag word on.
inline bool HasBytes(const QeCodeTag* t, u32 bytes) { return t->size() * 4 >= bytes; }

// The init codes whose tag is InitCorrectKeyTag (a keyframe reference slot at operand 1).
bool IsInitKeyCode(u32 c);

// The name of a resource type for messages ("" when out of range).
const char* TypeName(u32 type);

// The camera's eye (the origin while none is known).
void CameraEye(float* out);

}  // namespace effect_detail
