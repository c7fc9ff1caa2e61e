// Handing things to the rest of the desktop: opening an address or a file with its default
// program, starting a program, putting text on the clipboard. The helpers hold no state and show
// no messages; their callers decide what to open or copy.
//
// Settings in hostgarde.conf:
//   browser  the program started with the target as its one argument when the desktop cannot
//            open an address or file itself (default "xdg-open")
//   editor   the plain text editor that reports other than HTML are opened with (default
//            "xdg-open"); read by the callers through EditorProgram()
#pragma once

#include <QUrl>

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

inline constexpr const char* kBrowserConfigKey = "browser";
inline constexpr const char* kEditorConfigKey = "editor";
inline constexpr const char* kDefaultBrowserProgram = "xdg-open";
inline constexpr const char* kDefaultEditorProgram = "xdg-open";

// The configured fallback browser and plain text editor (program names or paths, no arguments).
std::string BrowserProgram();
std::string EditorProgram();

// Opens a web address, a hosts-file entry line or a file path with the desktop's default program.
// A text that contains "0.0.0.0" opens "https://" followed by the text from its ninth character
// on (an entry line "0.0.0.0 host" opens https://host). When the desktop cannot open the target,
// the fallback browser is started with the target as its one argument. Returns 1 when the desktop
// opened the target, otherwise the result of LaunchApplication for the browser.
int LaunchInternetExplorer(const std::string& text);

// Opens a local file (a report) with the desktop's default program for its type. The file URL
// is built from the path itself: no rule for addresses applies, so a path that holds "0.0.0.0"
// stays that path. When the desktop cannot open it, the fallback browser is started with the path
// as its one argument. Returns 1 when the desktop opened it, otherwise the result of
// LaunchApplication for the browser.
int OpenLocalFile(const std::string& path);

// Opens the address of a link label: a file URL (the user guide beside the program) as the URL it
// is, with the fallback browser as above; any other address through LaunchInternetExplorer.
int OpenLinkAddress(const std::string& address);

// The address LaunchInternetExplorer opens for a text, and the URL it hands to the desktop.
std::string LaunchTarget(const std::string& text);
QUrl TargetUrl(const std::string& target);

// Starts a program with an argument vector (never through a shell), in the caller's working
// directory and environment, without waiting for it. 1 when it was started, 0 otherwise.
int LaunchApplication(const std::string& program, const std::vector<std::string>& arguments);

// Puts the first size - 1 bytes of text (UTF-8, up to a zero byte) on the clipboard as plain
// text, replacing everything it held. size counts the terminating zero: an empty text has size 1.
// 1 when the clipboard holds the text, 0 otherwise (no application, size 0).
int CopyToClipboard(const char* text, std::size_t size);
int CopyToClipboard(const std::string& text);

// Seams for tests: what would be opened or started, without opening or starting anything.
// Each setter returns the function it replaces; an empty function restores the real one
// (QDesktopServices::openUrl, QProcess::startDetached).
using UrlOpener = std::function<bool(const QUrl& url)>;
using ProcessStarter =
    std::function<bool(const std::string& program, const std::vector<std::string>& arguments)>;

UrlOpener SetUrlOpener(UrlOpener opener);
ProcessStarter SetProcessStarter(ProcessStarter starter);
