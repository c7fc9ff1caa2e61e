#include "app/quillmere_dlg.h"

#include <QVBoxLayout>

#include "app/website_list_view.h"
#include "controls/enhanced_list.h"

// Members initialise in the header's order, so settings_ and list_ are ready before table_ and
// engine_ receive them. The window's layout holds just the list.
CQuillmereDlg::CQuillmereDlg(QWidget* parent)
    : QDialog(parent),
      list_(new CEnhancedListCtrl(this)),
      table_(*list_),
      engine_(table_, settings_, static_cast<QWidget*>(this)) {
  setObjectName("mainWindow");
  setWindowTitle("Korvane Hostgarde");
  SetUpWebsiteList(*list_);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(list_);
}

CQuillmereDlg::~CQuillmereDlg() = default;
