// The settings that the program keeps from one run to the next, held in memory, and the
// operations that load them from settings.db and write them back. No window is needed: the main
// window owns one, and the settings window edits it by reference.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <future>
#include <optional>
#include <string>
#include <vector>

#include "core/platform/message.h"

inline constexpr const char* kSettingsFileName = "settings.db";
// The Settings row that holds the sealed login password.
inline constexpr const char* kProtectionSettingName = "bWebsiteProtection";

inline constexpr size_t kBuiltinSiteSlots = 50;
inline constexpr size_t kCustomSiteSlots = 101;
inline constexpr size_t kMaxSiteNameChars = 99;        // a website name
inline constexpr size_t kMaxSiteListChars = 999;       // a custom website's domain list
inline constexpr size_t kMaxLoginPasswordChars = 999;  // the login password in memory
inline constexpr size_t kMaxSavedPasswordChars = 499;  // a typed password that is stored

// How loading settings.db ended (see LoadSettingsFile).
enum class SettingsLoadResult {
  kLoaded,        // read whole
  kCreated,       // it was missing and has been created with the defaults
  kOpenFailed,    // it is there but cannot be opened
  kCreateFailed,  // it was missing and cannot be created: the defaults stay
  kReadFailed,    // it is there but cannot be read whole: locked for longer than the wait,
                  // damaged, no database, or without the tables and columns of the program
  kUnsealFailed,  // its login password is there but cannot be unsealed
};

// True when the program may go on after a load that ended so: the file was read whole, or
// there is none, so that its defaults stand in for nothing stored. Otherwise the program must
// end without writing anything: what it would write over is the real state.
bool SettingsLoadUsable(SettingsLoadResult result);

// One custom website: the entries at one index of the three parallel arrays.
struct CustomSite {
  std::string name;
  std::string list;
  int32_t status = 0;
};

// How a save of the login password ended (see SaveLoginPassword).
enum class PasswordSaveResult {
  kFileUnusable,  // settings.db missing or not openable: nothing changed, message shown
  kFailed,        // sealing or the statement failed: nothing changed, message shown
  kSaved,         // stored, or nothing to store; the success message was shown
};

class SettingsData {
 public:
  SettingsData();

  // Where the messages of these operations go (the main window's boxes, or the settings window's
  // while it is shown; the command line's output); standard error by default. A copy takes it
  // along.
  void SetMessageSink(platform::MessageSink* sink) { messageSink_ = sink; }
  platform::MessageSink* MessageSink() const { return messageSink_; }

  // settings.db beside the executable, unless a path was set. Built anew for every operation.
  std::string SettingsFilePath() const;
  // Points every operation at another file; an empty path restores the default.
  void SetSettingsFilePath(const std::string& path) { filePath_ = path; }

  // Resets memory: the names of the 30 built-in websites in catalogue order (the order of their
  // rows in a new file), every status 0, no custom website, no password.
  void InitBuiltinSiteNames();

  // Loads settings.db into memory; creates the file with its default content when it is missing.
  // Shows a message when the file cannot be opened, created or read whole, or its login password
  // cannot be unsealed.
  void ReadSettingsFromFile();
  // ReadSettingsFromFile in two steps: the loading, which shows no message and so may run on any
  // thread (for an object no other thread uses), and then on the window's thread the message
  // that its result needs, if any. Memory takes the file only when it was read whole (kLoaded);
  // after any other result it is as it was.
  SettingsLoadResult LoadSettingsFile();
  void ReportSettingsLoad(SettingsLoadResult result) const;
  // The message that a load's result needs, if any.
  std::optional<platform::Notice> LoadNotice(SettingsLoadResult result) const;

  // The custom websites whose domain lists fail the check of a typed list (VerifyWebsiteList):
  // they came from a file changed outside the program and are never written into the hosts file.
  std::vector<std::string> UncheckedCustomSites() const;
  // Tells the user which custom websites are left out of the hosts file and why, when any are.
  // Returns their number.
  size_t ReportUncheckedCustomSites() const;

  // Creates a new settings file at path with the default content, readable and writable by its
  // owner only. Never touches an existing file. On a failed statement the new file is removed.
  // No message. 1/0.
  int CreateSettingsFile(const std::string& path);

  // Writes every built-in and custom status to the file. No message. 1/0; on 0 the file may be
  // partly updated. A Blocked status whose website has no row in the file (another program took
  // it out) is not saved, so it gives 0 too; the missing row is not made again.
  int UpdateAllStatusInFile();

  // Sets the status of the first custom website with that name (ASCII case ignored). Always 1.
  int SetCustomSiteStatus(const std::string& name, int32_t status);

  // Inserts a custom website with status 0 into the file, then into memory. The name is cut to
  // 99 characters and the list to 999, in the file and in memory alike. Messages on failure; 1/0.
  int AddWebsiteListToFile(const std::string& name, const std::string& list);

  // Renames and relists the custom website called oldName in the file, then in memory (its
  // status stays). Cut like AddWebsiteListToFile. Messages on failure; 1/0.
  int UpdateWebsiteListInFile(const std::string& newName, const std::string& newList,
                              const std::string& oldName);

  // Memory only. Appends a custom website; 0 when all 101 slots are used.
  int AddCustomWebsiteList(const std::string& name, const std::string& list, int32_t status);
  // Memory only. Changes name and list of the first entry called oldName. Always 1.
  int UpdateCustomWebsiteList(const std::string& newName, const std::string& newList,
                              const std::string& oldName);
  // Memory only. Drops the first entry with that name; the last entry takes its slot. 1 found,
  // 0 not found.
  int RemoveSiteFromList(const std::string& name);

  // The storage step of removing a custom website: deletes its row from the file, then sets
  // websiteListChanged and hostsRefreshNeeded and drops it from memory. Messages on failure; 1/0.
  int RemoveWebsiteFromFile(const std::string& name);

  // The storage step of saving the login password: opens the file, and when the typed password
  // (cut to 499 characters) differs from loginPassword, seals it into the protection row and
  // then takes it into loginPassword. Shows the open-failure message, or the failure or success
  // report.
  PasswordSaveResult SaveLoginPassword(const std::string& typedPassword);

  // The custom website at index (below customSiteCount).
  CustomSite GetCustomSite(uint32_t index) const;
  // Index of the first custom website with that name (ASCII case ignored), or -1.
  int FindCustomSite(const std::string& name) const;

  // Built-in websites: names in slot order and their statuses (1 = Blocked, else Not Blocked).
  std::array<std::string, kBuiltinSiteSlots> builtinSiteNames;
  std::array<int32_t, kBuiltinSiteSlots> builtinSiteStatus{};
  uint32_t builtinSiteCount = 0;

  // The login password in clear text; empty = none.
  std::string loginPassword;

  // Custom websites, entries 0 to customSiteCount - 1 of the three parallel arrays, no order.
  uint32_t customSiteCount = 0;
  std::array<std::string, kCustomSiteSlots> customSiteNames;
  std::array<std::string, kCustomSiteSlots> customSiteLists;
  std::array<int32_t, kCustomSiteSlots> customSiteStatus{};

  // The statuses that settings.db held when this object last read them from it or saved them to
  // it (none known before). A command that then finds other statuses in the file knows that
  // another program changed them meanwhile.
  struct StoredStatuses {
    bool known = false;
    std::array<int32_t, kBuiltinSiteSlots> builtin{};
    std::vector<CustomSite> custom;  // name and status
  };
  StoredStatuses storedStatuses;
  // The statuses in memory, as StoredStatuses.
  StoredStatuses StatusesInMemory() const;

  // Set when a custom website was added, updated or removed, and when the domains of the custom
  // websites changed; the main window clears them before it shows the settings window.
  bool websiteListChanged = false;
  bool hostsRefreshNeeded = false;

 private:
  std::string filePath_;
  platform::MessageSink* messageSink_ = nullptr;
};

// settings.db read on a thread of its own, so that the window can be made meanwhile.
struct LoadedSettings {
  SettingsData data;
  SettingsLoadResult result = SettingsLoadResult::kLoaded;
};

// Starts LoadSettingsFile on a new SettingsData (holding the built-in names, as made) on its own
// thread, for the file at path (empty: settings.db beside the executable). The messages are left
// to the caller (ReportSettingsLoad).
std::future<LoadedSettings> ReadSettingsInBackground(const std::string& path = std::string());

// The system call that gives a new settings file its name (link(2)): a test stands in a folder
// whose file system has no hard links with a function that fails as such a folder does. null
// puts the system's back.
using HardLinkFunction = int (*)(const char* existing, const char* added);
void SetSettingsHardLinkFunction(HardLinkFunction link);
