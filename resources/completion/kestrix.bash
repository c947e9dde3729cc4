# bash completion for kestrix: the options, and file names once /save or /watch is given.
_kestrix() {
  local cur=${COMP_WORDS[COMP_CWORD]} word saving=""
  local slash_options="/save /hex /json /y /nosdr /clear /h /? /v /watch /interval /all /archive /metrics"
  local dash_options="-save -hex -json -y -nosdr -clear -h -? -v --version -watch -interval -all -archive -metrics"
  for word in "${COMP_WORDS[@]:1:COMP_CWORD-1}"; do
    case ${word,,} in
      /save | -save | /watch | -watch) saving=1 ;;  # /json FILE, /archive DIR, /metrics FILE
    esac
  done
  COMPREPLY=()
  case $cur in
    -*)
      # "-" alone is also the FILE that means standard output.
      mapfile -t COMPREPLY < <(compgen -W "$dash_options${saving:+ -}" -- "$cur") ;;
    /*)
      mapfile -t COMPREPLY < <(compgen -W "$slash_options" -- "$cur")
      [ -n "$saving" ] && mapfile -t -O "${#COMPREPLY[@]}" COMPREPLY < <(compgen -f -- "$cur") ;;
    *)
      if [ -n "$saving" ]; then
        mapfile -t COMPREPLY < <(compgen -f -- "$cur")
      else
        mapfile -t COMPREPLY < <(compgen -W "$slash_options" -- "$cur")
      fi ;;
  esac
}
complete -o filenames -F _kestrix kestrix
