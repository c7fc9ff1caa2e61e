# bash completion for hostgarde-cli
_hostgarde_cli() {
  local cur prev words cword
  _init_completion || return
  local commands="list block unblock block-all unblock-all apply verify status adopt
    remove-section restore export schedule schedules lock dns add rename remove help"
  local options="--json --quiet --no-verify --yes --password-file --format --for --until --lock
    --clear --subdomains --server --help --version"
  case "$prev" in
    --format)
      COMPREPLY=($(compgen -W "html csv xml json dnsmasq unbound rpz hosts adblock" -- "$cur"))
      return ;;
    --password-file)
      _filedir
      return ;;
    --for|--until|--server)
      return ;;
  esac
  if [[ "$cur" == -* ]]; then
    COMPREPLY=($(compgen -W "$options" -- "$cur"))
    return
  fi
  local command="" i
  for ((i = 1; i < cword; i++)); do
    if [[ "${words[i]}" != -* && "${words[i-1]}" != --@(format|password-file|for|until|server) ]]; then
      command="${words[i]}"
      break
    fi
  done
  case "$command" in
    "")
      COMPREPLY=($(compgen -W "$commands" -- "$cur")) ;;
    block|unblock|schedule|rename|remove)
      # The website names, as the table has them; a name with blanks comes quoted.
      local IFS=$'\n'
      COMPREPLY=($(compgen -W "$(hostgarde-cli list --json 2>/dev/null |
        grep -o '"name":"[^"]*"' | sed 's/"name":"\(.*\)"/\1/')" -- "$cur"))
      COMPREPLY=($(printf '%q\n' "${COMPREPLY[@]}")) ;;
    dns)
      if [[ "${words[cword-1]}" == dns ]]; then
        COMPREPLY=($(compgen -W "apply remove status verify" -- "$cur"))
      else
        COMPREPLY=($(compgen -W "dnsmasq unbound bind" -- "$cur"))
      fi ;;
    export)
      _filedir ;;
  esac
}
complete -F _hostgarde_cli hostgarde-cli
