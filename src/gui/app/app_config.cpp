/*
 * Looks up settings with their defaults; both address defaults are built at each call, so they
 * follow the guide language set by then.
 */
#include "gui/app/app_config.h"

#include "core/platform/config.h"
#include "core/platform/paths.h"

std::string HelpUrl() {
  return platform::ProgramConfig().Get(kHelpUrlKey, platform::UserGuideUrl());
}

std::string WebUrl() {
  return platform::ProgramConfig().Get(kWebUrlKey, platform::UserGuideUrl() + "#about");
}

std::string WebLinkText() {
  return platform::ProgramConfig().Get(kWebLinkTextKey, kDefaultWebLinkText);
}
