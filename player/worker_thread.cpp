#include "player/worker_thread.h"

WorkerThread::WorkerThread() : stop_event(true) {}

WorkerThread::~WorkerThread() = default;

platform::ThreadHandle WorkerThread::start(bool suspended) {
  if (thread != nullptr) return nullptr;
  // A thread without a stop event could never be stopped.
  if (stop_event.handle == nullptr) return nullptr;
  thread = platform::create_thread(&WorkerThread::thread_main, this, suspended);
  return thread;
}

unsigned WorkerThread::thread_main(void* object) {
  auto* self = static_cast<WorkerThread*>(object);
  while (platform::wait_event(self->stop_event.handle, 0) == platform::WaitResult::timeout) self->run_step();
  return 0;
}

void WorkerThread::stop() {
  platform::set_event(stop_event.handle);
  if (thread == nullptr) return;
  // Without forced termination the thread is waited for to its end even past
  // the grace period: its object must not be freed under it. Every wait on
  // the thread watches the stop event, so the grace period suffices.
  platform::wait_thread(thread, STOP_GRACE_MS);
  platform::close_thread(thread);
  thread = nullptr;
}
