// The main window's controls by id, and where they go for a client area of a given size. Plain
// arithmetic: the window applies the result to its widgets.
#pragma once

#include <array>

// Controls of the main window (dialog 102).
inline constexpr int kIdRefreshStatus = 1;  // hidden; the dialog's OK command (the Enter key)
inline constexpr int kIdCancel = 2;         // the close request (Escape, close box)
inline constexpr int kIdWebsiteList = 1000;
inline constexpr int kIdReport = 1011;
inline constexpr int kIdSettings = 1014;
inline constexpr int kIdHelp = 1015;
inline constexpr int kIdAbout = 1016;
inline constexpr int kIdRefresh = 1017;  // hidden
inline constexpr int kIdBlock = 1019;
inline constexpr int kIdBanner = 1020;
inline constexpr int kIdBlockAll = 1021;
inline constexpr int kIdUnblockAll = 1022;
inline constexpr int kIdUnblock = 1023;
inline constexpr int kIdSeparator = 1051;
// The line under the list that tells whether the blocked names resolve to 0.0.0.0 and ::.
inline constexpr int kIdHostsCheckLine = 1070;
// Its height: one line of the dialog font, between the list and the buttons.
inline constexpr int kHostsCheckLineHeight = 16;

// Commands of the website list's context menu.
inline constexpr int kCmdUnblock = 32772;
inline constexpr int kCmdBlock = 32774;
inline constexpr int kCmdVisitWebsite = 32776;
inline constexpr int kCmdBlockAll = 32777;
inline constexpr int kCmdUnblockAll = 32782;
inline constexpr int kCmdCopyRow = 32785;
inline constexpr int kCmdCopyWebsite = 32786;
inline constexpr int kCmdCopyDomains = 32787;
inline constexpr int kCmdCopyStatus = 32788;
inline constexpr int kCmdSchedule = 32792;
inline constexpr int kCmdBlockFor = 32793;

// The smallest size the main window can be given once it is shown.
inline constexpr int kMinWindowWidth = 760;
inline constexpr int kMinWindowHeight = 580;

// Sizes measured once when the window is set up.
struct MainWindowMeasures {
  int blockWidth = 0;    // B: width of the Block button
  int reportWidth = 0;   // R: width of the Report button
  int bannerHeight = 0;  // H: height of the banner picture
};

// Where one control goes. A width or height of kUnchanged keeps the control's own.
struct ControlPlacement {
  static constexpr int kUnchanged = -1;

  int id = 0;
  int x = 0;
  int y = 0;
  int width = kUnchanged;
  int height = kUnchanged;
  bool makeVisible = false;

  friend bool operator==(const ControlPlacement&, const ControlPlacement&) = default;
};

struct MainWindowLayout {
  // Report, Settings, Refresh Status, Help, About, the list, the separator, Block, Unblock,
  // Block All, Unblock All, the check line, in this order.
  std::array<ControlPlacement, 12> controls;
  // Widths of the list's columns 1 (Website Domains List) and 2 (Current Status); column 0
  // keeps its width.
  int domainsColumnWidth = 0;
  int statusColumnWidth = 0;

  // The placement of a control, or nullptr when the layout does not move it.
  const ControlPlacement* Find(int id) const;
};

// The layout for a client area of cx x cy pixels. Divisions truncate toward zero.
MainWindowLayout ComputeMainWindowLayout(int cx, int cy, const MainWindowMeasures& measures);
