#pragma once
// The checks every "records read from text" harness makes: no crash; text the reader accepts is JSON
// that the parsed-value reader accepts too, with the same records; a record written back reads back.
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "support/json_record.hpp"

namespace corvela::fuzz {

inline void require(bool condition) {
    if (!condition) std::abort();
}

template <typename R>
void check_records_from_text(std::string_view text) {
    const auto records = json::decode_text<std::vector<R>>(text);
    if (!records) {
        require(!records.error().empty());
        return;
    }
    const auto dom = nlohmann::json::parse(text, nullptr, false);
    require(!dom.is_discarded());
    const auto from_dom = json::decode<std::vector<R>>(json::Value(dom));
    require(from_dom.has_value() && *from_dom == *records);

    for (const R& record : *records) {
        const std::string written = json::to_json(record);
        require(nlohmann::json::accept(written));
        const auto again = json::decode_text<R>(written);
        // A real too large for a double reads as infinity, which JSON can only write as null.
        if (again) require(*again == record);
        else require(written.find("null") != std::string::npos);
    }
}

}  // namespace corvela::fuzz
