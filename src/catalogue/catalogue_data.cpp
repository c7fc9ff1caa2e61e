// The host lines of every catalogue entry, in index order.
#include "catalogue/catalogue.h"

namespace {

const char* const kFacebook[] = {"0.0.0.0 www.facebook.com", "0.0.0.0 facebook.com"};

}  // namespace

const WebsiteCatalogueTable& WebsiteCatalogue() {
  static const WebsiteCatalogueTable table = {{
      {"Facebook", kFacebook},
  }};
  return table;
}
