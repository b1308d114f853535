/*
 * Ties a platform event's lifetime to one SyncEvent object: created in the constructor, closed in
 * the destructor.
 */
#include "player/sync_event.h"

SyncEvent::SyncEvent(bool manual_reset) : handle(platform::create_event(manual_reset)) {}

SyncEvent::~SyncEvent() { platform::close_event(handle); }
