#include <dlfcn.h>

#include "platform/qt/WindowModule.h"

namespace verno {

OpenedWindow OpenWindowModule(const std::filesystem::path& dir, int& argc, char** argv, QtOptions options) {
  const std::filesystem::path file = dir / kWindowModuleFile;
  // The loader's reason names the file.
  const auto failed = [&file](const char* why) {
    return OpenedWindow{nullptr, why != nullptr ? std::string(why) : file.string() + ": cannot be loaded"};
  };
  // Never closed: the platform's code lives in it until the process ends.
  void* module = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (module == nullptr) return failed(dlerror());
  const auto open = reinterpret_cast<OpenWindowFunction>(dlsym(module, kOpenWindowSymbol));
  if (open == nullptr) return failed(dlerror());
  return OpenedWindow{std::unique_ptr<Platform>(open(argc, argv, options)), {}};
}

}  // namespace verno
