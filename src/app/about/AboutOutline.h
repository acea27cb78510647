// The outline of the about box and the splash: a rounded rectangle under
// the figure that rises above its upper edge. The build's picture generator
// uses it too, so the picture and the window agree.
#pragma once

#include <array>

namespace nv {

struct TOutlinePoint
{
  int X;
  int Y;
};

// Where the rounded rectangle starts, and its corner ellipses.
inline constexpr int AboutBodyTop = 79;
inline constexpr int AboutCornerEllipse = 40;

// The figure above the body, closed back to its first point (winding fill).
inline constexpr std::array<TOutlinePoint, 87> AboutFigure = {{
    {446, 79}, {452, 64}, {443, 61}, {441, 61}, {440, 62}, {435, 62}, {432, 59}, {431, 57},
    {431, 54}, {432, 52}, {435, 49}, {442, 49}, {444, 51}, {445, 53}, {445, 56}, {454, 59},
    {461, 44}, {446, 39}, {441, 39}, {438, 37}, {438, 33}, {440, 31}, {442, 30}, {448, 30},
    {450, 31}, {451, 33}, {452, 35}, {463, 39}, {471, 23}, {473, 21}, {471, 19}, {471, 16},
    {469, 16}, {469, 8},  {471, 5},  {472, 5},  {474, 3},  {477, 3},  {479, 1},  {484, 1},
    {485, 2},  {487, 2},  {488, 3},  {488, 5},  {489, 5},  {489, 8},  {491, 8},  {491, 17},
    {490, 18}, {486, 22}, {485, 22}, {485, 23}, {479, 39}, {482, 39}, {490, 42}, {492, 40},
    {494, 39}, {498, 39}, {500, 40}, {502, 43}, {502, 46}, {500, 48}, {497, 50}, {493, 50},
    {490, 49}, {488, 47}, {477, 43}, {473, 55}, {483, 59}, {484, 59}, {488, 57}, {491, 57},
    {493, 58}, {495, 60}, {495, 62}, {496, 62}, {496, 64}, {495, 64}, {495, 66}, {490, 70},
    {487, 70}, {484, 68}, {483, 67}, {482, 65}, {482, 64}, {472, 61}, {465, 79},
}};

} // namespace nv
