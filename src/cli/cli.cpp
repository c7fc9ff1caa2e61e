// A run of the command line: the settings, the login, the verb, and its output for people or as
// one JSON object.
#include "cli/cli.h"

#include <algorithm>
#include <filesystem>
#include <set>
#include <system_error>
#include <utility>

#include "cli/password.h"
#include "core/catalogue/ascii.h"
#include "core/catalogue/site_status.h"
#include "core/hosts/compare.h"
#include "core/hosts/helper_backend.h"
#include "core/hosts/section.h"
#include "core/hosts/verify.h"
#include "core/platform/file.h"
#include "core/platform/json.h"
#include "core/platform/message.h"
#include "core/platform/paths.h"
#include "core/report/report.h"
#include "core/schedule/plan.h"
#include "core/schedule/plan_store.h"
#include "core/schedule/schedule.h"
#include "core/service/blocking_service.h"
#include "core/service/system_backend.h"
#include "core/settings/settings_data.h"

namespace cli {

namespace {

using platform::JsonArray;
using platform::JsonObject;

constexpr const char* kProgram = "hostgarde-cli";
constexpr size_t kMostNamesShown = 10;

const char* VerbWordOf(Verb verb) {
  switch (verb) {
    case Verb::kList:
      return "list";
    case Verb::kBlock:
      return "block";
    case Verb::kUnblock:
      return "unblock";
    case Verb::kBlockAll:
      return "block-all";
    case Verb::kUnblockAll:
      return "unblock-all";
    case Verb::kApply:
      return "apply";
    case Verb::kVerify:
      return "verify";
    case Verb::kStatus:
      return "status";
    case Verb::kAdopt:
      return "adopt";
    case Verb::kRemoveSection:
      return "remove-section";
    case Verb::kRestore:
      return "restore";
    case Verb::kExport:
      return "export";
    case Verb::kSchedule:
      return "schedule";
    case Verb::kSchedules:
      return "schedules";
    case Verb::kLock:
      return "lock";
    case Verb::kDns:
      return "dns";
    case Verb::kAdd:
      return "add";
    case Verb::kRemove:
      return "remove";
    case Verb::kRename:
      return "rename";
    case Verb::kHelp:
      return "help";
    case Verb::kVersion:
      return "version";
  }
  return "";
}

std::string JoinNames(const std::vector<std::string>& names, size_t most = kMostNamesShown) {
  std::string out;
  for (size_t i = 0; i < names.size() && i < most; ++i) {
    out += (i == 0 ? "" : ", ") + names[i];
  }
  if (names.size() > most) {
    out += ", ... (" + std::to_string(names.size() - most) + " more)";
  }
  return out;
}

std::string ToUpperAscii(std::string text) {
  for (char& c : text) {
    c = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c;
  }
  return text;
}

// Characters, not bytes, of UTF-8 text: for lining up columns.
size_t Width(std::string_view text) {
  return static_cast<size_t>(std::count_if(text.begin(), text.end(), [](char c) {
    return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  }));
}

std::string Padded(std::string_view text, size_t width) {
  std::string out(text);
  out.append(width > Width(text) ? width - Width(text) : 0, ' ');
  return out;
}

std::string VerifyJson(const VerifyReport& report) {
  std::vector<std::string> problems;
  for (const NameProblem& p : report.problems) {
    JsonObject problem;
    problem.Text("name", p.host)
        .Text("family", FamilyName(p.family))
        .Text("outcome", OutcomeName(p.outcome))
        .Texts("addresses", p.addresses);
    if (p.cause != LeakCause::kNone) {
      problem.Text("cause", CauseName(p.cause));
    }
    if (!p.foreignAddress.empty()) {
      problem.Text("causeAddress", p.foreignAddress);
    }
    problems.push_back(problem.Json());
  }
  std::vector<std::string> stillBlocked;
  for (const StillBlockedHost& still : report.stillBlocked) {
    std::string lines;
    for (size_t line : still.lines) {
      lines += (lines.empty() ? "" : ",") + std::to_string(line);
    }
    stillBlocked.push_back(
        JsonObject().Text("name", still.host).Raw("lines", "[" + lines + "]").Json());
  }
  std::vector<std::string> families = {"IPv4"};
  if (report.ipv6) {
    families.push_back("IPv6");
  }
  return JsonObject()
      .Bool("passed", report.Passed())
      .Text("summary", VerifySummary(report))
      .Number("websites", report.websites)
      .Number("names", report.names)
      .Texts("families", families)
      .Raw("nsswitch", JsonObject()
                           .Text("hosts", report.nsswitchHosts)
                           .Bool("filesFirst", report.filesFirst)
                           .Json())
      .Number("timeLimitMs", static_cast<size_t>(report.timeLimit.count()))
      .Raw("problems", JsonArray(problems))
      .Raw("stillBlocked", JsonArray(stillBlocked))
      .Json();
}

// A website of the plan as schedule and schedules tell it: its periods, whether it is blocked
// now, the end of its timed block, and whether a lock holds.
struct PlannedState {
  std::string name;
  std::string periods;  // as ParsePeriods reads them; empty for none
  bool blocked = false;
  std::optional<std::time_t> until;
  bool locked = false;

  static PlannedState Of(const schedule::PlannedWebsite& website, std::time_t lockNow) {
    return {website.name, schedule::PeriodsText(website.periods), website.blocked,
            website.blockedUntil, schedule::LockedUntil(website, lockNow).has_value()};
  }
  std::string Json() const {
    return JsonObject()
        .Text("name", name)
        .Text("periods", periods)
        .Bool("blocked", blocked)
        .Raw("blockedUntil", until ? std::to_string(std::max<std::time_t>(*until, 0)) : "null")
        .Bool("locked", locked)
        .Json();
  }
};

// One run: what it prints, the messages of the core, and the state it works on. The core's
// messages are printed; the service's questions are answered at the terminal or by --yes.
class Session : public platform::MessageSink, public CommandCaller {
 public:
  Session(const Arguments& args, const Console& console, const Workspace& workspace)
      : args_(args),
        console_(console),
        ownBackend_(workspace.backend != nullptr ? nullptr : SystemBackend()),
        service_(settings_, workspace.backend != nullptr ? *workspace.backend : *ownBackend_) {
    dnsDriver_ = workspace.dnsDriver;
    settings_.SetMessageSink(this);
    if (!workspace.settingsFile.empty()) {
      settings_.SetSettingsFilePath(workspace.settingsFile);
    }
    if (workspace.clock != nullptr) {
      service_.SetClock(*workspace.clock);
    }
  }
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  using platform::MessageSink::Show;
  platform::MessageAnswer Show(const std::string& text, platform::MessageIcon,
                               platform::MessageButtons buttons) override {
    Say(text);
    // No one answers a question: whatever it would allow is not done.
    return buttons == platform::MessageButtons::YesNo ? platform::MessageAnswer::No
                                                      : platform::MessageAnswer::Ok;
  }

  // Restore asks before it changes the whole file; remove-section does not ask here.
  bool Confirm(const Confirmation& question) override {
    if (question.kind != Confirmation::Kind::kRestore || question.summary == nullptr) {
      return args_.yes;
    }
    const RestoreSummary& summary = *question.summary;
    Print(RestoreSummaryText(summary, 50));
    result_.Texts("comeBack", summary.comeBack).Texts("go", summary.go);
    if (args_.yes) {
      return true;
    }
    const std::optional<std::string> answer =
        console_.askLine
            ? console_.askLine("Restore the hosts file as it was before the first block? [y/N] ")
            : std::nullopt;
    if (!answer) {
      Say("restore changes the whole hosts file: give --yes, or run it on a terminal to be "
          "asked. Nothing has been changed.");
      declinedCode_ = kExitUsage;
      return false;
    }
    if (*answer != "y" && *answer != "Y" && *answer != "yes" && *answer != "YES") {
      Say("Nothing has been changed.");
      declinedCode_ = kExitCheckFailed;
      return false;
    }
    return true;
  }

  int Run() {
    int code = HoldCommandLock();
    if (code == kExitOk) {
      code = LoadSettings();
    }
    if (code == kExitOk) {
      code = LogIn();
    }
    if (code == kExitOk) {
      service_.RefreshListStatus(table_);
      FollowPlanInForce();
      blockedBefore_ = BlockingService::BlockedHosts(table_);
      code = RunVerb();
    }
    if (args_.json) {
      JsonObject object;
      object.Text("command", VerbWordOf(args_.verb))
          .Number("exitCode", static_cast<size_t>(code))
          .Merge(result_)
          .Texts("messages", messages_);
      console_.out << object.Json() << "\n";
    }
    return code;
  }

 private:
  // "1 of 30 websites is blocked", "2 of 30 websites are blocked".
  std::string BlockedOfAll(size_t blocked) const {
    return std::to_string(blocked) + " of " + std::to_string(table_.RowCount()) +
           (table_.RowCount() == 1 ? " website " : " websites ") +
           (blocked == 1 ? "is blocked" : "are blocked");
  }

  // A message of the core or of the command line, for people on standard error.
  void Say(const std::string& text) {
    console_.err << kProgram << ": " << text << "\n" << std::flush;
    messages_.push_back(text);
  }

  // Text for people on standard output (nothing with --json or --quiet).
  void Print(const std::string& text) {
    if (!args_.json && !args_.quiet) {
      console_.out << text << "\n";
    }
  }

  // A command that changes statuses holds the lock that keeps commands apart from before it reads
  // them until it has saved them, so that a window or a second command line beside it waits for
  // it instead of saving over its statuses. (Restore takes it after its question.)
  int HoldCommandLock() {
    if (!args_.Writes() || args_.verb == Verb::kRestore) {
      return kExitOk;
    }
    hold_.emplace(service_);
    if (hold_->Held()) {
      return kExitOk;
    }
    Say(hold_->Failure().text);
    hold_.reset();
    return service_.LastLockResult() == platform::FileLock::Result::TimedOut ? kExitTempFail
                                                                             : kExitCantCreate;
  }

  // Where a plan is kept, the table shows its websites as it has them in force: an edge may have
  // passed since the statuses were saved (the timer applies it as root, beside settings.db). A
  // command that writes takes them into settings.db first, under its hold, so that it never puts
  // back what an edge changed; one that only reads shows them. Adopt, remove-section and restore
  // take the statuses from the hosts file anyway.
  void FollowPlanInForce() {
    switch (args_.verb) {
      case Verb::kAdopt:
      case Verb::kRemoveSection:
      case Verb::kRestore:
      case Verb::kSchedules:
      case Verb::kLock:
        return;
      default:
        break;
    }
    if (hold_) {
      service_.FollowPlan(table_);
      return;
    }
    schedule::Plan plan;
    std::string error;
    if (service_.ReadPlan(plan, error) != schedule::PlanRead::kRead) {
      return;
    }
    for (int row = 0; row < table_.RowCount(); ++row) {
      for (const schedule::PlannedWebsite& w : plan.websites) {
        if (w.name == table_.Name(row) && w.blocked != table_.IsBlocked(row)) {
          table_.SetCell(row, kColumnStatus, w.blocked ? kStatusBlocked : kStatusNotBlocked);
        }
      }
    }
  }

  int LoadSettings() {
    settings_.InitBuiltinSiteNames();
    const SettingsLoadResult loaded = settings_.LoadSettingsFile();
    settings_.ReportSettingsLoad(loaded);
    if (!SettingsLoadUsable(loaded)) {
      // What is there holds the real statuses and perhaps a login password: nothing goes on
      // with the defaults in their place.
      return loaded == SettingsLoadResult::kUnsealFailed ? kExitNoPermission : kExitIoErr;
    }
    if (loaded == SettingsLoadResult::kCreateFailed && args_.Writes()) {
      // The statuses it would write could not be kept.
      return kExitCantCreate;
    }
    return kExitOk;
  }

  int LogIn() {
    if (settings_.loginPassword.empty()) {
      return kExitOk;
    }
    std::optional<std::string> typed;
    if (args_.passwordFile) {
      std::string password;
      std::string error;
      std::string warning;
      if (!ReadPasswordFile(*args_.passwordFile, password, error, warning)) {
        Say(error);
        return kExitNoInput;
      }
      if (!warning.empty()) {
        Say(warning);
      }
      typed = password;
    } else if (console_.askPassword) {
      typed = console_.askPassword();
    }
    if (!typed) {
      Say("A login password is set: give it with --password-file FILE, or run hostgarde-cli on a "
          "terminal to be asked for it. Nothing has been done.");
      return kExitNoPermission;
    }
    if (*typed != settings_.loginPassword) {
      Say("The login password is not correct. Nothing has been done.");
      return kExitNoPermission;
    }
    return kExitOk;
  }

  int RunVerb() {
    switch (args_.verb) {
      case Verb::kList:
        return List();
      case Verb::kBlock:
        return args_.blockFor || args_.blockUntil ? BlockForAWhile() : BlockNamed(kStatusBlocked);
      case Verb::kUnblock:
        return BlockNamed(kStatusNotBlocked);
      case Verb::kBlockAll:
      case Verb::kUnblockAll:
        BlockingService::MarkAllRows(
            table_, args_.verb == Verb::kBlockAll ? kStatusBlocked : kStatusNotBlocked);
        return Apply(BlockingMode::kSaveStatuses);
      case Verb::kApply:
        return ApplyWithPlan();
      case Verb::kVerify:
        return Verify(true);
      case Verb::kStatus:
        return Status();
      case Verb::kAdopt:
        return Adopt();
      case Verb::kRemoveSection:
        return RemoveSection();
      case Verb::kRestore:
        return Restore();
      case Verb::kExport:
        return Export();
      case Verb::kSchedule:
        return Schedule();
      case Verb::kSchedules:
        return Schedules();
      case Verb::kLock:
        return Locks();
      case Verb::kDns:
        return Dns();
      case Verb::kAdd:
      case Verb::kRename:
      case Verb::kRemove:
        return ChangeCustomWebsite();
      case Verb::kHelp:
      case Verb::kVersion:
        break;
    }
    return kExitUsage;
  }

  int List() {
    size_t width = 7;  // "Website"
    for (int row = 0; row < table_.RowCount(); ++row) {
      width = std::max(width, Width(table_.Name(row)));
    }
    Print(Padded("Website", width) + "  " + Padded("Status", 11) + "  Domains");
    std::vector<std::string> websites;
    for (int row = 0; row < table_.RowCount(); ++row) {
      const std::string name = table_.Name(row);
      const std::string status = table_.Cell(row, kColumnStatus);
      const std::string domains = table_.Cell(row, kColumnDomains);
      Print(Padded(name, width) + "  " + Padded(status, 11) + "  " + domains);
      websites.push_back(JsonObject()
                             .Text("name", name)
                             .Texts("domains", BlockingService::RowHosts(table_, row))
                             .Text("status", status)
                             .Bool("blocked", table_.IsBlocked(row))
                             .Bool("custom", table_.IsCustomRow(row))
                             .Json());
    }
    result_.Raw("websites", JsonArray(websites));
    return kExitOk;
  }

  // The rows of the websites named on the command line. False, after saying so, when a name is
  // no website's.
  bool NamedRows(std::vector<int>& rows) {
    std::vector<std::string> all;
    for (int row = 0; row < table_.RowCount(); ++row) {
      all.push_back(table_.Name(row));
    }
    std::vector<std::string> unknownJson;
    for (const std::string& name : args_.names) {
      const std::vector<int> named = RowsNamed(table_, name);
      if (named.empty()) {
        const std::vector<std::string> close = CloseNames(name, all);
        Say("No website is named \"" + name + "\"" +
            (close.empty() ? std::string(".") : ". Did you mean: " + JoinNames(close) + "?"));
        unknownJson.push_back(JsonObject().Text("name", name).Texts("closeNames", close).Json());
      }
      rows.insert(rows.end(), named.begin(), named.end());
    }
    if (!unknownJson.empty()) {
      Say("Nothing has been changed.");
      result_.Raw("unknownNames", JsonArray(unknownJson));
      return false;
    }
    return true;
  }

  std::vector<std::string> NamesOf(const std::vector<int>& rows) const {
    std::vector<std::string> names;
    std::set<std::string> seen;
    for (int row : rows) {
      if (seen.insert(table_.Name(row)).second) {
        names.push_back(table_.Name(row));
      }
    }
    return names;
  }

  int BlockNamed(const char* status) {
    std::vector<int> rows;
    if (!NamedRows(rows)) {
      return kExitDataErr;
    }
    BlockingService::MarkRows(table_, rows, status);
    return Apply(BlockingMode::kSaveStatuses);
  }

  // block --for, --until: blocked until an instant of the service's clock, perhaps locked.
  int BlockForAWhile() {
    const std::time_t now = service_.WallNow();
    std::time_t until = 0;
    std::string error;
    bool read = false;
    if (args_.blockFor) {
      std::chrono::minutes duration{};
      read = ParseDuration(*args_.blockFor, duration, error);
      until = now + std::chrono::duration_cast<std::chrono::seconds>(duration).count();
    } else {
      read = ParseEndTime(*args_.blockUntil, now, until, error);
    }
    if (!read) {
      Say(error + ". Nothing has been changed.");
      return kExitDataErr;
    }
    std::vector<int> rows;
    if (!NamedRows(rows)) {
      return kExitDataErr;
    }
    settings_.ReportUncheckedCustomSites();
    const CommandOutcome outcome = service_.BlockUntil(table_, rows, until, args_.lock);
    const std::vector<std::string> names = NamesOf(rows);
    return Written(outcome, names, [&] {
      std::string text = std::string(args_.lock ? "Blocked and locked until " : "Blocked until ") +
                         EndText(until, now) + ": " + JoinNames(names) + ".";
      // A lock that holds is only ever lengthened: its website stays blocked until its end.
      for (const PlannedState& state : PlannedStates(rows)) {
        if (state.until && *state.until != until) {
          text += "\n" + state.name + " stays " + (state.locked ? "locked" : "blocked") +
                  " until " + EndText(*state.until, now) + ".";
        }
      }
      result_.Number("blockedUntil", static_cast<size_t>(std::max<std::time_t>(until, 0)))
          .Bool("locked", args_.lock);
      return text;
    });
  }

  // What the plan holds now for the websites of the rows (each once); one it does not hold has
  // no schedule and no timed block. They go into the JSON object too ("websites").
  std::vector<PlannedState> PlannedStates(const std::vector<int>& rows) {
    schedule::Plan plan;
    std::string error;
    service_.ReadPlan(plan, error);
    const std::time_t lockNow = service_.LockNow(plan);
    std::vector<PlannedState> states;
    std::vector<std::string> json;
    std::set<std::string> seen;
    for (int row : rows) {
      PlannedState state{table_.Name(row), "", table_.IsBlocked(row), std::nullopt, false};
      if (!seen.insert(state.name).second) {
        continue;
      }
      for (const schedule::PlannedWebsite& w : plan.websites) {
        if (w.name == state.name) {
          state = PlannedState::Of(w, lockNow);
        }
      }
      json.push_back(state.Json());
      states.push_back(std::move(state));
    }
    result_.Raw("websites", JsonArray(json));
    return states;
  }

  // schedule NAME PERIODS, schedule NAME --clear.
  int Schedule() {
    std::vector<schedule::WeeklyPeriod> periods;
    if (!args_.clear) {
      std::string error;
      if (args_.periods.find_first_not_of(" \t") == std::string::npos) {
        error =
            "No periods were given: write them as in \"Mon-Fri 09:00-17:00\", or give "
            "--clear to take the schedule away";
      } else if (schedule::ParsePeriods(args_.periods, periods, error)) {
        error.clear();
      }
      if (!error.empty()) {
        Say(error + ". Nothing has been changed.");
        return kExitDataErr;
      }
    }
    std::vector<int> rows;
    if (!NamedRows(rows)) {
      return kExitDataErr;
    }
    settings_.ReportUncheckedCustomSites();
    const CommandOutcome outcome = service_.SetSchedule(table_, rows, periods);
    return Written(outcome, NamesOf(rows), [&] {
      const std::time_t now = service_.WallNow();
      std::string text;
      for (const PlannedState& state : PlannedStates(rows)) {
        text += (text.empty() ? "" : "\n") + state.name + ": " +
                (state.periods.empty() ? "no schedule" : state.periods) + "; " +
                (state.blocked ? "blocked now" : "not blocked now") +
                (state.until ? (state.locked ? ", locked until " : ", blocked until ") +
                                   EndText(*state.until, now)
                             : "") +
                ".";
      }
      return text;
    });
  }

  // The plan for schedules and lock: false, after saying why, when it cannot be trusted.
  bool ReadPlanToShow(schedule::Plan& plan) {
    std::string error;
    if (service_.ReadPlan(plan, error) != schedule::PlanRead::kDamaged) {
      return true;
    }
    Say(PlanDamagedText(error));
    return false;
  }

  static std::string PlanDamagedText(const std::string& error) {
    return platform::FillMessage(platform::TranslateMessage(kPlanDamagedMessage),
                                 {error, schedule::PlanPath()});
  }

  int Schedules() {
    schedule::Plan plan;
    if (!ReadPlanToShow(plan)) {
      return kExitDataErr;
    }
    const std::time_t now = service_.WallNow();
    const std::time_t lockNow = service_.LockNow(plan);
    std::vector<PlannedState> states;
    for (const schedule::PlannedWebsite& w : plan.websites) {
      if (!w.periods.empty() || w.blockedUntil) {
        states.push_back(PlannedState::Of(w, lockNow));
      }
    }
    std::vector<std::string> json;
    for (const PlannedState& state : states) {
      json.push_back(state.Json());
    }
    result_.Raw("websites", JsonArray(json));
    if (states.empty()) {
      Print("No website has a schedule or a timed block.");
      return kExitOk;
    }
    size_t width = 7;       // "Website"
    size_t untilWidth = 5;  // "Until"
    std::vector<std::string> untils;
    for (const PlannedState& state : states) {
      width = std::max(width, Width(state.name));
      untils.push_back(state.until ? schedule::LocalTimeText(*state.until, now) : "-");
      untilWidth = std::max(untilWidth, Width(untils.back()));
    }
    Print(Padded("Website", width) + "  Blocked  " + Padded("Until", untilWidth) +
          "  Locked  Periods");
    for (size_t i = 0; i < states.size(); ++i) {
      const PlannedState& state = states[i];
      Print(Padded(state.name, width) + "  " + Padded(state.blocked ? "yes" : "no", 7) + "  " +
            Padded(untils[i], untilWidth) + "  " + Padded(state.locked ? "yes" : "no", 6) + "  " +
            (state.periods.empty() ? "-" : state.periods));
    }
    return kExitOk;
  }

  int Locks() {
    schedule::Plan plan;
    if (!ReadPlanToShow(plan)) {
      return kExitDataErr;
    }
    const std::time_t now = service_.WallNow();
    const std::vector<schedule::HeldLock> locks = schedule::HeldLocks(plan, service_.LockNow(plan));
    std::vector<std::string> json;
    for (const schedule::HeldLock& lock : locks) {
      Print(lock.name + " is locked until " + EndText(lock.until, now) + ".");
      json.push_back(
          JsonObject()
              .Text("name", lock.name)
              .Number("lockedUntil", static_cast<size_t>(std::max<std::time_t>(lock.until, 0)))
              .Json());
    }
    result_.Raw("locks", JsonArray(json));
    if (locks.empty()) {
      Print("Nothing is locked.");
    }
    // What locks could not stop, found afterwards: every trace the plan keeps.
    std::vector<std::string> traces;
    for (const schedule::LockTrace& trace : plan.traces) {
      Print(BlockingService::TraceText(trace, now));
      traces.push_back(JsonObject()
                           .Number("at", static_cast<size_t>(std::max<std::time_t>(trace.at, 0)))
                           .Text("what", trace.what)
                           .Text("name", trace.name)
                           .Json());
    }
    result_.Raw("traces", JsonArray(traces));
    return kExitOk;
  }

  // apply: the plan's edges that have passed first, where a plan is kept; then the section
  // written anew from the statuses.
  int ApplyWithPlan() {
    schedule::Plan plan;
    std::string error;
    std::vector<std::string> changed;
    if (service_.ReadPlan(plan, error) != schedule::PlanRead::kNone) {
      std::vector<bool> before;
      for (int row = 0; row < table_.RowCount(); ++row) {
        before.push_back(table_.IsBlocked(row));
      }
      const CommandOutcome outcome = service_.ApplyPlan(table_);
      if (!outcome.Done()) {
        hold_.reset();
        SayOutcome(outcome);
        if (const std::optional<int> code = RefusedByPlan(outcome)) {
          return *code;
        }
        Say("Nothing has been changed.");
        return HelperExitCode(outcome.change.value_or(HostsRewriteResult::ReplaceFailed));
      }
      std::vector<std::string> blocked;
      std::vector<std::string> unblocked;
      for (int row = 0; row < table_.RowCount(); ++row) {
        if (table_.IsBlocked(row) != before[static_cast<size_t>(row)]) {
          (table_.IsBlocked(row) ? blocked : unblocked).push_back(table_.Name(row));
          changed.push_back(table_.Name(row));
        }
      }
      if (!changed.empty()) {
        Print("Applied the schedules and timed blocks: " +
              (blocked.empty() ? "" : "blocked " + JoinNames(blocked)) +
              (blocked.empty() || unblocked.empty() ? "" : "; ") +
              (unblocked.empty() ? "" : "unblocked " + JoinNames(unblocked)) + ".");
      }
    }
    // The stored statuses as they are: nothing new to save.
    return Apply(BlockingMode::kReapply, std::move(changed));
  }

  // Writes the section from the table's marks, settles the rows and saves the statuses (unless
  // mode is BlockingMode::kReapply), then checks what was written. changed: websites whose
  // status changed before.
  int Apply(BlockingMode mode, std::vector<std::string> changed = {}) {
    std::set<std::string> seen(changed.begin(), changed.end());
    for (int row = 0; row < table_.RowCount(); ++row) {
      if (!table_.Cell(row, kColumnPending).empty() && seen.insert(table_.Name(row)).second) {
        changed.push_back(table_.Name(row));
      }
    }
    settings_.ReportUncheckedCustomSites();
    const CommandOutcome outcome = service_.PerformBlockingOperation(table_, mode);
    return Written(outcome, changed, [&] {
      const bool blocking = args_.verb == Verb::kBlock || args_.verb == Verb::kBlockAll;
      if (args_.verb == Verb::kApply) {
        return std::string("Wrote the hosts file's section from the stored statuses.");
      }
      if (args_.verb == Verb::kBlockAll || args_.verb == Verb::kUnblockAll) {
        return std::string(blocking ? "Blocked" : "Unblocked") + " every website.";
      }
      return std::string(blocking ? "Blocked" : "Unblocked") + ": " + JoinNames(changed) + ".";
    });
  }

  // After a command that writes the section: its message, what it did (done's line), how many
  // websites are blocked, and the check of what was written.
  int Written(const CommandOutcome& outcome, const std::vector<std::string>& changed,
              const std::function<std::string()>& done) {
    hold_.reset();  // the statuses are saved: the check below need not keep others waiting
    SayOutcome(outcome);
    if (!outcome.rowsSettled) {
      if (const std::optional<int> code = RefusedByPlan(outcome)) {
        return *code;
      }
      Say("Nothing has been changed.");
      return HelperExitCode(outcome.change.value_or(HostsRewriteResult::ReplaceFailed));
    }
    Print(done());
    const size_t blocked = BlockingService::BlockedCount(table_);
    Print(BlockedOfAll(blocked) + ".");
    result_.Texts("changed", changed).Number("blockedWebsites", blocked);
    // The section is written even when the statuses could not be saved: check it all the same.
    const int verified = args_.verify ? Verify(false) : kExitOk;
    if (!outcome.Done()) {
      return kExitIoErr;  // the statuses were not saved; the service said so
    }
    return verified;
  }

  // A command refused by a lock that holds, or by a plan that cannot be trusted: its exit code
  // (their messages say that nothing has changed). Nothing for any other failure.
  std::optional<int> RefusedByPlan(const CommandOutcome& outcome) {
    if (outcome.change == HostsRewriteResult::Locked) {
      if (const std::optional<schedule::HeldLock> lock = RefusingLock()) {
        result_.Text("lockedName", lock->name)
            .Number("lockedUntil", static_cast<size_t>(std::max<std::time_t>(lock->until, 0)));
      }
      return kExitTempFail;
    }
    if (outcome.change == HostsRewriteResult::PlanDamaged) {
      return kExitDataErr;
    }
    // The service refuses a plan that cannot be trusted before it asks the backend for anything.
    schedule::Plan plan;
    std::string error;
    if (!outcome.change && service_.ReadPlan(plan, error) == schedule::PlanRead::kDamaged &&
        outcome.message.text == PlanDamagedText(error)) {
      return kExitDataErr;
    }
    return std::nullopt;
  }

  // The lock that refused the command: the one the backend names; else, as the service picks it,
  // the plan's first lock that holds on a website that unblock names, or its first lock that
  // holds.
  std::optional<schedule::HeldLock> RefusingLock() const {
    if (service_.Backend().RefusingLock()) {
      return service_.Backend().RefusingLock();
    }
    schedule::Plan plan;
    std::string error;
    if (service_.ReadPlan(plan, error) != schedule::PlanRead::kRead) {
      return std::nullopt;
    }
    const std::vector<schedule::HeldLock> locks = schedule::HeldLocks(plan, service_.LockNow(plan));
    if (args_.verb == Verb::kUnblock) {
      for (const schedule::HeldLock& lock : locks) {
        for (const std::string& name : args_.names) {
          if (EqualsIgnoreAsciiCase(lock.name, name)) {
            return lock;
          }
        }
      }
    }
    return locks.empty() ? std::nullopt : std::optional<schedule::HeldLock>(locks.front());
  }

  int Verify(bool details) {
    // What this run unblocked: lines outside the section may still block it.
    const VerifyReport report = service_.VerifyBlocking(table_, blockedBefore_);
    Print(details || !report.Passed() || !report.stillBlocked.empty() ? VerifyDetails(report)
                                                                      : VerifySummary(report));
    result_.Raw("verify", VerifyJson(report));
    return report.Passed() ? kExitOk : kExitCheckFailed;
  }

  int Status() {
    HostsComparison comparison;
    if (!service_.CompareWithHostsFile(table_, comparison)) {
      Say("Cannot read the hosts file " + service_.Backend().Target() + ".");
      return kExitNoInput;
    }
    const size_t names = DistinctHosts(BlockingService::ToBeBlockedHosts(table_)).size();
    const std::vector<std::string> texts = comparison.Texts();
    result_.Bool("inStep", comparison.inStep)
        .Number("sections", comparison.sections)
        .Number("names", names)
        .Bool("sectionMissing", comparison.sectionMissing)
        .Bool("editedInside", comparison.editedInside)
        .Texts("blockedNotShown", comparison.blockedNotShown)
        .Texts("shownNotBlocked", comparison.shownNotBlocked)
        .Texts("strayLines", comparison.strayLines)
        .Texts("differences", texts);
    if (comparison.inStep) {
      Print("The hosts file's section matches the table: " + std::to_string(names) +
            " names blocked.");
      return kExitOk;
    }
    Print("The hosts file's section does not match the table:");
    for (const std::string& text : texts) {
      Print("  " + text);
    }
    Print(
        "hostgarde-cli apply writes the table's section; hostgarde-cli adopt takes the statuses "
        "from the hosts file.");
    return kExitCheckFailed;
  }

  // Prints the message of a command's end, if it has one.
  void SayOutcome(const CommandOutcome& outcome) {
    if (!outcome.message.text.empty()) {
      Say(outcome.message.text);
    }
  }

  // The exit code of a command that failed, after its message.
  int Failed(const CommandOutcome& outcome) {
    if (outcome.declined) {
      return declinedCode_;
    }
    SayOutcome(outcome);
    if (const std::optional<int> code = RefusedByPlan(outcome)) {
      return *code;
    }
    if (outcome.change && *outcome.change != HostsRewriteResult::Done) {
      Say("Nothing has been changed.");
      return HelperExitCode(*outcome.change);
    }
    switch (service_.LastLockResult()) {
      case platform::FileLock::Result::TimedOut:
        return kExitTempFail;
      case platform::FileLock::Result::Failed:
        return kExitCantCreate;
      case platform::FileLock::Result::Locked:
        break;
    }
    return kExitIoErr;
  }

  int Adopt() {
    const CommandOutcome outcome = service_.AdoptHostsFile(table_, false);
    if (!outcome.Done()) {
      return Failed(outcome);
    }
    HostsComparison comparison;
    service_.CompareWithHostsFile(table_, comparison);
    const size_t blocked = BlockingService::BlockedCount(table_);
    Print("Took the statuses from the hosts file: " + BlockedOfAll(blocked) + ".");
    if (!comparison.strayLines.empty()) {
      Print(std::to_string(comparison.strayLines.size()) +
            " lines inside the section belong to no website: " + JoinNames(comparison.strayLines) +
            " (they stay until the section is next written).");
    }
    result_.Number("blockedWebsites", blocked).Texts("strayLines", comparison.strayLines);
    return kExitOk;
  }

  int RemoveSection() {
    const CommandOutcome outcome = service_.RemoveProgramSection(table_);
    if (!outcome.Done()) {
      return Failed(outcome);
    }
    Print("Took the program's section out of the hosts file; no website is blocked now.");
    return kExitOk;
  }

  int Restore() {
    const CommandOutcome outcome = service_.RestoreOriginalHostsFile(table_, this);
    if (!outcome.Done()) {
      return Failed(outcome);
    }
    Print("The hosts file is as it was before the first block; no website is blocked now.");
    return kExitOk;
  }

  int Export() {
    if (args_.dnsFormat) {
      return ExportForDns(*args_.dnsFormat);
    }
    if (WriteStatusReport(this, args_.format, args_.file, ReportRowsOf(table_)) == 0) {
      return kExitCantCreate;  // the writer said why
    }
    const std::string format = FindReportType(args_.format)->extension + 1;  // "html"
    Print("Wrote the " + ToUpperAscii(format) + " report to " + args_.file + ".");
    result_.Text("file", args_.file).Text("format", format);
    return kExitOk;
  }

  // The names the section blocks now (with a plan kept, as the plan has them in force), in its
  // order, as a file for a DNS server.
  int ExportForDns(DnsFormat format) {
    const DnsExportOutcome outcome =
        service_.ExportForDns(table_, format, args_.subdomains, args_.file);
    if (!outcome.Done()) {
      Say(outcome.message.text);
      return outcome.kind == DnsExportOutcome::Kind::kBadNames ? kExitDataErr : kExitCantCreate;
    }
    const std::string formatName = DnsFormatName(format);
    Print("Wrote " + std::to_string(outcome.names) + " blocked " +
          (outcome.names == 1 ? "name" : "names") + " for " + formatName + " to " + args_.file +
          ".");
    result_.Text("file", args_.file).Text("format", formatName).Number("names", outcome.names);
    return kExitOk;
  }

  // add NAME DOMAINS, rename NAME NEWNAME, remove NAME: the custom websites.
  int ChangeCustomWebsite() {
    const std::string& name = args_.names.front();
    const CommandOutcome outcome =
        args_.verb == Verb::kAdd ? service_.AddCustomWebsite(table_, name, args_.domains)
        : args_.verb == Verb::kRename
            ? service_.RenameCustomWebsite(table_, name, args_.names.back())
            : service_.RemoveCustomWebsite(table_, name);
    if (!outcome.Done()) {
      if (outcome.change) {
        return Failed(outcome);
      }
      SayOutcome(outcome);
      // Refused by a check (the message says which), or settings.db could not be changed.
      return outcome.message.text.empty() ? kExitCantCreate : kExitDataErr;
    }
    const std::string done = args_.verb == Verb::kAdd      ? "Added"
                             : args_.verb == Verb::kRename ? "Renamed"
                                                           : "Removed";
    Print(done + " the custom website " + name +
          (args_.verb == Verb::kRename ? " to " + args_.names.back() : std::string()) + ".");
    result_.Text("name", args_.names.back());
    return kExitOk;
  }

  // dns apply|remove SERVER, dns status [SERVER], dns verify.
  int Dns() {
    DnsServerDriver& driver = DnsDriver();
    if (args_.dnsAction == "status") {
      return DnsStatus(driver);
    }
    if (args_.dnsAction == "verify") {
      return DnsVerify();
    }
    const bool remove = args_.dnsAction == "remove";
    const DnsServerKind kind = *args_.dnsServer;
    DnsChangeOutcome change;
    const CommandOutcome outcome = service_.ChangeDnsServer(driver, kind, remove, change);
    if (outcome.change && *outcome.change != HostsRewriteResult::Done) {
      return Failed(outcome);
    }
    if (!outcome.message.text.empty()) {
      (outcome.Done() ? Print(outcome.message.text) : Say(outcome.message.text));
    }
    result_.Text("server", DnsServerName(kind)).Raw("dns", DnsChangeAnswer(kind, change).Json());
    switch (change.result) {
      case DnsChange::kDone:
      case DnsChange::kUnchanged:
      case DnsChange::kNotApplied:
        break;
      case DnsChange::kNotInstalled:
      case DnsChange::kReloadFailed:
        return kExitUnavailable;
      case DnsChange::kBadNames:
        return kExitDataErr;
      case DnsChange::kCannotInclude:
      case DnsChange::kCheckFailed:
        return kExitConfig;
      case DnsChange::kWriteFailed:
        return kExitCantCreate;
    }
    if (!remove && args_.verify &&
        (change.reload == DnsReload::kReloaded || change.reload == DnsReload::kRestarted)) {
      return DnsVerify();
    }
    return kExitOk;
  }

  int DnsStatus(DnsServerDriver& driver) {
    std::vector<std::string> json;
    for (const DnsServerKind kind : kDnsServerKinds) {
      if (args_.dnsServer && *args_.dnsServer != kind) {
        continue;
      }
      const DnsServerStatus status = driver.Status(kind);
      const std::string name = DnsServerName(kind);
      std::string line = name + std::string(9 - name.size(), ' ');
      if (!status.installed) {
        line += "not installed";
      } else {
        line += status.running ? "runs" : "does not run";
        line += status.applied
                    ? ", blocks " + std::to_string(status.names) +
                          (status.names == 1 ? " name" : " names")
                    : ", blocks nothing of this program (hostgarde-cli dns apply " + name + ")";
      }
      Print(line);
      json.push_back(platform::JsonObject()
                         .Text("server", name)
                         .Bool("installed", status.installed)
                         .Bool("running", status.running)
                         .Bool("applied", status.applied)
                         .Number("names", status.names)
                         .Json());
    }
    result_.Raw("servers", JsonArray(json));
    return kExitOk;
  }

  // Asks the DNS server at --server (127.0.0.1 by default) about every blocked name.
  int DnsVerify() {
    DnsServerAddress server;
    std::string error;
    if (args_.serverAddress && !ParseDnsServerAddress(*args_.serverAddress, server, error)) {
      Say("--server " + *args_.serverAddress + ": " + error);
      return kExitUsage;
    }
    DnsVerifyReport report;
    if (!service_.VerifyOnDnsServer(table_, server, report)) {
      Say("The hosts file cannot be read: " + service_.Backend().Target());
      return kExitNoInput;
    }
    const std::string at =
        server.address + (server.port == 53 ? "" : "#" + std::to_string(server.port));
    std::vector<std::string> leaks;
    for (const DnsLeak& leak : report.leaks) {
      Print(leak.name + " " + leak.type + ": " + leak.answer + " (" + leak.cause + ")");
      leaks.push_back(platform::JsonObject()
                          .Text("name", leak.name)
                          .Text("type", leak.type)
                          .Text("answer", leak.answer)
                          .Text("cause", leak.cause)
                          .Json());
    }
    for (const std::string& name : report.notResolved) {
      Print("Not blocked, but does not resolve: " + name);
    }
    result_.Text("server", at)
        .Number("asked", report.asked)
        .Raw("leaks", JsonArray(leaks))
        .Texts("notResolved", report.notResolved);
    if (report.leaks.empty() && report.notResolved.empty()) {
      Print("The DNS server at " + at + " answers every blocked name blocked (" +
            std::to_string(report.asked) + (report.asked == 1 ? " question)." : " questions)."));
      return kExitOk;
    }
    Say(report.serverAnswered
            ? "The DNS server at " + at + " does not answer " +
                  std::to_string(report.leaks.size()) +
                  (report.leaks.size() == 1 ? " question" : " questions") +
                  " as blocked, or a name that is not blocked does not resolve: see above."
            : "Nothing answers at " + at +
                  ": is the DNS server running there? Give its address with --server.");
    return kExitCheckFailed;
  }

  DnsServerDriver& DnsDriver() {
    if (dnsDriver_ == nullptr) {
      ownDnsDriver_ = SystemDnsDriver();
      dnsDriver_ = ownDnsDriver_.get();
    }
    return *dnsDriver_;
  }

  const Arguments& args_;
  const Console& console_;
  std::vector<std::string> messages_;
  SettingsData settings_;
  WebsiteTable table_;
  std::unique_ptr<BlockingBackend> ownBackend_;  // none when the workspace gives one
  DnsServerDriver* dnsDriver_ = nullptr;         // the workspace's, or ownDnsDriver_
  std::unique_ptr<DnsServerDriver> ownDnsDriver_;
  BlockingService service_;
  // Declared after the service: it lets go of the lock before the service goes.
  std::optional<BlockingService::CommandHold> hold_;
  std::vector<std::string> blockedBefore_;  // the hosts of the websites blocked when it began
  JsonObject result_;
  int declinedCode_ = kExitCheckFailed;  // the exit code of a question answered No
};

}  // namespace

int Run(const std::vector<std::string>& args, const Console& console, const Workspace& workspace) {
  Arguments parsed;
  std::string error;
  if (!ParseArguments(args, parsed, error)) {
    console.err << kProgram << ": " << error << "\nTry 'hostgarde-cli --help'.\n";
    // A script that asked for JSON gets it for a wrong command line too.
    if (AsksForJson(args)) {
      console.out << JsonObject()
                         .Text("command", "")
                         .Number("exitCode", kExitUsage)
                         .Texts("messages", {error})
                         .Json()
                  << "\n";
    }
    return kExitUsage;
  }
  if (parsed.verb == Verb::kHelp || parsed.verb == Verb::kVersion) {
    const bool help = parsed.verb == Verb::kHelp;
    if (parsed.json) {
      JsonObject object;
      object.Text("command", help ? "help" : "version").Number("exitCode", kExitOk);
      if (help) {
        object.Text("help", HelpText());
      } else {
        object.Text("version", HG_VERSION);
      }
      console.out << object.Texts("messages", {}).Json() << "\n";
    } else {
      console.out << (help ? HelpText() : VersionText());
    }
    return kExitOk;
  }
  Session session(parsed, console, workspace);
  return session.Run();
}

}  // namespace cli
