#pragma once
// Timetable records for tests, written by column as the record text counts them.

#include <initializer_list>
#include <string>
#include <string_view>
#include <tuple>

#include "core/TextFields.h"
#include "data/LayoutState.h"

namespace verno::testing {

struct Rec {
  std::string text = std::string(143, ' ');

  Rec& At(std::size_t column, std::string_view s) {
    for (std::size_t i = 0; i < s.size() && column - 1 + i < text.size(); ++i) text[column - 1 + i] = s[i];
    return *this;
  }
  Rec& Number(std::string_view n) { return At(1, PadLeft(n, 5)); }
  Rec& Time(std::string_view hhmm) { return At(7, hhmm); }
  Rec& Category(std::string_view c) { return At(12, c); }
  Rec& Start(char c) { return At(16, std::string(1, c)); }
  Rec& Turn(char c) { return At(17, std::string(1, c)); }
  Rec& End(char c) { return At(18, std::string(1, c)); }
  Rec& Day(char c) { return At(19, std::string(1, c)); }
  Rec& Speed(std::string_view v) { return At(20, v); }
  Rec& Mark(char c) { return At(22, std::string(1, c)); }
  Rec& Direction(char c) { return At(23, std::string(1, c)); }
  Rec& Length(std::string_view v) { return At(25, v); }
  Rec& Previous(std::string_view n) { return At(31, PadLeft(n, 5)); }
  Rec& NewDirection(char c) { return At(37, std::string(1, c)); }
  Rec& Crew(char c) { return At(38, std::string(1, c)); }
  Rec& Next(std::string_view n) { return At(39, PadLeft(n, 5)); }
  Rec& Route(std::string_view groups) { return At(44, groups); }

  // The file record: a character that is not read, the text, one more, CR LF.
  std::string Bytes() const { return " " + text + " \r\n"; }
};

// A packed route of a train's line from (letter, running minutes, stop minutes) triples.
inline std::string Packed(std::initializer_list<std::tuple<char, int, int>> groups) {
  std::string s;
  for (auto [letter, run, stop] : groups) {
    s += letter;
    s += static_cast<char>(run);
    s += static_cast<char>(stop);
  }
  return s;
}

// A train's line: columns 1-43 of a record, then the packed route.
inline std::string LineOf(const Rec& r, std::string_view packedRoute) {
  return r.text.substr(0, 43) + std::string(packedRoute);
}

inline std::string File(std::initializer_list<Rec> records) {
  std::string bytes;
  for (const Rec& r : records) bytes += r.Bytes();
  return bytes;
}

// The file's lines without the blanks in front of their last character, as an editor that strips
// trailing blanks leaves them: padding every line to 145 characters gives back the file.
inline std::string WithoutPadding(std::string_view file) {
  std::string out;
  while (!file.empty()) {
    const std::size_t end = file.find("\r\n");
    std::string line(file.substr(0, end));
    file.remove_prefix(end == std::string_view::npos ? file.size() : end + 2);
    if (!line.empty()) {
      const char last = line.back();
      line.pop_back();
      line.erase(line.find_last_not_of(' ') + 1);
      line += last;
    }
    out += line + "\r\n";
  }
  return out;
}

// Stations A..E of the timetable tests, named "Aaa".."Eee"; each test gives them their Platforms.
inline void FiveStations(LayoutState& g) {
  g.Stations.Allocate(5);
  const char* names[] = {"Aaa", "Bbb", "Ccc", "Ddd", "Eee"};
  for (int i = 0; i < 5; ++i) g.Stations[i + 1].ShortName = names[i];
}

}  // namespace verno::testing
