#pragma once
// Opens URLs with the desktop's handler; its page script sends links meant for a new window there.
#include "shell/service.hpp"

namespace corvela::shell {

class OpenerService final : public Service {
public:
    std::string_view id() const override { return "opener"; }
    std::string page_script() const override;
    bool offers(std::string_view command) const override { return command == "open_url"; }
    void call(const ServiceCall& call, Responder respond) override;
};

}  // namespace corvela::shell
