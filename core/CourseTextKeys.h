#pragma once

#include <array>

// Constants shared by the course-text decoders and the encoder that builds our course packages;
// both sides must use the same values.
namespace CourseTextKeys {

// Offset subtracted from the code of each trailer character of a scrambled page, by key position 1-4.
constexpr std::array<int, 4> PageKeyOffsets = {7, 13, 19, 23};

// Characters before the scrambled body of a page, dropped unread.
constexpr int PageHeaderLength = 27;

// Offset added to each character code of a number-coded field.
constexpr int FieldCharOffset = 37;

// A field group above this number marks the whole text as not decodable.
constexpr double FieldGroupLimit = 100000;

} // namespace CourseTextKeys
