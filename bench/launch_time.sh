#!/bin/bash
# Times the real program (build/Orlaby) from launch until its main window is on screen,
# under Xvfb, over a generated realistic ledger of N entries in one place, and reports the
# median of RUNS launches (5 unless given) after a first launch of the day, which also
# writes the day's backup and is reported apart, and the peak memory (/usr/bin/time -v's maximum
# resident set size).
#
#   bench/launch_time.sh 1000000 [RUNS]
#
# The program offers no hook that tells when it has painted, so the end point is the moment
# the X server maps the main window (its title begins "Orlaby ver"): the program has read
# the ledger, filled the list and the six totals by then, and paints in the same turn of its
# event loop. The map is seen through xev's report of the root window's substructure, not
# by polling. Each launch runs a copy of the executable with the ledger beside it (so that
# is the ledger it opens) and the settings in a fresh XDG_CONFIG_HOME; the program is ended
# a second after its window appears.
#
# Needs: Xvfb, xev and xprop (x11-utils), /usr/bin/time, build/Orlaby and
# build/bench/startup_probe (which makes the cached ledger).
set -euo pipefail

entries=${1:?usage: bench/launch_time.sh ENTRIES [RUNS]}
runs=${2:-5}
root=$(cd "$(dirname "$0")/.." && pwd)
build=${ORLABY_BUILD_DIR:-$root/build}
exe=$build/Orlaby
probe=$build/bench/startup_probe
for tool in Xvfb xev xprop stdbuf /usr/bin/time; do
    command -v "$tool" >/dev/null || { echo "launch_time.sh: $tool is missing" >&2; exit 1; }
done
[[ -x $exe && -x $probe ]] || { echo "launch_time.sh: build Orlaby and startup_probe first" >&2; exit 1; }

ledger_dir=$("$probe" folder "$entries" 2>/dev/null | tail -n 1)
[[ -f $ledger_dir/ldg.mdb ]] || { echo "launch_time.sh: no ledger was generated" >&2; exit 1; }

work=$(mktemp -d /tmp/orlaby-launch.XXXXXX)
xvfb_pid=
xev_pid=
cleanup() {
    [[ -n $xev_pid ]] && kill "$xev_pid" 2>/dev/null || true
    [[ -n $xvfb_pid ]] && kill "$xvfb_pid" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

# A display of its own; Xvfb writes the number it took once it is ready.
Xvfb -displayfd 3 -screen 0 1600x1200x24 -nolisten tcp 3>"$work/display" 2>/dev/null &
xvfb_pid=$!
for _ in $(seq 100); do
    [[ -s $work/display ]] && break
    sleep 0.05
done
[[ -s $work/display ]] || { echo "launch_time.sh: Xvfb did not start" >&2; exit 1; }
export DISPLAY=:$(head -n 1 "$work/display")

# Every window mapped on the screen, as it happens.
mkfifo "$work/events"
stdbuf -oL xev -root -event substructure >"$work/events" &
xev_pid=$!
exec 4<"$work/events"
sleep 0.3

mkdir -p "$work/app"
cp "$exe" "$work/app/Orlaby"
export XDG_RUNTIME_DIR=$work/runtime
mkdir -m 700 "$XDG_RUNTIME_DIR"
unset QT_QPA_PLATFORM

times=()
peaks=()
# The first launch of a day also writes the day's backup of the ledger; it is timed apart
# (run 0) and the runs that follow find that backup there, as every later launch does.
rm -rf "$work/app/backups"
for run in $(seq 0 "$runs"); do
    cp "$ledger_dir/ldg.mdb" "$work/app/ldg.mdb"
    rm -rf "$work/config" "$work/data"
    mkdir -p "$work/config" "$work/data"
    while read -r -t 0.05 -u 4 _; do :; done # events of the previous run

    start=$EPOCHREALTIME
    XDG_CONFIG_HOME=$work/config XDG_DATA_HOME=$work/data \
        /usr/bin/time -v -o "$work/time.$run" "$work/app/Orlaby" >"$work/out.$run" 2>&1 &
    time_pid=$!
    shown=
    while [[ -z $shown ]]; do
        if ! read -r -t 120 -u 4 line; then
            echo "launch_time.sh: no main window within two minutes (run $run)" >&2
            program_pid=$(ps -o pid= --ppid "$time_pid" | tr -d ' ' || true)
            [[ -n $program_pid ]] && kill "$program_pid"
            exit 1
        fi
        [[ $line == MapNotify* ]] || continue
        read -r -u 4 line
        at=$EPOCHREALTIME
        window=${line#*window }
        window=${window%%,*}
        if xprop -id "$window" WM_NAME 2>/dev/null | grep -q '"Orlaby ver'; then
            shown=$at
        fi
    done
    sleep 1
    program_pid=$(ps -o pid= --ppid "$time_pid" | tr -d ' ' || true)
    if [[ -z $program_pid ]]; then
        echo "launch_time.sh: the program ended by itself after showing its window (run $run):" >&2
        cat "$work/out.$run" >&2
        exit 1
    fi
    kill "$program_pid"
    wait "$time_pid" || true
    ms=$(awk -v a="${start/,/.}" -v b="${shown/,/.}" 'BEGIN { printf "%.0f", (b - a) * 1000 }')
    kib=$(awk -F': ' '/Maximum resident set size/ { print $2 }' "$work/time.$run")
    if (( run == 0 )); then
        printf 'first launch of the day (with its backup): %s ms to the main window, peak memory %.1f MiB\n' "$ms" "$(awk -v k="$kib" 'BEGIN { print k / 1024 }')"
        continue
    fi
    times+=("$ms")
    peaks+=("$kib")
    printf 'run %d: %s ms to the main window, peak memory %.1f MiB\n' "$run" "$ms" "$(awk -v k="$kib" 'BEGIN { print k / 1024 }')"
done

median() { printf '%s\n' "$@" | sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
printf '%d entries, %d runs: median %s ms from launch to the main window; peak memory median %.1f MiB, largest %.1f MiB\n' \
    "$entries" "$runs" "$(median "${times[@]}")" \
    "$(awk -v k="$(median "${peaks[@]}")" 'BEGIN { print k / 1024 }')" \
    "$(awk -v k="$(printf '%s\n' "${peaks[@]}" | sort -n | tail -n 1)" 'BEGIN { print k / 1024 }')"
