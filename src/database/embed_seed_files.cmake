# Writes OUTPUT, a C++ source that defines SEED_FILES from the JSON files in FILES (a ;-list, load order).
# Every byte becomes an escape, so no content of a file can end the literal early.
set(entries "")
set(arrays "")
set(index 0)
foreach(file IN LISTS FILES)
  get_filename_component(name "${file}" NAME)
  file(READ "${file}" hex HEX)
  string(LENGTH "${hex}" hex_length)
  math(EXPR size "${hex_length} / 2")
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "\\\\x\\1" escaped "${hex}")
  # Lines of 64 bytes keep the generated file readable for a compiler diagnostic.
  string(REGEX REPLACE "((\\\\x[0-9a-f][0-9a-f]){64})" "\\1\"\n    \"" escaped "${escaped}")
  string(APPEND arrays "constexpr char seed_${index}[] =\n    \"${escaped}\";\n")
  string(APPEND entries "    {\"${name}\", std::string_view(seed_${index}, ${size})},\n")
  math(EXPR index "${index} + 1")
endforeach()
file(WRITE "${OUTPUT}.tmp" "// Generated from seed/ at build time.
#include \"database/seeds.hpp\"

namespace corvela::database {

namespace {

${arrays}
constexpr SeedFile seed_files[] = {
${entries}};

}  // namespace

const std::span<const SeedFile> SEED_FILES = seed_files;

}  // namespace corvela::database
")
file(COPY_FILE "${OUTPUT}.tmp" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.tmp")
