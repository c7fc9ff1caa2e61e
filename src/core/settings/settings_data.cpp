#include "core/settings/settings_data.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <initializer_list>
#include <string_view>
#include <vector>

#include "core/catalogue/ascii.h"
#include "core/catalogue/catalogue.h"
#include "core/hosts/host_name.h"
#include "core/platform/file.h"
#include "core/platform/paths.h"
#include "core/platform/replace.h"
#include "core/protect/seal.h"
#include "core/settings/sqlite_handle.h"
#include "core/table/website_list.h"

static_assert(kBuiltinSiteCount <= kBuiltinSiteSlots, "every built-in website needs a slot");

namespace {

// The schema of settings.db, exactly as a file made by the program holds it.
constexpr const char* kCreateSettingsTable =
    "CREATE TABLE Settings (  \t\t\t\t\t\t\t\tName TEXT PRIMARY KEY NOT NULL,  "
    "\t\t\t\t\t\t\t\tValueType INT NOT NULL, \t\t\t\t\t\t\t\tValueInt INT, "
    "\t\t\t\t\t\t\t\tValueString TEXT, \t\t\t\t\t\t\t\tValueBinary BLOB \t\t\t\t\t\t\t\t)";
constexpr const char* kCreateCustomSitesTable =
    "CREATE TABLE CustomSites (  \t\t\t\t\t\t\t\tName TEXT PRIMARY KEY NOT NULL,  "
    "\t\t\t\t\t\t\t\tStatus INT NOT NULL, \t\t\t\t\t\t\t\tSiteList TEXT \t\t\t\t\t\t\t\t)";

constexpr const char* kSelectSettings = "SELECT * FROM Settings ";
constexpr const char* kSelectCustomSites = "SELECT * FROM CustomSites";

// A custom website is the one row whose name equals the given name ignoring the case of ASCII
// letters (the collation folds A-Z only). The name is a value, never a pattern: "%" and "_" in a
// name stand for themselves.
constexpr const char* kUpdateCustomStatus =
    "UPDATE CustomSites SET Status=? WHERE Name=? COLLATE NOCASE";
// A new custom website: (Name, Status, SiteList), starting Not Blocked.
constexpr const char* kInsertCustomSite = "INSERT INTO CustomSites VALUES (?, 0, ?)";
constexpr const char* kUpdateCustomSite =
    "UPDATE CustomSites SET Name=?, SiteList=? WHERE Name=? COLLATE NOCASE";
constexpr const char* kDeleteCustomSite = "DELETE FROM CustomSites WHERE Name=? COLLATE NOCASE";

constexpr size_t kMaxStoredNameChars = 1023;  // a name or list as read from the file

// "%s" stands for the file's path, then for its folder.
constexpr const char* kCreateFailedText = HG_TRANSLATE_NOOP(
    "Messages",
    "Unable to create new settings file %s for saving Settings. Please make sure the folder %s "
    "is writable and you have necessary permissions. \n\nIf nothing works, please try running "
    "this application with administrator rights (sudo, or confirming the password prompt)");
// In these, every "%s" stands for the file's path.
constexpr const char* kLoadOpenFailedText = HG_TRANSLATE_NOOP(
    "Messages",
    "Unable to open settings file %s to read saved settings. Please make sure the file is not "
    "open or used by another application\n\nIf nothing works, please remove %s to reset all "
    "settings and launch the application again");
constexpr const char* kListFileMissingText = HG_TRANSLATE_NOOP(
    "Messages",
    "Settings file %s not found. Please check again or relaunch this application to create new "
    "Settings file.");
constexpr const char* kListOpenFailedText = HG_TRANSLATE_NOOP(
    "Messages",
    "Unable to open settings file %s for saving new changes. Please make sure the file is not "
    "opened by another application\n\nIf nothing works, please remove %s to reset all settings "
    "and relaunch this application.");
constexpr const char* kAddFailedText = HG_TRANSLATE_NOOP(
    "Messages",
    "Failed to add new website list to Settings file. Please make sure the file is not open or "
    "used by another application");
constexpr const char* kUpdateFailedText = HG_TRANSLATE_NOOP(
    "Messages",
    "Failed to save new website list in Settings file. Please make sure the file is not open or "
    "used by another application");
constexpr const char* kDeleteFailedText = HG_TRANSLATE_NOOP(
    "Messages",
    "Failed to delete selected Website from Settings file. Please make sure you have proper "
    "permissions for editing Settings file");
constexpr const char* kSaveFileMissingText = HG_TRANSLATE_NOOP(
    "Messages",
    "Settings file %s not found for saving new changes. Please check again or relaunch this "
    "application to create new Settings file.");
constexpr const char* kSaveOpenFailedText = HG_TRANSLATE_NOOP(
    "Messages",
    "Unable to open settings file %s for saving new changes. Please make sure the file is not "
    "used by another application\n\nIf nothing works, please remove %s to reset all settings "
    "and relaunch this application.");
constexpr const char* kSaveFailedText = HG_TRANSLATE_NOOP(
    "Messages",
    "Failed to save one or more settings. Please make sure the settings file %s is not opened by "
    "another application");
constexpr const char* kSaveDoneText =
    HG_TRANSLATE_NOOP("Messages", "Successfully saved all your changed Settings");
// The file is there but cannot be read whole; the program ends after this message.
constexpr const char* kReadFailedText = HG_TRANSLATE_NOOP(
    "Messages",
    "Unable to read the saved settings from the file\n%s\n\nIt is locked by another application, "
    "damaged, or not a settings file of this application. Nothing has been changed, and this "
    "application will now close.\n\nPlease close any other application that uses the file and "
    "launch this application again. If the file is damaged, restore it from a backup, or move it "
    "elsewhere to start again with the default settings (every Website Not Blocked, no login "
    "password).");
// The stored login password cannot be unsealed; the program ends after this message.
constexpr const char* kUnsealFailedText = HG_TRANSLATE_NOOP(
    "Messages",
    "Unable to read the login password saved in the file\n%s\n\nThe file is damaged, or the pass "
    "phrase (sealPassphrase in hostgarde.conf) is not the one the password was saved with. Nothing "
    "has been changed, and this application will now close.\n\nPlease restore the file or the pass "
    "phrase and launch this application again.");
// Custom websites whose stored domain lists fail the list check: one line per website.
constexpr const char* kUncheckedListsText = HG_TRANSLATE_NOOP(
    "Messages",
    "These custom Websites are not blocked: their domain lists saved in the file %s are not "
    "valid, so they are never written into the hosts file.\n\n%s\nA domain list holds domains "
    "separated by commas; each domain has at least two parts of letters, digits and hyphens "
    "joined by single dots, no hyphen at the start or end of a part, and is neither an IP address "
    "nor a name of this computer (such as localhost or the computer's own name). Please open "
    "Settings, edit these Websites and enter their domain lists again.");

// Text as a fixed field holds it: up to its first zero byte and at most maxChars characters.
std::string FieldText(std::string_view text, size_t maxChars) {
  const size_t zero = text.find('\0');
  const size_t end = zero == std::string_view::npos ? text.size() : zero;
  return std::string(text.substr(0, end < maxChars ? end : maxChars));
}

// A text inside single quotes of a statement. The program's own constants hold no quote; one
// would be doubled rather than end the literal.
std::string QuotedLiteral(std::string_view text) {
  std::string out = "'";
  for (char c : text) {
    out += c;
    if (c == '\'') {
      out += '\'';
    }
  }
  out += '\'';
  return out;
}

void Warn(platform::MessageSink* sink, const std::string& text) {
  platform::SinkOrStandardError(sink).Show(text, platform::MessageIcon::Warning);
}

// A message text in the user's language with its "%s" replaced by the values, in order.
std::string Filled(const char* message, std::initializer_list<std::string_view> values) {
  const std::string translated = platform::TranslateMessage(message);
  const std::string_view text = translated;
  std::string out;
  size_t from = 0;
  for (std::string_view value : values) {
    const size_t at = text.find("%s", from);
    if (at == std::string_view::npos) {
      break;
    }
    out.append(text.substr(from, at - from)).append(value);
    from = at + 2;
  }
  return out.append(text.substr(from));
}

// True only when nothing at all lies at the path (not even a dangling link): only then may a
// failed open be taken for a first start.
bool NothingAtPath(const std::string& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) != 0 && errno == ENOENT;
}

// A statement of "SELECT *" whose columns read by position carry the names the program gave
// them: the file holds the program's tables, not others of the same names.
bool HasColumns(const SqliteStatement& rows,
                std::initializer_list<std::pair<int, std::string_view>> columns) {
  if (!rows.Prepared()) {
    return false;
  }
  for (const auto& [index, name] : columns) {
    if (index >= rows.ColumnCount() || !EqualsIgnoreAsciiCase(rows.ColumnName(index), name)) {
      return false;
    }
  }
  return true;
}

// SQLite's own check of the file's structure: a file cut short or overwritten in part is found
// here, before any of its rows is taken.
bool StructureIsSound(const SqliteConnection& db) {
  SqliteStatement check(db, "PRAGMA quick_check");
  return check.Step() == SQLITE_ROW && check.ColumnText(0, 16) == "ok" &&
         check.Step() == SQLITE_DONE;
}

// Opens the existing file read-write without create. On failure shows missingText when nothing
// lies at the path, otherwise unusableText (either may be null for no message).
bool OpenExistingFile(SqliteConnection& db, const std::string& path, platform::MessageSink* owner,
                      const char* missingText, const char* unusableText) {
  if (db.Open(path, SQLITE_OPEN_READWRITE)) {
    return true;
  }
  const char* text = platform::PathExists(path) ? unusableText : missingText;
  if (text != nullptr) {
    Warn(owner, Filled(text, {path, path}));
  }
  return false;
}

// Makes a new empty file at path, never an existing one and never through a link, readable and
// writable by its owner only (it will hold the sealed password).
bool CreatePrivateFile(const std::string& path) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, S_IRUSR | S_IWUSR);
  if (fd < 0) {
    return false;
  }
  const bool ok = ::fchmod(fd, S_IRUSR | S_IWUSR) == 0;  // whatever the umask left
  ::close(fd);
  if (!ok) {
    ::unlink(path.c_str());
  }
  return ok;
}

HardLinkFunction g_hardLink = ::link;

enum class NewFileOutcome { kCreated, kFailed, kNoLinks };

// Makes the new database at path whole under a private scratch name in the same folder and then
// links it in under its own name, never over a file that is there: the file appears complete or
// not at all, and a start that ends part way leaves no half-made file behind. So the filling needs
// no journal, and two flushes (the file, then its folder) stand for the four of a journalled
// commit. kNoLinks when the folder's file system has no hard links; nothing is left then.
template <typename FillIn>
NewFileOutcome CreateByLinking(const std::string& path, const FillIn& fillIn) {
  const std::filesystem::path target(path);
  const std::string folder =
      target.has_parent_path() ? target.parent_path().string() : std::string(".");
  platform::ScratchFile scratch(folder, target.filename().string() + ".new");
  if (scratch.OpenResult() != 0 || !scratch.Close() ||
      ::chmod(scratch.Path().c_str(), S_IRUSR | S_IWUSR) != 0) {  // whatever the umask left
    return NewFileOutcome::kFailed;
  }
  {
    SqliteConnection db;
    if (!(db.Open(scratch.Path(), SQLITE_OPEN_READWRITE) && db.Exec("PRAGMA journal_mode=OFF;") &&
          db.Exec("PRAGMA synchronous=OFF;") && fillIn(db))) {
      return NewFileOutcome::kFailed;
    }
  }
  if (!platform::SyncFile(scratch.Path())) {
    return NewFileOutcome::kFailed;
  }
  if (g_hardLink(scratch.Path().c_str(), path.c_str()) != 0) {
    const int error = errno;
    return error == EPERM || error == ENOTSUP || error == EOPNOTSUPP || error == ENOSYS
               ? NewFileOutcome::kNoLinks
               : NewFileOutcome::kFailed;
  }
  // The scratch name goes before the folder is flushed: one flush makes both changes last.
  ::unlink(scratch.Path().c_str());
  scratch.Keep();
  platform::SyncDirectory(folder);
  return NewFileOutcome::kCreated;
}

// Runs one statement that changes the custom websites in the file at path, with the given texts
// bound to its parameters in order. Shows the file's open-failure message, or failedText when the
// statement fails. The connection is closed before any message.
bool ChangeCustomSites(const std::string& path, platform::MessageSink* owner, const char* sql,
                       std::initializer_list<std::string_view> texts, const char* failedText) {
  SqliteConnection db;
  if (!OpenExistingFile(db, path, owner, kListFileMissingText, kListOpenFailedText)) {
    return false;
  }
  bool ok = false;
  {
    SqliteStatement change(db, sql);
    ok = change.Prepared();
    int index = 1;
    for (std::string_view text : texts) {
      ok = ok && change.BindText(index++, text);
    }
    ok = ok && change.Run();
  }
  db.Close();
  if (!ok) {
    Warn(owner, failedText);
  }
  return ok;
}

}  // namespace

SettingsData::SettingsData() {
  InitBuiltinSiteNames();
}

std::string SettingsData::SettingsFilePath() const {
  if (!filePath_.empty()) {
    return filePath_;
  }
  return platform::JoinPath(platform::StateDir(), kSettingsFileName);
}

void SettingsData::InitBuiltinSiteNames() {
  customSiteCount = 0;
  customSiteNames.fill(std::string());
  customSiteLists.fill(std::string());
  customSiteStatus.fill(0);
  loginPassword.clear();
  builtinSiteNames.fill(std::string());
  const WebsiteCatalogueTable& catalogue = WebsiteCatalogue();
  for (size_t i = 0; i < catalogue.size(); ++i) {
    builtinSiteNames[i] = catalogue[i].name;
  }
  builtinSiteCount = static_cast<uint32_t>(catalogue.size());
  builtinSiteStatus.fill(0);
}

bool SettingsLoadUsable(SettingsLoadResult result) {
  switch (result) {
    case SettingsLoadResult::kLoaded:
    case SettingsLoadResult::kCreated:
    case SettingsLoadResult::kCreateFailed:
      return true;
    case SettingsLoadResult::kOpenFailed:
    case SettingsLoadResult::kReadFailed:
    case SettingsLoadResult::kUnsealFailed:
      return false;
  }
  return false;
}

void SettingsData::ReadSettingsFromFile() {
  ReportSettingsLoad(LoadSettingsFile());
}

std::optional<platform::Notice> SettingsData::LoadNotice(SettingsLoadResult result) const {
  const auto warning = [](std::string text) {
    return platform::Notice{std::move(text), platform::MessageIcon::Warning};
  };
  switch (result) {
    case SettingsLoadResult::kLoaded:
    case SettingsLoadResult::kCreated:
      break;
    case SettingsLoadResult::kOpenFailed:
      return warning(Filled(kLoadOpenFailedText, {SettingsFilePath(), SettingsFilePath()}));
    case SettingsLoadResult::kCreateFailed:
      return warning(Filled(
          kCreateFailedText,
          {SettingsFilePath(), std::filesystem::path(SettingsFilePath()).parent_path().string()}));
    case SettingsLoadResult::kReadFailed:
      return warning(Filled(kReadFailedText, {SettingsFilePath()}));
    case SettingsLoadResult::kUnsealFailed:
      return warning(Filled(kUnsealFailedText, {SettingsFilePath()}));
  }
  return std::nullopt;
}

void SettingsData::ReportSettingsLoad(SettingsLoadResult result) const {
  if (const std::optional<platform::Notice> notice = LoadNotice(result)) {
    platform::SinkOrStandardError(messageSink_).Show(*notice);
  }
}

SettingsLoadResult SettingsData::LoadSettingsFile() {
  const std::string path = SettingsFilePath();
  SqliteConnection db;
  if (!db.Open(path, SQLITE_OPEN_READWRITE)) {
    if (!NothingAtPath(path)) {
      return SettingsLoadResult::kOpenFailed;
    }
    // A new file holds the defaults that memory already has.
    if (CreateSettingsFile(path) == 0) {
      return SettingsLoadResult::kCreateFailed;
    }
    storedStatuses = StatusesInMemory();
    return SettingsLoadResult::kCreated;
  }
  if (!StructureIsSound(db)) {
    return SettingsLoadResult::kReadFailed;
  }

  // Read into a copy: memory takes the file only once all of it has been read.
  SettingsData loaded(*this);
  {
    SqliteStatement rows(db, kSelectSettings);
    if (!HasColumns(rows, {{0, "Name"}, {2, "ValueInt"}, {4, "ValueBinary"}})) {
      return SettingsLoadResult::kReadFailed;
    }
    int step = SQLITE_ROW;
    while ((step = rows.Step()) == SQLITE_ROW) {
      const std::string name = rows.ColumnText(0, kMaxStoredNameChars);
      if (EqualsIgnoreAsciiCase(name, kProtectionSettingName)) {
        if (rows.ColumnIsNull(4)) {
          continue;  // no login password was ever saved
        }
        // Whatever is stored there must unseal: a password that cannot be read is not taken
        // for none.
        const std::vector<unsigned char> sealed = rows.ColumnBlob(4);
        std::string password;
        if (DecryptPortableSecret(sealed.data(), static_cast<long>(sealed.size()), password) != 1) {
          return SettingsLoadResult::kUnsealFailed;
        }
        loaded.loginPassword = FieldText(password, kMaxLoginPasswordChars);
        continue;
      }
      for (uint32_t i = 0; i < loaded.builtinSiteCount && i < kBuiltinSiteSlots; ++i) {
        if (EqualsIgnoreAsciiCase(name, loaded.builtinSiteNames[i])) {
          loaded.builtinSiteStatus[i] = rows.ColumnInt(2);
          break;
        }
      }
    }
    if (step != SQLITE_DONE) {
      return SettingsLoadResult::kReadFailed;
    }
  }

  SqliteStatement rows(db, kSelectCustomSites);
  if (!HasColumns(rows, {{0, "Name"}, {1, "Status"}, {2, "SiteList"}})) {
    return SettingsLoadResult::kReadFailed;
  }
  int step = SQLITE_ROW;
  while ((step = rows.Step()) == SQLITE_ROW) {
    const std::string list = rows.ColumnText(2, kMaxStoredNameChars);
    if (list.size() >= 2 && loaded.customSiteCount < kCustomSiteSlots) {
      loaded.AddCustomWebsiteList(rows.ColumnText(0, kMaxStoredNameChars), list, rows.ColumnInt(1));
    }
  }
  if (step != SQLITE_DONE) {
    return SettingsLoadResult::kReadFailed;
  }
  loaded.storedStatuses = loaded.StatusesInMemory();
  *this = loaded;
  return SettingsLoadResult::kLoaded;
}

std::vector<std::string> SettingsData::UncheckedCustomSites() const {
  std::vector<std::string> names;
  std::string normal;
  for (uint32_t j = 0; j < customSiteCount && j < kCustomSiteSlots; ++j) {
    if (VerifyWebsiteList(customSiteLists[j], normal) == 0) {
      names.push_back(customSiteNames[j]);
    }
  }
  return names;
}

size_t SettingsData::ReportUncheckedCustomSites() const {
  const std::vector<std::string> names = UncheckedCustomSites();
  if (!names.empty()) {
    std::string lines;
    for (const std::string& name : names) {
      lines += "\"" + name + "\"\n";
    }
    Warn(messageSink_, Filled(kUncheckedListsText, {SettingsFilePath(), lines}));
  }
  return names.size();
}

std::future<LoadedSettings> ReadSettingsInBackground(const std::string& path) {
  return std::async(std::launch::async, [path] {
    LoadedSettings loaded;
    loaded.data.SetSettingsFilePath(path);
    loaded.result = loaded.data.LoadSettingsFile();
    // The check of the custom websites' lists that follows at start asks for this computer's
    // names, which may wait for the resolver: they are gathered here, while the window is made.
    CurrentComputerNames();
    return loaded;
  });
}

void SetSettingsHardLinkFunction(HardLinkFunction link) {
  g_hardLink = link != nullptr ? link : ::link;
}

int SettingsData::CreateSettingsFile(const std::string& path) {
  std::string defaultRows = "INSERT INTO Settings(Name, ValueType, ValueInt) VALUES";
  for (uint32_t i = 0; i < builtinSiteCount && i < kBuiltinSiteSlots; ++i) {
    defaultRows += " (" + QuotedLiteral(builtinSiteNames[i]) + ", 1, 0),";
  }
  if (defaultRows.back() == ',') {
    defaultRows.back() = ';';
  }
  const std::string protectionRow = "INSERT INTO Settings(Name, ValueType) VALUES (" +
                                    QuotedLiteral(kProtectionSettingName) + ", 3);";
  const auto fillIn = [&](SqliteConnection& db) {
    return db.Exec("BEGIN;") && db.Exec(kCreateSettingsTable) && db.Exec(defaultRows) &&
           db.Exec(protectionRow) && db.Exec(kCreateCustomSitesTable) && db.Exec("COMMIT;");
  };

  const NewFileOutcome linked = CreateByLinking(path, fillIn);
  if (linked != NewFileOutcome::kNoLinks) {
    return linked == NewFileOutcome::kCreated ? 1 : 0;
  }
  // A folder without hard links (some removable and network file systems): the file is made
  // empty under its own name and filled in one journalled transaction.
  if (!CreatePrivateFile(path)) {
    return 0;
  }
  bool ok = false;
  {
    SqliteConnection db;
    ok = db.Open(path, SQLITE_OPEN_READWRITE) && fillIn(db);
  }
  if (!ok) {
    ::unlink(path.c_str());  // the file is the one made above: no partial file stays
    return 0;
  }
  return 1;
}

int SettingsData::UpdateAllStatusInFile() {
  SqliteConnection db;
  if (!OpenExistingFile(db, SettingsFilePath(), nullptr, nullptr, nullptr)) {
    return 0;  // no message: the caller reports
  }
  // One transaction for every status: one commit to wait for, not one per website. A failure
  // part way leaves the file as it was (closing the connection rolls the rest back).
  if (!db.Exec("BEGIN;")) {
    return 0;
  }
  // A status is stored when the file would give it back. A website whose row is missing (taken
  // out by another program) reads as Not Blocked: an update of no row is no save of Blocked.
  const auto stored = [&db](int32_t status) { return status != 1 || db.Changes() > 0; };
  for (uint32_t i = 0; i < builtinSiteCount && i < kBuiltinSiteSlots; ++i) {
    const std::string sql = "Update Settings SET ValueInt=" + std::to_string(builtinSiteStatus[i]) +
                            " WHERE Name LIKE " + QuotedLiteral(builtinSiteNames[i]) + " ";
    if (!db.Exec(sql) || !stored(builtinSiteStatus[i])) {
      return 0;
    }
  }
  for (uint32_t j = 0; j < customSiteCount; ++j) {
    SqliteStatement update(db, kUpdateCustomStatus);
    if (!(update.BindInt(1, customSiteStatus[j]) && update.BindText(2, customSiteNames[j]) &&
          update.Run()) ||
        !stored(customSiteStatus[j])) {
      return 0;
    }
  }
  if (!db.Exec("COMMIT;")) {
    return 0;
  }
  storedStatuses = StatusesInMemory();
  return 1;
}

SettingsData::StoredStatuses SettingsData::StatusesInMemory() const {
  StoredStatuses statuses;
  statuses.known = true;
  statuses.builtin = builtinSiteStatus;
  for (uint32_t j = 0; j < customSiteCount && j < kCustomSiteSlots; ++j) {
    statuses.custom.push_back({customSiteNames[j], "", customSiteStatus[j]});
  }
  return statuses;
}

int SettingsData::SetCustomSiteStatus(const std::string& name, int32_t status) {
  const int index = FindCustomSite(name);
  if (index >= 0) {
    customSiteStatus[static_cast<size_t>(index)] = status;
  }
  return 1;
}

int SettingsData::AddWebsiteListToFile(const std::string& name, const std::string& list) {
  const std::string storedName = FieldText(name, kMaxSiteNameChars);
  const std::string storedList = FieldText(list, kMaxSiteListChars);
  if (!ChangeCustomSites(SettingsFilePath(), messageSink_, kInsertCustomSite,
                         {storedName, storedList}, kAddFailedText)) {
    return 0;
  }
  AddCustomWebsiteList(storedName, storedList, 0);
  storedStatuses.custom.push_back({storedName, "", 0});  // as the file holds it now
  return 1;
}

int SettingsData::UpdateWebsiteListInFile(const std::string& newName, const std::string& newList,
                                          const std::string& oldName) {
  const std::string storedName = FieldText(newName, kMaxSiteNameChars);
  const std::string storedList = FieldText(newList, kMaxSiteListChars);
  if (!ChangeCustomSites(SettingsFilePath(), messageSink_, kUpdateCustomSite,
                         {storedName, storedList, oldName}, kUpdateFailedText)) {
    return 0;
  }
  UpdateCustomWebsiteList(storedName, storedList, oldName);
  for (CustomSite& site : storedStatuses.custom) {
    if (EqualsIgnoreAsciiCase(site.name, oldName)) {
      site.name = storedName;  // the status stays with the website
      break;
    }
  }
  return 1;
}

int SettingsData::AddCustomWebsiteList(const std::string& name, const std::string& list,
                                       int32_t status) {
  if (customSiteCount >= kCustomSiteSlots) {
    return 0;
  }
  customSiteNames[customSiteCount] = FieldText(name, kMaxSiteNameChars);
  customSiteLists[customSiteCount] = FieldText(list, kMaxSiteListChars);
  customSiteStatus[customSiteCount] = status;
  ++customSiteCount;
  return 1;
}

int SettingsData::UpdateCustomWebsiteList(const std::string& newName, const std::string& newList,
                                          const std::string& oldName) {
  const int index = FindCustomSite(oldName);
  if (index >= 0) {
    std::string name = FieldText(newName, kMaxSiteNameChars);
    std::string list = FieldText(newList, kMaxSiteListChars);
    customSiteNames[static_cast<size_t>(index)] = std::move(name);
    customSiteLists[static_cast<size_t>(index)] = std::move(list);
  }
  return 1;
}

int SettingsData::RemoveSiteFromList(const std::string& name) {
  const int found = FindCustomSite(name);
  if (found < 0) {
    return 0;
  }
  const auto index = static_cast<size_t>(found);
  const size_t last = customSiteCount - 1;
  if (index != last) {
    customSiteNames[index] = std::move(customSiteNames[last]);
    customSiteLists[index] = std::move(customSiteLists[last]);
    customSiteStatus[index] = customSiteStatus[last];
  }
  customSiteNames[last].clear();
  customSiteLists[last].clear();
  customSiteStatus[last] = 0;
  --customSiteCount;
  return 1;
}

int SettingsData::RemoveWebsiteFromFile(const std::string& name) {
  if (!ChangeCustomSites(SettingsFilePath(), messageSink_, kDeleteCustomSite, {name},
                         kDeleteFailedText)) {
    return 0;
  }
  websiteListChanged = true;
  hostsRefreshNeeded = true;
  RemoveSiteFromList(name);
  return 1;
}

PasswordSaveResult SettingsData::SaveLoginPassword(const std::string& typedPassword) {
  SqliteConnection db;
  if (!OpenExistingFile(db, SettingsFilePath(), messageSink_, kSaveFileMissingText,
                        kSaveOpenFailedText)) {
    return PasswordSaveResult::kFileUnusable;
  }
  const std::string password = FieldText(typedPassword, kMaxSavedPasswordChars);
  bool saved = password == loginPassword;  // nothing to store
  if (!saved) {
    std::vector<unsigned char> sealed;
    if (EncryptPortableSecret(password, sealed) == 1) {
      SqliteStatement update(db, "UPDATE Settings SET ValueBinary=? WHERE Name LIKE " +
                                     QuotedLiteral(kProtectionSettingName) + ";");
      // A file without the protection row takes nothing: that is a failure, not a save.
      saved = update.BindBlob(1, sealed) && update.Step() == SQLITE_DONE && db.Changes() > 0;
    }
    if (saved) {
      loginPassword = password;
    }
  }
  db.Close();
  if (!saved) {
    Warn(messageSink_, Filled(kSaveFailedText, {SettingsFilePath()}));
    return PasswordSaveResult::kFailed;
  }
  platform::SinkOrStandardError(messageSink_)
      .Show(kSaveDoneText, platform::MessageIcon::Information);
  return PasswordSaveResult::kSaved;
}

CustomSite SettingsData::GetCustomSite(uint32_t index) const {
  if (index >= customSiteCount || index >= kCustomSiteSlots) {
    return CustomSite{};
  }
  return CustomSite{customSiteNames[index], customSiteLists[index], customSiteStatus[index]};
}

int SettingsData::FindCustomSite(const std::string& name) const {
  for (uint32_t j = 0; j < customSiteCount && j < kCustomSiteSlots; ++j) {
    if (EqualsIgnoreAsciiCase(customSiteNames[j], name)) {
      return static_cast<int>(j);
    }
  }
  return -1;
}
