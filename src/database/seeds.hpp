#pragma once
// The seed bundle compiled into the program: its records, the list of its files, the loader that derives
// the catalogue keys a record leaves blank, and the digest that tells whether the bundle changed.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "support/json_record.hpp"
#include "support/result.hpp"

namespace corvela::database {

// One colour variant of the bundle.
struct TemplateData {
    std::string manufacturer;
    std::string product_key;  // empty: derived by load_seeds
    std::string variant_key;  // empty: derived by load_seeds
    std::string color_name_en;
    std::string color_name_de;
    std::string color_hex;
    std::string color_code;
    std::vector<std::string> colors;
    std::string material;
    double diameter = 0;
    std::int64_t empty_weight = 0;
    std::int64_t initial_weight = 0;

    bool operator==(const TemplateData&) const = default;
};

inline constexpr json::Field<TemplateData> template_data_fields[] = {
    json::field<&TemplateData::manufacturer>("manufacturer"),
    json::field<&TemplateData::product_key>("product_key", json::Absent::none),
    json::field<&TemplateData::variant_key>("variant_key", json::Absent::none),
    json::field<&TemplateData::color_name_en>("color_name_en"),
    json::field<&TemplateData::color_name_de>("color_name_de"),
    json::field<&TemplateData::color_hex>("color_hex"),
    json::field<&TemplateData::color_code>("color_code", json::Absent::none),
    json::field<&TemplateData::colors>("colors", json::Absent::none),
    json::field<&TemplateData::material>("material"),
    json::field<&TemplateData::diameter>("diameter"),
    json::field<&TemplateData::empty_weight>("empty_weight"),
    json::field<&TemplateData::initial_weight>("initial_weight"),
};

struct SeedFile {
    std::string_view name;  // only for the error text
    std::string_view text;
};

// The bundles built into the program, in load order (generated from seed/ at build time).
extern const std::span<const SeedFile> SEED_FILES;

// Every record of every file, keys filled in; the first file that fails to parse fails the whole load.
Result<std::vector<TemplateData>> load_seeds(std::span<const SeedFile> files = SEED_FILES);

// SHA-256 over the sorted key lines of the records, 64 lower-case hex digits; independent of record order.
std::string compute_seed_bundle_hash(std::span<const TemplateData> records);

}  // namespace corvela::database

template <>
inline constexpr corvela::json::RecordForm<corvela::database::TemplateData>
    corvela::json::record_of<corvela::database::TemplateData> = {"TemplateData",
                                                                 corvela::database::template_data_fields};
