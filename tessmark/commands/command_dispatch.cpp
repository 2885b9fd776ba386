#include "tessmark/commands/command_dispatch.h"

namespace marvane::tessmark {

DispatchFault::DispatchFault(std::string_view name, const std::string& what)
    : std::logic_error(what), name_(name) {}

DuplicateCommand::DuplicateCommand(std::string_view name)
    : DispatchFault(name, "the command \"" + std::string(name) + "\" has two handlers") {}

void CommandDispatch::Register(std::string_view name, Handler handler) {
  const auto [it, added] = handlers_.try_emplace(std::string(name), std::move(handler));
  if (!added) throw DuplicateCommand(name);
}

void CommandDispatch::TakeOver(std::string_view name, Handler handler) {
  const auto it = handlers_.find(std::string(name));
  if (it == handlers_.end()) {
    throw DispatchFault(name, "the command \"" + std::string(name) +
                                  "\" is taken over but has no handler to take over");
  }
  it->second = std::move(handler);
  taken_over_.emplace_back(name);
}

}  // namespace marvane::tessmark
