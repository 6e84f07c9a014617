#pragma once
#include <memory>
#include <span>
#include <string_view>

#include "shell/context.hpp"

namespace corvela::context {

// Serves a sorted table of Brotli-compressed files, decompressing on every get.
std::shared_ptr<const shell::AssetProvider> make_asset_provider(std::span<const shell::AssetEntry> table,
                                                                std::span<const std::string_view> script_hashes);

// The provider over the table compiled into the program.
std::shared_ptr<const shell::AssetProvider> embedded_assets();

}  // namespace corvela::context
