# What the console screen tests share, sourced by them:  . console_panes.sh NAME TOOL...
# Each TOOL must be there (else the test skips); Wine is set up for a console drawn on a tmux
# pane (headless, quiet); $work is a scratch directory named after NAME; every socket put in
# $sockets has its tmux server, and the socket file tmux leaves behind, ended at exit.
for tool in "${@:2}"; do
  command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed"; exit 77; }
done
export WINEDEBUG=-all WINEDLLOVERRIDES="${WINEDLLOVERRIDES:-mscoree,mshtml=}"
export WINEPREFIX="${WINEPREFIX:-${TMPDIR:-/tmp}/korvanel-wine-$(id -u)}"
unset DISPLAY WAYLAND_DISPLAY

work=$(mktemp -d "/tmp/$1-XXXXXX")
sockets=()
socket_dir="${TMUX_TMPDIR:-/tmp}/tmux-$(id -u)"
end_pane() {  # $1: the socket
  tmux -L "$1" kill-server 2>/dev/null || true
  rm -f "$socket_dir/$1"
}
cleanup() {
  local s
  for s in "${sockets[@]}"; do end_pane "$s"; done
  rm -rf "$work"
}
trap cleanup EXIT
