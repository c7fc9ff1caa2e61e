// The addresses behind the main window's "Help" label and the About box's link: settings in
// hostgarde.conf, by default the user guide shipped beside the executable.
//   helpUrl      the "Help" label (default: guide/index.html beside the executable)
//   webUrl       the About box's link (default: the guide's "About" section)
//   webLinkText  the text the About box shows for that link (default "Korvane Hostgarde User
//                Guide")
#pragma once

#include <string>

inline constexpr const char* kHelpUrlKey = "helpUrl";
inline constexpr const char* kWebUrlKey = "webUrl";
inline constexpr const char* kWebLinkTextKey = "webLinkText";
inline constexpr const char* kDefaultWebLinkText = "Korvane Hostgarde User Guide";

std::string HelpUrl();
std::string WebUrl();
std::string WebLinkText();
