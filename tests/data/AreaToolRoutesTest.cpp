// areatool routes and the routes part of areatool check, on the bundled area.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "tools/areatool/Commands.h"

namespace verno {
namespace {

const std::filesystem::path kArea = std::filesystem::path(VERNO_SOURCE_DIR) / "area" / "Q7";

// Returns the tool's status and hands back its standard output; what it writes to the error stream
// is dropped.
int RunTool(const areatool::Args& args, std::string& out) {
  std::ostringstream o, e;
  const int status = areatool::RunAreaTool(args, o, e);
  out = o.str();
  return status;
}

// The search strings include the column spacing, so a change in the layout of the listing fails
// here as well as a change in the routes.
TEST(AreaToolRoutes, ListsEveryFoundRouteWithItsLengthSpeedAndPath) {
  std::string out;
  ASSERT_EQ(RunTool({"routes", kArea.string()}, out), 0);
  // A route that needs its via point comes from the routes file, the others from the search.
  EXPECT_NE(out.find("P     CL5 -> CVÝTAH (4117) via VÝT"), std::string::npos) << out.substr(0, 400);
  EXPECT_NE(out.find("V     AL1 -> F1A (3002)  1740 m  100 km/h  1002 "), std::string::npos);
  EXPECT_NE(out.find(" routes found, 20 more with their via point\n"), std::string::npos);
}

TEST(AreaToolRoutes, CheckReportsAnExpectedRouteThatIsNotFound) {
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / "verno-areatool-routes";
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  // The area is copied without its own routes file, so the one written below is the only one
  // checked.
  for (const char* name : {"topoQ7.dat", "GVD_Q7.DAT", "HDKVQ7.TXT", "situQ7.txt", "TITLQ7.JPG"})
    std::filesystem::copy_file(kArea / name, dir / name);
  std::ofstream(dir / "routesQ7.txt") << "# expected routes\nCS5,C5,V\nCL5,CVÝTAH,P,VÝT\nCL5,CVÝTAH,P\n";
  std::string out;
  EXPECT_EQ(RunTool({"check", dir.string()}, out), 1);
  EXPECT_NE(out.find("routesQ7.txt:2: V CS5 -> C5: not found by the route search\n"), std::string::npos)
      << out;
  EXPECT_NE(out.find("routesQ7.txt:4: P CL5 -> CVÝTAH: not found by the route search\n"), std::string::npos);
  EXPECT_EQ(out.find("routesQ7.txt:3"), std::string::npos);
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace verno
