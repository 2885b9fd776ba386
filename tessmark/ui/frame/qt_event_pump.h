#pragma once
// The window side of YieldEvents: one turn of the Qt event loop.

#include <QCoreApplication>

#include "tessmark/drawing/event_yield.h"

namespace marvane::tessmark {

class QtEventPump : public EventPump {
 public:
  void ProcessPendingEvents() override { QCoreApplication::processEvents(); }
};

}  // namespace marvane::tessmark
