// The wake-up of the plan's apply. No process of ours waits for the plan's next edge: the system's
// service manager (systemd) runs "hostgarde-helper apply" from the timer
// korvane-hostgarde-apply.timer, and the apply sets that timer's calendar to the instants of the
// next edges through ScheduleApplyAt.
//
// The instants go into a drop-in of the timer, 10-plan.conf in
// /etc/systemd/system/korvane-hostgarde-apply.timer.d/:
//   [Timer]
//   OnCalendar=
//   OnCalendar=hourly
//   OnCalendar=2027-03-28 01:00:00 UTC
// The empty OnCalendar= clears what came before, so that an instant of an earlier drop-in or unit
// never lingers; it clears every trigger of that list, the timer unit's own OnCalendar=hourly too,
// which is therefore written again after it (the timer's OnClockChange= and OnTimezoneChange= are
// no list and stay). Each instant is written in UTC, so that it is the same instant in every time
// zone and over a change of daylight-saving time.
//
// Why /etc and not /run: the drop-in outlasts a reboot. The timer is Persistent=true: at boot,
// systemd starts the apply at once for an instant that passed while the computer was off, which it
// can only know while the instant is still in the timer's calendar; and when the apply at boot
// fails, the next edge is still set. A drop-in under /run is gone at every boot. The file's name
// sorts before an administrator's own override.conf, so that their lines stay in force after the
// clearing. The package's removal takes the drop-in away.
#pragma once

#include <ctime>
#include <string>
#include <vector>

namespace platform {

// Where the wake-up is set and how systemd is asked.
struct WakeTimerOptions {
  // Present while systemd runs this system (what sd_booted() looks at).
  std::string systemdRunDir;
  // The timer's unit file as the package installs it; its file name is the unit's name.
  std::string timerUnitFile;
  // The drop-in's path; its folder is made when missing.
  std::string dropInFile;
  // The systemctl program, by absolute path.
  std::string systemctl;
};

// The installation's: /run/systemd/system, the package's korvane-hostgarde-apply.timer, the drop-in
// described above and the system's systemctl.
WakeTimerOptions SystemWakeTimer();

// An instant as OnCalendar= takes it exactly: "2027-03-28 01:00:00 UTC".
std::string CalendarInstant(std::time_t instant);

// The years in which systemd's calendar takes an instant.
inline constexpr int kFirstCalendarYear = 1970;
inline constexpr int kLastCalendarYear = 2199;

// The drop-in's text for these instants: the clearing line, the timer's own periodic trigger,
// then each instant once, earliest first. Instants outside kFirstCalendarYear to kLastCalendarYear
// are left out: systemd refuses them (one before 1970 has passed anyway, one after 2199 is still
// reached through the periodic trigger).
std::string ApplyTimerDropIn(const std::vector<std::time_t>& instants);

// Sets the apply timer's calendar to exactly these instants (seconds since 1970 UTC), as a
// drop-in of OnCalendar= lines in UTC ("OnCalendar=" reset first, then one line per instant,
// written "YYYY-MM-DD HH:MM:SS UTC"), written atomically (new file, fsync, rename), then
// `systemctl daemon-reload` and `systemctl --no-block restart korvane-hostgarde-apply.timer`.
// Does nothing (true) when systemd does not run here or the units are not installed
// (portable copy, container); false with the reason in error when a step fails.
//
// The restart does not wait for the timer's start: at boot, when this runs from the apply
// service, a calendar timer's start waits for the clock to be synchronised where the system is
// told to (time-sync.target), and the boot would wait with it. Empty instants leave only the
// timer's own triggers. When the drop-in already holds this text, systemd has read it and the timer
// runs (systemctl show), nothing is written, reloaded or restarted: a reload costs the whole
// system's unit files a reading, and the timer's periodic trigger runs the apply every hour.
//
// Runs systemctl with an environment of its own. A portable copy never touches the installation's
// timer, whose apply reads the installation's plan.
bool ScheduleApplyAt(const std::vector<std::time_t>& instants, std::string& error);

// The same with other places and another systemctl (tests); here a portable copy counts as any.
bool ScheduleApplyAt(const std::vector<std::time_t>& instants, std::string& error,
                     const WakeTimerOptions& options);

}  // namespace platform
