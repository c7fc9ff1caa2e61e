#!/usr/bin/env bash
# Checks the Debian package as a distribution would, then installs it on this machine, uses it
# as an unprivileged user, and removes it again: nothing of it may be left.
#   scripts/check-package.sh [build-dir]   (needs root: it installs the package)
# The whole check runs in a private mount namespace over a scratch copy of /etc, with a scratch
# file as /etc/hosts, so that nothing of the machine's own /etc is changed (the package's
# configuration, its systemd units' links, the hosts file). systemd need not run: the units are
# checked and enabled offline, and started only where it runs.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
dir="$(cd "${1:-$root/build-package}" 2>/dev/null && pwd || echo "${1:-$root/build-package}")"

if [ -z "${HG_CHECK_NAMESPACE:-}" ]; then
  bash "$root/scripts/setup.sh"
  deb="$(bash "$root/scripts/package.sh" "$dir")"
  export HG_CHECK_NAMESPACE=1 HG_CHECK_DEB="$deb"
  exec unshare --mount --propagation private bash "$0" "$dir"
fi

deb="$HG_CHECK_DEB"
scratch="$(mktemp -d)"
trap 'umount /etc/hosts 2>/dev/null || true; umount /etc 2>/dev/null || true; rm -rf "$scratch"' EXIT
cp -a /etc "$scratch/etc"
mount --bind "$scratch/etc" /etc
printf '127.0.0.1 localhost\n192.0.2.7 printer.lan\n' > "$scratch/hosts"
cp "$scratch/hosts" "$scratch/hosts.before"
mount --bind "$scratch/hosts" /etc/hosts
fail() { echo "check-package: $*" >&2; exit 1; }

echo "== desktop entry, metainfo"
desktop-file-validate "$root/packaging/org.korvane.Hostgarde.desktop"
appstreamcli validate --no-net "$dir/packaging/org.korvane.Hostgarde.metainfo.xml"

echo "== lintian"
lintian --tag-display-limit 0 --display-info "$deb" 2>/dev/null | tee "$scratch/lintian.txt" || true
if grep -q '^E:' "$scratch/lintian.txt"; then
  fail "lintian found errors"
fi

echo "== install"
export DEBIAN_FRONTEND=noninteractive
apt-get install -y -qq "$deb" >/dev/null
files="$(dpkg -L korvane-hostgarde)"

echo "== man pages"
for page in hostgarde hostgarde-cli; do
  for section in man1 de/man1; do
    grep -qx "/usr/share/man/$section/$page.1.gz" <<< "$files" ||
      fail "/usr/share/man/$section/$page.1.gz is not in the package"
  done
done
if command -v man >/dev/null; then
  [ "$(man -w -L de hostgarde-cli)" = /usr/share/man/de/man1/hostgarde-cli.1.gz ] ||
    fail "man -L de does not find the German page of hostgarde-cli"
fi

echo "== systemd units"
unitdir="$(pkg-config --variable=systemdsystemunitdir systemd)"
units="korvane-hostgarde-apply.service korvane-hostgarde-apply.timer korvane-hostgarde-guard.service
       korvane-hostgarde-guard.path"
unit_paths=()
for unit in $units; do
  grep -qx "$unitdir/$unit" <<< "$files" || fail "$unitdir/$unit is not in the package"
  unit_paths+=("$unitdir/$unit")
done
# The helper writes the timer's calendar into a drop-in where systemd runs; here one as it writes
# it stands in, and a new file that a stopped helper left beside it.
dropin_dir=/etc/systemd/system/korvane-hostgarde-apply.timer.d
mkdir -p "$dropin_dir"
printf '[Timer]\nOnCalendar=\nOnCalendar=hourly\nOnCalendar=2030-01-01 00:00:00 UTC\n' \
  > "$dropin_dir/10-plan.conf"
touch "$dropin_dir/10-plan.conf_Ab12Cd"
if ! SYSTEMD_COLORS=0 systemd-analyze verify --man=no "${unit_paths[@]}" > "$scratch/verify.txt" 2>&1 ||
   [ -s "$scratch/verify.txt" ]; then
  cat "$scratch/verify.txt" >&2
  fail "systemd-analyze verify does not take the installed units as they are"
fi
links="timers.target.wants/korvane-hostgarde-apply.timer paths.target.wants/korvane-hostgarde-guard.path
       multi-user.target.wants/korvane-hostgarde-apply.service"
for link in $links; do
  [ "$(readlink "/etc/systemd/system/$link")" = "$unitdir/${link#*/}" ] || fail "$link is not enabled"
  [ "$(systemctl is-enabled "${link#*/}")" = enabled ] || fail "systemctl: ${link#*/} is not enabled"
done
if [ -d /run/systemd/system ]; then
  systemctl is-active --quiet korvane-hostgarde-apply.timer korvane-hostgarde-guard.path ||
    fail "the timer and the path unit were not started"
else
  echo "(systemd does not run here: the units are not started)"
fi

echo "== polkit actions"
# pkexec picks the action by the helper's path and its first argument: each verb has its own, and
# remove and restore ask for the password every time.
policy=/usr/share/polkit-1/actions/org.korvane.hostgarde.policy
helper=/usr/libexec/korvane-hostgarde/hostgarde-helper
xmllint --noout --nonet --dtdvalid /usr/share/polkit-1/policyconfig-1.dtd "$policy"
for entry in write:write-hosts:auth_admin_keep remove:remove-section:auth_admin \
             restore:restore-hosts:auth_admin restore-preview:preview-restore:auth_admin_keep \
             backups:list-backups:auth_admin_keep dns-apply:dns-apply:auth_admin_keep \
             dns-remove:dns-remove:auth_admin_keep; do
  IFS=: read -r verb id active <<< "$entry"
  id="org.korvane.hostgarde.$id"
  argv1="annotate[@key='org.freedesktop.policykit.exec.argv1']"
  execpath="annotate[@key='org.freedesktop.policykit.exec.path']"
  picked="$(xmllint --xpath "string(//action[$execpath='$helper'][$argv1='$verb']/@id)" "$policy")"
  [ "$picked" = "$id" ] || fail "pkexec $helper $verb picks '$picked', not $id"
  [ "$(xmllint --xpath "count(//action[$execpath='$helper'][not($argv1)])" "$policy")" = 0 ] ||
    fail "an action of the helper names no verb and would match them all"
  got="$(xmllint --xpath "string(//action[@id='$id']/defaults/allow_active)" "$policy")"
  [ "$got" = "$active" ] || fail "$id: allow_active is $got, not $active"
  # polkit's own reading of the file, where its daemon can be reached.
  if pkaction --action-id "$id" --verbose > "$scratch/pkaction.txt" 2>/dev/null; then
    grep -q "implicit active: *$active\$" "$scratch/pkaction.txt" ||
      fail "polkit does not read $id as $active"
  fi
done

echo "== the command line as a user"
chmod 755 "$scratch"
home="$scratch/home"
mkdir -p "$home" "$scratch/run"
chown nobody "$home" "$scratch/run"
chmod 700 "$scratch/run"
as_user() { runuser -u nobody -- env HOME="$home" XDG_RUNTIME_DIR="$scratch/run" "$@"; }
as_user hostgarde-cli --version
as_user hostgarde-cli list >/dev/null
[ -f "$home/.local/share/korvane-hostgarde/settings.db" ] || fail "settings.db is not in the user's data folder"
[ "$(stat -c %a "$home/.local/share/korvane-hostgarde")" = 700 ] || fail "the state folder is not 0700"

echo "== the window as a user, on a virtual screen"
as_user xvfb-run -a -s "-screen 0 1280x800x24" sh -c \
  'hostgarde & pid=$!; sleep 5; xwd -root -silent | xwdtopnm 2>/dev/null | pnmtopng > "$0"; kill $pid' \
  "$home/installed-window.png"
cp "$home/installed-window.png" "$dir/installed-window.png"
[ "$(stat -c %s "$dir/installed-window.png")" -gt 20000 ] || fail "the window's screenshot is empty"

echo "== blocked as root, then removed"
state=/var/lib/korvane-hostgarde
[ ! -e "$state" ] || fail "$state is there before the first block"
hostgarde-cli block Reddit >/dev/null
grep -q "Korvane Hostgarde Start" /etc/hosts || fail "blocking wrote no section"
[ "$(stat -c %a "$state")" = 700 ] || fail "the backup folder is not 0700"
[ "$(stat -c %a "$state/hosts.original")" = 600 ] || fail "the original copy is not 0600"
cmp -s "$state/hosts.original" "$scratch/hosts.before" || fail "the original copy is not the hosts file"
# The services' commands, run as systemd runs them: with no plan kept, they change nothing.
cp /etc/hosts "$scratch/hosts.blocked"
for unit in korvane-hostgarde-apply.service korvane-hostgarde-guard.service; do
  command="$(sed -n 's/^ExecStart=//p' "$unitdir/$unit")"
  # shellcheck disable=SC2086
  $command </dev/null >"$scratch/service.txt" || fail "$unit: $command fails: $(cat "$scratch/service.txt")"
  cmp -s /etc/hosts "$scratch/hosts.blocked" || fail "$unit: $command changed the hosts file"
done
# dnsmasq made to block the same names: the package's removal takes our files out again.
cp -a /etc/dnsmasq.d "$scratch/dnsmasq.d.before"
hostgarde-cli dns apply dnsmasq --no-verify >/dev/null || fail "dns apply dnsmasq failed"
[ -f /etc/dnsmasq.d/korvane-hostgarde.conf ] || fail "dns apply dnsmasq wrote no drop-in"
apt-get remove -y -qq korvane-hostgarde >/dev/null
cmp -s /etc/hosts "$scratch/hosts.before" || fail "the hosts file is not as it was before"
diff -r "$scratch/dnsmasq.d.before" /etc/dnsmasq.d >/dev/null ||
  fail "the removal left /etc/dnsmasq.d changed: $(diff -r "$scratch/dnsmasq.d.before" /etc/dnsmasq.d)"
[ -f "$state/hosts.original" ] || fail "a plain remove took the copies of the hosts file"
for link in $links; do
  [ ! -L "/etc/systemd/system/$link" ] || fail "a plain remove left $link"
done
[ ! -e "$dropin_dir" ] || fail "a plain remove left $dropin_dir"
apt-get purge -y -qq korvane-hostgarde >/dev/null
cmp -s /etc/hosts "$scratch/hosts.before" || fail "the hosts file is not as it was before"
[ ! -e "$state" ] || fail "left behind: $state"
left=""
while IFS= read -r path; do
  # A folder reached through a link (/lib on a merged /usr) is the system's, not the package's.
  if { [ -f "$path" ] || [ -L "$path" ]; } && [ ! -d "$path" ]; then
    left="$left $path"
  fi
done <<< "$files"
[ -z "$left" ] || fail "left behind:$left"
[ ! -e /etc/korvane-hostgarde ] || fail "left behind: /etc/korvane-hostgarde"
left="$(find /etc/systemd /var/lib/systemd -name '*korvane-hostgarde*' 2>/dev/null)"
[ -z "$left" ] || fail "left behind: $left"
echo "check-package: the package installs, works as a user and leaves nothing behind"
