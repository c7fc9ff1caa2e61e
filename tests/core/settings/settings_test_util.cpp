/*
 * Flattens the settings into one string, a line per site, so that whole states can be compared at
 * once.
 */
#include "settings_test_util.h"

std::string Describe(const SettingsData& data) {
  std::string out = "builtin " + std::to_string(data.builtinSiteCount) + "\n";
  // All slots are printed whatever builtinSiteCount says; the custom rows below stop at
  // customSiteCount.
  for (size_t i = 0; i < kBuiltinSiteSlots; ++i) {
    out += data.builtinSiteNames[i] + "=" + std::to_string(data.builtinSiteStatus[i]) + "\n";
  }
  // The brackets keep an empty password visible.
  out += "password [" + data.loginPassword + "]\ncustom " + std::to_string(data.customSiteCount) +
         "\n";
  for (uint32_t j = 0; j < data.customSiteCount; ++j) {
    out += data.customSiteNames[j] + "|" + data.customSiteLists[j] + "|" +
           std::to_string(data.customSiteStatus[j]) + "\n";
  }
  out += "flags " + std::to_string(data.websiteListChanged) + " " +
         std::to_string(data.hostsRefreshNeeded) + "\n";
  return out;
}
