// Real blocking: inside a private mount namespace a scratch folder is mounted over /etc, the
// engine blocks websites on the real hosts path, and the system's own name resolution must answer
// 0.0.0.0 (and :: for IPv6 lookups) for every blocked host and nothing for the others.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "core/catalogue/catalogue.h"
#include "core/hosts/backend.h"
#include "core/hosts/section.h"
#include "core/platform/paths.h"
#include "core/service/blocking_service.h"
#include "core/service/system_backend.h"
#include "core/settings/settings_data.h"
#include "message_recorder.h"
#include "mount_namespace.h"
#include "scratch_dir.h"

namespace {

// The backups of every rewrite of this program go into a scratch folder that goes with it, not
// beside the test program.
[[maybe_unused]] ::testing::Environment* const kScratchBackups =
    ::testing::AddGlobalTestEnvironment(new ScratchBackups);

// The first address the system's resolver gives for host in the family (AF_INET, AF_INET6 or
// AF_UNSPEC, no flags, as browsers and curl ask), or "" when the name does not resolve.
std::string Resolve(const std::string& host, int family = AF_INET) {
  addrinfo hints{};
  hints.ai_family = family;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* result = nullptr;
  if (::getaddrinfo(host.c_str(), nullptr, &hints, &result) != 0 || result == nullptr) {
    return "";
  }
  char text[INET6_ADDRSTRLEN] = {};
  if (result->ai_family == AF_INET6) {
    const auto* in6 = reinterpret_cast<const sockaddr_in6*>(result->ai_addr);
    ::inet_ntop(AF_INET6, &in6->sin6_addr, text, sizeof text);
  } else {
    const auto* in = reinterpret_cast<const sockaddr_in*>(result->ai_addr);
    ::inet_ntop(AF_INET, &in->sin_addr, text, sizeof text);
  }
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

TEST(NameResolution, BlockedHostsResolveToZeroForEveryFamilyAndComeBackWhenUnblocked) {
  ScratchDir dir;
  const std::string foreign = "127.0.0.1 localhost\n192.0.2.7 printer.lan\n";
  ScratchEtc etc(dir.Path(), foreign);
  if (!etc.Mounted()) {
    GTEST_SKIP() << "a private mount namespace needs root";
  }
  ASSERT_EQ(Resolve("printer.lan"), "192.0.2.7");

  MessageRecorder messages;
  SettingsData settings;
  settings.SetSettingsFilePath(dir.File("settings.db"));
  settings.InitBuiltinSiteNames();
  settings.ReadSettingsFromFile();
  ASSERT_EQ(settings.AddWebsiteListToFile("News", "news.example,live.news.example"), 1);
  WebsiteTable table;
  // The system's own backend: the process runs as root and writes /etc/hosts itself.
  const std::unique_ptr<BlockingBackend> backend = SystemBackend();
  BlockingService engine(settings, *backend);
  engine.RefreshListStatus(table);
  ASSERT_EQ(backend->Target(), "/etc/hosts");

  const std::vector<std::string> blocked = {"Reddit", "Tinder", "MSN Games", "News"};
  for (const auto& name : blocked) {
    table.SetCell(FindRow(table, name), kColumnPending, "Blocked");
  }
  const std::vector<std::string> blockedHosts = BlockingService::ToBeBlockedHosts(table);
  const CommandOutcome outcome =
      engine.PerformBlockingOperation(table, BlockingMode::kSaveStatuses);
  ASSERT_EQ(outcome.result, 1);
  EXPECT_TRUE(outcome.message.text.empty());
  EXPECT_EQ(ReadFileBytes(etc.HostsInScratch()).rfind(foreign, 0), 0u);

  ASSERT_GT(blockedHosts.size(), 10u);
  for (const auto& host : blockedHosts) {
    EXPECT_EQ(Resolve(host), "0.0.0.0") << host;
    EXPECT_EQ(Resolve(host, AF_INET6), "::") << host;
    EXPECT_NE(Resolve(host, AF_UNSPEC), "") << host;
    EXPECT_NE(::gethostbyname2(host.c_str(), AF_INET6), nullptr) << host;
  }
  std::string hulu;
  GetBuiltinEntryLines("Hulu", hulu);
  for (const auto& host : HostsOf(hulu)) {
    EXPECT_EQ(Resolve(host), "") << host;
    EXPECT_EQ(Resolve(host, AF_INET6), "") << host;
  }
  EXPECT_EQ(Resolve("printer.lan"), "192.0.2.7");

  // A line appended as `echo ... >> /etc/hosts` does is a line of its own, and stays one.
  const std::string appended = "192.0.2.50 nas.lan\n";
  const int fd = ::open("/etc/hosts", O_WRONLY | O_APPEND);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::write(fd, appended.data(), appended.size()), 19);
  ::close(fd);
  EXPECT_EQ(Resolve("nas.lan"), "192.0.2.50");
  ASSERT_EQ(engine.PerformBlockingOperation(table, BlockingMode::kSaveStatuses).result, 1);
  EXPECT_EQ(Resolve("nas.lan"), "192.0.2.50");
  EXPECT_EQ(Resolve(blockedHosts.front()), "0.0.0.0");

  for (int r = 0; r < table.RowCount(); ++r) {
    table.SetCell(r, kColumnPending, "Not Blocked");
  }
  ASSERT_EQ(engine.PerformBlockingOperation(table, BlockingMode::kSaveStatuses).result, 1);
  for (const auto& host : blockedHosts) {
    EXPECT_EQ(Resolve(host), "") << host;
    EXPECT_EQ(Resolve(host, AF_INET6), "") << host;
  }
  EXPECT_EQ(Resolve("printer.lan"), "192.0.2.7");
  EXPECT_EQ(Resolve("nas.lan"), "192.0.2.50");
  EXPECT_EQ(ReadFileBytes(etc.HostsInScratch()), foreign + appended + "\n" +
                                                     std::string(kSectionStartMarker) + "\n\n\n" +
                                                     std::string(kSectionEndMarker) + "\n");
  // The rewrites happened inside the scratch folder, and left nothing else there.
  std::set<std::string> left;
  for (const auto& entry : std::filesystem::directory_iterator(dir.Path())) {
    left.insert(entry.path().filename().string());
  }
  // (hostgarde.lock is the commands' lock beside settings.db.)
  EXPECT_EQ(left,
            (std::set<std::string>{"hostgarde.lock", "hosts", "nsswitch.conf", "settings.db"}));
}
