# Shared by the tools that draw the game in its window (sourced, not run):
#
#   source "$(dirname "$0")/lib/xvfb.sh"
#   valdora_binary TOOL DEFAULT     sets $bin from VALDORA or DEFAULT; exits 2 when not built
#   inside_display TOOL "$0" "$@"   without a display, runs the tool again inside a private
#                                   1280x720 Xvfb (and does not return); else returns
valdora_binary() {
  bin=${VALDORA:-$2}
  if [[ ! -x "$bin" ]]; then
    echo "$1: no executable at $bin; build first or set VALDORA" >&2
    exit 2
  fi
}

inside_display() {
  local tool=$1
  shift
  [[ -n "${DISPLAY:-}" ]] && return 0
  if ! command -v xvfb-run >/dev/null 2>&1; then
    echo "$tool: no display and no xvfb-run; tools/install-deps installs it, or set DISPLAY" >&2
    exit 2
  fi
  exec xvfb-run --auto-servernum --server-args="-screen 0 1280x720x24 -nolisten tcp" "$@"
}
