#include "main/motion/motion.h"

void PaInit() {
  QeRegisterResClass(QeResource::Skd, QeResMaker<QeSkdRes, true>);
  QeRegisterResClass(QeResource::Mod, QeResMaker<QeModRes, true>);
  QeRegisterResClass(QeResource::Cib, QeResMaker<QeCibRes>);
  QeRegisterResClass(QeResource::Osm, QeResMaker<QeOsmRes, true>);
}
