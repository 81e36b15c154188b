// The static tables of the chunk format: the type descriptions (declared, left empty) and
// the converter lists that name the tool producing each run-time type from its source.
#include "main/core/resource.h"

// Answers which tools convert a given source type, and into what, for either of two builds. Each
// source type has up to two constant lists, one per build, and lists() gathers their addresses
// into a pair of arrays indexed by type. QeResourceConverters is the way in: it checks the type,
// picks the array and returns the list or null.
QeResourceInfo QeResourceInfo::info_tbl[QeResourceTypes::Max] = {};

namespace {

using T = QeResourceTypes;
// Only the address is taken, so the empty entries do no harm: the position within info_tbl is what
// tells the output type.
const QeResourceInfo* dst(RES_TYPE t) { return &QeResourceInfo::info_tbl[t]; }

// Both arrays are indexed by source type, not by the type produced. Null, the default, means that
// the build has no converter for that source.
struct Lists {
  const QeResourceConverterInfo* ps[T::Max] = {};
  const QeResourceConverterInfo* zur[T::Max] = {};
};

// Each list ends with an all-zero record; file_age is 0 and def_switch empty unless noted.
#define CONV(tool, type) {tool, dst(T::type), "", 1, 0}
// Differs from CONV in the fourth field alone, which is 0 instead of 1.
#define CONV_NOAGE(tool, type) {tool, dst(T::type), "", 0, 0}
// The list's length is stored nowhere, so a reader has to stop at the null tool name. Every list
// needs this record last.
#define END {nullptr, nullptr, nullptr, 0, 0}

// A list's name joins its source type and its build; the second argument of CONV is the type that
// comes out.
const QeResourceConverterInfo rsd_ps[] = {CONV("rsd2vum", Vum), END};
const QeResourceConverterInfo rsd_zur[] = {CONV("momulcnv", D3m), END};
const QeResourceConverterInfo mws_ps[] = {CONV("rsd2vum", Vum), END};
// The one list with two converters: a single Mws source yields both an Mmb and a D3m.
const QeResourceConverterInfo mws_zur[] = {CONV("mws2mmb", Mmb), CONV("momulcnv", D3m), END};
// Serves Tim2 sources as well as Tim, as does tim_zur; a change here affects both.
const QeResourceConverterInfo tim_ps[] = {CONV_NOAGE("tim2mtx", Mtx), END};
const QeResourceConverterInfo tim_zur[] = {CONV("momulcnv", D3s), END};
const QeResourceConverterInfo bmp_zur[] = {CONV_NOAGE("bm2bp", Bp), END};
const QeResourceConverterInfo mlt_ps[] = {CONV("mlt2mld", Mld), END};
const QeResourceConverterInfo mlt_zur[] = {CONV("mlt2mzb", Mzb), END};
const QeResourceConverterInfo elt_zur[] = {CONV("elt2gen", Bin), END};
const QeResourceConverterInfo tlt_zur[] = {CONV("lightgen.exe", Bin), END};
// The tool alone does not settle the output: rsd2vum yields Mmd here but Vum for Rsd and Mws
// sources.
const QeResourceConverterInfo mep_ps[] = {CONV("rsd2vum", Mmd), END};
const QeResourceConverterInfo mep_zur[] = {CONV("momulcnv", D3b), END};
const QeResourceConverterInfo skl_ps[] = {CONV("sklconv", Skd), END};
const QeResourceConverterInfo skl_zur[] = {CONV("wosmcnv", Sk2), END};
const QeResourceConverterInfo mot_ps[] = {CONV("motconv2", Mod), END};
const QeResourceConverterInfo mot_zur[] = {CONV("wosmcnv", Mo2), END};
const QeResourceConverterInfo asn_ps[] = {CONV("asnconv", Osm), END};
const QeResourceConverterInfo asn_zur[] = {CONV("wosmcnv", Os2), END};
const QeResourceConverterInfo wsd_ps[] = {CONV("wsd2psw", Psw), END};
// Written out in full because CONV has no place for the "-ps2" switch. The same tool runs without
// a switch in med_zur and yields Meb instead of Mbp.
const QeResourceConverterInfo med_ps[] = {{"med2bin", dst(T::Mbp), "-ps2", 1, 0}, END};
const QeResourceConverterInfo med_zur[] = {CONV("med2bin", Meb), END};
const QeResourceConverterInfo msh_ps[] = {CONV("msh2ysh", Ysh), END};
const QeResourceConverterInfo msh_zur[] = {CONV("msh2bin", Msb), END};
const QeResourceConverterInfo lfe_ps[] = {CONV("shpconv", Lfd), END};
const QeResourceConverterInfo lfe_zur[] = {CONV("momulcnv", D3a), END};
const QeResourceConverterInfo esh_ps[] = {CONV("shpconv", Anm), END};
const QeResourceConverterInfo esh_zur[] = {CONV("momulcnv", D3a), END};
// Both builds get the same tool and type here, yet each has its own list, so a change for both
// must be made twice.
const QeResourceConverterInfo sch_ps[] = {CONV("momulcnv", Scheduler), END};
const QeResourceConverterInfo sch_zur[] = {CONV("momulcnv", Scheduler), END};
const QeResourceConverterInfo lwo_ps[] = {CONV("lwo2vtx", Vtx), END};
const QeResourceConverterInfo rme_ps[] = {CONV("echo", Rmp), END};
const QeResourceConverterInfo rme_zur[] = {CONV("echo", Rmw), END};
const QeResourceConverterInfo mtt_ps[] = {CONV("mtxt2bin", Mtb), END};
const QeResourceConverterInfo mtt_zur[] = {CONV("mtxt2bin", Mtb), END};
// One tool serves the Qif, Mif and Sif sources; only the output type differs.
const QeResourceConverterInfo qif_ps[] = {CONV("obqstcnv", Qdt), END};
const QeResourceConverterInfo qif_zur[] = {CONV("obqstcnv", Qdt), END};
const QeResourceConverterInfo mif_ps[] = {CONV("obqstcnv", Mdt), END};
const QeResourceConverterInfo mif_zur[] = {CONV("obqstcnv", Mdt), END};
const QeResourceConverterInfo sif_ps[] = {CONV("obqstcnv", Sdt), END};
const QeResourceConverterInfo sif_zur[] = {CONV("obqstcnv", Sdt), END};
const QeResourceConverterInfo aft_ps[] = {CONV("aftconv", Afb), END};
const QeResourceConverterInfo aft_zur[] = {CONV("aftconv", Afb), END};
const QeResourceConverterInfo mht_ps[] = {CONV("mht2mhb", Mhb), END};
const QeResourceConverterInfo mht_zur[] = {CONV("mht2mhb", Mhb), END};

#undef CONV
#undef CONV_NOAGE
#undef END

// Filled on the first call and kept for the rest of the run. Entries are placed by type, so the
// order of the set calls does not matter, but a new list has no effect until it is named in one. A
// null argument marks a build without converters, as for Bmp, Elt and Tlt in ps and Wsd and Lwo in
// zur.
const Lists& lists() {
  static const Lists l = [] {
    Lists x;
    auto set = [&](RES_TYPE t, const QeResourceConverterInfo* ps, const QeResourceConverterInfo* zur) {
      x.ps[t] = ps;
      x.zur[t] = zur;
    };
    set(T::Rsd, rsd_ps, rsd_zur);
    set(T::Mws, mws_ps, mws_zur);
    set(T::Tim, tim_ps, tim_zur);
    set(T::Tim2, tim_ps, tim_zur);
    set(T::Bmp, nullptr, bmp_zur);
    set(T::Mlt, mlt_ps, mlt_zur);
    set(T::Elt, nullptr, elt_zur);
    set(T::Tlt, nullptr, tlt_zur);
    set(T::Mep, mep_ps, mep_zur);
    set(T::Skl, skl_ps, skl_zur);
    set(T::Mot, mot_ps, mot_zur);
    set(T::Asn, asn_ps, asn_zur);
    set(T::Wsd, wsd_ps, nullptr);
    set(T::Med, med_ps, med_zur);
    set(T::Msh, msh_ps, msh_zur);
    set(T::Lfe, lfe_ps, lfe_zur);
    set(T::Esh, esh_ps, esh_zur);
    set(T::Sch, sch_ps, sch_zur);
    set(T::Lwo, lwo_ps, nullptr);
    set(T::Rme, rme_ps, rme_zur);
    set(T::Mtt, mtt_ps, mtt_zur);
    set(T::Qif, qif_ps, qif_zur);
    set(T::Mif, mif_ps, mif_zur);
    set(T::Sif, sif_ps, sif_zur);
    set(T::Aft, aft_ps, aft_zur);
    set(T::Mht, mht_ps, mht_zur);
    return x;
  }();
  return l;
}

}  // namespace

// Null stands both for a type out of range and for one without converters, so test the result
// before walking it. Mws with pc_build set gives mws2mmb, momulcnv and the end record, while Bmp
// without it gives null. The lists are static and must not be freed.
const QeResourceConverterInfo* QeResourceConverters(RES_TYPE src, bool pc_build) {
  // Max itself is refused, since the arrays hold Max entries and the last valid index is Max - 1.
  if (src < 0 || src >= T::Max) return nullptr;
  return pc_build ? lists().zur[src] : lists().ps[src];
}
