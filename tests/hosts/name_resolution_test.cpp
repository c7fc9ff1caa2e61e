// Real blocking: inside a private mount namespace a scratch file is bind-mounted over the system
// hosts file, the engine blocks websites on the real hosts path, and the system's own name
// resolution must answer 0.0.0.0 for every blocked host and nothing for the others.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netdb.h>
#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

#include <sstream>
#include <string>
#include <vector>

#include "app/quillmere_dlg.h"
#include "catalogue/catalogue.h"
#include "hosts/section.h"
#include "message_recorder.h"
#include "scratch_dir.h"

namespace {

// "0.0.0.0", another address, or "" when the name does not resolve (IPv4).
std::string Resolve(const std::string& host) {
  addrinfo hints{};
  // Asks for IPv4 alone, so an IPv6 line for the same host cannot change the answer. Naming one
  // socket type keeps getaddrinfo from listing the same address once per type.
  hints.ai_family = AF_INET;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* result = nullptr;
  // Any lookup error becomes "", so a name without an entry and a failing resolver look the same
  // to the caller.
  if (::getaddrinfo(host.c_str(), nullptr, &hints, &result) != 0 || result == nullptr) {
    return "";
  }
  char text[INET_ADDRSTRLEN] = {};
  // The first address in the list decides. The cast holds because the hints allow no family but
  // AF_INET.
  const auto* in = reinterpret_cast<const sockaddr_in*>(result->ai_addr);
  ::inet_ntop(AF_INET, &in->sin_addr, text, sizeof text);
  ::freeaddrinfo(result);
  return text;
}

std::vector<std::string> HostsOf(const std::string& entryLines) {
  std::vector<std::string> hosts;
  std::istringstream in(entryLines);
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind("0.0.0.0 ", 0) == 0) {
      hosts.push_back(line.substr(8));
    }
  }
  return hosts;
}

int FindRow(WebsiteTable& table, const std::string& name) {
  for (int r = 0; r < table.RowCount(); ++r) {
    if (table.Name(r) == name) {
      return r;
    }
  }
  return -1;
}

}  // namespace

TEST(NameResolution, BlockedHostsResolveToZeroAndComeBackWhenUnblocked) {
  if (::geteuid() != 0) {
    GTEST_SKIP() << "a private mount namespace needs root";
  }
  ScratchDir dir;
  const std::string foreign = "127.0.0.1 localhost\n192.0.2.7 printer.lan\n";
  WriteFileBytes(dir.File("hosts"), foreign);
  WriteFileBytes(dir.File("nsswitch.conf"), "hosts: files\n");  // no waiting for DNS
  ASSERT_EQ(::unshare(CLONE_NEWNS), 0);
  // This has to come before the bind mounts: a new namespace can still share mount events with the
  // old one, and the mounts below would then show up outside the test.
  ASSERT_EQ(::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr), 0);
  ASSERT_EQ(::mount(dir.File("hosts").c_str(), "/etc/hosts", nullptr, MS_BIND, nullptr), 0);
  ASSERT_EQ(
      ::mount(dir.File("nsswitch.conf").c_str(), "/etc/nsswitch.conf", nullptr, MS_BIND, nullptr),
      0);
  // Shows that the resolver already reads the scratch files, before anything is blocked; the same
  // lookup is repeated after each operation.
  ASSERT_EQ(Resolve("printer.lan"), "192.0.2.7");

  MessageRecorder messages;
  CQuillmereDlg dlg;
  SettingsData& settings = dlg.Settings();
  // The path is set before the first read, so the settings come from the scratch directory.
  settings.SetSettingsFilePath(dir.File("settings.db"));
  settings.ReadSettingsFromFile();
  ASSERT_EQ(settings.AddWebsiteListToFile("News", "news.example,live.news.example"), 1);
  dlg.RefreshListStatus();
  // The engine must write to the very path that the scratch file is mounted over.
  ASSERT_EQ(dlg.Engine().HostsPath(), "/etc/hosts");

  const std::vector<std::string> blocked = {"Reddit", "Tinder", "MSN Games", "News"};
  for (const auto& name : blocked) {
    dlg.Table().SetCell(FindRow(dlg.Table(), name), kColumnPending, "Blocked");
  }
  // Taken while the table still holds the choice, and kept for the lookups after unblocking, when
  // the table no longer marks these hosts.
  const std::string lines = dlg.Engine().CollectEntryLines();
  ASSERT_EQ(dlg.PerformBlockingOperation(0), 1);
  EXPECT_TRUE(messages.Messages().empty());

  // The bind-mounted file was rewritten in place: the scratch file behind it holds the section.
  const std::string written = ReadFileBytes(dir.File("hosts"));
  EXPECT_EQ(written.rfind(foreign, 0), 0u);
  EXPECT_NE(written.find(std::string(kSectionStartMarker)), std::string::npos);

  const auto blockedHosts = HostsOf(lines);
  // Keeps the loop below from passing with hardly any host to look up.
  ASSERT_GT(blockedHosts.size(), 10u);
  for (const auto& host : blockedHosts) {
    EXPECT_EQ(Resolve(host), "0.0.0.0") << host;
  }
  // Hulu is not among the blocked names. With files as the lone source and no line for its hosts,
  // they must give no address at all.
  std::string hulu;
  GetBuiltinDNSLines("Hulu", hulu);
  for (const auto& host : HostsOf(hulu)) {
    EXPECT_EQ(Resolve(host), "") << host;
  }
  EXPECT_EQ(Resolve("printer.lan"), "192.0.2.7");

  for (int r = 0; r < dlg.Table().RowCount(); ++r) {
    dlg.Table().SetCell(r, kColumnPending, "Not Blocked");
  }
  ASSERT_EQ(dlg.PerformBlockingOperation(0), 1);
  for (const auto& host : blockedHosts) {
    EXPECT_EQ(Resolve(host), "") << host;
  }
  EXPECT_EQ(Resolve("printer.lan"), "192.0.2.7");
  // Unblocking everything empties the section but leaves both markers in the file, behind the
  // untouched foreign lines.
  EXPECT_EQ(ReadFileBytes(dir.File("hosts")), foreign + "\n" + std::string(kSectionStartMarker) +
                                                  "\n\n\n" + std::string(kSectionEndMarker));

  ::umount("/etc/nsswitch.conf");
  ::umount("/etc/hosts");
}
