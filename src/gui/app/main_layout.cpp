#include "gui/app/main_layout.h"

const ControlPlacement* MainWindowLayout::Find(int id) const {
  for (const ControlPlacement& placement : controls) {
    if (placement.id == id) {
      return &placement;
    }
  }
  return nullptr;
}

MainWindowLayout ComputeMainWindowLayout(int cx, int cy, const MainWindowMeasures& measures) {
  const int b = measures.blockWidth;
  const int r = measures.reportWidth;
  const int h = measures.bannerHeight;
  constexpr int same = ControlPlacement::kUnchanged;

  // The four blocking buttons, each taken as B wide with 20 pixels between them, centred on
  // (cx - 25) / 2.
  const int x0 = (cx - 25) / 2 - (2 * b + 30);
  const int step = b + 20;
  const int buttonsY = cy - 120;

  MainWindowLayout layout;
  layout.controls = {{
      {kIdReport, cx - r - 20, cy - 55, same, same, false},
      {kIdSettings, cx - 2 * r - 50, cy - 55, same, same, false},
      {kIdRefreshStatus, 13, cy - 60, same, same, false},
      {kIdHelp, cx - 45, h - 20, same, same, true},
      {kIdAbout, cx - 100, h - 20, same, same, true},
      // The list ends 14 pixels higher than the buttons alone would need: the check line
      // takes that room under it, clear of the buttons.
      {kIdWebsiteList, 13, h + 20, cx - 25, cy - h - 174, false},
      {kIdSeparator, 13, cy - 75, cx - 25, 1, false},
      {kIdBlock, x0, buttonsY, same, same, false},
      {kIdUnblock, x0 + step, buttonsY, same, same, false},
      {kIdBlockAll, x0 + 2 * step, buttonsY, same, same, false},
      {kIdUnblockAll, x0 + 3 * step, buttonsY, same, same, false},
      {kIdHostsCheckLine, 13, cy - 150, cx - 25, kHostsCheckLineHeight, false},
  }};

  // Column 0 keeps its 200 pixels; the three columns together are 25 pixels narrower than the
  // list.
  const int d = cx - 250;
  layout.domainsColumnWidth = 6 * ((d * 10) / 100);
  layout.statusColumnWidth = d - layout.domainsColumnWidth;
  return layout;
}
