#pragma once
// Text in the installed bitmap fonts.

#include <string_view>

namespace verno {

struct World;

// Draws Windows-1250 text with its top-left corner at (x, y), transparent background, in a
// palette colour; with underline, a line one row below the baseline as wide as the text.
// A face that is not installed is replaced by spec8, or else by any installed face.
// Afterwards LastTextWidth is the width of the text (0 when no face is installed).
// Nothing is drawn for a colour above 21.
void TextOut(World& world, int x, int y, int colour, std::string_view text, std::string_view fontName,
             bool underline);

// TextOut in spec8, not underlined.
void TextOutSpec8(World& world, int x, int y, int colour, std::string_view text);

}  // namespace verno
