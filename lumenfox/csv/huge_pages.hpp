#pragma once

#include <cstddef>

namespace Lumenfox::Csv {

// Asks the kernel to back the whole 2 MiB blocks of [data, data + bytes) with huge pages once they
// are first touched; below a few MiB, or where the kernel offers none, it does nothing. A large
// table's arrays are written once from start to end, and with 4 KiB pages a third of a read went
// into page faults. A hint only: the memory is used the same either way.
void AdviseHugePages(void* data, std::size_t bytes);

}  // namespace Lumenfox::Csv
