// The entry of the window module: the one symbol verno7 looks up in it.

#include "platform/qt/WindowModule.h"

extern "C" [[gnu::visibility("default")]] verno::Platform* verno7_OpenWindow(int& argc, char** argv,
                                                                             verno::QtOptions& options) {
  return new verno::QtPlatform(argc, argv, std::move(options));
}
