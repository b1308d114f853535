// A platform event owned by an object: created at construction, not
// signalled, closed at destruction. WorkerThread's stop request is one.
#pragma once

#include "platform/thread.h"

class SyncEvent {
 public:
  // A manual-reset event stays set once set; an auto-reset one is cleared by
  // the wait it releases. handle is null when the platform refused it.
  explicit SyncEvent(bool manual_reset);
  virtual ~SyncEvent();

  SyncEvent(const SyncEvent&) = delete;
  SyncEvent& operator=(const SyncEvent&) = delete;

  platform::EventHandle handle;
};
