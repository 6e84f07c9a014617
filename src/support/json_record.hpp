#pragma once
// A record's JSON form as a table of its fields: one table serves reading (object and array form) and
// writing (an object with every key in field order).
//
//   template <> inline constexpr json::RecordForm<Spool> json::record_of<Spool> = {"Spool", spool_fields};
//
// makes json::read, json::decode and json::write_record work for Spool.
#include <array>
#include <bitset>
#include <span>
#include <string_view>

#include <fmt/format.h>

#include "support/json_decode.hpp"
#include "support/json_write.hpp"
#include "support/member_pointer.hpp"

namespace corvela::json {

enum class Absent {
    refused,     // a required field
    none,        // may be absent from an object (none), but not from the array form
    defaulted,   // may be absent from either form; keeps its default
};

template <typename R>
struct Field {
    std::string_view name;
    Absent absent;
    Status (*read)(const Value&, R&);
    void (*write)(Writer&, const R&);
};

template <typename R>
struct RecordForm {
    std::string_view name;  // for "struct {}"
    std::span<const Field<R>> fields;
};

// The table row of one member: field<&Spool::price>("price", Absent::none).
template <auto Member>
constexpr Field<typename member_pointer<decltype(Member)>::record> field(std::string_view name,
                                                                    Absent absent = Absent::refused) {
    using R = typename member_pointer<decltype(Member)>::record;
    return {name, absent, [](const Value& value, R& record) -> Status { return read(value, record.*Member); },
            [](Writer& writer, const R& record) { writer.value(record.*Member); }};
}

// Specialised for every record type that has a JSON form.
template <typename T>
inline constexpr std::nullptr_t record_of = nullptr;

template <typename T>
concept described = !std::is_same_v<std::remove_cv_t<decltype(record_of<T>)>, std::nullptr_t>;

template <typename R>
    requires described<R>
Status read(const Value& value, R& out) {
    const auto& record = record_of<R>;
    const auto fields = record.fields;
    R decoded{};
    if (value.kind() == Kind::object) {
        std::bitset<32> seen;
        CORVELA_CHECK(value.for_each_member([&](std::string_view key, const Value& member) -> Status {
            for (std::size_t i = 0; i < fields.size(); ++i) {
                if (fields[i].name != key) continue;
                // Only text keeps a repeated key; a parsed value holds its last one.
                if (seen[i]) return member.fail(fmt::format("duplicate field `{}`", key));
                seen[i] = true;
                return fields[i].read(member, decoded);
            }
            return {};
        }));
        for (std::size_t i = 0; i < fields.size(); ++i) {
            if (!seen[i] && fields[i].absent == Absent::refused) {
                return value.fail_at_end(fmt::format("missing field `{}`", fields[i].name));
            }
        }
    } else if (value.kind() == Kind::array) {
        for (std::size_t i = 0; i < fields.size(); ++i) {
            if (i < value.size()) {
                CORVELA_CHECK(fields[i].read(value.item(i), decoded));
            } else if (fields[i].absent != Absent::defaulted) {
                return value.fail_at_end(fmt::format("invalid length {}, expected struct {} with {} elements", i,
                                                     record.name, fields.size()));
            }
        }
        if (value.size() > fields.size()) {
            return value.fail_at_end(fmt::format("invalid length {}, expected fewer elements in array", value.size()));
        }
    } else {
        return value.invalid_type(fmt::format("struct {}", record.name));
    }
    out = std::move(decoded);
    return {};
}

template <typename R>
    requires described<R>
void write_record(Writer& writer, const R& value) {
    writer.begin_object();
    for (const auto& f : record_of<R>.fields) {
        writer.key(f.name);
        f.write(writer, value);
    }
    writer.end_object();
}

template <typename R>
    requires described<R>
std::string to_json(const R& value) {
    Writer writer;
    write_record(writer, value);
    return writer.take();
}

template <typename R>
    requires described<R>
std::string to_json(const std::vector<R>& list) {
    Writer writer;
    writer.begin_array();
    for (const auto& item : list) write_record(writer, item);
    writer.end_array();
    return writer.take();
}

}  // namespace corvela::json
