#!/usr/bin/env bash
# run-display-test.sh KEYSTREL BUILD_DIR FOCUS_CLIENT PROFILE_FILE
# 1. A display that is not there: the program says which and ends with status 1
#    within a couple of seconds.
# 2. Inside sway (headless, XWayland on): the window shows, as an XWayland
#    window, with and without SDL_VIDEODRIVER=wayland in the environment; with
#    no X display at all the program says so and ends.
# 3. Inside sway: a key profile linked to a native Wayland application is
#    uploaded when that application comes to the front and the active one when
#    another does (the foreign-toplevel protocol), as the simulated keyboard's
#    log shows.
# sway refuses to run as root: as root the compositor and the program run as
# an unprivileged user made for the test.
set -u
exe=$1
build=$2
client=${3:-}
profile_file=${4:-}
fail() { echo "display test: $*" >&2; exit 1; }
work=$(mktemp -d "${TMPDIR:-/tmp}/keystrel-display.XXXXXX") || exit 1
chmod 755 "$work"
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null; done
  wait 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

# ---- 1: no such display
mkdir -p "$work/own/run" && chmod 700 "$work/own/run"
start=$SECONDS
out=$(env XDG_RUNTIME_DIR="$work/own/run" XDG_CONFIG_HOME="$work/own/config" XDG_DATA_HOME="$work/own/data" \
      DISPLAY=:173 WAYLAND_DISPLAY= SDL_VIDEODRIVER= timeout 10 "$exe" --simulate 2>&1)
code=$?
[ "$code" = 1 ] || fail "with DISPLAY=:173 the program ended with $code (output: $out)"
[ $((SECONDS - start)) -le 3 ] || fail "with DISPLAY=:173 the program took $((SECONDS - start)) s to end"
grep -q ':173' <<<"$out" || fail "the program did not name the display it could not open: $out"
echo "no such display: status 1, said: $out"

# ---- 2: sway
for tool in sway swaymsg Xwayland; do
  command -v "$tool" >/dev/null || { echo "display test: $tool is not installed; the sway part is skipped"; exit 77; }
done
as=()
if [ "$(id -u)" = 0 ]; then
  user=keystrel-sway
  id "$user" >/dev/null 2>&1 || useradd --system --no-create-home --shell /usr/sbin/nologin "$user" ||
    fail "could not make the user $user"
  as=(runuser -u "$user" --)
  # The program must be reachable by that user: a build tree under a private
  # folder is installed into the test's own folder first.
  if ! "${as[@]}" test -x "$exe"; then
    cmake --install "$build" --prefix "$work/prefix" >"$work/install.log" 2>&1 || { cat "$work/install.log"; fail "install failed"; }
    exe=$work/prefix/bin/keystrel
  fi
  mkdir -p "$work/home" "$work/run"
  chown "$user" "$work/home" "$work/run"
else
  mkdir -p "$work/home" "$work/run"
fi
chmod 700 "$work/run"
printf 'xwayland enable\noutput HEADLESS-1 resolution 1600x1000\n' >"$work/sway.config"
base_env=(env -i PATH=/usr/local/bin:/usr/bin:/bin HOME="$work/home" XDG_RUNTIME_DIR="$work/run"
          XDG_CONFIG_HOME="$work/home/config" XDG_DATA_HOME="$work/home/data" LANG=C.UTF-8
          DBUS_SESSION_BUS_ADDRESS="unix:path=$work/no-bus")
"${as[@]}" "${base_env[@]}" WLR_BACKENDS=headless WLR_LIBINPUT_NO_DEVICES=1 WLR_RENDERER=pixman \
  sway -c "$work/sway.config" >"$work/sway.log" 2>&1 &
pids+=($!)
sock=""
wayland=""
for _ in $(seq 100); do
  sock=$(ls "$work"/run/sway-ipc.*.sock 2>/dev/null | head -n 1)
  wayland=$(cd "$work/run" && ls wayland-* 2>/dev/null | grep -v '\.lock$' | head -n 1)
  [ -n "$sock" ] && [ -n "$wayland" ] && break
  sleep 0.1
done
[ -n "$sock" ] && [ -n "$wayland" ] || { cat "$work/sway.log"; fail "sway did not start"; }
msg() { "${as[@]}" env SWAYSOCK="$sock" swaymsg "$@"; }
# The X display sway's XWayland serves, as sway gives it to what it starts.
msg "exec echo \$DISPLAY >$work/run/display" >/dev/null
for _ in $(seq 50); do [ -s "$work/run/display" ] && break; sleep 0.1; done
xdisplay=$(cat "$work/run/display" 2>/dev/null)
[ -n "$xdisplay" ] || fail "sway gave no X display"

# Starts the program with the extra variables, finds its window in sway's tree
# and ends it.
shows_window() {
  "${as[@]}" "${base_env[@]}" WAYLAND_DISPLAY="$wayland" "$@" "$exe" --simulate >"$work/program.log" 2>&1 &
  local pid=$!
  local found=""
  for _ in $(seq 100); do
    if msg -t get_tree 2>/dev/null | tr -d ' \n' | grep -q '"name":"ORVA100".*"shell":"xwayland"\|"shell":"xwayland".*"name":"ORVA100"'; then
      found=yes
      break
    fi
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  kill "$pid" 2>/dev/null
  wait "$pid" 2>/dev/null
  [ -n "$found" ] || { cat "$work/program.log"; return 1; }
}
shows_window DISPLAY="$xdisplay" || fail "no window in sway"
echo "sway: the window shows through XWayland"
shows_window DISPLAY="$xdisplay" SDL_VIDEODRIVER=wayland || fail "no window in sway with SDL_VIDEODRIVER=wayland"
echo "sway: the window shows with SDL_VIDEODRIVER=wayland too"

# A Wayland session without an X display: said, and the program ends.
start=$SECONDS
out=$("${as[@]}" "${base_env[@]}" WAYLAND_DISPLAY="$wayland" SDL_VIDEODRIVER=wayland timeout 10 "$exe" --simulate 2>&1)
code=$?
[ "$code" = 1 ] || fail "without DISPLAY in sway the program ended with $code (output: $out)"
[ $((SECONDS - start)) -le 3 ] || fail "without DISPLAY the program took $((SECONDS - start)) s to end"
grep -q 'DISPLAY' <<<"$out" || fail "the program did not say why: $out"
echo "sway without an X display: status 1, said: $out"

# ---- 3: the key profile follows the native application in front
[ -n "$client" ] && [ -n "$profile_file" ] || { echo "display test: no focus client given; part 3 skipped"; exit 0; }
cp "$client" "$work/focus_client" && cp "$profile_file" "$work/profile.xml" || fail "cannot copy the test files"
chmod 755 "$work/focus_client" && chmod 644 "$work/profile.xml"
# One keyboard with key profiles, for the command line and the window alike.
cli() { "${as[@]}" "${base_env[@]}" KEYSTREL_SIM_MODELS=24AE:4076 "$exe" --simulate "$@" >>"$work/cli.log" 2>&1; }
# The file's profile gives A the function B: its key map differs from profile 1's.
cli --import "$work/profile.xml" || { cat "$work/cli.log"; fail "the profile import failed"; }
linked=$(sed -n 's/.* as key profile \([0-9][0-9]*\).*/\1/p' "$work/cli.log" | tail -n 1)
[ -n "$linked" ] || { cat "$work/cli.log"; fail "the import named no profile"; }
cli --profile 1 && cli --link-profile "$linked" keystrel-wl-paint || { cat "$work/cli.log"; fail "linking failed"; }
log=$work/home/sim.log
"${as[@]}" "${base_env[@]}" WAYLAND_DISPLAY="$wayland" DISPLAY="$xdisplay" KEYSTREL_SIM_LOG="$log" \
  KEYSTREL_SIM_MODELS=24AE:4076 "$exe" --simulate >"$work/program.log" 2>&1 &
pids+=($!)
program=$!
feature_lines() { awk '$2 == "feature"' "$log" 2>/dev/null | wc -l; }
# Waits for the upload after `from` feature lines; prints its key-map data line's first bytes.
key_map_after() {
  local from=$1
  for _ in $(seq 100); do
    [ "$(feature_lines)" -ge $((from + 21)) ] && break
    sleep 0.1
  done
  awk '$2 == "feature"' "$log" | sed -n "$((from + 20))p" | cut -d' ' -f3-5
}
# Loaded: the window is in sway's tree and the start's sends are over.
for _ in $(seq 100); do
  msg -t get_tree 2>/dev/null | tr -d ' \n' | grep -q '"name":"ORVA100"' && break
  sleep 0.1
done
sleep 2
# Runs the command and checks the next upload's key map; prints the time from
# the command's end (the compositor told to map or focus) to the upload's first report.
expect_upload() {
  local what=$1 want=$2 from got t0 ms size
  from=$(feature_lines)
  size=$(stat -c %s "$log")
  shift 2
  "$@"
  t0=$(date +%s%N)
  for _ in $(seq 3000); do
    [ "$(stat -c %s "$log")" != "$size" ] && break
    sleep 0.001
  done
  ms=$((($(date +%s%N) - t0) / 1000000))
  got=$(key_map_after "$from")
  [ "$got" = "$want" ] || {
    cat "$work/program.log" "$work"/client-*.log
    "${as[@]}" "${base_env[@]}" WAYLAND_DISPLAY="$wayland" DISPLAY="$xdisplay" "$exe" --doctor 2>&1 | grep -i front
    fail "$what: the key map sent began '$got', not '$want'"
  }
  echo "sway: $what: the expected profile's key map was sent ($got), first report after $ms ms"
}
open_client() {
  "${as[@]}" "${base_env[@]}" WAYLAND_DISPLAY="$wayland" "$work/focus_client" "$1" >"$work/client-$1.log" 2>&1 &
  pids+=($!)
}
expect_upload "the linked application came to the front" "07 99 04" open_client keystrel-wl-paint
expect_upload "another application came to the front" "07 99 00" open_client keystrel-wl-term
# A focus change after the last upload's closing pause (the worker rests 100 ms
# after each upload), as an owner's switch between applications comes.
focus() {
  sleep 0.3
  msg "[app_id=\"$1\"] focus" >/dev/null
}
for round in 1 2 3; do
  expect_upload "the linked application was focused ($round)" "07 99 04" focus keystrel-wl-paint
  expect_upload "the other application was focused ($round)" "07 99 00" focus keystrel-wl-term
done
kill "$program" 2>/dev/null
exit 0
