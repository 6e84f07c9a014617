/*
 * Tests FsService's file commands, each sent as a "plugin:fs|" request to a FakeHost over the
 * temporary home. A write carries its text as a raw byte body, with the path and a JSON options
 * string in headers; the other commands take JSON arguments. A path is joined to the folder named
 * by baseDir, or taken as given when there is none, and then checked against the scope. The tests
 * cover round trips, percent-decoding, kept permissions, the folder itself, forbidden paths, file
 * URLs and the error texts for bad calls.
 */
#include "shell/fs_service.hpp"

#include <sys/stat.h>

#include <fstream>
#include <sstream>

#include "shell_fixture.hpp"

namespace corvela::shell {
namespace {
namespace fs = std::filesystem;
using nlohmann::json;

// The baseDir value that the round trip shows landing in the local data folder; an unknown value
// such as 99 is refused.
constexpr int app_local_data = 15;

class FsServiceTest : public testing::TempHome {
protected:
    void SetUp() override {
        TempHome::SetUp();
        // The host needs paths, which exist only after TempHome::SetUp, so it is held in an
        // optional and built here.
        host.emplace(*paths);
    }

    // Every command is expected to answer before call returns; the Answer is handed back so each
    // test can read its value or error.
    testing::Answer call(std::string_view command, IpcPayload payload, std::map<std::string, std::string> headers = {}) {
        IpcRequest request{"plugin:fs|" + std::string(command), std::move(payload), std::move(headers)};
        testing::Answer answer;
        service.call(ServiceCall{command, request, *host}, answer.responder());
        EXPECT_TRUE(answer.value.has_value());
        return answer;
    }
    // The text becomes the raw body, while the path and the dumped options travel as headers, as
    // the page sends a write.
    testing::Answer write(const std::string& path, const std::string& text, json options = {{"baseDir", app_local_data}}) {
        return call("write_text_file", std::vector<std::uint8_t>(text.begin(), text.end()),
                    {{"path", path}, {"options", options.dump()}});
    }
    std::string read(const std::string& path) {
        auto answer = call("read_text_file", json{{"path", path}, {"options", {{"baseDir", app_local_data}}}});
        // An error is folded into "<...>" so a test can compare one string whether the read worked
        // or not.
        if (!answer.value || !*answer.value) return "<" + answer.error() + ">";
        const auto& bytes = std::get<RawBytes>(**answer.value).bytes;
        return std::string(bytes.begin(), bytes.end());
    }

    FsService service;
    std::optional<testing::FakeHost> host;
};

TEST_F(FsServiceTest, WriteThenReadRoundTripsInsideTheLocalDataFolder) {
    // A successful write answers JSON null.
    EXPECT_EQ(write("settings.json", "{\"tables\":{}}").json(), "null");
    EXPECT_EQ(read("settings.json"), "{\"tables\":{}}");
    // Non-ASCII text comes back byte for byte.
    EXPECT_EQ(write("settings.json", "äöü €").json(), "null");
    EXPECT_EQ(read("settings.json"), "äöü €");
    // No temporary file stays behind.
    EXPECT_EQ(std::distance(fs::directory_iterator(paths->app_local_data()), fs::directory_iterator()), 1);
}

TEST_F(FsServiceTest, TheHeaderPathIsPercentDecoded) {
    // "%20" in the path header is decoded, so the file on disk is named "my settings.json".
    EXPECT_EQ(write("my%20settings.json", "x").json(), "null");
    EXPECT_TRUE(fs::exists(paths->app_local_data() / "my settings.json"));
}

TEST_F(FsServiceTest, ReplacingAFileKeepsItsPermissions) {
    write("settings.json", "old");
    // The mode is changed between writes; the replacement must carry 0640 over, not the default
    // mode.
    fs::permissions(paths->app_local_data() / "settings.json", fs::perms(0640));
    write("settings.json", "new");
    EXPECT_EQ(fs::status(paths->app_local_data() / "settings.json").permissions(), fs::perms(0640));
    EXPECT_EQ(read("settings.json"), "new");
}

TEST_F(FsServiceTest, ExistsAndMkdirOnTheFolderItself) {
    fs::remove_all(paths->app_local_data());
    // An empty path names the base folder itself.
    const json folder{{"path", ""}, {"options", {{"baseDir", app_local_data}}}};
    EXPECT_EQ(call("exists", folder).json(), "false");
    // With recursive set, the removed folder is created again.
    EXPECT_EQ(call("mkdir", json{{"path", ""}, {"options", {{"baseDir", app_local_data}, {"recursive", true}}}}).json(), "null");
    EXPECT_EQ(call("exists", folder).json(), "true");
    EXPECT_EQ(call("exists", json{{"path", "settings.json"}, {"options", {{"baseDir", app_local_data}}}}).json(), "false");
    // Without `recursive` an existing folder is an error.
    EXPECT_NE(call("mkdir", folder).error().find("failed to create directory"), std::string::npos);
}

TEST_F(FsServiceTest, PathsOutsideTheScopeAreForbidden) {
    fs::create_directories(root / "outside");
    fs::create_symlink(root / "outside", paths->app_local_data() / "escape");
    const std::string outside = (root / "outside/file.txt").string();
    // Without options the path is taken as absolute and still checked against the scope.
    EXPECT_EQ(call("read_text_file", json{{"path", "/etc/passwd"}}).error(), "forbidden path: /etc/passwd");
    EXPECT_EQ(call("exists", json{{"path", outside}}).error(), "forbidden path: " + outside);
    // The error quotes the joined path with its ".." intact; the file system check after it
    // confirms nothing was written.
    EXPECT_EQ(write("../x.json", "x").error(), "forbidden path: " + (paths->app_local_data() / "../x.json").string());
    // The path passes through the planted link, which leads outside, so the write is refused.
    EXPECT_EQ(write("escape/file.txt", "x").error(),
              "forbidden path: " + (paths->app_local_data() / "escape/file.txt").string());
    EXPECT_FALSE(fs::exists(root / "outside/file.txt"));
    EXPECT_FALSE(fs::exists(paths->app_local_data().parent_path() / "x.json"));
}

TEST_F(FsServiceTest, FileUrlsAreLocalPaths) {
    write("a.txt", "from url");
    const std::string url = "file://" + (paths->app_local_data() / "a.txt").string();
    auto answer = call("read_text_file", json{{"path", url}});
    ASSERT_TRUE(answer.value && *answer.value) << answer.error();
}

TEST_F(FsServiceTest, BadCallsFailWithATextAndTouchNothing) {
    EXPECT_EQ(call("read_text_file", json::object()).error(), "command read_text_file missing required key path");
    // A write with a JSON body instead of raw bytes is refused.
    EXPECT_EQ(call("write_text_file", json{{"path", "x"}}).error(), "command write_text_file expected a raw body of bytes");
    // A raw body without a path header is refused as well.
    EXPECT_EQ(call("write_text_file", std::vector<std::uint8_t>{1}).error(), "command write_text_file missing required header path");
    EXPECT_NE(read("missing.json").find("failed to open file"), std::string::npos);
    fs::create_directories(paths->app_local_data() / "folder");
    // Writing onto an existing folder fails with a write error.
    EXPECT_NE(write("folder", "x").error().find("failed to write file"), std::string::npos);
    // Reading a folder reports the OS error text and code.
    EXPECT_EQ(read("folder"), "<failed to read file at path: " + (paths->app_local_data() / "folder").string() +
                                  " with error: Is a directory (os error 21)>");
    EXPECT_EQ(call("exists", json{{"path", "x"}, {"options", {{"baseDir", 99}}}}).error(), "base directory 99 is not available");
    // The service does not offer a remove command.
    EXPECT_FALSE(service.offers("remove"));
}

}  // namespace
}  // namespace corvela::shell
