/*
 * Stores the blocking plan as JSON and works out which websites are blocked and which locks still
 * hold. ReadPlan checks everything into a separate plan and hands it over only when all of it is
 * valid; PlanJson writes the same members. ApplyEdges brings a plan forward to an instant, relying
 * on the appliedAt left by the previous apply, and NextPlanChange tells when the next change is
 * due. LockClock gives a time for measuring locks that a clock set forward cannot rush. The
 * current time comes in as a parameter, and nothing is kept between calls outside the plan.
 */
#include "core/schedule/plan.h"

#include <algorithm>
#include <set>
#include <utility>

#include "core/platform/json.h"

namespace schedule {

namespace {

// A name or host: printable, no blank, within bounds.
bool PlainText(std::string_view text, std::size_t most, bool blanks) {
  if (text.empty() || text.size() > most) {
    return false;
  }
  return std::none_of(text.begin(), text.end(), [blanks](char c) {
    // The cast matters where char is signed: bytes from 0x80 up would be negative and count as
    // control characters. With it they pass, so UTF-8 names are accepted, and the bound most
    // counts bytes, not characters.
    const auto u = static_cast<unsigned char>(c);
    return u < 0x20 || u == 0x7F || (!blanks && c == ' ');
  });
}

bool ReadWebsite(const platform::JsonValue& value, PlannedWebsite& website, std::string& error) {
  const std::vector<platform::JsonMember>* members = value.AsObject();
  if (members == nullptr) {
    error = "a website is not an object";
    return false;
  }
  // An unknown member is an error, so a misspelt optional one such as "period" is reported instead
  // of being silently dropped.
  for (const platform::JsonMember& m : *members) {
    if (m.name != "name" && m.name != "hosts" && m.name != "blocked" && m.name != "periods" &&
        m.name != "blockedUntil" && m.name != "locked") {
      error = "a website has an unknown member \"" + m.name + "\"";
      return false;
    }
  }
  const platform::JsonValue* name = value.Find("name");
  if (name == nullptr || name->AsString() == nullptr || !PlainText(*name->AsString(), 255, true)) {
    error = "a website has no valid name";
    return false;
  }
  website.name = *name->AsString();
  const platform::JsonValue* hosts = value.Find("hosts");
  // A missing member and one that is no list of strings both end as an empty optional and share
  // one message. The check does not demand at least one host.
  std::optional<std::vector<std::string>> hostNames =
      hosts != nullptr ? hosts->AsStrings() : std::nullopt;
  if (!hostNames || hostNames->size() > kMaxWebsiteHosts ||
      !std::all_of(hostNames->begin(), hostNames->end(),
                   [](const std::string& h) { return PlainText(h, 253, false); })) {
    error = "the hosts of \"" + website.name + "\" are not a list of host names";
    return false;
  }
  website.hosts = std::move(*hostNames);
  const platform::JsonValue* blocked = value.Find("blocked");
  // The test asks whether a Boolean is present at all, not what it says; false is a valid value.
  if (blocked == nullptr || !blocked->AsBool()) {
    error = "whether \"" + website.name + "\" is blocked is not said";
    return false;
  }
  website.blocked = *blocked->AsBool();
  if (const platform::JsonValue* periods = value.Find("periods")) {
    if (periods->AsString() == nullptr ||
        !ParsePeriods(*periods->AsString(), website.periods, error)) {
      error = "the periods of \"" + website.name + "\": " + error;
      return false;
    }
  }
  if (const platform::JsonValue* until = value.Find("blockedUntil")) {
    const std::optional<std::uint64_t> seconds = until->AsUnsigned();
    if (!seconds || *seconds > static_cast<std::uint64_t>(INT64_MAX / 2)) {
      error = "the end of the timed block of \"" + website.name + "\" is not an instant";
      return false;
    }
    website.blockedUntil = static_cast<std::time_t>(*seconds);
  }
  if (const platform::JsonValue* locked = value.Find("locked")) {
    // A lock needs an end, so true is refused without blockedUntil, which therefore has to be read
    // before this member. false is accepted on its own.
    if (!locked->AsBool() || (*locked->AsBool() && !website.blockedUntil)) {
      error = "the lock of \"" + website.name + "\" is not valid";
      return false;
    }
    website.locked = *locked->AsBool();
  }
  return true;
}

// An instant or a count of seconds: a number no larger than a time may hold.
std::optional<std::time_t> Seconds(const platform::JsonValue* value) {
  const std::optional<std::uint64_t> seconds =
      value != nullptr ? value->AsUnsigned() : std::nullopt;
  // The bound is half the 64-bit maximum, so two accepted values can be added without overflowing
  // a signed 64-bit integer. Zero is accepted.
  if (!seconds || *seconds > static_cast<std::uint64_t>(INT64_MAX / 2)) {
    return std::nullopt;
  }
  return static_cast<std::time_t>(*seconds);
}

bool ReadAnchor(const platform::JsonValue& value, Plan& plan) {
  const std::vector<platform::JsonMember>* members = value.AsObject();
  const platform::JsonValue* boot = value.Find("boot");
  const std::optional<std::time_t> bootSeconds = Seconds(value.Find("bootSeconds"));
  const std::optional<std::time_t> at = Seconds(value.Find("at"));
  // Three members in all, and the three names found, leave no room for any other member.
  if (members == nullptr || members->size() != 3 || boot == nullptr ||
      boot->AsString() == nullptr || !PlainText(*boot->AsString(), 64, false) || !bootSeconds ||
      !at) {
    return false;
  }
  plan.anchor = ClockAnchor{*boot->AsString(), *bootSeconds, *at};
  return true;
}

bool ReadTraces(const platform::JsonValue& value, Plan& plan) {
  const std::vector<platform::JsonValue>* list = value.AsArray();
  // A longer list is refused, not shortened. AddTrace trims to the same kMostTraces, so a list
  // built with it stays readable.
  if (list == nullptr || list->size() > kMostTraces) {
    return false;
  }
  for (const platform::JsonValue& item : *list) {
    const std::vector<platform::JsonMember>* members = item.AsObject();
    const std::optional<std::time_t> at = Seconds(item.Find("at"));
    const platform::JsonValue* what = item.Find("what");
    const platform::JsonValue* name = item.Find("name");
    if (members == nullptr || members->size() != 3 || !at || what == nullptr ||
        what->AsString() == nullptr ||
        (*what->AsString() != kTraceSectionChanged && *what->AsString() != kTraceClockChanged) ||
        name == nullptr || name->AsString() == nullptr ||
        !PlainText(*name->AsString(), 255, true)) {
      return false;
    }
    // Entries are added while later ones are still unchecked, so after a failure the plan may hold
    // some of them. ReadPlan passes a plan that it then discards.
    plan.traces.push_back({*at, *what->AsString(), *name->AsString()});
  }
  return true;
}

// The pointer leads into the plan's own vector and holds only until that vector changes or the
// plan goes away.
const PlannedWebsite* Find(const Plan& plan, std::string_view name) {
  for (const PlannedWebsite& w : plan.websites) {
    if (w.name == name) {
      return &w;
    }
  }
  return nullptr;
}

}  // namespace

std::string PlanJson(const Plan& plan) {
  std::vector<std::string> websites;
  for (const PlannedWebsite& w : plan.websites) {
    platform::JsonObject website;
    website.Text("name", w.name).Texts("hosts", w.hosts).Bool("blocked", w.blocked);
    // Optional members are left out when they have no value, never written as empty ones; the
    // reader takes an absent member to mean none.
    if (!w.periods.empty()) {
      website.Text("periods", PeriodsText(w.periods));
    }
    if (w.blockedUntil) {
      website.Number("blockedUntil", static_cast<std::size_t>(*w.blockedUntil));
      // Written only inside the blockedUntil branch, because ReadWebsite refuses a lock without an
      // end.
      if (w.locked) {
        website.Bool("locked", true);
      }
    }
    websites.push_back(website.Json());
  }
  platform::JsonObject object;
  object.Text("format", kPlanFormat).Number("version", kPlanVersion);
  if (plan.appliedAt) {
    object.Number("appliedAt", static_cast<std::size_t>(*plan.appliedAt));
  }
  if (!plan.traces.empty()) {
    std::vector<std::string> traces;
    for (const LockTrace& t : plan.traces) {
      traces.push_back(platform::JsonObject()
                           .Number("at", static_cast<std::size_t>(t.at))
                           .Text("what", t.what)
                           .Text("name", t.name)
                           .Json());
    }
    object.Raw("traces", platform::JsonArray(traces));
  }
  if (plan.anchor) {
    object.Raw("anchor",
               platform::JsonObject()
                   .Text("boot", plan.anchor->boot)
                   .Number("bootSeconds", static_cast<std::size_t>(plan.anchor->bootSeconds))
                   .Number("at", static_cast<std::size_t>(plan.anchor->at))
                   .Json());
  }
  return object.Raw("websites", platform::JsonArray(websites)).Json() + "\n";
}

bool ReadPlan(std::string_view json, Plan& plan, std::string& error) {
  // The caller's earlier plan is cleared at once, so a failed read leaves an empty plan and not
  // the old one.
  plan = Plan();
  if (json.size() > kMaxPlanBytes) {
    error = "the plan is larger than " + std::to_string(kMaxPlanBytes) + " bytes";
    return false;
  }
  std::string readError;
  const std::optional<platform::JsonValue> value =
      platform::ReadJson(json, readError, {.maxDepth = 8, .requireUtf8 = true});
  if (!value) {
    error = "the plan is not JSON (" + readError + ")";
    return false;
  }
  const std::vector<platform::JsonMember>* members = value->AsObject();
  const platform::JsonValue* format = value->Find("format");
  const platform::JsonValue* version = value->Find("version");
  const platform::JsonValue* websites = value->Find("websites");
  const platform::JsonValue* appliedAt = value->Find("appliedAt");
  const platform::JsonValue* anchor = value->Find("anchor");
  const platform::JsonValue* traces = value->Find("traces");
  // format, version and websites are required, and each optional member found raises the expected
  // count by one. A plan with appliedAt and anchor must have exactly 5 members, so an unknown one
  // beside them is refused.
  if (members == nullptr ||
      members->size() != 3u + (appliedAt != nullptr ? 1u : 0u) + (anchor != nullptr ? 1u : 0u) +
                             (traces != nullptr ? 1u : 0u) ||
      format == nullptr || format->AsString() == nullptr || *format->AsString() != kPlanFormat) {
    error = "the file is not a plan of this program";
    return false;
  }
  // An empty optional never equals a filled one, so a version that is not an unsigned number fails
  // here as well.
  if (version == nullptr || version->AsUnsigned() != std::optional<std::uint64_t>(kPlanVersion)) {
    error = "the plan's version is not one this program reads";
    return false;
  }
  const std::vector<platform::JsonValue>* list = websites ? websites->AsArray() : nullptr;
  if (list == nullptr || list->size() > kMaxPlanWebsites) {
    error = "the plan's websites are not a list";
    return false;
  }
  Plan read;
  if (appliedAt != nullptr) {
    const std::optional<std::uint64_t> seconds = appliedAt->AsUnsigned();
    if (!seconds || *seconds > static_cast<std::uint64_t>(INT64_MAX / 2)) {
      error = "the plan's last apply is not an instant";
      return false;
    }
    read.appliedAt = static_cast<std::time_t>(*seconds);
  }
  if (anchor != nullptr && !ReadAnchor(*anchor, read)) {
    error = "the plan's count of time is not valid";
    return false;
  }
  if (traces != nullptr && !ReadTraces(*traces, read)) {
    error = "the plan's traces are not valid";
    return false;
  }
  std::set<std::string> names;
  for (const platform::JsonValue& item : *list) {
    PlannedWebsite website;
    if (!ReadWebsite(item, website, error)) {
      return false;
    }
    // Names are compared byte for byte. They have to be unique because Find matches a lock to its
    // website by name and returns the first hit.
    if (!names.insert(website.name).second) {
      error = "\"" + website.name + "\" stands twice in the plan";
      return false;
    }
    read.websites.push_back(std::move(website));
  }
  plan = std::move(read);
  return true;
}

bool MustBeBlocked(const PlannedWebsite& website, std::time_t now) {
  // The end itself is no longer blocked: with blockedUntil 1000, the timed block holds at 999 and
  // not at 1000. The periods can still block the website then.
  return (website.blockedUntil && *website.blockedUntil > now) || BlockedAt(website.periods, now);
}

std::optional<std::time_t> LockedUntil(const PlannedWebsite& website, std::time_t now) {
  if (website.locked && website.blockedUntil && *website.blockedUntil > now) {
    return website.blockedUntil;
  }
  return std::nullopt;
}

std::time_t LockClock(const Plan& plan, std::time_t now, std::string_view boot,
                      std::int64_t bootSeconds) {
  // The stored count is comparable only within the same boot and when the counter has not gone
  // backwards. Otherwise now is returned as given.
  if (plan.anchor && !boot.empty() && plan.anchor->boot == boot &&
      bootSeconds >= plan.anchor->bootSeconds) {
    // With an anchor of at 1000 and bootSeconds 50, a counter of 80 means 30 seconds have passed,
    // so the result is at most 1030. A clock set forward to 5000 gives 1030; one showing 900 gives
    // 900.
    return std::min(now, plan.anchor->at + (bootSeconds - plan.anchor->bootSeconds));
  }
  return now;
}

Plan ApplyEdges(const Plan& plan, std::time_t now, std::optional<std::time_t> lockNow) {
  // Periods and appliedAt are measured by now, the timed block and its lock by lockTime. Without
  // lockNow both are the same instant.
  const std::time_t lockTime = lockNow.value_or(now);
  Plan applied = plan;
  for (PlannedWebsite& w : applied.websites) {
    bool edgePassed = false;
    if (plan.appliedAt && *plan.appliedAt < now) {
      // The stored blocked flag is worked out again only when an edge was passed since the last
      // apply, so a choice made between two edges stays. With appliedAt 1000 and the next change
      // at 1100, an apply at 1050 leaves the flag alone and one at 1100 sets it.
      const std::optional<std::time_t> change = NextChange(w.periods, *plan.appliedAt);
      edgePassed =
          (change && *change <= now) ||
          (w.blockedUntil && *w.blockedUntil > *plan.appliedAt && *w.blockedUntil <= lockTime);
    } else if (!plan.appliedAt) {
      // The first apply: a website with periods or a timed block takes what they say.
      edgePassed = !w.periods.empty() || w.blockedUntil.has_value();
    }
    if (edgePassed) {
      // The same rule as MustBeBlocked, except that the timed block is held against lockTime while
      // the periods follow now.
      w.blocked = (w.blockedUntil && *w.blockedUntil > lockTime) || BlockedAt(w.periods, now);
    }
    // A running lock forces the block even when no edge was passed, so a stored false cannot
    // outlast an apply.
    if (LockedUntil(w, lockTime)) {
      w.blocked = true;
    }
    // The ended block is removed only after the edge test above, which needs its end. The lock
    // goes with it, as LockedUntil ignores a lock without an end.
    if (w.blockedUntil && *w.blockedUntil <= lockTime) {
      w.blockedUntil.reset();
      w.locked = false;
    }
  }
  // appliedAt never moves back. If the clock is set back, edges up to the old value do not count
  // as passed a second time.
  if (!plan.appliedAt || *plan.appliedAt < now) {
    applied.appliedAt = now;
  }
  return applied;
}

std::vector<std::string> BlockedHosts(const Plan& plan) {
  std::vector<std::string> hosts;
  for (const PlannedWebsite& w : plan.websites) {
    if (w.blocked) {
      // A host that two blocked websites share appears twice; the order is that of the plan.
      hosts.insert(hosts.end(), w.hosts.begin(), w.hosts.end());
    }
  }
  return hosts;
}

std::optional<std::time_t> NextPlanChange(const Plan& plan, std::time_t now) {
  std::optional<std::time_t> next;
  // Keeps the earliest instant offered and ignores empty ones, so next stays empty when no website
  // has a change ahead.
  const auto consider = [&next](std::optional<std::time_t> at) {
    if (at && (!next || *at < *next)) {
      next = at;
    }
  };
  for (const PlannedWebsite& w : plan.websites) {
    consider(NextChange(w.periods, now));
    if (w.blockedUntil && *w.blockedUntil > now) {
      consider(w.blockedUntil);
    }
  }
  return next;
}

void AddTrace(Plan& plan, LockTrace trace) {
  plan.traces.push_back(std::move(trace));
  // New traces go to the end, so the surplus at the front is the oldest. The count is computed, so
  // a list that is several entries too long is also cut to kMostTraces.
  if (plan.traces.size() > kMostTraces) {
    plan.traces.erase(
        plan.traces.begin(),
        plan.traces.begin() + static_cast<std::ptrdiff_t>(plan.traces.size() - kMostTraces));
  }
}

bool HasPlannedWebsites(const Plan& plan) {
  return std::any_of(plan.websites.begin(), plan.websites.end(), [](const PlannedWebsite& w) {
    // The blocked flag alone does not count: a website blocked without periods or an end has
    // nothing that time would change.
    return !w.periods.empty() || w.blockedUntil.has_value();
  });
}

std::vector<HeldLock> HeldLocks(const Plan& plan, std::time_t lockNow) {
  std::vector<HeldLock> locks;
  for (const PlannedWebsite& w : plan.websites) {
    if (const std::optional<std::time_t> until = LockedUntil(w, lockNow)) {
      locks.push_back({w.name, *until});
    }
  }
  return locks;
}

std::optional<HeldLock> LiftedLock(const Plan& stored, const Plan& proposed, std::time_t lockNow) {
  const std::vector<std::string> blocked = BlockedHosts(proposed);
  // The set holds views into the strings of blocked, so that vector must stay alive and unchanged
  // while the set is used.
  const std::set<std::string_view> proposedHosts(blocked.begin(), blocked.end());
  for (const HeldLock& lock : HeldLocks(stored, lockNow)) {
    // was cannot be null, because the lock's name was taken from stored itself.
    const PlannedWebsite* was = Find(stored, lock.name);
    const PlannedWebsite* now = Find(proposed, lock.name);
    // A lock is kept when the website is still blocked and locked, its end is no earlier and its
    // old hosts are all blocked, under whichever website of the proposed plan. A lock until 1000
    // may thus become 1200 but not 900, and hosts may be added. The website is looked up by name,
    // so renaming it counts as lifting the lock.
    const bool kept = now != nullptr && now->blocked && now->locked && now->blockedUntil &&
                      *now->blockedUntil >= lock.until &&
                      std::all_of(was->hosts.begin(), was->hosts.end(),
                                  [&](const std::string& h) { return proposedHosts.count(h) > 0; });
    if (!kept) {
      return lock;
    }
  }
  return std::nullopt;
}

std::optional<HeldLock> LockOutside(const Plan& stored, const std::vector<std::string>& hosts,
                                    std::time_t lockNow) {
  const std::set<std::string_view> written(hosts.begin(), hosts.end());
  for (const HeldLock& lock : HeldLocks(stored, lockNow)) {
    const PlannedWebsite* w = Find(stored, lock.name);
    // One host missing from the list is enough to return the lock. A locked website without hosts
    // is never returned, since all_of is true for an empty range.
    if (!std::all_of(w->hosts.begin(), w->hosts.end(),
                     [&](const std::string& h) { return written.count(h) > 0; })) {
      return lock;
    }
  }
  return std::nullopt;
}

Plan FollowWrittenHosts(const Plan& plan, const std::vector<std::string>& hosts) {
  const std::set<std::string_view> written(hosts.begin(), hosts.end());
  Plan followed = plan;
  for (PlannedWebsite& w : followed.websites) {
    // The flag follows the list alone: with one of two hosts missing, the website counts as not
    // blocked. all_of is true for an empty range, so without the first test a website that has no
    // hosts would turn blocked. Periods, timed blocks and locks are copied unchanged.
    w.blocked =
        !w.hosts.empty() && std::all_of(w.hosts.begin(), w.hosts.end(),
                                        [&](const std::string& h) { return written.count(h) > 0; });
  }
  return followed;
}

}  // namespace schedule
