#include "shell/WorkFolder.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <string>
#include <string_view>
#include <system_error>

namespace verno {
namespace {

enum class Refusal : unsigned char { CannotMake, InUse, CannotWrite };

// What the user is told of a refusal: in English on stderr, after "work folder DIR", and in
// Czech in the message box, around the folder's name (UTF-8).
struct Wording {
  std::string_view english;
  std::string_view czechBefore, czechAfter;
};

constexpr Wording kWordings[] = {
    {"cannot be made", "Pracovní složku ", " nelze vytvořit"},
    {"is in use by another verno7 (end that one, or give this one another --work)", "Pracovní složku ",
     " už používá jiný spuštěný program Verno-7"},
    {"cannot be written", "Do pracovní složky ", " nelze zapisovat"},
};

std::nullopt_t Refuse(Platform& platform, Refusal refusal, const std::filesystem::path& dir,
                      const std::error_code& error) {
  const Wording& w = kWordings[static_cast<std::size_t>(refusal)];
  std::string english = "verno7: work folder " + dir.string() + " " + std::string(w.english);
  std::string czech = std::string(w.czechBefore) + dir.string() + std::string(w.czechAfter);
  if (error) {
    english += ": " + error.message();
    czech += " (" + error.message() + ")";
  }
  std::fprintf(stderr, "%s\n", english.c_str());
  platform.MessageBox(czech + ", program nelze spustit.", "Verno-7");
  return std::nullopt;
}

std::error_code LastError() {
  return {errno, std::generic_category()};
}

// Makes, writes and removes a file: what the runs do with their files, tried for real (the
// permission bits do not tell, for a user who may write anything or a disk that is full).
std::error_code ProbeWriting(const std::filesystem::path& file) {
  constexpr mode_t kProbeMode = 0600;
  constexpr char kProbeByte = '\n';
  const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, kProbeMode);
  if (fd < 0) return LastError();
  std::error_code error;
  if (::write(fd, &kProbeByte, 1) != 1) error = LastError();
  if (::close(fd) != 0 && !error) error = LastError();
  if (::unlink(file.c_str()) != 0 && !error) error = LastError();
  return error;
}

}  // namespace

std::optional<FileLock> OpenWorkFolder(const std::filesystem::path& dir, Platform& platform) {
  std::error_code error;
  std::filesystem::create_directories(dir, error);  // a file of that name is "not a directory"
  if (error) return Refuse(platform, Refusal::CannotMake, dir, error);

  // The lock first: the probe file is the lock holder's own.
  FileLock lock(dir / kWorkLockFile);
  switch (lock.state()) {
    case FileLock::State::Held:
      break;
    case FileLock::State::Busy:
      return Refuse(platform, Refusal::InUse, dir, {});
    case FileLock::State::Failed:
      return Refuse(platform, Refusal::CannotWrite, dir, lock.error());
  }
  if (const std::error_code probe = ProbeWriting(dir / kWorkProbeFile)) {
    return Refuse(platform, Refusal::CannotWrite, dir, probe);
  }
  return lock;
}

}  // namespace verno
