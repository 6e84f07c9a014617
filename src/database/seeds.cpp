/*
 * Parses each built-in seed file into TemplateData records, fills in the keys a record leaves
 * blank, and concatenates the records in file order. The bundle digest builds one line per record,
 * sorts the lines and hashes them, so the order of records and files does not change it.
 */
#include "database/seeds.hpp"

#include <fmt/format.h>

#include <algorithm>

#include "database/keys.hpp"
#include "support/hash.hpp"
#include "support/json_decode.hpp"
#include "support/unicode.hpp"

namespace corvela::database {

namespace {

void derive_keys(TemplateData& record) {
    // A blank product key becomes the normalized material.
    if (unicode::is_blank(record.product_key)) record.product_key = normalize_seed_key(record.material);
    if (unicode::is_blank(record.variant_key)) {
        std::string key = normalize_seed_key(record.color_name_en);
        if (key.empty()) key = normalize_seed_key(record.color_hex);
        // The variant key falls back from the colour name to the hex value, and then to "variant"
        // when both normalize to nothing.
        record.variant_key = key.empty() ? std::string("variant") : std::move(key);
    }
}

std::string digest_line(const TemplateData& r) {
    // Fields are joined by "|"; colors is not part of the line, so a change only to a record's
    // colour list leaves the digest unchanged.
    return fmt::format("{}|{}|{}|{}|{}|{}|{}|{}|{}|{}|{}", r.manufacturer, r.product_key, r.variant_key, r.material,
                       shortest_decimal(r.diameter), r.color_name_en, r.color_name_de, r.color_hex, r.color_code,
                       r.empty_weight, r.initial_weight);
}

}  // namespace

Result<std::vector<TemplateData>> load_seeds(std::span<const SeedFile> files) {
    std::vector<TemplateData> all;
    for (const auto& file : files) {
        auto records = json::decode_text<std::vector<TemplateData>>(file.text);
        // The first file that fails to parse fails the whole load, and records from earlier files
        // are dropped.
        if (!records) return fail(fmt::format("JSON ungültig ({}): {}", file.name, records.error()));
        for (auto& record : *records) derive_keys(record);
        all.insert(all.end(), std::make_move_iterator(records->begin()), std::make_move_iterator(records->end()));
    }
    return all;
}

std::string compute_seed_bundle_hash(std::span<const TemplateData> records) {
    std::vector<std::string> lines;
    lines.reserve(records.size());
    for (const auto& record : records) lines.push_back(digest_line(record));
    // std::string compares as unsigned bytes (char_traits<char>::compare is memcmp-like).
    std::ranges::sort(lines);
    std::string joined;
    // Lines are joined by "\n" with no trailing newline; an empty list hashes the empty string.
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i) joined += '\n';
        joined += lines[i];
    }
    return hash::sha256_hex(joined);
}

}  // namespace corvela::database
