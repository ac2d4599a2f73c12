# shellcheck shell=bash
# One way to run a game, sourced by the tools that play one (play.sh,
# evaluate.sh, soak.sh, scores.sh, network-table.sh, reaction.sh,
# strategies.sh):
#
#   game_private_runtime           a private XDG_RUNTIME_DIR (mode 0700) for
#                                  the programs started from here on, so the
#                                  toolkit has nothing to warn about; removed
#                                  by game_cleanup
#   game_start_sim LOG CMD...      starts the simulator's command line CMD in
#                                  the background, its standard error into LOG
#                                  (and on to ours as well when GAME_SIM_ECHO=1);
#                                  its process id in GAME_SIM_PID
#   game_wait_ready PID LOG ADDRESS SECONDS
#                                  waits until LOG holds the simulator's ready
#                                  line "vandor-sim: ADDRESS:1979, ...", at most
#                                  SECONDS; a simulator that ended or never got
#                                  ready is reported (status 1), with its last
#                                  lines unless GAME_SIM_ECHO=1 showed them
#   game_stop PID...               ends those processes (TERM, by process id)
#                                  and waits for them
#   game_start_vandor VANDOR LOG ADDRESS [NAME=VALUE...]
#                                  starts vandor (the program VANDOR) against
#                                  ADDRESS in the background, with those
#                                  variables, its standard output and error
#                                  into LOG; headless (offscreen radar) unless
#                                  GAME_VANDOR_WINDOW=1, and ended after
#                                  GAME_VANDOR_SECONDS when that is set; its
#                                  process id in GAME_VANDOR_PID
#   game_cleanup                   ends what was started here (vandor and the
#                                  simulator), removes the runtime directory
#
# Messages start with "$GAME_TOOL: " (the sourcing tool's name).
#
# vandor is started only once the simulator has written its ready line (after
# its socket is bound): a key packet sent earlier would be lost, and vandor,
# which sends one and then waits for a frame, would wait for ever.

GAME_TOOL=${GAME_TOOL:-${0##*/}}
GAME_SIM_PID=""
GAME_VANDOR_PID=""
GAME_RUNTIME=""

game_private_runtime() {
    [ -n "$GAME_RUNTIME" ] && return 0
    GAME_RUNTIME=$(mktemp -d /tmp/vandor-run.XXXXXX) || return 1
    chmod 0700 "$GAME_RUNTIME"
    export XDG_RUNTIME_DIR="$GAME_RUNTIME"
}

game_start_sim() {
    local log=$1
    shift
    : >"$log"
    if [ "${GAME_SIM_ECHO:-0}" = 1 ]; then
        "$@" 2> >(tee -a "$log" >&2) &
    else
        "$@" 2>>"$log" &
    fi
    GAME_SIM_PID=$!
}

# Microseconds from EPOCHREALTIME and no command substitution in the loop: a
# Ctrl-C at the wrong moment can break one in bash.
game_wait_ready() {
    local pid=$1 log=$2 address=$3 seconds=$4 status limit
    limit=$((${EPOCHREALTIME/./} + seconds * 1000000))
    until grep -q "^vandor-sim: $address:1979, " "$log" 2>/dev/null; do
        if ! kill -0 "$pid" 2>/dev/null; then
            wait "$pid" 2>/dev/null
            status=$?
            echo "$GAME_TOOL: vandor-sim ended (status $status) before it was listening on $address:1979;" \
                 "vandor is not started" >&2
            # Its lines, unless they went to the terminal already.
            [ "${GAME_SIM_ECHO:-0}" = 1 ] || tail -n 5 "$log" >&2
            return 1
        fi
        if [ "${EPOCHREALTIME/./}" -ge "$limit" ]; then
            echo "$GAME_TOOL: vandor-sim did not say within $seconds s that it is listening on $address:1979" \
                 "(no line \"vandor-sim: $address:1979, ...\" on its standard error); vandor is not started" >&2
            return 1
        fi
        sleep 0.05
    done
}

game_stop() {
    local pid
    for pid in "$@"; do
        [ -n "$pid" ] && kill -TERM "$pid" 2>/dev/null
    done
    for pid in "$@"; do
        [ -n "$pid" ] && wait "$pid" 2>/dev/null
    done
    return 0
}

game_start_vandor() {
    local programm=$1 log=$2 address=$3
    shift 3
    local -a vorne=(env)
    [ "${GAME_VANDOR_WINDOW:-0}" = 1 ] || vorne+=(QT_QPA_PLATFORM=offscreen)
    vorne+=("$@")
    [ -n "${GAME_VANDOR_SECONDS:-}" ] && vorne+=(timeout --signal=TERM "$GAME_VANDOR_SECONDS")
    "${vorne[@]}" "$programm" "$address" >"$log" 2>&1 &
    # shellcheck disable=SC2034  # read by the sourcing tool
    GAME_VANDOR_PID=$!
}

game_cleanup() {
    [ -n "$GAME_VANDOR_PID" ] && game_stop "$GAME_VANDOR_PID"
    GAME_VANDOR_PID=""
    [ -n "$GAME_SIM_PID" ] && game_stop "$GAME_SIM_PID"
    GAME_SIM_PID=""
    [ -n "$GAME_RUNTIME" ] && rm -rf "$GAME_RUNTIME"
    GAME_RUNTIME=""
}

# Checks that each NAME=VALUE is a whole number; exits with status 2 naming
# the first that is not.
game_whole_numbers() {
    local pair
    for pair in "$@"; do
        case "${pair#*=}" in
            '' | *[!0-9]*)
                echo "$GAME_TOOL: ${pair%%=*} must be a whole number, not '${pair#*=}'" >&2
                exit 2
                ;;
        esac
    done
}
