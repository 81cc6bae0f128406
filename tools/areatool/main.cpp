// areatool: checks and prepares the data files of an area for its authors.

#include <iostream>

#include "Commands.h"

int main(int argc, char** argv) {
  return verno::areatool::RunAreaTool(verno::areatool::Args(argv + 1, argv + argc), std::cout, std::cerr);
}
