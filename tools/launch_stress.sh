#!/usr/bin/env bash
# Starts the game N times in a row on a private Xvfb while every processor is
# kept busy, and reports the starts that failed and the time from exec to the
# first frame on the screen (median, 95th percentile, maximum), with whatever
# the game said about its display and sound.
#
#   tools/launch_stress.sh [-n COUNT] [--idle] [--sound-server] [build-dir]
#
#   -n COUNT        starts (default 500)
#   --idle          leave the processors idle
#   --sound-server  a PulseAudio server with a null sink, reachable only
#                   through the player's ~/.config/pulse/client.conf
#   build-dir       where the coilrush binary is (default: build)
#
# Needs Xvfb and python3; --sound-server needs pulseaudio and pactl.
set -euo pipefail

count=500
busy=1
sound_server=0
build_dir=build
while [[ $# -gt 0 ]]; do
    case "$1" in
        -n) count=$2; shift 2 ;;
        --idle) busy=0; shift ;;
        --sound-server) sound_server=1; shift ;;
        -h|--help) sed -n '2,15p' "$0"; exit 0 ;;
        *) build_dir=$1; shift ;;
    esac
done
here=$(cd "$(dirname "$0")" && pwd)
game="$build_dir/coilrush"
[[ -x "$game" ]] || { echo "missing $game: build the coilrush target" >&2; exit 1; }

work=$(mktemp -d)
pids=()
cleanup() {
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    wait 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

# A display of our own; Xvfb writes the number it picked to fd 3.
exec 3>"$work/display"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
pids+=($!)
exec 3>&-
for _ in $(seq 100); do [[ -s "$work/display" ]] && break; sleep 0.1; done
[[ -s "$work/display" ]] || { echo "Xvfb did not start" >&2; exit 1; }
export DISPLAY=":$(cat "$work/display")"
export DBUS_SESSION_BUS_ADDRESS=disabled:
unset WAYLAND_DISPLAY SDL_VIDEODRIVER SDL_AUDIODRIVER

mkdir -p "$work/cwd"
cp -r "$here/../assets/." "$work/cwd/"

if [[ $sound_server -eq 1 ]]; then
    mkdir -p -m 700 "$work/pulse/runtime"
    mkdir -p "$work/pulse/home" "$work/player/.config/pulse"
    socket="$work/pulse/socket"
    HOME="$work/pulse/home" XDG_RUNTIME_DIR="$work/pulse/runtime" \
        pulseaudio --daemonize=no --exit-idle-time=-1 -n \
        --load="module-null-sink sink_name=out" \
        --load="module-native-protocol-unix auth-anonymous=1 socket=$socket" \
        >"$work/pulse/log" 2>&1 &
    pids+=($!)
    for _ in $(seq 100); do
        PULSE_SERVER="unix:$socket" pactl info >/dev/null 2>&1 && break
        sleep 0.1
    done
    PULSE_SERVER="unix:$socket" pactl info >/dev/null 2>&1 || { echo "pulseaudio did not start" >&2; exit 1; }
    echo "default-server = unix:$socket" >"$work/player/.config/pulse/client.conf"
    export HOME="$work/player"
    unset XDG_RUNTIME_DIR PULSE_SERVER XDG_CONFIG_HOME
fi

if [[ $busy -eq 1 ]]; then
    for _ in $(seq "$(nproc)"); do
        ( while :; do :; done ) &
        pids+=($!)
    done
fi

echo "$count starts on $DISPLAY, $( [[ $busy -eq 1 ]] && echo "$(nproc) processors kept busy" || echo "processors idle" ), sound server: $( [[ $sound_server -eq 1 ]] && echo "via client.conf" || echo none )"
python3 "$here/launch_stress.py" --game "$game" --work "$work/cwd" --count "$count"
