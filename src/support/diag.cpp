#include "support/diag.hpp"

#include <cstdio>

namespace corvela::diag {
namespace {
void write_line(std::FILE* stream, std::string_view line) {
    // A closed or broken stream is not the caller's problem: nothing depends on the line being written.
    std::fwrite(line.data(), 1, line.size(), stream);
    std::fputc('\n', stream);
    std::fflush(stream);
}
}  // namespace

void out(std::string_view line) { write_line(stdout, line); }
void err(std::string_view line) { write_line(stderr, line); }

}  // namespace corvela::diag
