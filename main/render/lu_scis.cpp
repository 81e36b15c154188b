// The scissor packet, its register writes, the group entry points and the polygon cache.
#include "main/render/lu_scis.h"

#include "main/render/lu_vum.h"

MATRIX LU_local_light;
MATRIX LU_local_color;

u8* scis_buf = nullptr;
int buff_count = 0;
int IsScissored = 0;
float CorrectScale = 1.0f;
int isTex = 0;
int BackFaceCulling = 0;
int PointLightNum = 0;
MATRIX scis_lw_mat;
MATRIX scis_lw_mat12;
float scis_cache[kScisCacheQwords][4];
int scis_cache_num = 0;
int scis_cache_enable = 0;

void LU_InitScisTag(u64) {}
void LU_InitScisBuffer() {}
void LU_InitScisBufferLM(u64, u64) {}
void LU_SetScisTestReg(u64) {}
void LU_SetScisAlphaReg(u64) {}
void LU_SetScisEnvEf(u64, int, u64, int) {}
int LU_ScisTerminate() { return 0; }
void LU_DrawScisBuffer() {}
void LU_AddScisTag() {}
void LU_SetScisLWMat(const MATRIX& m) { scis_lw_mat = m; }
void LU_EnableScisCache() {
  scis_cache_num = 0;
  scis_cache_enable = 1;
}
void LU_DisableScisCache() { scis_cache_enable = 0; }
void LU_ScisSetPointLightNum(int n) { PointLightNum = n; }
void LU_ScisCacheDrawShadow(const MATRIX&, float, u32) {}

void LU_Vum::ScisDraw(int, const MATRIX&, const MATRIX&, const VECTOR&, int) {}
void LU_Vum::ScisDrawTp(int, const MATRIX&, const MATRIX&, const VECTOR&, int) {}
void LU_Vum::ScisDrawMIME(int, const MATRIX&, const MATRIX&, const VECTOR&, const VECTOR&, int) {}
void LU_Vum::ScisDrawTpMIME(int, const MATRIX&, const MATRIX&, const VECTOR&, const VECTOR&, int) {}
void LU_Vum::ScisShadowDraw(int, const MATRIX&, const MATRIX&, const VECTOR&, const MATRIX&, const VECTOR&) {}
void LU_Mmd::ScisDrawMMD(int, const MATRIX&, const MATRIX&, const VECTOR&, const VECTOR&, int) {}
void LU_Mmd::ScisDrawTpMMD(int, const MATRIX&, const MATRIX&, const VECTOR&, const VECTOR&, int) {}
