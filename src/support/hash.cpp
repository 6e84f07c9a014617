/*
 * Computes SHA-256 digests, lower-case hex and padded Base64 with libcrypto, over raw bytes or
 * over a text's bytes.
 */
#include "support/hash.hpp"

#include <openssl/evp.h>
#include <openssl/sha.h>

#include <algorithm>

namespace corvela::hash {

namespace {

// The text's characters are read as raw bytes, with no copy and no change of encoding.
std::span<const std::uint8_t> bytes_of(std::string_view text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

}  // namespace

Sha256Digest sha256(std::span<const std::uint8_t> bytes) {
    Sha256Digest digest{};
    SHA256(bytes.data(), bytes.size(), digest.data());
    return digest;
}

Sha256Digest sha256(std::string_view text) { return sha256(bytes_of(text)); }

std::string to_hex(std::span<const std::uint8_t> bytes) {
    static constexpr char digits[] = "0123456789abcdef";
    std::string hex;
    hex.reserve(bytes.size() * 2);
    for (std::uint8_t b : bytes) {
        // High nibble first, so byte 0x3a gives "3a".
        hex.push_back(digits[b >> 4]);
        hex.push_back(digits[b & 0x0f]);
    }
    return hex;
}

std::string sha256_hex(std::string_view text) { return to_hex(sha256(text)); }

std::string base64(std::span<const std::uint8_t> bytes) {
    // EVP_EncodeBlock takes an int length; chunks that are a multiple of 3 bytes encode without padding in between.
    constexpr std::size_t chunk = 3 * (1 << 20);
    std::string text;
    // Every 3 bytes, or a final 1 or 2 bytes, give 4 characters, so 5 bytes reserve 8.
    text.reserve((bytes.size() + 2) / 3 * 4);
    for (std::size_t pos = 0; pos < bytes.size(); pos += chunk) {
        // Only the last chunk can be shorter than 3 MiB, so only it can end in padding.
        const auto part = bytes.subspan(pos, std::min(chunk, bytes.size() - pos));
        const std::size_t start = text.size();
        // One extra byte for the NUL that EVP_EncodeBlock writes; the resize to the count it
        // returns trims it.
        text.resize(start + (part.size() + 2) / 3 * 4 + 1);
        const int written = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(text.data() + start), part.data(),
                                            static_cast<int>(part.size()));
        text.resize(start + static_cast<std::size_t>(written));
    }
    return text;
}

std::string base64(std::string_view text) { return base64(bytes_of(text)); }

}  // namespace corvela::hash
