#include "platform/FileLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

namespace verno {
namespace {

constexpr mode_t kLockFileMode = 0644;  // before the umask

std::error_code LastError() {
  return {errno, std::generic_category()};
}

}  // namespace

FileLock::FileLock(const std::filesystem::path& file) {
  // flock, not fcntl: its lock belongs to this open of the file, so closing another descriptor
  // of the same file elsewhere in the process cannot drop it.
  fd_ = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, kLockFileMode);
  if (fd_ < 0) {
    error_ = LastError();
    return;
  }
  if (::flock(fd_, LOCK_EX | LOCK_NB) == 0) {
    state_ = State::Held;
    return;
  }
  const int reason = errno;
  state_ = reason == EWOULDBLOCK ? State::Busy : State::Failed;
  if (state_ == State::Failed) error_ = {reason, std::generic_category()};
  Release();
}

FileLock::~FileLock() {
  Release();
}

FileLock::FileLock(FileLock&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)),
      state_(std::exchange(other.state_, State::Failed)),
      error_(other.error_) {}

FileLock& FileLock::operator=(FileLock&& other) noexcept {
  if (this != &other) {
    Release();
    fd_ = std::exchange(other.fd_, -1);
    state_ = std::exchange(other.state_, State::Failed);
    error_ = other.error_;
  }
  return *this;
}

void FileLock::Release() {
  if (fd_ >= 0) ::close(fd_);  // closing the only descriptor of this open drops the lock
  fd_ = -1;
}

}  // namespace verno
