#!/usr/bin/env bash
# Usage: tools/evaluate.sh all|seed|realtime|merge|network BUILD OUT [SEED [ADDRESS]]
#
# make evaluate: how well Vandor plays, against the simulator's built-in
# players as baselines.
#
#   tools/evaluate.sh all BUILD OUT
#       Every seed (EVAL_SEEDS) with every player, as many games at once as
#       there are cores (EVAL_JOBS), each on its own loopback address; then
#       one real-time game for the reaction times; then the merge.
#   tools/evaluate.sh seed BUILD OUT SEED [ADDRESS]
#       One seed with every player, one game after the other on ADDRESS:
#       OUT/seeds/seed-SEED.json. Split thousands of seeds over machines
#       with any runner (see docs/evaluation.md) and merge afterwards.
#   tools/evaluate.sh realtime BUILD OUT [ADDRESS]
#       The real-time game: OUT/realtime.json.
#   tools/evaluate.sh merge BUILD OUT
#       OUT/seeds/*.json (and OUT/realtime.json, if there) into
#       OUT/results.json, OUT/report.md and the charts OUT/*.png.
#
# Environment: EVAL_SEEDS (a count N for the N seeds from EVAL_FIRST_SEED on,
# or a list "3 8 21"; default 20), EVAL_FIRST_SEED (default 101: the seeds 1
# to 20 are the tuning seeds, on which the strong decisions were tuned; the
# evaluation plays seeds that no tuning saw), EVAL_FRAMES (frames per game, default 18000: five minutes of
# game time), EVAL_REALTIME_FRAMES (default 1800: half a minute; 0 skips the
# real-time game), EVAL_JOBS (games at once, default the number of cores),
# EVAL_NET and EVAL_HOST (the games use 127.0.EVAL_NET.EVAL_HOST and up, the
# real-time game the address below; default 127.0.0.200 and 127.0.0.199),
# EVAL_PLAYERS (names from the list below, or of any decision module of
# vandor, such as "standard strong nearest"; default the list), EVAL_GAME_SECONDS
# (time limit of one game, default 300), EVAL_NETWORK_SEEDS and
# EVAL_NETWORK_DELAYS (the round-trip sweep: its seeds, default "101 102", and
# round trips in frames, default "0 2 3 3:1 3:2 4 8", where D:J is D frames
# with a jitter of J: each key packet takes D to D+J frames; an empty list of
# seeds leaves the sweep out).
#
#   tools/evaluate.sh network BUILD OUT
#       The round-trip sweep alone: every autopilot of the list on every seed
#       and round trip (vandor-sim --delay), OUT/network/, then its part of
#       the report and its charts.
# shellcheck source=tools/kommandozeile.sh
. "$(dirname "$0")/kommandozeile.sh"
kommandozeile 5 "$@"
case "${1:-}" in
    all | seed | realtime | merge | network) ;;
    *)
        echo "evaluate: the first argument is all, seed, realtime, merge or network, not '${1:-}'" \
            "(see tools/evaluate.sh --help)" >&2
        exit 2
        ;;
esac
set -u
GAME_TOOL=evaluate
# shellcheck source=tools/game.sh
. "$(dirname "$0")/game.sh"

# The players, one line each: its name, then how it plays. "sim:NAME" is a
# built-in player of vandor-sim (a baseline); "vandor" is vandor over UDP
# against vandor-sim in lockstep, "vandor:VAR=VALUE" the same with that
# variable in vandor's environment.
PLAYERS=(
    "standard vandor:VANDOR_STRATEGY=standard"
    "strong vandor:VANDOR_STRATEGY=strong"
    "random sim:random"
    "idle sim:idle"
)

befehl=${1:-}
build=${2:-build}
out=${3:-evaluation}
frames=${EVAL_FRAMES:-18000}
ersterSeed=${EVAL_FIRST_SEED:-101}
echtzeitFrames=${EVAL_REALTIME_FRAMES:-1800}
netz=${EVAL_NET:-0}
erster=${EVAL_HOST:-200}
spielFrist=${EVAL_GAME_SECONDS:-300}
sim="$build/vandor-sim"
vandor="$build/vandor"
auswertung="$build/vandor-auswertung"

fehler() {
    echo "evaluate: $*" >&2
    exit 1
}

game_whole_numbers "EVAL_FRAMES=$frames" "EVAL_FIRST_SEED=$ersterSeed" "EVAL_REALTIME_FRAMES=$echtzeitFrames" "EVAL_NET=$netz" \
    "EVAL_HOST=$erster" "EVAL_GAME_SECONDS=$spielFrist" "EVAL_JOBS=${EVAL_JOBS:-1}"
for s in ${EVAL_SEEDS:-20}; do game_whole_numbers "EVAL_SEEDS=$s"; done
[ "$netz" -le 255 ] || fehler "EVAL_NET must be 0 to 255, not $netz"
# A name of EVAL_PLAYERS that is not in the list is a decision module of
# vandor (VANDOR_STRATEGY=NAME: see the list in man vandor); vandor refuses
# one that names none, and the evaluation stops with its line.
for name in ${EVAL_PLAYERS:-}; do
    bekannt=""
    for zeile in "${PLAYERS[@]}"; do [ "${zeile%% *}" = "$name" ] && bekannt=1; done
    [ -n "$bekannt" ] && continue
    [[ "$name" =~ ^[a-z][a-z0-9_-]*$ ]] ||
        fehler "EVAL_PLAYERS: '$name' is neither a player of the list ($(printf '%s ' "${PLAYERS[@]%% *}")) nor the name of a decision module"
    PLAYERS+=("$name vandor:VANDOR_STRATEGY=$name")
done

for p in "$sim" "$vandor" "$auswertung"; do
    [ -x "$p" ] || fehler "$p is missing; run 'make build' first (vandor-auswertung needs qt6-charts-dev)"
done

# The chosen players' lines.
spielerListe() {
    local zeile name
    for zeile in "${PLAYERS[@]}"; do
        name=${zeile%% *}
        if [ -z "${EVAL_PLAYERS:-}" ] || [[ " $EVAL_PLAYERS " == *" $name "* ]]; then
            echo "$zeile"
        fi
    done
}

# vandor-sim with the options, and vandor (headless, offscreen radar) on
# ADDRESS once the simulator is listening; until the simulator has made its
# frames. vandor's standard output goes to LOG. Fails when vandor ends first
# or the game takes longer than EVAL_GAME_SECONDS.
spielMitVandor() {
    local adresse=$1 summary=$2 log=$3 umgebung=$4
    shift 4
    local simlog="$log.sim" sim_pid vandor_pid status
    game_start_sim "$simlog" timeout "$spielFrist" "$sim" --bind "$adresse" --summary "$summary" "$@"
    sim_pid=$GAME_SIM_PID
    if ! game_wait_ready "$sim_pid" "$simlog" "$adresse" 10; then
        game_stop "$sim_pid"
        return 1
    fi
    # shellcheck disable=SC2086  # the variables are words of their own
    game_start_vandor "$vandor" "$log" "$adresse" $umgebung
    vandor_pid=$GAME_VANDOR_PID
    laufend="$sim_pid $vandor_pid"
    wait -n "$sim_pid" "$vandor_pid"
    if kill -0 "$sim_pid" 2>/dev/null; then
        kill "$sim_pid" 2>/dev/null
        wait "$sim_pid" 2>/dev/null
        wait "$vandor_pid"
        status=$?
        laufend=""
        echo "evaluate: vandor on $adresse ended (status $status) before the game did: $(tail -n 3 "$log")" >&2
        return 1
    fi
    wait "$sim_pid"
    status=$?
    kill "$vandor_pid" 2>/dev/null
    wait "$vandor_pid" 2>/dev/null
    laufend=""
    if [ "$status" -ne 0 ]; then
        echo "evaluate: the game on $adresse failed (status $status; 124: longer than ${spielFrist} s)" >&2
        return 1
    fi
    rm -f "$simlog"
}

# The processes of the game under way, ended when the job is stopped. A
# job in the background is a subshell, which starts without its parent's
# traps: each job sets this one itself.
laufend=""
spielEndeBeiTerm() { trap 'kill $laufend 2>/dev/null; wait; exit 143' TERM; }

# One seed, every player, one game after the other; a line per game to
# OUT/.progress for the progress bar.
seedSpielen() {
    local seed=$1 adresse=$2 zeile name art tmp argumente=()
    spielEndeBeiTerm
    case "$seed" in '' | *[!0-9]*) fehler "SEED must be a whole number, not '$seed'" ;; esac
    tmp=$(mktemp -d /tmp/vandor-evaluate.XXXXXX)
    mkdir -p "$out/seeds"
    while read -r name art; do
        case "$art" in
            sim:*)
                timeout "$spielFrist" "$sim" --player "${art#sim:}" --seed "$seed" --frames "$frames" \
                    --summary "$tmp/$name.json" 2>/dev/null || { rm -rf "$tmp"; fehler "seed $seed, $name failed"; }
                argumente+=("$name=baseline:$tmp/$name.json")
                ;;
            vandor | vandor:*)
                local umgebung=""
                [ "$art" = vandor ] || umgebung=${art#vandor:}
                spielMitVandor "$adresse" "$tmp/$name.json" "$tmp/$name.log" "$umgebung" \
                    --lockstep --seed "$seed" --frames "$frames" || { rm -rf "$tmp"; fehler "seed $seed, $name failed"; }
                argumente+=("$name=autopilot:$tmp/$name.json:$tmp/$name.log")
                ;;
            *) rm -rf "$tmp"; fehler "unknown kind of player '$art' for $name" ;;
        esac
        echo "$seed $name" >>"$out/.progress"
    done < <(spielerListe)
    "$auswertung" seed "$out/seeds/seed-$seed.json" "$seed" "$frames" "${argumente[@]}"
    local status=$?
    rm -rf "$tmp"
    return $status
}

# The real-time game (seed 5), its files in TMP.
echtzeitSpielen() {
    local adresse=$1 tmp=$2
    spielEndeBeiTerm
    mkdir -p "$out"
    rm -f "$out/realtime.json"
    spielMitVandor "$adresse" "$out/realtime.json" "$tmp/vandor.log" VANDOR_STRATEGY=standard --seed 5 --frames "$echtzeitFrames" \
        --progress 60 || fehler "the real-time game failed"
}

zusammenfuehren() {
    local dateien=("$out"/seeds/seed-*.json) echt=()
    [ -e "${dateien[0]}" ] || fehler "no seed files in $out/seeds"
    [ -f "$out/realtime.json" ] && echt=(--realtime "$out/realtime.json")
    "$auswertung" merge "$out" "${echt[@]}" "${dateien[@]}"
}

# ---- The round-trip sweep ----

netzSeeds=${EVAL_NETWORK_SEEDS-101 102}
netzDelays=${EVAL_NETWORK_DELAYS:-0 2 3 3:1 3:2 4 8}

# One seed at one round trip: every autopilot of the list, one game after
# the other on ADDRESS, into OUT/network/delay-D-jitter-J-seed-S.json.
netzSpielen() {
    local delay=$1 jitter=$2 seed=$3 adresse=$4 name art tmp argumente=()
    spielEndeBeiTerm
    tmp=$(mktemp -d /tmp/vandor-evaluate.XXXXXX)
    mkdir -p "$out/network"
    while read -r name art; do
        case "$art" in
            vandor | vandor:*)
                local umgebung=""
                [ "$art" = vandor ] || umgebung=${art#vandor:}
                spielMitVandor "$adresse" "$tmp/$name.json" "$tmp/$name.log" "$umgebung" \
                    --lockstep --seed "$seed" --frames "$frames" --delay "$delay" --jitter "$jitter" ||
                    { rm -rf "$tmp"; fehler "seed $seed, $name, round trip $delay (jitter $jitter) failed"; }
                argumente+=("$name=autopilot:$tmp/$name.json:$tmp/$name.log")
                ;;
        esac
    done < <(spielerListe)
    local status=0
    [ ${#argumente[@]} -eq 0 ] ||
        "$auswertung" seed "$out/network/delay-$delay-jitter-$jitter-seed-$seed.json" "$seed" "$frames" \
            "${argumente[@]}"
    status=$?
    rm -rf "$tmp"
    return $status
}

# Every seed and round trip of the sweep, EVAL_JOBS at once, each on a
# loopback address of its own. A round trip is D (frames) or D:J (D frames
# and a jitter of J: each key packet takes D to D+J frames).
netzAllesSpielen() {
    local -a paare=()
    local d s fehlgeschlagen=0 start=$SECONDS jobs=${EVAL_JOBS:-$(nproc)}
    for d in $netzDelays; do
        case "$d" in
            '' | *[!0-9:]* | :* | *: | *:*:*)
                fehler "EVAL_NETWORK_DELAYS: round trips D or D:J in whole frames, not '$d'" ;;
        esac
        for s in $netzSeeds; do
            case "$d" in
                *:*) paare+=("${d%:*} ${d#*:} $s") ;;
                *) paare+=("$d 0 $s") ;;
            esac
        done
    done
    [ ${#paare[@]} -gt 0 ] || return 0
    rm -rf "$out/network"
    echo "evaluate: round-trip sweep, round trips $netzDelays (frames; D:J with a jitter of J) x seeds $netzSeeds," \
        "every autopilot" >&2
    slotsAbarbeiten "$jobs" netzSpielen netzFortschritt "${paare[@]}"
    [ "$fehlgeschlagen" -eq 0 ] || fehler "$fehlgeschlagen games of the round-trip sweep failed"
}

netzFortschritt() { balken "$1" "$2" "round trips x seeds ($((SECONDS - start)) s)"; }

# The sweep's network.json and charts (none without its games), and its
# table on standard output.
netzZusammenfuehren() {
    local dateien=("$out"/network/delay-*-jitter-*-seed-*.json)
    if [ ! -e "${dateien[0]}" ]; then
        rm -f "$out/network.json"
        return 0
    fi
    "$auswertung" network "$out" "${dateien[@]}"
}

# Ends the jobs (process ids) and with them their games, then the script.
abbrechen() {
    local pid
    for pid in "$@"; do [ -n "$pid" ] && kill -TERM "$pid" 2>/dev/null; done
    wait
    balkenEnde
    fehler "stopped"
}

# Runs `TASK ITEM ADDRESS` in the background for every ITEM (an item may be
# several words, such as "delay seed"), at most JOBS at once: slot k plays on
# 127.0.$netz.$((erster + k)). Every 0.2 s it calls `PROGRESS DONE ALL`,
# and it stops everything on the flag `abbruch` (Ctrl-C or TERM). Counts the
# tasks that failed into `fehlgeschlagen`.
# Usage: slotsAbarbeiten JOBS TASK PROGRESS ITEM...
slotsAbarbeiten() {
    local jobs=$1 aufgabe=$2 fortschritt=$3
    shift 3
    local -a liste=("$@") slotPid=()
    local slot naechster=0 laeuft
    fehlgeschlagen=0
    while :; do
        [ -n "${abbruch:-}" ] && abbrechen "${slotPid[@]}"
        for ((slot = 0; slot < jobs; slot++)); do
            if [ -n "${slotPid[slot]:-}" ] && ! kill -0 "${slotPid[slot]}" 2>/dev/null; then
                wait "${slotPid[slot]}" || fehlgeschlagen=$((fehlgeschlagen + 1))
                slotPid[slot]=""
            fi
            if [ -z "${slotPid[slot]:-}" ] && [ "$naechster" -lt "${#liste[@]}" ]; then
                # shellcheck disable=SC2086  # an item's words are the task's arguments
                "$aufgabe" ${liste[naechster]} "127.0.$netz.$((erster + slot))" &
                slotPid[slot]=$!
                naechster=$((naechster + 1))
            fi
        done
        laeuft=0
        for ((slot = 0; slot < jobs; slot++)); do [ -n "${slotPid[slot]:-}" ] && laeuft=$((laeuft + 1)); done
        "$fortschritt" "$((naechster - laeuft))" "${#liste[@]}"
        [ "$laeuft" = 0 ] && [ "$naechster" -ge "${#liste[@]}" ] && break
        sleep 0.2
    done
    balkenEnde
}

# The loops that watch the jobs use no command substitution: a signal that
# comes while bash reads one can leave it with a syntax error.

# The progress of a phase: on a terminal a bar that rewrites itself,
# [#####.....] done/all text; into a file a plain line at its start and at
# each quarter done, "evaluate: done/all text".
balkenGemeldet=-1
balken() {
    local fertig=$1 alle=$2 text=$3 breite=40 voll viertel
    if [ -t 2 ]; then
        local rauten='########################################' punkte='........................................'
        voll=$((alle > 0 ? fertig * breite / alle : 0))
        ((voll > breite)) && voll=$breite
        printf '\r[%s%s] %d/%d %s ' "${rauten:0:voll}" "${punkte:0:breite-voll}" "$fertig" "$alle" "$text" >&2
        return 0
    fi
    viertel=$((alle > 0 ? fertig * 4 / alle : 4))
    if [ "$viertel" -gt "$balkenGemeldet" ]; then
        balkenGemeldet=$viertel
        printf 'evaluate: %d/%d %s\n' "$fertig" "$alle" "$text" >&2
    fi
}

# The end of a phase's progress.
balkenEnde() {
    if [ -t 2 ]; then echo >&2; fi
    balkenGemeldet=-1
}

# The lines of FILE (ending in SUFFIX, if given) into the variable gezaehlt.
zeilenZaehlen() {
    local zeile
    gezaehlt=0
    [ -f "$1" ] || return 0
    while IFS= read -r zeile; do
        [[ -z "${2:-}" || "$zeile" == *"$2" ]] && gezaehlt=$((gezaehlt + 1))
    done <"$1"
}

# The progress of the seeds' games: the lines the finished games wrote.
seedFortschritt() {
    zeilenZaehlen "$out/.progress"
    balken "$gezaehlt" "$alle" "games ($((SECONDS - start)) s)"
}

allesSpielen() {
    local seeds jobs
    case "${EVAL_SEEDS:-20}" in
        *[!0-9]*) seeds=${EVAL_SEEDS} ;;
        *) seeds=$(seq "$ersterSeed" $((ersterSeed + ${EVAL_SEEDS:-20} - 1))) ;;
    esac
    jobs=${EVAL_JOBS:-$(nproc)}
    local -a liste=($seeds)
    local spielerZahl alle fehlgeschlagen=0 start=$SECONDS
    spielerZahl=$(spielerListe | wc -l)
    alle=$((${#liste[@]} * spielerZahl))
    rm -rf "$out/seeds" "$out/realtime.json" "$out/.progress" "$out/network" "$out/network.json"
    mkdir -p "$out/seeds"
    : >"$out/.progress"
    echo "evaluate: ${#liste[@]} seeds x $spielerZahl players, $frames frames each, $jobs at once" >&2
    # Ctrl-C or TERM: the loops below see the flag within 0.2 s, and every
    # job under way ends its game (the jobs in the background ignore SIGINT
    # themselves, so they are told with TERM).
    abbruch=""
    trap 'abbruch=1' INT TERM
    # A slot is a loopback address; a seed runs its games there one by one.
    slotsAbarbeiten "$jobs" seedSpielen seedFortschritt "${liste[@]}"
    [ "$fehlgeschlagen" -eq 0 ] || fehler "$fehlgeschlagen seeds failed"
    netzAllesSpielen
    if [ "$echtzeitFrames" -gt 0 ]; then
        echo "evaluate: a real-time game of $echtzeitFrames frames ($((echtzeitFrames / 60)) s) for the reaction times" >&2
        local tmp pid
        tmp=$(mktemp -d /tmp/vandor-evaluate.XXXXXX)
        echtzeitSpielen "127.0.$netz.$((erster - 1))" "$tmp" &
        pid=$!
        # The simulator writes a line every 60 frames.
        while kill -0 "$pid" 2>/dev/null; do
            [ -n "$abbruch" ] && abbrechen "$pid"
            zeilenZaehlen "$tmp/vandor.log.sim" " frames"
            balken "$((gezaehlt * 60))" "$echtzeitFrames" "frames in real time"
            sleep 0.2
        done
        wait "$pid" || exit 1
        rm -rf "$tmp"
        balken "$echtzeitFrames" "$echtzeitFrames" "frames in real time"
        balkenEnde
    fi
    netzZusammenfuehren >/dev/null || exit 1
    zusammenfuehren || exit 1
    echo "evaluate: $out/results.json, $out/report.md and the charts written in $((SECONDS - start)) s" >&2
}

# The programs started from here have a runtime directory of their own.
game_private_runtime
trap game_cleanup EXIT
case "$befehl" in
    all) allesSpielen ;;
    seed) seedSpielen "${4:-}" "${5:-127.0.$netz.$erster}" ;;
    realtime)
        tmp=$(mktemp -d /tmp/vandor-evaluate.XXXXXX)
        echtzeitSpielen "${4:-127.0.$netz.$((erster - 1))}" "$tmp"
        status=$?
        rm -rf "$tmp"
        exit $status
        ;;
    merge)
        netzZusammenfuehren >/dev/null || exit 1
        zusammenfuehren
        ;;
    network)
        abbruch=""
        trap 'abbruch=1' INT TERM
        netzAllesSpielen
        netzZusammenfuehren || exit 1
        # The report takes the sweep in, where there is one.
        dateien=("$out"/seeds/seed-*.json)
        if [ -e "${dateien[0]}" ]; then zusammenfuehren >/dev/null; fi
        ;;
esac
