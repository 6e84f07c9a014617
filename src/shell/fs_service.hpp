#pragma once
// The page's file access: exists, mkdir, read_text_file and write_text_file, each inside the file-system scope.
#include "shell/service.hpp"

namespace corvela::shell {

class FsService final : public Service {
public:
    std::string_view id() const override { return "fs"; }
    bool offers(std::string_view command) const override;
    void call(const ServiceCall& call, Responder respond) override;
};

}  // namespace corvela::shell
