// Spool records read from text, as the legacy spools.json holds them.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "database/spool.hpp"
#include "record_text.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    corvela::fuzz::check_records_from_text<corvela::database::Spool>(
        std::string_view(reinterpret_cast<const char*>(data), size));
    return 0;
}
