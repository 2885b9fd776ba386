#pragma once
// The one place every menu entry, tool-bar button and key command of the main window arrives, by
// the name of its control ("mnuFNew", "tbButton(3)"). The parts of the program register what each
// name does; a name without a handler does nothing.
//
// A name has one handler. Were a later registration to replace an earlier one, which part answers
// a click would depend on the order the parts happen to be built in, and a test that builds fewer
// parts than the program would drive a handler no user gets. So a second registration of a name
// is refused with DuplicateCommand, which fails the test or the start-up that made it; a part built
// over another that means to answer one of its names in its place says so with TakeOver.

#include <functional>
#include <map>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace marvane::tessmark {

// A fault of the program's assembly, not of the user's input, in the handling of one name.
class DispatchFault : public std::logic_error {
 public:
  DispatchFault(std::string_view name, const std::string& what);
  const std::string& Name() const { return name_; }

 private:
  std::string name_;
};

// Two parts registered the same name.
class DuplicateCommand : public DispatchFault {
 public:
  explicit DuplicateCommand(std::string_view name);
};

class CommandDispatch {
 public:
  using Handler = std::function<void()>;

  // Throws DuplicateCommand when the name has a handler already.
  void Register(std::string_view name, Handler handler);
  // Replaces the handler of a name some other part registered. Throws DispatchFault when the name
  // has none, so that a takeover never stands in for a registration that was lost.
  void TakeOver(std::string_view name, Handler handler);

  bool Handles(std::string_view name) const { return handlers_.contains(std::string(name)); }
  // Runs the handler of the name; false when there is none.
  bool Dispatch(std::string_view name) const {
    const auto it = handlers_.find(std::string(name));
    if (it == handlers_.end() || !it->second) return false;
    it->second();
    return true;
  }
  // The names handed over with TakeOver, in the order they were taken.
  const std::vector<std::string>& TakenOver() const { return taken_over_; }

 private:
  std::map<std::string, Handler> handlers_;
  std::vector<std::string> taken_over_;
};

}  // namespace marvane::tessmark
