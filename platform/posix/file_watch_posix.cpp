// platform/file_watch.h on POSIX: the file's stat record, compared at each
// look. Polling needs no notification interface, follows a name whatever
// inode it comes to stand for, and costs one stat call a look.
#include "platform/file_watch.h"

#include <sys/stat.h>

#include <new>

namespace platform {

namespace {

struct Look {
  bool exists = false;
  dev_t device = 0;
  ino_t inode = 0;
  off_t size = 0;
  timespec modified{};
  timespec changed{};

  bool operator==(const Look& other) const {
    return exists == other.exists && device == other.device && inode == other.inode && size == other.size &&
           modified.tv_sec == other.modified.tv_sec && modified.tv_nsec == other.modified.tv_nsec &&
           changed.tv_sec == other.changed.tv_sec && changed.tv_nsec == other.changed.tv_nsec;
  }
};

Look look_at(const std::string& path) {
  struct stat record{};
  Look look;
  if (stat(path.c_str(), &record) != 0) return look;
  look.exists = true;
  look.device = record.st_dev;
  look.inode = record.st_ino;
  look.size = record.st_size;
  look.modified = record.st_mtim;
  look.changed = record.st_ctim;
  return look;
}

}  // namespace

struct NativeFileWatch {
  std::string path;
  Look reported;   // the state last reported as a save (or found at the start)
  Look previous;   // the state at the previous look
};

FileWatch watch_file(const std::string& path) {
  auto* watch = new (std::nothrow) NativeFileWatch;
  if (watch == nullptr) return nullptr;
  watch->path = path;
  watch->reported = watch->previous = look_at(path);
  return watch;
}

bool file_saved(FileWatch watch) {
  if (watch == nullptr) return false;
  const Look now = look_at(watch->path);
  const bool settled = now == watch->previous;
  watch->previous = now;
  if (!now.exists || !settled || now == watch->reported) return false;
  watch->reported = now;
  return true;
}

void close_file_watch(FileWatch watch) { delete watch; }

}  // namespace platform
