#pragma once

// What every converter window shows in the same place, whatever draws it: the fixed controls'
// boxes in twips, their fixed texts and the maker's web page. The rest comes from the profile row.

#include "converter/profiles.h"

namespace converter {

inline constexpr TwipsRect kBtnSource{3735, 315, 270, 315};
inline constexpr int kLabel1Top = 90;
inline constexpr int kLabel1Height = 240;
inline constexpr int kTxtSourceTop = 330;
inline constexpr int kTxtSourceHeight = 300;
inline constexpr int kLabel3Left = 60;
inline constexpr int kLabel3Top = 780;
inline constexpr int kLabel3Width = 2355;
inline constexpr TwipsRect kBtnStart{2700, 765, 1335, 930};
inline constexpr int kLabel2Left = 45;
inline constexpr int kLabel2Width = 1680;
inline constexpr int kLabel2Height = 195;

inline constexpr char kBrowseCaption[] = "...";
inline constexpr char kStartCaption[] = "Convert";
inline constexpr char kCreditText[] = "Created By Brannoc";
// The credit line: Arial 6.75 points, underlined, pure blue.
inline constexpr double kCreditPointSize = 6.75;
inline constexpr unsigned kCreditColour = 0x0000FF;  // 0xRRGGBB

inline constexpr char kBrowseTitle[] = "Select a memory card";
inline constexpr char kBrowseFolder[] = "c:\\";

// The maker's web page, opened by the credit line and shown as its tool tip.
inline constexpr char kMakerPage[] = "https://brannoc.example.org/";

}  // namespace converter
