#pragma once
// The window platform as a module of its own (verno7_window.so beside the program), so that a
// headless run does not load Qt and the many libraries Qt brings: verno7 opens the module only
// when it opens a window. Nothing here includes Qt.

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "platform/qt/QtPlatform.h"

namespace verno {

inline constexpr std::string_view kWindowModuleFile = "verno7_window.so";

// What the module exports under kOpenWindowSymbol: a new QtPlatform (argc and argv as there).
using OpenWindowFunction = Platform* (*)(int& argc, char** argv, QtOptions& options);
inline constexpr const char* kOpenWindowSymbol = "verno7_OpenWindow";

// The window, or why there is none: the module's path and the loader's reason.
struct OpenedWindow {
  std::unique_ptr<Platform> platform;
  std::string error;
};

// Loads the module from dir (it stays loaded for the process) and opens the window.
OpenedWindow OpenWindowModule(const std::filesystem::path& dir, int& argc, char** argv, QtOptions options);

}  // namespace verno
