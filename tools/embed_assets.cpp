// Brotli-compresses every file of the front end's build output and writes the asset table as C++ source,
// together with the CSP source expression of each script.
#include <brotli/encode.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "support/hash.hpp"

namespace fs = std::filesystem;

namespace {

// 11 is Brotli's top quality and 22 bits its default window; the cost is paid once at build time.
constexpr int brotli_quality = 11;
constexpr int brotli_window_bits = 22;

// One file of the build output: its key, its raw bytes (used for the size note and the script
// hash) and the compressed bytes written into the table.
struct Asset {
    std::string key{};  // "/assets/index-Cb14rHVi.js"
    std::string content{};
    std::string compressed{};
};

// Reads the whole file in binary; the result is false only when the stream reports badbit.
bool read_file(const fs::path& path, std::string& content) {
    std::ifstream in(path, std::ios::binary);
    content.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

bool compress(const std::string& content, std::string& compressed) {
    // The bound is 0 when it would not fit in size_t, so a fallback capacity of the input size
    // plus 1024 is used.
    std::size_t size = BrotliEncoderMaxCompressedSize(content.size());
    if (size == 0) size = content.size() + 1024;
    compressed.resize(size);
    // On entry size holds the buffer capacity, and on success the encoder sets it to the bytes
    // written, which the resize below trims to.
    if (!BrotliEncoderCompress(brotli_quality, brotli_window_bits, BROTLI_MODE_GENERIC, content.size(),
                               reinterpret_cast<const std::uint8_t*>(content.data()), &size,
                               reinterpret_cast<std::uint8_t*>(compressed.data())))
        return false;
    compressed.resize(size);
    return true;
}

// Wraps text in double quotes and escapes only quotes and backslashes; every other byte passes
// through unchanged.
std::string cpp_string(const std::string& text) {
    std::string quoted = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\') quoted += '\\';
        quoted += c;
    }
    return quoted + "\"";
}

std::string source_of(const fs::path& dist, const std::vector<Asset>& assets) {
    std::ostringstream out;
    out << "// Generated from " << dist.string() << " at build time.\n"
        << "#include \"context/asset_table.hpp\"\n\n"
        << "namespace corvela::context {\n\nnamespace {\n\n";
    // Each asset becomes an array asset_<i> of its compressed bytes in decimal, 24 per line: 50
    // bytes give lines of 24, 24 and 2.
    for (std::size_t i = 0; i < assets.size(); ++i) {
        out << "// " << assets[i].key << ": " << assets[i].content.size() << " bytes\n"
            << "constexpr std::uint8_t asset_" << i << "[] = {";
        const std::string& bytes = assets[i].compressed;
        for (std::size_t b = 0; b < bytes.size(); ++b) {
            if (b % 24 == 0) out << "\n   ";
            out << ' ' << int(static_cast<unsigned char>(bytes[b])) << ',';
        }
        out << "\n};\n\n";
    }
    // Entries pair each key with its array by the same index, so the table keeps the key order
    // that main sorted.
    out << "constexpr shell::AssetEntry entries[] = {\n";
    for (std::size_t i = 0; i < assets.size(); ++i)
        out << "    {" << cpp_string(assets[i].key) << ", asset_" << i << "},\n";
    out << "};\n\n";

    // The hash is taken over the uncompressed content, and each one becomes a CSP source
    // expression of the form 'sha256-<base64>'.
    std::vector<std::string> hashes;
    for (const Asset& asset : assets)
        if (asset.key.ends_with(".js"))
            hashes.push_back("'sha256-" + corvela::hash::base64(corvela::hash::sha256(asset.content)) + "'");
    // With no scripts the array is left out and the accessor returns an empty span, since a
    // zero-length array is not valid C++.
    if (!hashes.empty()) {
        out << "constexpr std::string_view script_hashes[] = {\n";
        for (const std::string& h : hashes) out << "    " << cpp_string(h) << ",\n";
        out << "};\n\n";
    }
    out << "}  // namespace\n\n"
        << "std::span<const shell::AssetEntry> asset_table() { return entries; }\n"
        << "std::span<const std::string_view> asset_script_hashes() { return "
        << (hashes.empty() ? "{}" : "script_hashes") << "; }\n\n"
        << "}  // namespace corvela::context\n";
    return out.str();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <front-end build folder> <out.cpp>\n", argv[0]);
        return 2;
    }
    const fs::path dist = argv[1];
    const fs::path out_path = argv[2];

    std::vector<Asset> assets;
    std::error_code ec;
    // Errors stop the loop through ec instead of throwing and are reported after it.
    for (auto it = fs::recursive_directory_iterator(dist, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec)) {
        if (!it->is_regular_file()) continue;
        // The key is the path relative to dist, in forward slashes, with a leading slash:
        // dist/assets/a.js gives "/assets/a.js".
        Asset asset{.key = "/" + it->path().lexically_relative(dist).generic_string()};
        if (!read_file(it->path(), asset.content)) {
            std::fprintf(stderr, "%s: cannot read\n", it->path().c_str());
            return 1;
        }
        if (!compress(asset.content, asset.compressed)) {
            std::fprintf(stderr, "%s: Brotli compression failed\n", it->path().c_str());
            return 1;
        }
        assets.push_back(std::move(asset));
    }
    if (ec) {
        std::fprintf(stderr, "%s: %s\n", dist.c_str(), ec.message().c_str());
        return 1;
    }
    // The page is what every unknown path falls back to; a table without it would serve nothing.
    if (std::ranges::find(assets, std::string("/index.html"), &Asset::key) == assets.end()) {
        std::fprintf(stderr, "%s: no index.html in the front end's build output\n", dist.c_str());
        return 1;
    }
    // Sorting by key makes the generated source independent of the order in which the directory
    // walk yields files.
    std::ranges::sort(assets, {}, &Asset::key);

    // Writing to a temporary file and renaming it means a failed write never replaces out.cpp with
    // a partial file.
    const fs::path tmp_path = out_path.string() + ".tmp";
    {
        std::ofstream out(tmp_path, std::ios::binary | std::ios::trunc);
        out << source_of(dist, assets);
        if (!out) {
            std::fprintf(stderr, "%s: cannot write\n", tmp_path.c_str());
            return 1;
        }
    }
    fs::rename(tmp_path, out_path, ec);
    if (ec) {
        std::fprintf(stderr, "%s: %s\n", out_path.c_str(), ec.message().c_str());
        return 1;
    }
    return 0;
}
