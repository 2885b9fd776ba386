#include "hollowmill/kernel/run_cancel.h"

#include <utility>

namespace marvane::hollowmill {

RunCancelScope::RunCancelScope(std::function<bool()> wanted_no_more)
    : asked_(std::move(wanted_no_more)), outer_(open_run_check) {
  if (asked_) open_run_check = &asked_;
}

RunCancelScope::~RunCancelScope() {
  open_run_check = outer_;
}

}  // namespace marvane::hollowmill
