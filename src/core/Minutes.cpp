#include "core/Minutes.h"

#include "core/TextFields.h"

namespace verno {

static int Wrap(int minutes) {
  return ((minutes % 1440) + 1440) % 1440;
}

// A field of two digits is read directly (the clocks' texts always have them); anything else
// as ParseNumber reads it.
static int FieldOf(std::string_view two) {
  constexpr int kDecimal = 10;
  const auto digit = [](char c) { return c >= '0' && c <= '9'; };
  if (two.size() == 2 && digit(two[0]) && digit(two[1])) return (two[0] - '0') * kDecimal + (two[1] - '0');
  return ParseNumber(two);
}

int MinutesOf(std::string_view hhmm) {
  const int hh = FieldOf(hhmm.substr(0, 2));
  const int mm = FieldOf(hhmm.size() > 2 ? hhmm.substr(2, 2) : std::string_view());
  return Wrap(hh * 60 + mm);
}

int MinutesBetween(std::string_view t1, std::string_view t2) {
  const int d = Wrap(MinutesOf(t2) - MinutesOf(t1));
  return d > 720 ? d - 1440 : d;
}

std::string AddMinutes(std::string_view hhmm, int m) {
  const int t = Wrap(MinutesOf(hhmm) + Wrap(m));
  return ZeroPadded(t / 60, 2) + ZeroPadded(t % 60, 2);
}

}  // namespace verno
