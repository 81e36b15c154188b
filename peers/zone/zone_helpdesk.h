// The zone peer's reading of the help desk's records, as its transcript shows them: a report
// record (211) and a notice acknowledgement (213) (docs/zone-peer.md, "The help desk").
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace peers::zone {

// " type=T pktId=P seq=S eos=E blocks=N" and one " [KIND ...]" a block: char (zone, world,
// cli and srv positions), path (the data set id and the node ids), errors (code x count @ time,
// newest first), attr (the line), lobby (cmd, opt, ident, time, name); a block that runs past
// the record " [bad block at OFFSET]". `p` is the whole sub-packet, `size` its bytes.
std::string describeReport(const std::uint8_t* p, std::size_t size);
// " msgId=M seqId=S seqNum=N".
std::string describeNoticeAck(const std::uint8_t* p, std::size_t size);

}  // namespace peers::zone
