/*
 * Draws the bridge's key from OpenSSL's random source and compares a candidate with it in constant
 * time.
 */
#include "shell/ipc_key.hpp"

#include <openssl/crypto.h>
#include <openssl/err.h>
#include <openssl/rand.h>

#include <array>
#include <cstdint>

#include "support/hash.hpp"

namespace corvela::shell {

Result<IpcKey> IpcKey::generate() {
    std::array<std::uint8_t, 32> bytes{};
    if (RAND_bytes(bytes.data(), static_cast<int>(bytes.size())) != 1)
        return fail("unable to draw the IPC key: the system's random source failed (error " +
                    std::to_string(ERR_get_error()) + ")");
    IpcKey key(hash::to_hex(bytes));
    // The raw bytes are wiped once the hex text holds them.
    OPENSSL_cleanse(bytes.data(), bytes.size());
    return key;
}

bool IpcKey::matches(std::string_view candidate) const {
    // Lengths are compared first, so a candidate of another length fails without its bytes being
    // read.
    return !text_.empty() && candidate.size() == text_.size() &&
           CRYPTO_memcmp(candidate.data(), text_.data(), text_.size()) == 0;
}

}  // namespace corvela::shell
