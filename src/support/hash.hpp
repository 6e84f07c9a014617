#pragma once
// SHA-256 digests and standard Base64, backed by libcrypto.
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace corvela::hash {

using Sha256Digest = std::array<std::uint8_t, 32>;

Sha256Digest sha256(std::span<const std::uint8_t> bytes);
Sha256Digest sha256(std::string_view text);

// Lower-case hexadecimal, 64 characters.
std::string sha256_hex(std::string_view text);
std::string to_hex(std::span<const std::uint8_t> bytes);

// Standard alphabet with "=" padding, no line breaks.
std::string base64(std::span<const std::uint8_t> bytes);
std::string base64(std::string_view text);

}  // namespace corvela::hash
