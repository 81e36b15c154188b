// Inside the online library's base: what its files share.
#pragma once

namespace kvinet {
void resetDigests();  // digest.cpp: forgets both allocators of the big numbers
}  // namespace kvinet
