#pragma once

// Lengths on screen are given in twips, 1440 to the inch, and turned into pixels at the screen's
// logical resolution.
constexpr int TwipsPerInch = 1440;

// A place given as left, top, width and height in twips.
struct TwipsRect {
    int Left = 0;
    int Top = 0;
    int Width = 0;
    int Height = 0;
};
