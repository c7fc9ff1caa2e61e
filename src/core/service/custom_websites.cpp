// The service's commands on the custom websites: what the Settings window does to its list, for
// the command line, with the same checks and messages.
#include "core/catalogue/ascii.h"
#include "core/platform/message.h"
#include "core/service/blocking_service.h"
#include "core/settings/settings_data.h"
#include "core/table/website_list.h"

namespace {

// The message is translated before the argument goes in, so a typed name is put into the finished
// text and is not itself looked up for translation.
CommandOutcome Refused(const char* message, std::string_view argument = {}) {
  return CommandOutcome::Failed(
      {platform::FillMessage(platform::TranslateMessage(message), {argument}),
       platform::MessageIcon::Warning});
}

}  // namespace

// Both strings are changed in place, and a failure can leave them changed: an invalid list still
// comes back with the name capitalised.
std::optional<platform::Notice> CheckTypedWebsite(std::string& name, std::string& list) {
  if (name.empty() || list.empty()) {
    return platform::Notice{platform::TranslateMessage(kEmptyWebsiteFieldsMessage),
                            platform::MessageIcon::Warning};
  }
  // Only an ASCII letter is raised: "example" becomes "Example", while a digit or the first byte
  // of a UTF-8 letter stays as it is.
  if (name[0] >= 'a' && name[0] <= 'z') {
    name[0] = static_cast<char>(name[0] - 'a' + 'A');
  }
  // The cut counts bytes and comes before the check, so what is checked is what is kept.
  if (list.size() > kMaxTypedListChars) {
    list.resize(kMaxTypedListChars);
  }
  if (VerifyWebsiteList(list, list) == 0) {
    return platform::Notice{platform::TranslateMessage(kInvalidWebsiteListMessage),
                            platform::MessageIcon::Warning};
  }
  return std::nullopt;
}

CommandOutcome BlockingService::AddCustomWebsite(WebsiteTable& table, std::string name,
                                                 std::string domains) {
  CommandHold hold(*this);
  // The hold comes first, so that the limit and the name are checked against settings no other
  // command is changing.
  if (std::optional<CommandOutcome> failure = BeginCommand(hold, table)) {
    return std::move(*failure);
  }
  if (std::optional<platform::Notice> wrong = CheckTypedWebsite(name, domains)) {
    return CommandOutcome::Failed(std::move(*wrong));
  }
  if (settings_.customSiteCount >= static_cast<uint32_t>(kMaxCustomWebsites)) {
    return Refused(kCustomWebsiteLimitMessage);
  }
  // Looked up only now, because the check above may have changed the name's first letter.
  if (settings_.FindCustomSite(name) >= 0) {
    return Refused(kDuplicateWebsiteMessage);
  }
  if (settings_.AddWebsiteListToFile(name, domains) == 0) {
    return CommandOutcome::Failed({});  // settings.db said why
  }
  RefreshListStatus(table);
  return CommandOutcome();
}

CommandOutcome BlockingService::RenameCustomWebsite(WebsiteTable& table, const std::string& name,
                                                    std::string newName) {
  CommandHold hold(*this);
  if (std::optional<CommandOutcome> failure = BeginCommand(hold, table)) {
    return std::move(*failure);
  }
  const int index = settings_.FindCustomSite(name);
  if (index < 0) {
    return Refused(kNoCustomWebsiteMessage, name);
  }
  // A copy, so the old name and list are still at hand once the settings change.
  const CustomSite site = settings_.GetCustomSite(static_cast<uint32_t>(index));
  if (const std::optional<schedule::HeldLock> lock = LockOn(site.name)) {
    return CommandOutcome::Failed(LockedNotice(*lock, WallNow()), HostsRewriteResult::Locked);
  }
  // The check rewrites the list it is given, so it gets a copy; the stored list is written back
  // untouched.
  std::string list = site.list;
  if (std::optional<platform::Notice> wrong = CheckTypedWebsite(newName, list)) {
    return CommandOutcome::Failed(std::move(*wrong));
  }
  const int other = settings_.FindCustomSite(newName);
  // Finding the same entry is no duplicate: "Example" may become "EXAMPLE", since the lookup
  // ignores ASCII case.
  if (other >= 0 && other != index) {
    return Refused(kDuplicateWebsiteMessage);
  }
  if (newName != site.name &&
      settings_.UpdateWebsiteListInFile(newName, site.list, site.name) == 0) {
    return CommandOutcome::Failed({});  // settings.db said why
  }
  RefreshListStatus(table);
  return CommandOutcome();
}

CommandOutcome BlockingService::RemoveCustomWebsite(WebsiteTable& table, const std::string& name) {
  CommandHold hold(*this);
  if (std::optional<CommandOutcome> failure = BeginCommand(hold, table)) {
    return std::move(*failure);
  }
  const int index = settings_.FindCustomSite(name);
  if (index < 0) {
    return Refused(kNoCustomWebsiteMessage, name);
  }
  const CustomSite site = settings_.GetCustomSite(static_cast<uint32_t>(index));
  if (const std::optional<schedule::HeldLock> lock = LockOn(site.name)) {
    return CommandOutcome::Failed(LockedNotice(*lock, WallNow()), HostsRewriteResult::Locked);
  }
  // Read before the removal, as it decides whether the section must be rewritten.
  const bool blocked = site.status == 1;
  if (settings_.RemoveWebsiteFromFile(site.name) == 0) {
    return CommandOutcome::Failed({});  // settings.db said why
  }
  // The table must lose the row first: the operation below writes the section from the table's
  // rows. It shares the hold taken here.
  RefreshListStatus(table);
  // Its lines leave the section, as the Settings window's re-apply takes them out.
  return blocked ? PerformBlockingOperation(table, BlockingMode::kReapply) : CommandOutcome();
}
