#pragma once
// The front end's files, Brotli-compressed when the program is built; sorted by key.
#include <cstdint>
#include <span>
#include <string_view>

#include "shell/context.hpp"

namespace corvela::context {

std::span<const shell::AssetEntry> asset_table();
std::span<const std::string_view> asset_script_hashes();

}  // namespace corvela::context
