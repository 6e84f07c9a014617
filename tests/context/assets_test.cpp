/*
 * Checks the embedded front-end assets and the routing over them. The real provider from
 * build_app_context is compared file by file with the build's front-end output folder, and its
 * stored script hash is recomputed from the served script. route_asset is walked through its
 * fall-backs. Site builds a small Brotli-compressed table for make_asset_provider, so fall-backs
 * the real front end lacks can be tested too. percent_decode is checked on its own.
 */
#include <brotli/encode.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "context/build_app_context.hpp"
#include "context/embedded_assets.hpp"
#include "shell/asset_route.hpp"
#include "shell/percent_decode.hpp"
#include "support/hash.hpp"

namespace corvela::context {
namespace {

namespace fs = std::filesystem;

const fs::path vite_output = CORVELA_BINARY_DIR "/frontend-dist";
constexpr std::string_view script_key = "/assets/index-Cb14rHVi.js";

const shell::AssetProvider& assets() {
    // The provider is reached through a static context, so the returned reference stays valid for
    // the whole process.
    static const shell::AppContext built = build_app_context();
    return *built.assets;
}

std::string read_file(const fs::path& path) {
    // Binary mode keeps the bytes unchanged, so the comparison with the served content is exact.
    std::ifstream in(path, std::ios::binary);
    std::stringstream content;
    content << in.rdbuf();
    return content.str();
}

TEST(EmbeddedAssets, EveryFileOfTheViteOutputDecompressesToItsContent) {
    std::size_t files = 0;
    for (const auto& file : fs::recursive_directory_iterator(vite_output)) {
        if (!file.is_regular_file()) continue;
        ++files;
        // A key is the path relative to the output folder, with forward slashes and a leading
        // slash: assets/x.js becomes /assets/x.js.
        const std::string key = "/" + file.path().lexically_relative(vite_output).generic_string();
        const auto served = assets().get(key);
        ASSERT_TRUE(served) << key;
        EXPECT_EQ(served->size(), file.file_size()) << key;
        EXPECT_TRUE(*served == read_file(file.path())) << key;
    }
    // The provider holds exactly as many entries as there are regular files, so it has no key
    // beyond those files.
    EXPECT_EQ(assets().entries().size(), files);
    for (const char* key : {"/index.html", "/assets/index-Cb14rHVi.js", "/vite.svg", "/logo.svg"})
        EXPECT_TRUE(assets().get(key)) << key;
}

TEST(EmbeddedAssets, StoredScriptHashIsTheBase64Sha256OfTheServedScript) {
    ASSERT_EQ(assets().script_hashes().size(), 1u);
    const std::string_view stored = assets().script_hashes().front();
    // 53 is 8 for the opening quote and sha256-, plus 44 for the Base64 of 32 digest bytes, plus 1
    // for the closing quote.
    EXPECT_EQ(stored.size(), 53u);
    const auto script = assets().get(script_key);
    ASSERT_TRUE(script);
    EXPECT_EQ(stored, "'sha256-" + hash::base64(hash::sha256(*script)) + "'");
}

TEST(EmbeddedAssets, KeysAreExactTexts) {
    // Lookup is exact. It adds no leading slash, folds no case, trims nothing, and never maps a
    // folder or the empty text to index.html.
    for (const char* key : {"index.html", "/INDEX.html", "/index.html ", "/assets/", ""})
        EXPECT_FALSE(assets().get(key)) << '"' << key << '"';
}

TEST(AssetRoute, PathsOfTheEmbeddedFront) {
    // Page ids and unknown files fall back to /index.html, while a percent-encoded dot and doubled
    // slashes still reach the script; the content type follows the key that is reached.
    const struct {
        const char* request;
        std::string_view key;
        const char* content_type;
    } cases[] = {
        {"/", "/index.html", "text/html"},
        {"", "/index.html", "text/html"},
        {"/index.html", "/index.html", "text/html"},
        {"/materials", "/index.html", "text/html"},  // a page id of the front end
        {"/settings/backups", "/index.html", "text/html"},
        {"/assets/index-Cb14rHVi.js", script_key, "text/javascript"},
        {"/assets/index-Cb14rHVi%2Ejs", script_key, "text/javascript"},
        {"//assets//index-Cb14rHVi.js", script_key, "text/javascript"},
        {"/vite.svg", "/vite.svg", "image/svg+xml"},
        {"/missing.css", "/index.html", "text/html"},
    };
    for (const auto& c : cases) {
        const auto response = shell::route_asset(assets(), c.request);
        ASSERT_TRUE(response) << c.request;
        EXPECT_EQ(response->key, c.key) << c.request;
        EXPECT_EQ(response->content_type, c.content_type) << c.request;
        // The body must be the decompressed content of the key that was reached.
        EXPECT_EQ(response->body, *assets().get(c.key)) << c.request;
    }
}

std::vector<std::uint8_t> brotli(std::string_view content) {
    // Brotli's upper bound plus spare room. size carries the capacity in and the written length
    // out, and the vector is then cut to that length.
    std::vector<std::uint8_t> out(BrotliEncoderMaxCompressedSize(content.size()) + 16);
    std::size_t size = out.size();
    EXPECT_TRUE(BrotliEncoderCompress(BROTLI_DEFAULT_QUALITY, BROTLI_DEFAULT_WINDOW, BROTLI_DEFAULT_MODE,
                                      content.size(), reinterpret_cast<const std::uint8_t*>(content.data()), &size,
                                      out.data()));
    out.resize(size);
    return out;
}

// A small site of our own, for the fall-backs the real front end does not exercise.
struct Site {
    std::vector<std::vector<std::uint8_t>> blobs;
    std::vector<shell::AssetEntry> table;

    // All contents are compressed before any entry is made, and the second pass pairs each key
    // with its blob by index, in the order of the list.
    Site(std::initializer_list<std::pair<std::string_view, std::string_view>> files) {
        for (const auto& [key, content] : files) blobs.push_back(brotli(content));
        std::size_t i = 0;
        for (const auto& [key, content] : files) table.push_back({key, blobs[i++]});
    }
};

TEST(AssetRoute, FallsBackToHtmlThenFolderIndexThenThePage) {
    const Site site{
        {"/about.html", "about"},
        {"/docs/index.html", "docs"},
        {"/index.html", "page"},
        {"/sp ace.svg", "svg"},
        {"/style.css", "css"},
    };
    const auto provider = make_asset_provider(site.table, {});
    // /about finds /about.html, and /docs and /docs/ find the folder's index.html. %20 decodes to
    // the space in the name. A bad escape such as %zz or a trailing % stays undecoded, so no file
    // matches and the page is served.
    const std::pair<const char*, const char*> cases[] = {
        {"/about", "about"}, {"/docs", "docs"}, {"/docs/", "docs"},  {"/nothing", "page"},
        {"/style.css", "css"}, {"/sp%20ace.svg", "svg"}, {"/%zz", "page"}, {"/style.css%", "page"},
    };
    for (const auto& [request, body] : cases) {
        const auto response = shell::route_asset(*provider, request);
        ASSERT_TRUE(response) << request;
        EXPECT_EQ(response->body, body) << request;
    }
}

TEST(AssetRoute, NothingWhenEvenThePageIsMissing) {
    const Site site{{"/app.js", "js"}};
    const auto provider = make_asset_provider(site.table, {});
    // With no /index.html there is nothing to fall back on, so / gets no response, while an
    // existing file is still served.
    EXPECT_FALSE(shell::route_asset(*provider, "/"));
    EXPECT_TRUE(shell::route_asset(*provider, "/app.js"));
}

TEST(AssetRoute, CorruptCompressedDataIsNotServed) {
    static constexpr std::uint8_t garbage[] = {0xff, 0xff, 0xff, 0xff};
    const shell::AssetEntry table[] = {{"/index.html", garbage}};
    // Data that fails to decompress makes get return nothing.
    EXPECT_FALSE(make_asset_provider(table, {})->get("/index.html"));
}

TEST(AssetRoute, PercentDecoding) {
    // Only a percent sign followed by two hex digits, in either case, is decoded. A short or
    // non-hex escape stays as written, and + is not read as a space.
    const std::pair<const char*, const char*> cases[] = {
        {"a%20b", "a b"}, {"%41%62", "Ab"}, {"%e2%9c%85", "\xe2\x9c\x85"}, {"100%", "100%"}, {"%4", "%4"},
        {"%g1", "%g1"},   {"a+b", "a+b"},
    };
    for (const auto& [encoded, decoded] : cases) EXPECT_EQ(shell::percent_decode(encoded), decoded) << encoded;
}

}  // namespace
}  // namespace corvela::context
