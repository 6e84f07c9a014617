/*
 * Serves the page's file commands exists, mkdir, read_text_file and write_text_file. Each command
 * gets its path and options either from a JSON payload or, for write_text_file, from request
 * headers beside a raw byte body, then turns the path into a checked one through scoped_path.
 * scoped_path joins the optional base directory and asks the host's FsScope, so no command touches
 * a path before that check. Failures become error strings that carry the OS message and code.
 */
#include "shell/fs_service.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <fmt/format.h>
#include <system_error>

#include "shell/fs_scope.hpp"
#include "shell/paths.hpp"
#include "shell/percent_decode.hpp"

namespace corvela::shell {
namespace fs = std::filesystem;
using nlohmann::json;

namespace {

struct FsArgs {
    std::string path;  // as the page gave it
    json options = json::object();
};

// "file:" URLs travel as their text.
std::string local_path(const std::string& path) {
    constexpr std::string_view file_url = "file://";
    if (!path.starts_with(file_url)) return path;
    std::string_view rest = std::string_view(path).substr(file_url.size());
    if (rest.starts_with("localhost/")) rest.remove_prefix(std::string_view("localhost").size());
    return percent_decode(rest);
}

Result<FsArgs> args_from_json(const IpcRequest& request, std::string_view command) {
    const auto* args = std::get_if<json>(&request.payload);
    // The payload must be a JSON object with a path key, or the call is refused.
    if (args == nullptr || !args->is_object() || !args->contains("path"))
        return fail(fmt::format("command {} missing required key path", command));
    const auto& path = (*args)["path"];
    if (!path.is_string()) return fail(fmt::format("invalid args `path` for command `{}`: expected a string", command));
    FsArgs out{path.get<std::string>()};
    // A null options value keeps the empty object.
    if (auto it = args->find("options"); it != args->end() && !it->is_null()) out.options = *it;
    return out;
}

// write_text_file sends its body raw; path and options come as request headers.
Result<FsArgs> args_from_headers(const IpcRequest& request, std::string_view command) {
    auto path = request.headers.find("path");
    if (path == request.headers.end()) return fail(fmt::format("command {} missing required header path", command));
    // The header carries the path percent-encoded, so it is decoded here.
    FsArgs out{percent_decode(path->second)};
    if (auto options = request.headers.find("options"); options != request.headers.end()) {
        // Parsed without exceptions: invalid text is refused, and a literal null becomes an empty
        // object.
        out.options = json::parse(options->second, nullptr, false);
        if (out.options.is_discarded()) return fail(fmt::format("invalid header `options` for command `{}`", command));
        if (out.options.is_null()) out.options = json::object();
    }
    return out;
}

// Only a real boolean true counts; the string "true" does not.
bool flag(const json& options, const char* key) {
    auto it = options.find(key);
    return it != options.end() && it->is_boolean() && it->get<bool>();
}

// Joins the base directory, then checks the scope; the answer is the path to touch.
Result<fs::path> scoped_path(const ServiceCall& call, const FsArgs& args) {
    fs::path path = local_path(args.path);
    if (!args.options.is_object()) return fail("invalid options: expected an object");
    if (auto base = args.options.find("baseDir"); base != args.options.end() && !base->is_null()) {
        if (!base->is_number_integer()) return fail("invalid options: `baseDir` must be a number");
        // The base directory comes first; when the given path is absolute, std::filesystem's "/"
        // returns that path instead.
        path = CORVELA_TRY(call.host.paths().base_directory(base->get<int>())) / path;
    }
    // An empty path is refused with the same wording as a scope refusal.
    if (path.empty()) return fail("forbidden path: ");
    return call.host.fs_scope().check(path);
}

// For example strerror's text followed by "(os error N)" with the raw errno value.
std::string os_error(int code) { return fmt::format("{} (os error {})", std::strerror(code), code); }

IpcAnswer exists(const ServiceCall& call, const FsArgs& args) {
    const fs::path path = CORVELA_TRY(scoped_path(call, args));
    std::error_code ec;
    // With the error-code overload, a path that cannot be inspected reports false.
    return IpcBody(json_text(fs::exists(path, ec)));
}

IpcAnswer make_directory(const ServiceCall& call, const FsArgs& args) {
    const fs::path path = CORVELA_TRY(scoped_path(call, args));
    std::error_code ec;
    // A recursive create succeeds when the directory already exists; a plain one turns "already
    // there" into a file_exists error.
    if (flag(args.options, "recursive")) fs::create_directories(path, ec);
    else if (!fs::create_directory(path, ec) && !ec) ec = std::make_error_code(std::errc::file_exists);
    if (ec) return fail(fmt::format("failed to create directory at path: {} with error: {}", path.string(), os_error(ec.value())));
    return IpcBody(std::string("null"));
}

// With the system calls: a stream throws on a failed read (a folder by that name, say).
IpcAnswer read_text_file(const ServiceCall& call, const FsArgs& args) {
    const fs::path path = CORVELA_TRY(scoped_path(call, args));
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return fail(fmt::format("failed to open file at path: {} with error: {}", path.string(), os_error(errno)));
    std::vector<std::uint8_t> bytes;
    std::array<std::uint8_t, 64 * 1024> buffer;
    int failure = 0;
    // Reads until end of file, retrying on EINTR; the bytes go back raw, without decoding.
    for (ssize_t n; failure == 0 && (n = ::read(fd, buffer.data(), buffer.size())) != 0;) {
        if (n > 0) bytes.insert(bytes.end(), buffer.begin(), buffer.begin() + n);
        else if (errno != EINTR) failure = errno;
    }
    ::close(fd);
    if (failure != 0)
        return fail(fmt::format("failed to read file at path: {} with error: {}", path.string(), os_error(failure)));
    return IpcBody(RawBytes{std::move(bytes)});
}

// The new content goes into a temporary file beside the target and replaces it in one rename,
// so a reader sees the old file or the new one, never half of either.
IpcAnswer write_text_file(const ServiceCall& call, const FsArgs& args, const std::vector<std::uint8_t>& bytes) {
    // append is refused before the path is even checked.
    if (flag(args.options, "append")) return fail("write_text_file: appending is not supported");
    const fs::path path = CORVELA_TRY(scoped_path(call, args));
    const auto write_error = [&](int code) {
        return fail(fmt::format("failed to write file at path: {} with error: {}", path.string(), os_error(code)));
    };
    std::error_code ec;
    // A directory at the target is refused before any temporary file is made.
    if (fs::is_directory(path, ec)) return write_error(EISDIR);

    // "notes.txt" gets ".notes.txt.XXXXXX", whose X's mkstemp replaces; being in the same
    // directory keeps the final rename within one filesystem.
    std::string temp = (path.parent_path() / ("." + path.filename().string() + ".XXXXXX")).string();
    const int fd = mkstemp(temp.data());
    if (fd < 0) return write_error(errno);
    // A replaced file keeps its permissions; mkstemp alone would leave 0600.
    struct stat existing {};
    // A new file gets 0644.
    const mode_t mode = ::stat(path.c_str(), &existing) == 0 ? existing.st_mode & 07777 : 0644;

    int failure = 0;
    // Short writes continue from where they stopped, and EINTR retries.
    for (std::size_t written = 0; failure == 0 && written < bytes.size();) {
        const ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
        if (n < 0 && errno != EINTR) failure = errno;
        if (n > 0) written += static_cast<std::size_t>(n);
    }
    // Mode and fsync come before the rename, so the name only points at complete content; a failed
    // close counts too.
    if (failure == 0 && ::fchmod(fd, mode) != 0) failure = errno;
    if (failure == 0 && ::fsync(fd) != 0) failure = errno;
    if (::close(fd) != 0 && failure == 0) failure = errno;
    if (failure == 0 && ::rename(temp.c_str(), path.c_str()) != 0) failure = errno;
    if (failure != 0) {
        ::unlink(temp.c_str());
        return write_error(failure);
    }
    return IpcBody(std::string("null"));
}

IpcAnswer write_text_file_call(const ServiceCall& call) {
    const auto* bytes = std::get_if<std::vector<std::uint8_t>>(&call.request.payload);
    // write_text_file requires a raw byte payload; a JSON payload is refused.
    if (bytes == nullptr) return fail("command write_text_file expected a raw body of bytes");
    return write_text_file(call, CORVELA_TRY(args_from_headers(call.request, call.command)), *bytes);
}

// Wraps a command taking parsed JSON arguments, so each table entry has the one signature
// ServiceCall to IpcAnswer.
template <IpcAnswer (*body)(const ServiceCall&, const FsArgs&)>
IpcAnswer json_args_call(const ServiceCall& call) {
    return body(call, CORVELA_TRY(args_from_json(call.request, call.command)));
}

struct Command {
    std::string_view name;
    IpcAnswer (*run)(const ServiceCall&);
};

constexpr std::array commands{
    Command{"exists", json_args_call<exists>},
    Command{"mkdir", json_args_call<make_directory>},
    Command{"read_text_file", json_args_call<read_text_file>},
    Command{"write_text_file", write_text_file_call},
};

}  // namespace

bool FsService::offers(std::string_view command) const {
    return std::ranges::any_of(commands, [&](const Command& c) { return c.name == command; });
}

void FsService::call(const ServiceCall& call, Responder respond) {
    for (const auto& command : commands)
        if (command.name == call.command) return respond(command.run(call));
    respond.error(not_offered(call.request.command));
}

}  // namespace corvela::shell
