// An event's state as the real-time (POSIX) and virtual-time
// implementations of platform/thread.h keep it, each under its own lock.
#pragma once

#include <new>

#include "platform/thread.h"

namespace platform {

struct EventFlags {
  bool manual_reset = false;
  bool signalled = false;
};

// Called by create_event: a new event, not signalled; null without memory.
inline EventFlags* new_event_flags(bool manual_reset) {
  auto* event = new (std::nothrow) EventFlags;
  if (event != nullptr) event->manual_reset = manual_reset;
  return event;
}

// With the owner's lock held: takes a signalled event, clearing it when it
// is auto-reset.
inline bool take_event(EventFlags* event) {
  if (event == nullptr || !event->signalled) return false;
  if (!event->manual_reset) event->signalled = false;
  return true;
}

// With the owner's lock held: the first of two events that is signalled
// (taken), or timeout.
inline WaitResult take_either_event(EventFlags* first, EventFlags* second) {
  if (take_event(first)) return WaitResult::first;
  if (take_event(second)) return WaitResult::second;
  return WaitResult::timeout;
}

}  // namespace platform
