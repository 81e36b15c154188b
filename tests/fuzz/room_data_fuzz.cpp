// The room data file (game data file 32902) as the room controller reads it: the image opened,
// its furniture table (`Fud`) and plant table (`Smt`) copied into the room's tables, then every
// item number's record, the plant model of seeds 0 to 299 and steps 0 to 15, and each record's
// footprint against the grid. A record handed out has cells, a plant model read is a word of the
// table or 999. Input: the whole file image.
#include <cstring>

#include "main/core/core.h"
#include "main/core/resource.h"
#include "main/windows/room/furniture.h"
#include "tests/fuzz/fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::runOnEe([&] {
    QeResourceFile* f = fuzz::openImage({data, size});
    if (!f) return;
    QeResource* fud = f->FindResource(QeResource::Fud, 0);
    QeResource* smt = f->FindResource(QeResource::Smt, 0);
    RoRoomTables t;
    t.Set(fud ? static_cast<const u8*>(fud->GetData()) : nullptr, fud ? fud->GetDataSize() : 0,
          smt ? static_cast<const u8*>(smt->GetData()) : nullptr, smt ? smt->GetDataSize() : 0);
    f->Release();  // the tables are copies: nothing below reads the file
    for (int item = -1; item <= 0x10000; ++item) {
      const FurnitureProperty* p = t.Property(item);
      if (!p) continue;
      if (p->x == 0 || p->z == 0) __builtin_trap();
      for (int v = -1; v <= 4; ++v) (void)FurniturePositionValid(*p, 19, 0, 23, v);
    }
    for (int seed = -1; seed < 300; ++seed)
      for (int step = -1; step < 16; ++step)
        if (t.PlantModel(seed, step) < 0) __builtin_trap();
  });
  return 0;
}
