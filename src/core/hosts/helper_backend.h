// The system hosts file, changed by the privileged helper: a program run by a user hands it the
// hosts to block through pkexec, which asks for an administrator's password. The helper takes no
// path and no options from its caller: it writes the system hosts file with the options of the
// system's hostgarde.conf, and so does this backend say.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/hosts/backend.h"
#include "core/platform/json.h"

class HelperBackend : public BlockingBackend {
 public:
  // helper: the helper program that pkexec starts (found on PATH).
  explicit HelperBackend(std::string helper);

  std::string Target() const override;
  bool ResolverReadsIt() const override { return true; }
  SectionOptions Options() const override;
  // Each change runs `pkexec <helper> <verb>`. NotAuthorized when the password prompt was
  // cancelled; UntrustedHelper, without starting pkexec, when the helper fails
  // platform::IsRootOwnedAllTheWayUp.
  HostsRewriteResult WriteSection(const std::vector<std::string>& hosts) override;
  // The hosts file can be read by everyone: it is read here, not by the helper.
  HostsRewriteResult ReadSection(SectionInForce& inForce) const override;
  HostsRewriteResult RemoveSection() override;
  HostsRewriteResult Restore() override;
  HostsRewriteResult PreviewRestore(RestoreSummary& summary) override;
  HostsRewriteResult ListBackups(std::vector<std::string>& backups) override;
  // The plan goes to the helper whole ("plan"); the apply runs there ("apply", "guard").
  HostsRewriteResult WritePlan(const schedule::Plan& plan) override;
  HostsRewriteResult ApplyPlan(bool guardOnly) override;

 private:
  // Run, for a change: a "locked" answer names the lock that refused it.
  HostsRewriteResult RunChange(const char* verb, std::string_view input);
  // Runs the helper with verb and input; the answer's "result" tells what happened. answer: the
  // answer read, when it is JSON.
  HostsRewriteResult Run(const char* verb, std::string_view input,
                         std::optional<platform::JsonValue>& answer) const;

  std::string helper_;
};

// The helper's verbs, its answer's "result" texts and its exit codes.
inline constexpr const char* kHelperWriteVerb = "write";
inline constexpr const char* kHelperRemoveVerb = "remove";
inline constexpr const char* kHelperRestoreVerb = "restore";
inline constexpr const char* kHelperPreviewRestoreVerb = "restore-preview";
inline constexpr const char* kHelperBackupsVerb = "backups";
inline constexpr const char* kHelperPlanVerb = "plan";
inline constexpr const char* kHelperApplyVerb = "apply";
inline constexpr const char* kHelperGuardVerb = "guard";
inline constexpr const char* kHelperDnsApplyVerb = "dns-apply";
inline constexpr const char* kHelperDnsRemoveVerb = "dns-remove";

// Runs `pkexec helper verb` with input; the answer's "result" tells what happened. answer: the
// answer read, when it is JSON. UntrustedHelper, without starting pkexec, when the helper fails
// platform::IsRootOwnedAllTheWayUp; NotAuthorized when the password prompt was dismissed (pkexec's
// 126), AuthorizationRefused when pkexec did not grant the rights (its 127).
HostsRewriteResult RunHelper(const std::string& helper, const char* verb, std::string_view input,
                             std::optional<platform::JsonValue>& answer);
// The lock an answer "locked" names.
std::optional<schedule::HeldLock> HelperLockOf(const std::optional<platform::JsonValue>& answer);
// The members of an answer "locked": whose lock refused the change, and until when.
platform::JsonObject HelperLockAnswer(const std::optional<schedule::HeldLock>& lock);
const char* HelperResultText(HostsRewriteResult result);
HostsRewriteResult HelperResultFromText(std::string_view text);
int HelperExitCode(HostsRewriteResult result);
