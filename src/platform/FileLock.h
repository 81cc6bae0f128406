#pragma once
// A lock on a file that one process at a time can hold, for as long as the FileLock lives. The
// kernel drops it when the process ends, however it ends, so a crashed program never keeps
// the next one out. The file itself stays: removing it could let two programs lock two
// different files of the same name.

#include <cstdint>
#include <filesystem>
#include <system_error>

namespace verno {

class FileLock {
 public:
  enum class State : std::uint8_t {
    Held,    // this object holds the lock
    Busy,    // another open of the file holds it
    Failed,  // the file could not be opened or locked; error() says why
  };

  // Opens the file for writing, creating it when missing, and takes the lock without waiting.
  explicit FileLock(const std::filesystem::path& file);
  ~FileLock();
  FileLock(FileLock&& other) noexcept;
  FileLock& operator=(FileLock&& other) noexcept;
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;

  State state() const { return state_; }
  const std::error_code& error() const { return error_; }

 private:
  void Release();

  int fd_ = -1;
  State state_ = State::Failed;
  std::error_code error_;
};

}  // namespace verno
