#pragma once
// The one place every menu entry, tool-bar button and key command of the main window arrives, by
// the name of its control ("mnuFNew", "tbButton(3)"). The parts of the program register what each
// name does; a name without a handler does nothing.

#include <functional>
#include <map>
#include <string>
#include <string_view>

namespace marvane::tessmark {

class CommandDispatch {
 public:
  using Handler = std::function<void()>;

  // A later registration of the same name replaces the earlier one.
  void Register(std::string_view name, Handler handler) {
    handlers_[std::string(name)] = std::move(handler);
  }
  bool Handles(std::string_view name) const { return handlers_.contains(std::string(name)); }
  // Runs the handler of the name; false when there is none.
  bool Dispatch(std::string_view name) const {
    const auto it = handlers_.find(std::string(name));
    if (it == handlers_.end() || !it->second) return false;
    it->second();
    return true;
  }

 private:
  std::map<std::string, Handler> handlers_;
};

}  // namespace marvane::tessmark
