#pragma once
// What loaders and checkers return: the faults they found. A loader stops at its first fault
// and returns it alone, its text the whole message for the user (naming the file and line
// itself); a checker returns every fault, with the line (and the file, when it reads several)
// beside a text that says what is wrong.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace verno {

struct Fault {
  Fault(std::uint32_t line, std::string text, std::string file = {})
      : line(line), text(std::move(text)), file(std::move(file)) {}

  std::uint32_t line;  // line of the file (a timetable record n is line n + 1); 0: the whole file
  std::string text;    // Windows-1250: names and values come from the files
  std::string file;    // the file's name, where the faults of several files are listed together
  friend bool operator==(const Fault&, const Fault&) = default;
};

struct Result {
  std::vector<Fault> faults;

  explicit operator bool() const { return faults.empty(); }
  bool ok() const { return faults.empty(); }
  // The first fault's text, the message of a loader; empty when there is none.
  const std::string& Message() const {
    static const std::string kNone;
    return faults.empty() ? kNone : faults.front().text;
  }

  // A result of the one fault a loader stops at.
  static Result Failed(std::string message, std::uint32_t line = 0) {
    Result r;
    r.faults.emplace_back(line, std::move(message));
    return r;
  }
  void Add(std::uint32_t line, std::string text, std::string file = {}) {
    faults.emplace_back(line, std::move(text), std::move(file));
  }
  void Append(Result other) {
    for (Fault& f : other.faults) faults.push_back(std::move(f));
  }
};

}  // namespace verno
