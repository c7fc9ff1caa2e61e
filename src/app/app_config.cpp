/*
 * Reads the help address, web address and link text from the program configuration, supplying a
 * default with each key.
 */
#include "app/app_config.h"

#include "platform/config.h"
#include "report/report.h"

std::string HelpUrl() {
  return platform::ProgramConfig().Get(kHelpUrlKey, DefaultUserGuideUrl());
}

std::string WebUrl() {
  return platform::ProgramConfig().Get(kWebUrlKey, DefaultUserGuideUrl() + "#about");
}

std::string WebLinkText() {
  return platform::ProgramConfig().Get(kWebLinkTextKey, kDefaultWebLinkText);
}
