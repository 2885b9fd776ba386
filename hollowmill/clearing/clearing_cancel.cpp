/*
 * Nested scopes form a stack through their saved pointers: only the innermost question is asked,
 * and closing its scope restores the one before.
 */
#include "hollowmill/clearing/clearing_cancel.h"

#include <utility>

namespace marvane::hollowmill {
namespace {

thread_local const std::function<bool()>* open_check = nullptr;

}  // namespace

ClearingCancelScope::ClearingCancelScope(std::function<bool()> wanted_no_more)
    : asked_(std::move(wanted_no_more)), outer_(open_check) {
  // An empty function leaves the enclosing scope's question in force.
  if (asked_) open_check = &asked_;
}

ClearingCancelScope::~ClearingCancelScope() {
  open_check = outer_;
}

bool ClearingCancelRequested() {
  const std::function<bool()>* check = open_check;
  return check != nullptr && (*check)();
}

}  // namespace marvane::hollowmill
