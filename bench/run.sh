#!/usr/bin/env bash
# make bench: builds in release mode into BUILD (default build-bench), generates
# large drawings there, and prints the figures of reading and writing them —
# whole processes side by side with iconv, peak memory, growth with size — the
# time to a form's dialog with a large drawing read beside it, and the
# in-process benchmarks of re-emission and of the hot routines.
set -euo pipefail

BUILD=${1:-build-bench}
RUNS=${BENCH_RUNS:-21}
# The runs of the commands compared are taken in rounds, by default one run of
# each command per round, so that a slow spell of the machine falls on all of
# them rather than on whichever command happened to be running.
ROUNDS=${BENCH_ROUNDS:-$RUNS}
cd "$(dirname "$0")/.."
mkdir -p "$BUILD"
BUILD=$(cd "$BUILD" && pwd)
BIN=$BUILD/bin

for tool in hyperfine iconv python3 /usr/bin/time; do
  command -v "$tool" >/dev/null || { echo "bench: $tool is missing (make deps)" >&2; exit 1; }
done

PYTHON=${PYTHON:-python3}
cmake --preset bench -B "$BUILD" -DPython3_EXECUTABLE="$PYTHON" >/dev/null
# The Python module where it can be built (Python 3 and pybind11 found).
MODULE=$(cmake --build "$BUILD" --target help | grep -o 'jwwgaibu_python' | head -1 || true)
cmake --build "$BUILD" -j "${JOBS:-$(nproc)}" --target bench_programs >/dev/null

declare -A FILE
for size in 1m 2m; do
  FILE[$size]=$BUILD/drawing-$size.txt
  lines=$([ $size = 1m ] && echo 1000000 || echo 2000000)
  [ -s "${FILE[$size]}" ] || "$BIN/make_drawing" "${FILE[$size]}" "$lines"
  # The round trip's operations; the written file goes beside the drawing.
  printf 'S_Init\nS_EntAll -1 -1 -1 -1 -1 -1 -1 0\nSaveTempFile "%s"\n' \
    "$BUILD/written-$size.txt" >"$BUILD/roundtrip-$size.ops"
done

JSON=$BUILD/bench-json
rm -rf "$JSON"  # no figures of an earlier run
mkdir -p "$JSON"
compare() {  # name, commands...
  local name=$1 round per=$(((RUNS + ROUNDS - 1) / ROUNDS))
  shift
  # Outlier warnings aside, hyperfine stops the run on a failing command.
  # The first round warms the page cache and the binaries for all the rounds.
  # Before each run the files written so far go to the disk and fresh memory is
  # brought in, so that no command pays for the writing of the one before it or
  # for memory the machine's host has taken back.
  # Each round starts one command further on, so that no command always
  # takes the place right after hyperfine's own start.
  local commands=("$@") n=$# k
  for round in $(seq "$ROUNDS"); do
    k=$(((round - 1) % n))
    hyperfine --style basic -w $((round == 1)) -r "$per" --prepare "sync && $BIN/settle_memory" \
      --export-json "$JSON/$name.$(printf %03d "$round").json" \
      "${commands[@]:k}" "${commands[@]:0:k}" >/dev/null 2>&1
  done
}

# Both sizes in the same rounds, so that the growth with size is measured side
# by side too.
read=() roundtrip=()
for size in 1m 2m; do
  f=${FILE[$size]}
  read+=("$BIN/exchange call $f </dev/null" \
    "iconv -f CP932 -t UTF-16LE $f >/dev/null" \
    "$BIN/drawing_run $f")
  roundtrip+=("$BIN/exchange call $f <$BUILD/roundtrip-$size.ops" \
    "iconv -f CP932 -t UTF-16LE $f >$BUILD/iconv-$size.u16 && iconv -f UTF-16LE -t CP932 $BUILD/iconv-$size.u16 >$BUILD/iconv-$size.txt" \
    "$BIN/drawing_run $f $BUILD/written-run-$size.txt")
done
compare read "${read[@]}"
compare roundtrip "${roundtrip[@]}"
# Reading the 1m drawing from Python and taking every field of every entity, by
# columns and by one object per entity, beside the library's own read.
if [ -n "$MODULE" ]; then
  py="PYTHONPATH=$BUILD/python $PYTHON bench/python_read.py"
  compare python "$BIN/drawing_run ${FILE[1m]}" "$py ${FILE[1m]}" "$py --objects ${FILE[1m]}"
fi

# The time to a form's dialog with the 1m drawing read beside it, and with a
# drawing of one line, in alternation; and when OK is enabled (the drawing read).
printf 'lg0\r\n' >"$BUILD/drawing-tiny.txt"
: >"$JSON/dialog.txt"
if [ -x "$BIN/dialog_time" ]; then
  for _ in $(seq "$RUNS"); do
    for f in "${FILE[1m]}" "$BUILD/drawing-tiny.txt"; do
      echo "$f $(QT_QPA_PLATFORM=offscreen "$BIN/dialog_time" "$f" 2>/dev/null)" >>"$JSON/dialog.txt"
    done
  done
fi

peak() {  # input, command...: peak resident size in KiB
  local input=$1
  shift
  /usr/bin/time -f %M "$@" <"$input" 2>&1 >/dev/null | tail -1
}
PEAK_CALL=$(peak /dev/null "$BIN/exchange" call "${FILE[1m]}")
PEAK_RUN=$(peak /dev/null "$BIN/drawing_run" "${FILE[1m]}")
PEAK_TRIP=$(peak "$BUILD/roundtrip-1m.ops" "$BIN/exchange" call "${FILE[1m]}")
# The sub-commands that write a drawing out, on the 1m drawing: dump and render
# side by side, and the peak of each; host's with the sample drawing handed
# over and a tool that writes the whole 1m drawing back.
compare output "$BIN/exchange dump ${FILE[1m]} >/dev/null" "$BIN/exchange render ${FILE[1m]} >/dev/null"
TOOL_DIR=$BUILD/bench-tool
mkdir -p "$TOOL_DIR"
printf '#!/bin/sh\ncp "%s" "$(dirname "$0")/JWC_TEMP.TXT"\n' "${FILE[1m]}" >"$TOOL_DIR/write-back"
chmod +x "$TOOL_DIR/write-back"
export PEAK_DUMP PEAK_RENDER PEAK_HOST
PEAK_DUMP=$(peak /dev/null "$BIN/exchange" dump "${FILE[1m]}")
PEAK_RENDER=$(peak /dev/null "$BIN/exchange" render "${FILE[1m]}")
PEAK_HOST=$(peak /dev/null "$BIN/exchange" host --tool "$TOOL_DIR/write-back" --previews "$TOOL_DIR")
# The program's own pages, with a drawing of one line: what no drawing can save.
PEAK_SELF=$(peak /dev/null "$BIN/exchange" call "$BUILD/drawing-tiny.txt")

# The form's preview pane on Qt's offscreen platform: keystrokes on a drawing of
# ten thousand entity lines, and the 1m drawing's selection.
PREVIEW=$BUILD/bench-json/preview.txt
if [ -x "$BIN/preview_bench" ]; then
  FILE[10k]=$BUILD/drawing-10k.txt
  [ -s "${FILE[10k]}" ] || "$BIN/make_drawing" "${FILE[10k]}" 10000
  QT_QPA_PLATFORM=offscreen "$BIN/preview_bench" "${FILE[10k]}" "${FILE[1m]}" >"$PREVIEW" 2>/dev/null
fi

# The in-process benchmarks compared are repeated in a random order, their
# medians taken, for the same reason as the rounds above.
REPEATED=(--benchmark_repetitions=9 --benchmark_enable_random_interleaving=true
  --benchmark_format=json)
"$BIN/reemit_bench" --benchmark_filter='Reemit/EntAll/|Reemit/EntAllp/|Walk/' "${REPEATED[@]}" \
  >"$JSON/reemit.json" 2>/dev/null
# With the live Escape key on a display, where one is to be had.
if command -v xvfb-run >/dev/null; then
  xvfb-run -a "$BIN/reemit_bench" --benchmark_filter='LiveKey|EscapeQuery' \
    --benchmark_format=json >"$JSON/reemit-live.json" 2>/dev/null || true
fi
"$BIN/routines_bench" "${REPEATED[@]}" >"$JSON/routines.json" 2>/dev/null

python3 - "$JSON" "${FILE[1m]}" "${FILE[2m]}" "$PEAK_CALL" "$PEAK_RUN" "$PEAK_TRIP" "$PEAK_SELF" <<'EOF'
import json, os, statistics, sys
d, f1, f2, peak_call, peak_run, peak_trip, peak_self = sys.argv[1:8]
def runs(name):
    # Every run of every round, pooled per command, in the order of the first round.
    rounds = sorted(f for f in os.listdir(d) if f.startswith(name + ".") and f.endswith(".json"))
    times = {}
    for f in rounds:
        for r in json.load(open(os.path.join(d, f)))["results"]:
            times.setdefault(r["command"], []).extend(r["times"])
    return list(times.values())
def med(name): return [statistics.median(t) for t in runs(name)]
def slowest(name): return [max(t) for t in runs(name)]
def ms(s): return f"{s * 1000:8.1f} ms"
mb1, mb2 = os.path.getsize(f1) / 1e6, os.path.getsize(f2) / 1e6
print(f"Drawings: {f1} ({mb1:.1f} MB), {f2} ({mb2:.1f} MB); medians of whole processes\n")
read, roundtrip = med("read"), med("roundtrip")
for size, at in (("1m", 0), ("2m", 3)):
    call, iconv, run = read[at:at + 3]
    print(f"Read {size}:       exchange call {ms(call)}  iconv decode {ms(iconv)}"
          f"  ratio {call / iconv:4.2f}  (library alone: {ms(run)}, ratio {run / iconv:4.2f})")
    call, iconv, run = roundtrip[at:at + 3]
    print(f"Round trip {size}: exchange call {ms(call)}  iconv both ways {ms(iconv)}"
          f"  ratio {call / iconv:4.2f}  (library alone: {ms(run)}, ratio {run / iconv:4.2f})")
if any(f.startswith("python.") for f in os.listdir(d)):
    run, columns, objects = med("python")
    print(f"Python 1m, read and every field: by columns {ms(columns)} ({columns / run:4.2f} x the"
          f" library alone's read, {ms(run)}), one object per entity {ms(objects)}"
          f" ({objects / run:4.2f} x)")
print()
for kind, t in (("read", read), ("roundtrip", roundtrip)):
    print(f"Scaling {kind:9s} 2m / 1m: exchange call {t[3] / t[0]:4.2f}, library alone {t[5] / t[2]:4.2f}"
          f", iconv {t[4] / t[1]:4.2f}")
size = os.path.getsize(f1) / 1024
print(f"\nPeak resident size reading 1m: exchange call {int(peak_call) / 1024:6.1f} MiB"
      f" ({int(peak_call) / size:4.2f} x file), library alone {int(peak_run) / 1024:6.1f} MiB"
      f" ({int(peak_run) / size:4.2f} x file)")

# The time to a form's dialog, the 1m drawing read beside it and a drawing of one line.
dialog = {}
for line in open(os.path.join(d, "dialog.txt")):
    name, shown, ready = line.split()
    dialog.setdefault(name, []).append((float(shown), float(ready)))
if dialog:
    big, tiny = dialog[f1], dialog[os.path.join(os.path.dirname(f1), "drawing-tiny.txt")]
    shown_big, shown_tiny = (statistics.median(s for s, _ in t) for t in (big, tiny))
    ready_big = statistics.median(r for _, r in big)
    print(f"\nTime to a form's dialog (offscreen, {len(big)} runs each): {shown_big:6.1f} ms with the"
          f" 1m drawing read beside it, {shown_tiny:6.1f} ms with a drawing of one line;"
          f" OK enabled after {ready_big:6.1f} ms with the 1m drawing")

# The goals, each figure beside its target, for the whole process as a tool
# runs it (exchange call) on the 1m drawing and against iconv.
peak_self = int(peak_self)
print(f"\nGoals ({len(runs('read')[0])} runs of each command; the program's own pages"
      f" are {peak_self / 1024:.1f} MiB of each peak):")
def goal(what, figure, target, met):
    print(f"  {what:44s} {figure:6.2f}   target {target:12s} {'met' if met else 'NOT MET'}")
def within(ratio, want, tolerance): return abs(ratio / want - 1) <= tolerance
trip, slow_read, slow_trip = roundtrip, slowest("read"), slowest("roundtrip")
goal("round trip / iconv both ways (median)", trip[0] / trip[1], "<= 0.90", trip[0] / trip[1] <= 0.9)
goal("round trip peak memory / file", int(peak_trip) / size, "<= 4.00", int(peak_trip) / size <= 4.0)
goal("reading / iconv decoding (median)", read[0] / read[1], "<= 0.85", read[0] / read[1] <= 0.85)
goal("reading peak memory / file", int(peak_call) / size, "<= 2.30", int(peak_call) / size <= 2.3)
goal("  the same above the program's own pages", (int(peak_call) - peak_self) / size, "<= 2.30",
     (int(peak_call) - peak_self) / size <= 2.3)
goal("slowest round trip / iconv's slowest", slow_trip[0] / slow_trip[1], "<= 1.30",
     slow_trip[0] / slow_trip[1] <= 1.3)
goal("slowest reading / iconv's slowest", slow_read[0] / slow_read[1], "<= 1.30",
     slow_read[0] / slow_read[1] <= 1.3)
goal("round trip 2m / 1m (median)", trip[3] / trip[0], "2.00 +- 15 %", within(trip[3] / trip[0], 2, 0.15))
goal("reading 2m / 1m (median)", read[3] / read[0], "2.00 +- 15 %", within(read[3] / read[0], 2, 0.15))
if any(f.startswith("python.") for f in os.listdir(d)):
    run, columns, _ = med("python")
    goal("Python read, every field / library's read", columns / run, "<= 2.00", columns / run <= 2.0)
if dialog:
    goal("dialog with 1m / with one line (median)", shown_big / shown_tiny, "<= 1.50",
         shown_big / shown_tiny <= 1.5)
dump, render = med("output")
goal("render / dump (median)", render / dump, "<= 2.00", render / dump <= 2.0)
for name in ("dump", "render", "host"):
    peak = int(os.environ["PEAK_" + name.upper()]) / size
    goal(f"{name} peak memory / file", peak, "<= 3.00", peak <= 3.0)

preview = os.path.join(d, "preview.txt")
if os.path.exists(preview):
    figures = {}
    for line in open(preview):
        words = line.split()
        figures[" ".join(words[:-3] if words[0] != "large" else words[:2])] = words
    print("\nPreview pane, 10k entity lines: a keystroke's values to their picture shown"
          " (median, slowest of 21; the draw function and its lines read back alone)")
    for name, words in figures.items():
        if name.startswith("large"):
            continue
        median, slowest, made = (float(w) for w in words[1:4])
        print(f"  {name:16s} {median:7.1f} ms  slowest {slowest:7.1f} ms  (made in {made:6.1f} ms)")
        goal(f"preview {name}, 10k: slowest keystroke", slowest, "<= 100 ms", slowest <= 100)
    block = float(figures["large longest_block_ms"][2])
    settled = float(figures["large settled_ms"][2])
    cut = figures["large cut"][2] == "1"
    print(f"Preview pane, 1m: selection read and painted and the offset copy's first picture"
          f" {'cut' if cut else 'made'} after {settled / 1000:.1f} s")
    goal("preview 1m: longest the dialog waits", block, "<= 100 ms", block <= 100)

def bench(name):
    # Each benchmark by its name: the median of its repetitions where it was repeated.
    runs = json.load(open(os.path.join(d, name + ".json")))["benchmarks"]
    single = {b["run_name"]: b for b in runs if b.get("run_type") != "aggregate"}
    medians = {b["run_name"]: b for b in runs if b.get("aggregate_name") == "median"}
    return {**single, **medians}
r = bench("reemit")
print()
for n in ("1000000", "2000000"):
    a, p = r[f"Reemit/EntAll/{n}/min_time:0.500"], r[f"Reemit/EntAllp/{n}/min_time:0.500"]
    print(f"Re-emit {n} lines: S_EntAll {a['real_time']:7.1f} ms  S_EntAllp {p['real_time']:7.1f} ms"
          f"  ratio {p['real_time'] / a['real_time']:4.2f}")
e, o = r["Walk/Entities/1000000"], r["Walk/OrderSpan/1000000"]
print(f"Walk 1000000 entries: jww::Entities {e['real_time']:6.2f} ms  by the order's span "
      f"{o['real_time']:6.2f} ms  ratio {e['real_time'] / o['real_time']:4.2f}")
if os.path.exists(os.path.join(d, "reemit-live.json")):
    try:
        lv = bench("reemit-live")
        a, p = lv["Reemit/EntAllLiveKey/1000000"], lv["Reemit/EntAllpLiveKey/1000000"]
        q, u = lv["BM_EscapeQuery"], lv["BM_EscapeQueryUncached"]
        print(f"With the live key on a display: S_EntAll {a['real_time']:7.1f} ms  S_EntAllp "
              f"{p['real_time']:7.1f} ms  ratio {p['real_time'] / a['real_time']:4.2f};"
              f" one query {q['real_time']:.0f} ns (asking the display each time:"
              f" {u['real_time'] / 1000:.1f} us)")
    except (KeyError, ValueError):
        print("With the live key on a display: not measured")
t = bench("routines")
def rate(n): return t[n]["items_per_second"]
print(f"\nStrToRealZ  {rate('BM_StrToRealZ') / 1e6:6.1f} M/s  std::from_chars {rate('BM_FromChars') / 1e6:6.1f} M/s"
      f"  ratio {rate('BM_StrToRealZ') / rate('BM_FromChars'):4.2f}")
print(f"RealToText  {rate('BM_RealToText') / 1e6:6.1f} M/s  std::to_chars   {rate('BM_ToChars') / 1e6:6.1f} M/s"
      f"  ratio {rate('BM_RealToText') / rate('BM_ToChars'):4.2f}"
      f"  (into a buffer: {rate('BM_RealToChars') / rate('BM_ToChars'):4.2f})")
print(f"Tokeniser   {1e9 / rate('BM_TokensCut'):6.1f} ns per line")
EOF
