#!/usr/bin/env bash
# CPU of the real app in a window under Xvfb at 1920x1080: 30 s at a table
# with hands running (--auto-seat signs in as a guest and plays), then 30 s
# on the cover with nothing moving. Figures from /proc; prints
#   app-cpu table_game_thread_pct=X table_process_pct=Y idle_process_pct=Z rss_mb=R
# Usage: bench/app_cpu.sh [path/to/velmoria-poker] (default: the release build)
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
app="${1:-$here/build/release/apps/velmoria-poker/velmoria-poker}"
seconds="${APP_CPU_SECONDS:-30}"
[ -x "$app" ] || { echo "app_cpu: no app at $app (cmake --preset release && cmake --build --preset release)" >&2; exit 1; }
command -v Xvfb >/dev/null || { echo "app_cpu: Xvfb is not installed (scripts/install-deps)" >&2; exit 1; }

work="$(mktemp -d)"
xvfb_pid=""
app_pid=""
cleanup() {
  [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null && wait "$app_pid" 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# A display number nobody uses.
display=""
for n in $(seq 90 140); do
  if [ ! -e "/tmp/.X${n}-lock" ] && [ ! -e "/tmp/.X11-unix/X${n}" ]; then display=":$n"; break; fi
done
[ -n "$display" ] || { echo "app_cpu: no free X display" >&2; exit 1; }
Xvfb "$display" -screen 0 1920x1080x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
for _ in $(seq 50); do [ -e "/tmp/.X11-unix/X${display#:}" ] && break; sleep 0.1; done

tck="$(getconf CLK_TCK)"
# utime + stime (fields 14 and 15) of a stat file, in ticks.
ticks() { awk '{ sub(/^.*\) /, ""); print $12 + $13 }' "$1"; }

# Starts the app with a 1920x1080 window; $1 = extra options.
start_app() {
  local dir="$work/data-$2"
  mkdir -p "$dir"
  printf '{"window_width": 1920, "window_height": 1080, "window_x": 0, "window_y": 0}\n' >"$dir/settings.json"
  DISPLAY="$display" "$app" --data-dir "$dir" $1 >"$work/app-$2.log" 2>&1 &
  app_pid=$!
}
stop_app() {
  kill -INT "$app_pid" 2>/dev/null || true
  wait "$app_pid" 2>/dev/null || true
  app_pid=""
}

# Percent of one core used over $seconds by the process and its main thread,
# and the RSS at the end in MB.
measure() {
  local p0 t0 p1 t1 start end
  p0=$(ticks "/proc/$app_pid/stat"); t0=$(ticks "/proc/$app_pid/task/$app_pid/stat"); start=$(date +%s.%N)
  sleep "$seconds"
  p1=$(ticks "/proc/$app_pid/stat"); t1=$(ticks "/proc/$app_pid/task/$app_pid/stat"); end=$(date +%s.%N)
  local rss
  rss=$(awk '/^VmRSS:/ { printf "%.1f", $2 / 1024 }' "/proc/$app_pid/status")
  awk -v p="$((p1 - p0))" -v t="$((t1 - t0))" -v s="$start" -v e="$end" -v hz="$tck" -v r="$rss" \
    'BEGIN { w = e - s; printf "%.1f %.1f %s\n", 100 * p / hz / w, 100 * t / hz / w, r }'
}

# At the table.
start_app "--auto-seat" table
for _ in $(seq 900); do
  grep -q "auto-seat: at the table" "$work/app-table.log" 2>/dev/null && break
  kill -0 "$app_pid" 2>/dev/null || { cat "$work/app-table.log" >&2; exit 1; }
  sleep 0.1
done
grep -q "auto-seat: at the table" "$work/app-table.log" || { echo "app_cpu: never reached a table" >&2; exit 1; }
sleep 5  # the first hand gets going
read -r table_process table_thread table_rss < <(measure)
stop_app

# On the cover, nothing moving.
start_app "" idle
sleep 10
read -r idle_process _ _ < <(measure)
stop_app

echo "app-cpu table_game_thread_pct=$table_thread table_process_pct=$table_process idle_process_pct=$idle_process rss_mb=$table_rss"
