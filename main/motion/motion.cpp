#include "main/motion/motion.h"

#include "main/motion/afterimage.h"
#include "main/motion/pa_object.h"

void PaInit() {
  // The GIF channel with tag transfer, and the memory FIFO's ring as the renderer's GIF ring.
  PaDMAGif = sceDmaGetChan(SCE_DMA_GIF);
  if (PaDMAGif) PaDMAGif->chcr.TTE = 1;
  PaInstallGifRing();
  QeRegisterResClass(QeResource::Skd, QeResMaker<QeSkdRes, true>);
  QeRegisterResClass(QeResource::Mod, QeResMaker<QeModRes, true>);
  QeRegisterResClass(QeResource::Cib, QeResMaker<QeCibRes>);
  QeRegisterResClass(QeResource::Osm, QeResMaker<QeOsmRes, true>);
  QeRegisterResClass(QeResource::Afb, QeResMaker<QeAfbRes>);
}
