/*
 * Draws random bytes from the kernel and spells them as hex, two characters a byte, so 32 bytes
 * give a text of 64.
 */
#include "services/store/random_token.hpp"

#include <sys/random.h>

#include <cerrno>
#include <system_error>
#include <vector>

namespace Zephyrcraft {

std::string RandomHex(std::size_t bytes) {
    std::vector<unsigned char> raw(bytes);
    std::size_t filled = 0;
    // getrandom may return fewer bytes than asked or be interrupted by a signal, so each round
    // goes on from what is already filled.
    while (filled < bytes) {
        ssize_t got = getrandom(raw.data() + filled, bytes - filled, 0);
        if (got < 0) {
            if (errno == EINTR) continue;
            throw std::system_error(errno, std::generic_category(), "getrandom");
        }
        filled += static_cast<std::size_t>(got);
    }
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    out.reserve(bytes * 2);
    for (unsigned char b : raw) {
        // High half first: 0x2f becomes "2f".
        out.push_back(kHex[b >> 4]);
        out.push_back(kHex[b & 15]);
    }
    return out;
}

}  // namespace Zephyrcraft
