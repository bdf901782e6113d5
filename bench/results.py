#!/usr/bin/env python3
"""Writes bench/RESULTS.md from the JSON results of bench/run: medians, goals, the machine."""
import json, os, platform, re, subprocess, sys, datetime
out, target = sys.argv[1], sys.argv[2]

goals = {
    "MachineReferenceCompute": ("the machine's pace, none of the game's code: 4,096 steps of a chain of integer "
                                "and square-root arithmetic", "", None),
    "MachineReferenceMemory": ("the machine's pace, none of the game's code: 4,096 dependent loads through 32 MiB "
                               "of shuffled memory", "", None),
    "PipelineRunMidRace": ("one pipeline run, four runners mid-race", "under 20 us", lambda t, c: t < 20_000),
    "HeadlessFrameMidRace": ("a whole headless frame mid-race", "", None),
    "WholeRaceHeadless": ("a whole race simulated headless, level load to win screen", "at least 5,000x real time",
                          lambda t, c: c.get("sim_per_wall", 0) >= 5000),
    "TutorialFromSessionStart": ("a first-time player's tutorial, from the session's first frame", "", None),
    "VocabularyLoadAndLookupSet": ("vocabulary load and lookup-set build", "under 20 ms", lambda t, c: t < 20e6),
    "VocabularyLookup": ("one judged word", "under 1 us", lambda t, c: t < 1000),
    "LaunchToMenuHeadless": ("launch to the menu taking taps, headless", "", None),
    "LaunchToMenuWindowed": ("launch to the menu taking taps, in the window (Xvfb): the process's whole life, "
                             "its quit included", "under 400 ms",
                             lambda t, c: t < 400e6),
    "LaunchToFirstFrameWindowed": ("launch to the first frame drawn, in the window (Xvfb)", "under 400 ms",
                                   lambda t, c: t < 400e6),
    "SessionStartToMenu": ("session start to the menu, in process", "", None),
    "LaunchBareWindowToFirstFrame": ("launch to the first frame drawn, bare window: no game (Xvfb): the process's "
                                     "whole life", "", None),
    "LaunchToMenuShownWindowed": ("launch to the first frame of the menu taking taps shown, in the window (Xvfb): "
                                  "the moment, not the process's life", "", None),
    "LaunchBareWindowToFirstFrameShown": ("launch to the bare window's first frame shown (Xvfb): the moment, not "
                                          "the process's life", "", None),
    "LaunchMenuShownSideBySide": ("launch to the first frame of the menu taking taps shown against launch to the "
                                  "bare window's first frame shown, the two launched by turns (the time is the "
                                  "game's; ratio of the means of 20 pairs)", "ratio under 1.3x",
                                  lambda t, c: 0 < c.get("ratio", 0) < 1.3),
    "LaunchStepsWindowed": ("a windowed start in process, by step (ms)", "", None),
    "RaceFrameWindowed": ("a frame mid-race at 540 x 960 in the window, software renderer", "under 8 ms",
                          lambda t, c: t < 8e6),
    "BM_DemoFrame": ("a frame of the renderer's test scene at 540 x 960, software renderer", "", None),
    "SettingsFlushInLine": ("a frame's flush of a changed setting, written in line (file, syncs, renames)", "",
                            None),
    "SettingsFlushInBackground": ("a frame's flush of a changed setting, handed to the writer thread (as the "
                                  "game saves)", "", None),
}

def human(ns):
    for unit, scale in (("s", 1e9), ("ms", 1e6), ("us", 1e3)):
        if ns >= scale:
            return f"{ns / scale:.3g} {unit}"
    return f"{ns:.3g} ns"

rows, errors = [], []
medians = {}
for f in sorted(os.listdir(out)):
    if not f.endswith(".json"):
        continue
    try:
        data = json.load(open(os.path.join(out, f)))
    except Exception:
        continue
    for b in data.get("benchmarks", []):
        name = b.get("run_name", b["name"])
        base = name.split("/")[0]
        if b.get("error_occurred"):
            if (base, b.get("error_message", "")) not in errors:
                errors.append((base, b.get("error_message", "")))
            continue
        if b.get("aggregate_name") not in (None, "median"):
            continue
        scale = {"ns": 1, "us": 1e3, "ms": 1e6, "s": 1e9}[b.get("time_unit", "ns")]
        t = b["real_time"] * scale
        counters = {k: v for k, v in b.items() if k in ("sim_per_wall", "game_seconds", "frames", "systems", "words",
                                                         "window_context_device_ms", "content_ms",
                                                         "first_frame_ms", "frames_to_menu_ms", "teardown_ms",
                                                         "game_ms", "bare_ms", "ratio")}
        # A fixed iteration count shows in the name ("LaunchToMenuWindowed/iterations:10").
        medians[re.sub(r"/(iterations:\d+|real_time|manual_time)", "", name)] = t
        what, goal, check = goals.get(base, (name, "", None))
        verdict = "" if check is None else ("met" if check(t, counters) else "MISSED")
        extra = ", ".join(f"{k} {v:,.0f}" if v >= 100 else f"{k} {v:.3g}" for k, v in counters.items())
        rows.append((base, what, human(t), extra, goal, verdict))

def read(name):
    try:
        return open(os.path.join(out, name)).read().strip()
    except OSError:
        return ""

peak = read("peak_kb").splitlines()[-1] if read("peak_kb") else ""
try:
    race_state = json.load(open(os.path.join(out, "race.json")))["GameData"]["State"]
except Exception:
    race_state = "no dump"
if race_state != "Win":
    errors.append(("peak memory", f"the windowed race did not reach its win screen (state {race_state})"))
    peak = ""
size = read("size_bytes")
cpu = next((l.split(":", 1)[1].strip() for l in open("/proc/cpuinfo") if l.startswith("model name")), platform.processor())
mem = next((l.split()[1] for l in open("/proc/meminfo") if l.startswith("MemTotal")), "0")
try:
    distro = next(l.split("=", 1)[1].strip().strip('"') for l in open("/etc/os-release") if l.startswith("PRETTY_NAME"))
except (OSError, StopIteration):
    distro = platform.system()
load = os.getloadavg()

lines = ["# Benchmark results", "",
         "Written by `bench/run` (Release build, medians of 5 repetitions). Do not edit by hand.", "",
         f"- Date: {datetime.datetime.utcnow():%Y-%m-%d %H:%M} UTC",
         f"- Machine: {cpu}, {os.cpu_count()} hardware threads, {int(mem) // 1024} MiB memory",
         f"- System: {distro}, kernel {platform.release()}; load average {load[0]:.1f} while measuring",
         "- Window measurements: Xvfb with Mesa's software renderer (llvmpipe)", "",
         "| measurement | median | figures | goal | |", "|---|---|---|---|---|"]
for name, what, t, extra, goal, verdict in rows:
    if name in goals:
        lines.append(f"| {what} (`{name}`) | {t} | {extra} | {goal} | {verdict} |")
    else:
        lines.append(f"| `{what}` | {t} | {extra} | {goal} | {verdict} |")
if peak:
    mb = int(peak) / 1024
    # No goal of its own: the bare window below holds most of it, whatever the game does. The game's own
    # part has its goal at the end of the table.
    lines.append(f"| peak memory of a windowed race (median of three) | {mb:.0f} MiB | | | |")
bare = read("bare_kb")
if bare:
    lines.append(f"| peak memory of a bare window: window system and GL driver, no game (`spelldash-barewindow`) | {int(bare) / 1024:.0f} MiB | | | |")
    if peak:
        lines.append(f"| the rest of the race's peak: the game's data and what the driver holds to draw its frames (race minus bare window) | {(int(peak) - int(bare)) / 1024:.0f} MiB | | | |")
if size:
    mb = int(size) / 1e6
    lines.append(f"| executable plus assets | {mb:.1f} MB | | under 30 MB | {'met' if mb < 30 else 'MISSED'} |")
# Goals that are ratios of two measurements of this run, so that a slow hour moves both alike.
ratios = [
    ("a walk after churn against a fresh walk, 100k entities", "WalkThreeComponentsAfterChurn/100000",
     "WalkThreeComponents/100000", 1.3),
    ("a walk after component churn against a fresh walk, 100k entities",
     "WalkThreeComponentsAfterComponentChurn/100000", "WalkThreeComponents/100000", None),
    ("a fresh walk against the plain-array loop (the limit), 100k entities", "WalkThreeComponents/100000",
     "WalkThreePlainArrays/100000", None),
    # Each program launched in a block of its own, so each follows itself (see LaunchMenuShownSideBySide,
    # which holds the goal).
    ("launch to the menu taking taps shown against launch to the bare window's first frame shown "
     "(the moments, on one clock), each launched in a block of its own", "LaunchToMenuShownWindowed",
     "LaunchBareWindowToFirstFrameShown", None),
    ("launch to the menu taking taps against the bare window's launch to its first frame "
     "(the processes' whole lives, quit included)", "LaunchToMenuWindowed", "LaunchBareWindowToFirstFrame", None),
    ("launch to the first frame against the bare window's launch to its first frame",
     "LaunchToFirstFrameWindowed", "LaunchBareWindowToFirstFrame", None),
]
for what, a, b, limit in ratios:
    if a in medians and b in medians and medians[b] > 0:
        r = medians[a] / medians[b]
        goal = f"under {limit}x" if limit else ""
        verdict = ("met" if r < limit else "MISSED") if limit else ""
        lines.append(f"| {what} | {r:.2f}x | | {goal} | {verdict} |")
headless_peak = read("headless_peak_kb").splitlines()
if headless_peak and headless_peak[-1].isdigit():
    mb = int(headless_peak[-1]) * 1024 / 1e6
    lines.append(f"| peak memory of the same race headless | {mb:.1f} MB | | under 25 MB | {'met' if mb < 25 else 'MISSED'} |")
if peak and bare:
    mib = (int(peak) - int(bare)) / 1024
    lines.append(f"| the game's own memory (the windowed race's peak minus the bare window's) | {mib:.1f} MiB | | under 20 MiB | {'met' if mib < 20 else 'MISSED'} |")

owners = {}
for kind in ("windowed", "headless"):
    try:
        owners[kind] = json.load(open(os.path.join(out, f"owners_{kind}.json")))
    except Exception:
        pass
if owners:
    lines += ["", "What each owner holds on the heap at the race's heap peak (heaptrack, MB):", "",
              "| owner | windowed | headless |", "|---|---|---|"]
    names = list(dict.fromkeys(list(owners.get("windowed", {})) + list(owners.get("headless", {}))))
    for n in names:
        cells = [f"{owners[k][n] / 1e6:.2f}" if n in owners.get(k, {}) else "" for k in ("windowed", "headless")]
        lines.append(f"| {n} | {cells[0]} | {cells[1]} |")
    totals = [f"{sum(owners[k].values()) / 1e6:.2f}" if k in owners else "" for k in ("windowed", "headless")]
    lines.append(f"| all | {totals[0]} | {totals[1]} |")

# The profile's top items: our own functions by inclusive instructions, leaving out the frame loop's
# wrappers that hold everything.
wrappers = ("main", "app::RunGame", "engine::FrameLoop::Run", "engine::FrameLoop::RunFrame")
profile = []
try:
    total = None
    for line in open(os.path.join(out, "profile.txt")):
        parts = line.split(None, 2)
        if len(parts) < 3 or not parts[0].replace(",", "").isdigit():
            continue
        count = int(parts[0].replace(",", ""))
        if "PROGRAM TOTALS" in line:
            total = count
            continue
        func = parts[2].split(":", 1)[-1].split(" [")[0].strip()
        if not func.startswith(("engine::", "game::", "content::", "app::")) or func.startswith(wrappers):
            continue
        name = func.split("(")[0]
        if name.endswith("::"):
            continue  # a lambda's or a template's inner frame; its owner is listed on its own
        if total and name not in [p[0] for p in profile]:
            profile.append((name, count / total))
        if len(profile) == 15:
            break
except OSError:
    pass
if profile:
    lines += ["", "Where a headless race's instructions go (callgrind, three levels from the first frame; "
              "inclusive, our functions):", ""]
    lines += [f"- {share * 100:.1f}% `{name}`" for name, share in profile]

# The web build in headless Chromium (WebGL2 on SwiftShader, 540 x 960 at device pixel ratio 1).
try:
    web = json.load(open(os.path.join(out, "web.json")))
    lines += ["", "## In the browser (bench/web.mjs, headless Chromium, WebGL2 on SwiftShader)", "",
              "| measurement | value | goal | verdict |", "|---|---|---|---|"]
    mb = web["firstVisitBytes"] / 1e6
    lines.append(f"| bytes a first visit transfers (gzip, the service worker's copy included) | {mb:.2f} MB | under 3 MB | {'met' if mb < 3 else 'MISSED'} |")
    ms = web["menuMs"]
    lines.append(f"| navigation to the menu taking taps (median of five cold loads: {', '.join(str(v) for v in web['menuMsAll'])} ms) | {ms:.0f} ms | under 1.5 s | {'met' if ms < 1500 else 'MISSED'} |")
    launch = web.get("launch")
    if launch:
        def shown_ms(v):
            return "-" if v is None or v != v else f"{v:.0f} ms"
        m, st = launch["moments"], launch["steps"]
        frames = ", ".join(f"{v:.0f}" for v in launch["frameWorkMs"])
        rows = [
            ("the page's document fetched (from navigation start)", st["document"]),
            ("the wasm, the data package and the game's script fetched, after the document", st["filesAfterDocument"]),
            ("main() starts, after the files (the wasm instantiated, the data mounted, the saves read, the WebGL2 check answered)", st["mainAfterFiles"]),
            ("main(): the window and its WebGL2 context", st["windowAndContext"]),
            ("main(): from the context to the configuration's read (the render device, the loading overlay)", st["toConfiguration"]),
            ("main(): the configuration", st["configuration"]),
            ("main(): the word list and its lookup set", st["words"]),
            ("main(): the rest, to the frame loop", st["restOfMain"]),
            (f"the frames until the menu takes taps ({launch['frameCount']} frames, the game's work in each {frames} ms)", st["framesToMenu"]),
        ]
        lines.append(f"| the way to the menu, median of each step over the same loads (moments since navigation start: files in {shown_ms(m['filesMs'])}, wasm compiled {shown_ms(m['compiledMs'])}, data mounted {shown_ms(m['mountedMs'])}, WebGL2 checked {shown_ms(m['webgl2CheckedMs'])}, main() {shown_ms(m['mainMs'])}, main() returns {shown_ms(m['mainEndMs'])}, menu {shown_ms(m['menuMs'])}) | | | |")
        lines += [f"| &nbsp;&nbsp;{what} | {shown_ms(v)} | | |" for what, v in rows]
        lines.append(f"| &nbsp;&nbsp;shader builds, time in the calls: in main() / in the frames | {shown_ms(launch['shadersInMainMs'])} / {shown_ms(launch['shadersInFramesMs'])} | | |")
    work, interval = web["frameWorkMs"], web["frameIntervalMs"]
    lines.append(f"| a frame mid-race, 540 x 960: the game's work in the frame callback / between frames ({web['framesMeasured']} frames) | {work:.2f} / {interval:.2f} ms | under 16.7 ms | {'met' if work < 16.7 and interval < 17.5 else 'MISSED'} |")
    heap = web["heapBytes"] / 1048576
    lines.append(f"| WebAssembly heap at its peak during the race | {heap:.0f} MiB | under 64 MB | {'met' if heap * 1.048576 < 64 else 'MISSED'} |")
except (OSError, KeyError, ValueError):
    pass

if errors:
    lines += ["", "Not measured:", ""]
    lines += [f"- `{n}`: {m}" for n, m in errors]
open(target, "w").write("\n".join(lines) + "\n")
print("\n".join(lines))
