// The shared state of the mesh draw in progress (one draw at a time, main thread): set by
// LU_Vum::SetUpMatrix, read by the draw's records and its near-plane fall-back. The draws
// themselves are LU_Vum's (lu_vum.h): SetUpMatrix, ActorDraw, SetTexture, ResetTexReg,
// ReAttachTexture, DoesAlphaTest.
#pragma once

#include "console/ee/types.h"
#include "main/render/lu_vum.h"
#include "main/render/math.h"

extern MATRIX last_mat;   // model to world with the vertex scale 16
extern MATRIX last_clip;  // model to clip
extern MATRIX last_lcol;  // light colours, row 3 the ambient tinted by the model colour
// Per triangle / transparent group: 1 when the group passed the view test of the last draw.
extern u8 VisibleTable0[LU_Vum::kMaxGroups];
extern u8 VisibleTable1[LU_Vum::kMaxGroups];
