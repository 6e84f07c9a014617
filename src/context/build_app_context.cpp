/*
 * Assembles the application context from the compiled-in parts: the permission catalogue, the
 * default capability resolved against it, the config, the package info, the icon and the assets. A
 * failed parse or resolution is logged and aborts.
 */
#include "context/build_app_context.hpp"

#include <cstdlib>

#include "context/app_config.hpp"
#include "context/app_icon.hpp"
#include "context/capability.hpp"
#include "context/capability_text.hpp"
#include "context/embedded_assets.hpp"
#include "context/permission_catalogue.hpp"
#include "support/diag.hpp"

namespace corvela::context {

namespace {

template <typename T>
T or_abort(Result<T> result) {
    if (!result) {
        diag::err("Building the application context failed: {}", result.error());
        std::abort();
    }
    return *std::move(result);
}

}  // namespace

shell::AppContext build_app_context() {
    // The catalogue is moved into the context only after resolve_capability has read it through a
    // span; moving it earlier would leave the resolver an empty catalogue.
    std::vector<shell::PermissionDefinition> catalogue = permission_catalogue();
    const Capability capability = or_abort(parse_capability(default_capability_json));
    shell::Permissions permissions = or_abort(resolve_capability(capability, catalogue));
    return {
        .config = app_config(),
        .package = package_info(),
        .default_window_icon = default_window_icon(),
        .assets = embedded_assets(),
        .permission_catalogue = std::move(catalogue),
        .permissions = std::move(permissions),
    };
}

}  // namespace corvela::context
