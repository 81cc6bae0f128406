/*
 * Parses argument lists without starting the program, then applies the result to a world.
 * ParseCommandLine returns either options or one error text, and ApplyCommandLine copies the
 * options given into the paths and the shell state. Good is the shared way to obtain options from
 * a line that must parse.
 */
#include "shell/CommandLine.h"

#include <gtest/gtest.h>

#include "world/World.h"

namespace verno {
namespace {

CommandLine Good(std::vector<std::string> args) {
  const CommandLineResult r = ParseCommandLine(args);
  // An expectation, not an assertion, since a function that returns a value cannot use ASSERT;
  // after an error the options are returned all the same and the test goes on.
  EXPECT_EQ(r.error, "") << args.size();
  return r.options;
}

TEST(CommandLine, GoodLines) {
  {
    const CommandLine o = Good({});
    EXPECT_FALSE(o.headless);
    EXPECT_TRUE(o.maintenanceCode.empty());
    EXPECT_FALSE(o.areaDir || o.workDir || o.script || o.screenshot || o.start || o.untilSecond || o.minutes);
  }
  {
    // Values come both as the next word and after an equals sign, and the two forms may be mixed
    // in one line.
    const CommandLine o =
        Good({"4711", "--area", "a/Q7", "--work=w", "--headless", "--script", "s.txt", "--start",
              "2026-03-01 13:14:15", "--minutes", "5", "--screenshot", "out.png", "--verbose"});
    EXPECT_EQ(o.maintenanceCode, "4711");
    EXPECT_EQ(o.areaDir, std::filesystem::path("a/Q7"));
    EXPECT_EQ(o.workDir, std::filesystem::path("w"));
    EXPECT_EQ(o.script, std::filesystem::path("s.txt"));
    EXPECT_EQ(o.screenshot, std::filesystem::path("out.png"));
    EXPECT_TRUE(o.headless);
    EXPECT_TRUE(o.verbose);
    ASSERT_TRUE(o.start);
    EXPECT_EQ(o.start->hour, 13);
    // The weekday is not in the text; the parser works it out, and Sunday is 7, not 0.
    EXPECT_EQ(o.start->dayOfWeek, 7);
    EXPECT_EQ(o.minutes, 5);
  }
  // Left-out seconds count as 0, so 08:30 is 30600; 86399 below is the last second of a day.
  EXPECT_EQ(Good({"--until", "08:30"}).untilSecond, 8 * 3600 + 30 * 60);
  EXPECT_EQ(Good({"--until=23:59:59"}).untilSecond, 86399);
  EXPECT_TRUE(Good({"--help"}).help);
  EXPECT_TRUE(Good({"--version"}).version);
  // The seed is optional, so that 0 remains a seed of its own and differs from none given.
  EXPECT_FALSE(Good({}).seed);
  EXPECT_EQ(Good({"--seed", "0"}).seed, 0u);
  EXPECT_EQ(Good({"--seed=4294967295"}).seed, 4294967295u);
}

TEST(CommandLine, BadLinesSayWhatIsWrong) {
  // The texts are compared whole, so a change of wording has to be made here too. The cases sit at
  // the edges: 24:00 is one minute too far, 100001 and 4294967296 are one too many, 8:30 lacks a
  // digit and an empty value after the equals sign counts as none. The impossible 30 February
  // comes with --headless, so that the date is what gets reported.
  const std::pair<std::vector<std::string>, std::string> cases[] = {
      {{"--bogus"}, "unknown option --bogus"},
      {{"-h"}, "unknown option -h"},
      {{"--headless", "4711"}, "unexpected argument \"4711\""},
      {{"4711", "4712"}, "unexpected argument \"4712\""},
      {{"--area"}, "--area needs a folder"},
      {{"--work="}, "--work needs a folder"},
      {{"--script"}, "--script needs a file"},
      {{"--screenshot"}, "--screenshot needs a file"},
      {{"--headless=yes"}, "--headless takes no value"},
      {{"--headless", "--start", "2026-02-30 08:00:00"},
       "--start needs a date and time \"YYYY-MM-DD HH:MM:SS\""},
      {{"--start", "2026-01-05 08:00:00"}, "--start needs --headless (the window runs on the real clock)"},
      {{"--until", "8:30"}, "--until needs a time HH:MM or HH:MM:SS"},
      {{"--until", "24:00"}, "--until needs a time HH:MM or HH:MM:SS"},
      {{"--minutes", "0"}, "--minutes needs a whole number 1..100000"},
      {{"--minutes", "-5"}, "--minutes needs a whole number 1..100000"},
      {{"--minutes", "100001"}, "--minutes needs a whole number 1..100000"},
      {{"--minutes"}, "--minutes needs a whole number 1..100000"},
      {{"--until", "08:00", "--minutes", "5"}, "--until and --minutes exclude each other"},
      {{"--seed", "4294967296"}, "--seed needs a whole number 0..4294967295"},
      {{"--seed", "-1"}, "--seed needs a whole number 0..4294967295"},
      {{"--seed", "12a"}, "--seed needs a whole number 0..4294967295"},
      {{"--seed"}, "--seed needs a whole number 0..4294967295"},
  };
  for (const auto& [args, error] : cases) {
    EXPECT_EQ(ParseCommandLine(args).error, error) << (args.empty() ? "" : args[0]);
  }
  EXPECT_FALSE(UsageText().empty());
}

TEST(CommandLine, AppliesTheRunEndAndTheFolders) {
  auto world = std::make_unique<World>();
  world->paths.areaDir = "default-area";
  ApplyCommandLine(*world, Good({"77", "--minutes", "3", "--work", "w"}));
  // Three minutes are 180 simulated seconds or 1800 tenths, counted from the start of the run.
  EXPECT_EQ(world->shell.limit.simTime, kRunStartTime + 1800);
  EXPECT_FALSE(world->shell.limit.clockSecond);
  EXPECT_EQ(world->shell.maintenanceCode, "77");
  // No --area was given, so the folder set beforehand stays.
  EXPECT_EQ(world->paths.areaDir, std::filesystem::path("default-area"));
  EXPECT_EQ(world->paths.workDir, std::filesystem::path("w"));
  EXPECT_FALSE(world->shell.seed);
  ApplyCommandLine(*world, Good({"--until", "09:00", "--seed", "42"}));
  EXPECT_EQ(world->shell.seed, 42u);
  // Applying a second line to the same world replaces the run end as a whole: the limit by time
  // run is gone and only the one by the clock, 32400, counts.
  EXPECT_FALSE(world->shell.limit.simTime);
  EXPECT_EQ(world->shell.limit.clockSecond, 9 * 3600);
}

}  // namespace
}  // namespace verno
