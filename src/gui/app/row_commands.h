// What the row commands of the website list hand on: the clipboard texts of the copy commands
// and the address that Visit Website opens. Plain functions of a row's cells.
#pragma once

#include <string>

// The separator between the cells of Copy Entire Row: a blank, a vertical bar and a blank.
inline constexpr const char* kCopyRowSeparator = " | ";

// The Website cell, the separator, the Website Domains List cell, the separator and the Current
// Status cell, exactly as the cells hold them (the Website cell keeps its leading blank).
std::string CopyEntireRowText(const std::string& website, const std::string& domains,
                              const std::string& status);

// The address Visit Website opens for a row: for a name of the catalogue its main host (the first
// host line without "0.0.0.0 "), for another custom website the first domain of its list;
// "https://" in front. Empty when there is nothing to open.
//   websiteCell  the Website cell (a blank, then the name)
//   domainsCell  the Website Domains List cell
//   customRow    whether the row is a custom website
std::string VisitWebsiteAddress(const std::string& websiteCell, const std::string& domainsCell,
                                bool customRow);
