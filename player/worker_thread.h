// A thread that runs run_step() over and over until its stop event is set.
// MusicPlayer derives from it. The destructor does not stop the thread: a
// derived class calls stop() in its own destructor, while its fields still
// exist.
#pragma once

#include "platform/thread.h"
#include "player/sync_event.h"

// How long stop() waits for the thread before it waits without a limit.
inline constexpr unsigned STOP_GRACE_MS = 100;

class WorkerThread {
 public:
  WorkerThread();
  virtual ~WorkerThread();

  WorkerThread(const WorkerThread&) = delete;
  WorkerThread& operator=(const WorkerThread&) = delete;

  // One pass of the thread's loop. Every wait inside it must also watch
  // stop_event, so that stop() finds the thread ended within STOP_GRACE_MS.
  virtual void run_step() = 0;

  // Called by MusicPlayer::start: the new thread, or null when a thread
  // already exists (nothing is done then) or it cannot be created.
  platform::ThreadHandle start(bool suspended);

  // Sets the stop event, waits for the thread to end and releases it. Safe to
  // call again and when no thread was started.
  void stop();

  SyncEvent stop_event;
  platform::ThreadHandle thread = nullptr;

 private:
  // The thread's routine: polls the stop event between steps.
  static unsigned thread_main(void* object);
};
