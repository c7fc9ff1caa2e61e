// What assistive technology (a screen reader, through AT-SPI) sees of the program's controls.
//
// - A CEnhancedListCtrl is a table of the columns a user can see: the columns kept at no width
//   (a status kept for later, a key, the two colour columns) are left out, and each cell's text
//   is given without the blank that the first column's texts start with.
// - A CStaticHyperLink is a link whose one action is the click.
// - A StatusLine is static text whose name and text are its whole text, told as they change.
// - The program's windows list only the controls they show: hidden buttons are left out.
#pragma once

class CEnhancedListCtrl;
class QModelIndex;

// Installs the interfaces once per process; every control of the program calls it when made.
void InstallAccessibleInterfaces();

// The list's accessible child for a model index (a cell of a column the user sees), or -1.
int AccessibleCellIndex(const CEnhancedListCtrl& list, const QModelIndex& index);
