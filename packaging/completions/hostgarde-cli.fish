# fish completion for hostgarde-cli
set -l commands list block unblock block-all unblock-all apply verify status adopt remove-section restore export schedule schedules lock dns help

function __hostgarde_cli_websites
    hostgarde-cli list --json 2>/dev/null | string match -ra '"name":"[^"]*"' | string replace -r '"name":"(.*)"' '$1'
end

complete -c hostgarde-cli -f
complete -c hostgarde-cli -n "not __fish_seen_subcommand_from $commands" -a list -d 'Every website with its status'
complete -c hostgarde-cli -n "not __fish_seen_subcommand_from $commands" -a block -d 'Block the websites with these names'
complete -c hostgarde-cli -n "not __fish_seen_subcommand_from $commands" -a unblock -d 'Unblock the websites with these names'
complete -c hostgarde-cli -n "not __fish_seen_subcommand_from $commands" -a block-all -d 'Block every website'
complete -c hostgarde-cli -n "not __fish_seen_subcommand_from $commands" -a unblock-all -d 'Unblock every website'
complete -c hostgarde-cli -n "not __fish_seen_subcommand_from $commands" -a apply -d 'Apply the schedules, write the section anew'
complete -c hostgarde-cli -n "not __fish_seen_subcommand_from $commands" -a verify -d 'Ask the resolver for every blocked host'
complete -c hostgarde-cli -n "not __fish_seen_subcommand_from $commands" -a status -d 'Compare the section with the table'
complete -c hostgarde-cli -n "not __fish_seen_subcommand_from $commands" -a adopt -d 'Take the statuses from the hosts file'
complete -c hostgarde-cli -n "not __fish_seen_subcommand_from $commands" -a remove-section -d 'Take the section out of the hosts file'
complete -c hostgarde-cli -n "not __fish_seen_subcommand_from $commands" -a restore -d 'The hosts file as before the first block'
complete -c hostgarde-cli -n "not __fish_seen_subcommand_from $commands" -a export -d 'A report, or a file for a DNS server'
complete -c hostgarde-cli -n "not __fish_seen_subcommand_from $commands" -a schedule -d 'Block a website by the clock'
complete -c hostgarde-cli -n "not __fish_seen_subcommand_from $commands" -a schedules -d 'Every schedule and timed block'
complete -c hostgarde-cli -n "not __fish_seen_subcommand_from $commands" -a lock -d 'What is locked, until when'
complete -c hostgarde-cli -n "not __fish_seen_subcommand_from $commands" -a dns -d 'A DNS server of this computer'
complete -c hostgarde-cli -n "__fish_seen_subcommand_from block unblock schedule" -a '(__hostgarde_cli_websites)'
complete -c hostgarde-cli -n "__fish_seen_subcommand_from dns; and not __fish_seen_subcommand_from apply remove status verify" -a 'apply remove status verify'
complete -c hostgarde-cli -n "__fish_seen_subcommand_from apply remove status" -a 'dnsmasq unbound bind'
complete -c hostgarde-cli -n "__fish_seen_subcommand_from export" -F
complete -c hostgarde-cli -l json -d 'One JSON object for programs'
complete -c hostgarde-cli -s q -l quiet -d 'No results for people'
complete -c hostgarde-cli -l no-verify -d 'Do not check afterwards'
complete -c hostgarde-cli -l yes -d 'Restore without asking'
complete -c hostgarde-cli -l password-file -r -F -d 'The login password from a file'
complete -c hostgarde-cli -l format -x -a 'html csv xml json dnsmasq unbound rpz hosts adblock' -d 'The export format'
complete -c hostgarde-cli -l for -x -d 'Block for this long'
complete -c hostgarde-cli -l until -x -d 'Block until then'
complete -c hostgarde-cli -l lock -d 'Lock the block'
complete -c hostgarde-cli -l clear -d 'Take the schedule away'
complete -c hostgarde-cli -l subdomains -d 'Block the names under each name too'
complete -c hostgarde-cli -l server -x -d 'The DNS server address'
complete -c hostgarde-cli -s h -l help -d 'Print the help'
complete -c hostgarde-cli -s V -l version -d 'Print the version'
