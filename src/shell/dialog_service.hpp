#pragma once
// Message boxes for the page (message, ask, confirm) and the page's alert and confirm replaced by them.
#include "shell/service.hpp"

namespace corvela::shell {

class DialogService final : public Service {
public:
    std::string_view id() const override { return "dialog"; }
    std::string page_script() const override;
    bool offers(std::string_view command) const override;
    void call(const ServiceCall& call, Responder respond) override;
};

}  // namespace corvela::shell
