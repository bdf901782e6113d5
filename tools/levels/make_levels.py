#!/usr/bin/env python3
"""Writes the shipped levels, assets/levels/*.json, and their list in assets/levels/README.md.

Every level is described by a few numbers below (shape, length, checkpoints, difficulty, scenery);
this script turns them into level files. It is deterministic: running it again gives the same
files. Letter sets come from tools/pictures/fits.json (each lets the player make the pictured word
and at least three other words). After changing anything, run `spelldash-author check` (./test
does) to prove every level is still solvable.

    python3 tools/levels/make_levels.py

It also writes the level list into `Levels` of assets/configuration.json and the difficulty table into
assets/levels/README.md.
"""
import json
import math
import random
from pathlib import Path

ROOT = Path(__file__).resolve().parents[2]
LEVELS = ROOT / "assets" / "levels"
FITS = ROOT / "tools" / "pictures" / "fits.json"
CONFIGURATION = ROOT / "assets" / "configuration.json"
# Distance along the track of a race's first door, growing by FIRST_DOOR_GROWTH over the hundred levels.
FIRST_DOOR = 20.0
FIRST_DOOR_GROWTH = 12.0

LANES = 4
LANE_WIDTH = 2.0
# Route i runs this far to the left of the centre line (positive offsets are to the left).
OFFSETS = [(LANES - 1) / 2 * LANE_WIDTH - i * LANE_WIDTH for i in range(LANES)]
LANE_COLOURS = [[0.95, 0.42, 0.40, 1], [0.36, 0.62, 0.95, 1], [0.45, 0.82, 0.45, 1], [0.98, 0.80, 0.32, 1]]

# The places a race can be. A level's theme is its index in the level list modulo len(THEMES): the sky and
# fog colors of theme i are EnvironmentData[i] of assets/configuration.json, which the game picks the same
# way, so keep the two lists in the same order. Each theme has its ground, its light (a decoration that
# holds the scene's sun) and its mix of props.
THEMES = [
    dict(name="meadow", about="a green meadow", ground="Ground", light="DayLight",
         props=["RoundTree", "Bush", "BlossomTree", "Rock"]),
    dict(name="beach", about="a palm beach", ground="BeachGround", light="DayLight",
         props=["PalmTree", "PalmTree", "Rock", "Bush"]),
    dict(name="dunes", about="warm dunes with cacti", ground="SandGround", light="WarmLight",
         props=["Cactus", "Rock", "Cactus"]),
    dict(name="dusk", about="lavender dusk among glowing crystals", ground="DuskGround", light="DuskLight",
         props=["Crystal", "Rock", "PineTree"]),
    dict(name="snowy_pass", about="a snowy pass through pines", ground="SnowGround", light="ColdLight",
         props=["PineTree", "PineTree", "Rock"]),
    dict(name="autumn", about="golden trees along an autumn lane", ground="AutumnGround", light="WarmLight",
         props=["AutumnTree", "AutumnTree", "Bush", "Rock"]),
    dict(name="mushroom_wood", about="a deep wood of pines and giant mushrooms", ground="ForestGround",
         light="DayLight", props=["PineTree", "Mushroom", "PineTree", "Bush"]),
    dict(name="canyon", about="a red canyon at sunset", ground="CanyonGround", light="SunsetLight",
         props=["Rock", "Rock", "Cactus"]),
    dict(name="glacier", about="a glacier of ice and crystals", ground="IceGround", light="ColdLight",
         props=["Crystal", "PineTree", "Rock"]),
    dict(name="starry_night", about="a starry night with glowing crystals", ground="NightGround",
         light="NightLight", props=["Crystal", "PineTree", "Mushroom"]),
]

TUTORIAL = dict(name="tutorial", about="First steps: a straight meadow run with three doors and the swipe hints.",
                ground="Ground", props=["RoundTree", "Bush", "Rock", "BlossomTree"], shape=(0, 60, 0, 80),
                length=150, checkpoints=3, words=None, arches=1, tutorial=True)
# The tutorial's doors, fixed: its hints walk the player through these letters.
TUTORIAL_WORDS = [("nest", "etanos"), ("pen", "cilpen"), ("cat", "tearc")]

LEVEL_COUNT = 100
# A door word is asked for again at the earliest this many levels later.
REPEAT_GAP = 25
# Every BREATHER_EVERY-th level is a breather: one door fewer, shorter words, a gentler track.
BREATHER_EVERY = 10


def difficulty(n):
    """Letters per door, target word lengths, doors, length and shape of level n (1 to LEVEL_COUNT)."""
    if n <= 15:
        letters, lengths, doors = 5, (3, 4), 3
    elif n <= 30:
        letters, lengths, doors = 5, (3, 5), 4
    elif n <= 45:
        letters, lengths, doors = 6, (4, 5), 4
    elif n <= 65:
        letters, lengths, doors = 6, (4, 6), 5
    elif n <= 80:
        letters, lengths, doors = 7, (4, 7), 5
    else:
        letters, lengths, doors = 7, (5, 7), 6
    p = (n - 1) / (LEVEL_COUNT - 1)
    length = 150 + 110 * p
    amplitude = 3 + 8 * p
    wavelength = 110 - 50 * p
    hill = 2.8 * p
    breather = n % BREATHER_EVERY == 0 and n < LEVEL_COUNT
    if breather:
        letters = max(5, letters - 1)
        lengths = (3, max(4, min(letters, lengths[1] - 1)))
        doors = max(3, doors - 1)
        length *= 0.8
        amplitude *= 0.5
        hill *= 0.5
        wavelength += 30
    return dict(letters=letters, lengths=lengths, doors=doors, length=round(length),
                shape=(round(amplitude, 2), round(wavelength, 1), round(hill, 2), round(70 + 40 * math.sin(n), 1)),
                breather=breather)


def level_table():
    table = [TUTORIAL]
    for n in range(1, LEVEL_COUNT + 1):
        theme = THEMES[n % len(THEMES)]
        d = difficulty(n)
        table.append(dict(name=f"{theme['name']}_{n}", theme=theme["name"], about=theme["about"],
                          ground=theme["ground"], light=theme["light"], props=theme["props"],
                          shape=d["shape"], length=d["length"], checkpoints=d["doors"],
                          words=(list(range(d["lengths"][0], d["lengths"][1] + 1)), d["letters"]),
                          arches=1 + n % 3, archTemplate="StoneArch" if n % 2 else "Arch",
                          breather=d["breather"]))
    return table


def rounded(values, digits=2):
    return [round(v, digits) for v in values]


# Track lengths in the table are scaled by this: at the configured Speed a player who makes the doors'
# words at a normal pace finishes an ordinary race in 60 to 120 seconds.
LENGTH_SCALE = 1.35


def centre_line(level):
    """Control points of the centre line, one every 15 units along the level."""
    amplitude, wavelength, hill, hillWave = level["shape"]
    length = level["length"] * (1.0 if level.get("tutorial") else LENGTH_SCALE)
    points = []
    steps = int(length / 15) + 1
    for k in range(steps + 1):
        z = k * length / steps
        # Start and end straight so the start line and the podiums sit square.
        fade = min(1.0, z / 30.0, (length - z) / 30.0)
        fade = max(0.0, fade)
        x = amplitude * math.sin(2 * math.pi * z / wavelength) * fade
        y = hill * (0.5 - 0.5 * math.cos(2 * math.pi * z / hillWave)) * fade
        points.append((x, y, z))
    return points


def sample(points, t):
    """Position and unit forward on the polyline through points at fraction t (0..1) of its length."""
    lengths = [0.0]
    for a, b in zip(points, points[1:]):
        lengths.append(lengths[-1] + math.dist(a, b))
    target = t * lengths[-1]
    for i in range(1, len(points)):
        if lengths[i] >= target or i == len(points) - 1:
            a, b = points[i - 1], points[i]
            span = max(1e-6, lengths[i] - lengths[i - 1])
            f = min(1.0, max(0.0, (target - lengths[i - 1]) / span))
            pos = tuple(a[j] + (b[j] - a[j]) * f for j in range(3))
            d = [b[j] - a[j] for j in range(3)]
            n = math.sqrt(sum(c * c for c in d)) or 1.0
            return pos, tuple(c / n for c in d), lengths[-1]
    raise AssertionError


def left_of(forward):
    """The unit direction to the left of forward on the ground (+x right, +y up, +z forward)."""
    fx, _, fz = forward
    n = math.hypot(fx, fz) or 1.0
    return (-fz / n, 0.0, fx / n)


def yaw_of(forward):
    return math.degrees(math.atan2(forward[0], forward[2]))


def lane_points(points, offset):
    """The control points of a lane running `offset` to the left of the centre line."""
    lane = []
    for i, p in enumerate(points):
        a = points[max(0, i - 1)]
        b = points[min(len(points) - 1, i + 1)]
        left = left_of(tuple(b[j] - a[j] for j in range(3)))
        lane.append(tuple(p[j] + left[j] * offset for j in range(3)))
    return lane


def cumulative(points):
    lengths = [0.0]
    for a, b in zip(points, points[1:]):
        lengths.append(lengths[-1] + math.dist(a, b))
    return lengths


def along_lane(centre, lane, distance):
    """The distance along `lane` level with `distance` along the centre line (lanes are longer on the
    outside of a bend, so a door stands across all lanes at once)."""
    c, l = cumulative(centre), cumulative(lane)
    for i in range(1, len(c)):
        if c[i] >= distance or i == len(c) - 1:
            f = (distance - c[i - 1]) / max(1e-6, c[i] - c[i - 1])
            return l[i - 1] + (l[i] - l[i - 1]) * min(1.0, max(0.0, f))
    return l[-1]


def pick_words(fits, index, level, lastUsed, rng):
    """The level's door words with their letters. A word is never asked again within REPEAT_GAP levels;
    of the words that fit, those asked longest ago (or never) come first, so every picture is asked for
    before any comes round again."""
    lengths, size = level["words"]
    candidates = []
    for word, sets in fits["targets"].items():
        if len(word) not in lengths or index - lastUsed.get(word, -10**6) < REPEAT_GAP:
            continue
        options = [s for s in sets if s["size"] == size]
        if options:
            candidates.append((lastUsed.get(word, -10**6), rng.random(), word, options))
    candidates.sort()
    # A spread of lengths: door k asks for a word of the k-th length in turn, the freshest of that length
    # (or of any length when none is left).
    chosen = []
    for k in range(level["checkpoints"]):
        wanted = lengths[k % len(lengths)]
        pick = next((c for c in candidates if len(c[2]) == wanted), candidates[0] if candidates else None)
        if pick is None:
            raise SystemExit(f"{level['name']}: not enough pictured words of lengths {lengths} from {size} "
                             f"letters that were not asked in the last {REPEAT_GAP} levels")
        candidates.remove(pick)
        chosen.append(pick)
    # Shorter words first within a race, longer ones towards the finish.
    chosen.sort(key=lambda c: (len(c[2]), c[1]))
    result = []
    for _, _, word, options in chosen:
        lastUsed[word] = index
        # The set that makes the most common words leaves the most room for boosts.
        best = max(options, key=lambda s: (s["commonWords"], -s["otherWords"]))
        result.append((word, best["letters"]))
    return result


def make_level(index, level, fits, lastUsed):
    rng = random.Random(1000 + index)
    points = centre_line(level)
    _, _, total = sample(points, 1.0)
    if level.get("tutorial"):
        words = list(TUTORIAL_WORDS)
    else:
        words = pick_words(fits, index, level, lastUsed, rng)

    count = len(words)
    # Doors evenly spread between a run-up and the finish stretch. In a race the first door comes up
    # within about six seconds of "GO!" (a little later in the long races), so the player has something
    # to do at once.
    if level.get("tutorial"):
        first = 0.22 * total
    else:
        first = FIRST_DOOR + FIRST_DOOR_GROWTH * index / LEVEL_COUNT
    last = 0.86 * total
    positions = [round(first + (last - first) * k / max(1, count - 1), 1) for k in range(count)]

    start, forward0, _ = sample(points, 0.0)
    end, forwardEnd, _ = sample(points, 1.0)
    left0 = left_of(forward0)
    leftEnd = left_of(forwardEnd)

    # Each runner has a lane of its own: a spline beside the centre line. The camera follows the
    # player's lane.
    lanes = [lane_points(points, OFFSETS[r]) for r in range(LANES)]
    routes = []
    for r in range(LANES):
        offset = OFFSETS[r]
        startPos = [start[j] + left0[j] * offset for j in range(3)]
        finalPos = [end[j] + forwardEnd[j] * 7.0 + leftEnd[j] * offset * 1.1 for j in range(3)]
        routes.append({
            "Name": f"Route{r}",
            "Spline": [rounded(p) for p in lanes[r]],
            "StartPosition": {"Position": rounded(startPos)},
            "Checkpoints": [
                {"Name": f"CheckPoint{k}", "Letters": letters, "Word": word,
                 "Position": round(along_lane(points, lanes[r], positions[k]), 2)}
                for k, (word, letters) in enumerate(words)
            ],
            "FinalPoint": {"Position": rounded(finalPos), "Rotation": [0, round(yaw_of(forwardEnd) + 180, 1), 0]},
        })

    gems = []
    stops = [0.0] + positions + [total]
    for a, b in zip(stops, stops[1:]):
        span = b - a
        if span < 14:
            continue
        middle = a + span / 2
        route = rng.randrange(LANES)
        for g in range(-1, 2):
            gems.append({"Route": route, "Distance": round(along_lane(points, lanes[route], middle + g * 2.0), 1)})
        for _ in range(2):
            d = a + 5 + rng.random() * (span - 10)
            if all(abs(d - p) > 4 for p in positions):
                route = rng.randrange(LANES)
                gems.append({"Route": route, "Distance": round(along_lane(points, lanes[route], d), 1)})

    decorations = []
    xs = [p[0] for p in points]
    zs = [p[2] for p in points]
    minX, maxX = min(xs) - 40, max(xs) + 40
    minZ, maxZ = -30, max(zs) + 50
    decorations.append({"Template": level["ground"], "Name": "Ground",
                        "Position": [round((minX + maxX) / 2, 1), round(min(p[1] for p in points), 2),
                                     round((minZ + maxZ) / 2, 1)],
                        "Scale": [round(maxX - minX, 1), 1, round(maxZ - minZ, 1)]})
    decorations.append({"Template": "StartLine", "Position": rounded(start),
                        "Rotation": [0, round(yaw_of(forward0), 1), 0]})
    # Props along both sides, never on the road.
    props = level["props"]
    groundY = round(min(pt[1] for pt in points), 2)
    t = 0.0
    while t < 1.0:
        pos, fwd, _ = sample(points, t)
        left = left_of(fwd)
        for side in (-1, 1):
            if rng.random() < 0.75:
                away = 6.5 + rng.random() * 12
                p = [pos[j] + left[j] * side * away for j in range(3)]
                p[1] = groundY
                s = 0.8 + rng.random() * 0.6
                decorations.append({"Template": rng.choice(props), "Position": rounded(p),
                                    "Rotation": [0, round(rng.random() * 360, 1), 0], "Scale": [round(s, 2)] * 3})
        t += 6.0 / total
    arches = level.get("arches", 0)
    for k in range(arches):
        # Between doors, so an arch never hides a door.
        if level.get("tutorial"):
            f = (0.12 + (positions[0] / total - 0.12) / 2) if k == 0 else ((positions[k - 1] + positions[min(k, count - 1)]) / 2 / total)
        else:
            f = (positions[k % (count - 1)] + positions[k % (count - 1) + 1]) / 2 / total
        pos, fwd, _ = sample(points, f)
        decorations.append({"Template": level.get("archTemplate", "Arch"), "Name": f"Arch{k}",
                            "Position": rounded(pos), "Rotation": [0, round(yaw_of(fwd), 1), 0]})
    for k in range(10):
        z = minZ + (maxZ - minZ) * (k + rng.random()) / 10
        x = (rng.random() * 2 - 1) * 40
        decorations.append({"Template": "Cloud", "Position": [round(x, 1), round(14 + rng.random() * 8, 1), round(z, 1)],
                            "Scale": [round(1 + rng.random(), 2)] * 3})

    # Balloons rock above the fields; a flock of birds circles over the track.
    for k in range(1 if level.get("tutorial") else 3):
        pos, fwd, _ = sample(points, (k + 0.5 + rng.random() * 0.5) / 3.5)
        left = left_of(fwd)
        side = 1 if k % 2 == 0 else -1
        away = 16 + rng.random() * 10
        p = [pos[j] + left[j] * side * away for j in range(3)]
        p[1] = groundY + 7 + rng.random() * 5
        decorations.append({"Template": rng.choice(["Balloon", "BlueBalloon"]), "Name": f"Balloon{k}",
                            "Position": rounded(p)})
    for k in range(0 if level.get("tutorial") else 1 + index % 2):
        pos, _, _ = sample(points, 0.3 + 0.4 * k)
        decorations.append({"Template": "Birds", "Name": f"Birds{k}",
                            "Position": rounded([pos[0], groundY + 9 + rng.random() * 3, pos[2]])})

    if level.get("light"):
        # The theme's sun: shining down and forward over the runners' left shoulders.
        decorations.append({"Template": level["light"], "Name": "Sun", "Position": [0, 20, 0],
                            "Rotation": [50, round(yaw_of(forward0) + 25, 1), 0]})

    camStart = [start[j] - forward0[j] * 7 for j in range(3)]
    camStart[1] += 4.5
    camFinal = [end[j] + forwardEnd[j] * 17 for j in range(3)]
    camFinal[1] += 3.5

    return {
        "CameraStartPosition": {"Position": rounded(camStart), "Rotation": [20, round(yaw_of(forward0), 1), 0]},
        "FinalCamera": {"Position": rounded(camFinal), "Rotation": [10, round(yaw_of(forwardEnd) + 180, 1), 0]},
        "IsTutorial": bool(level.get("tutorial")),
        "Routes": routes,
        # The camera rides right behind the player's runner.
        "CameraOffset": [0, 0, 0],
        "Road": {"Route": 1, "Width": LANES * LANE_WIDTH, "Height": 100, "SampleDistance": 0.5,
                 "TargetMaterials": [{"Name": f"Lane{i}", "Color": c} for i, c in enumerate(LANE_COLOURS)]},
        "Gems": gems,
        "Decorations": decorations,
    }


def write_level(path, data, compact):
    if compact:
        # One route, gem or decoration a line: small enough for the web build, still readable in a diff.
        parts = []
        for key, value in data.items():
            if isinstance(value, list) and value and isinstance(value[0], dict):
                inner = ",\n  ".join(json.dumps(v, separators=(",", ":")) for v in value)
                parts.append(f"{json.dumps(key)}:[\n  {inner}]")
            else:
                parts.append(f"{json.dumps(key)}:{json.dumps(value, separators=(',', ':'))}")
        path.write_text("{\n" + ",\n".join(parts) + "\n}\n")
    else:
        path.write_text(json.dumps(data, indent=1) + "\n")


def main():
    fits = json.loads(FITS.read_text())
    table = level_table()
    lastUsed = {word: 0 for word, _ in TUTORIAL_WORDS}
    rows = []
    names = []
    for index, level in enumerate(table):
        data = make_level(index, level, fits, lastUsed)
        # The tutorial's file is kept as it always was.
        write_level(LEVELS / f"{level['name']}.json", data, compact=not level.get("tutorial"))
        names.append(level["name"])
        checkpoints = data["Routes"][0]["Checkpoints"]
        words = [c["Word"] for c in checkpoints]
        lengths = sorted({len(w) for w in words})
        letters = sorted({len(c["Letters"]) for c in checkpoints})
        rows.append(f"| {index} | `{level['name']}` | {'/'.join(map(str, letters))} | "
                    f"{lengths[0]}-{lengths[-1]} | {len(words)} | {level.get('theme', 'meadow')}"
                    f"{' (breather)' if level.get('breather') else ''} | {', '.join(words)} |")
    for old in LEVELS.glob("*.json"):
        if old.stem not in names:
            old.unlink()

    pictured = len(lastUsed)
    environment = json.loads(CONFIGURATION.read_text())["EnvironmentData"]
    if len(environment) != len(THEMES):
        raise SystemExit(f"{CONFIGURATION}: EnvironmentData has {len(environment)} color sets for "
                         f"{len(THEMES)} themes")
    lines = ["# Shipped levels", "",
             "Made by `tools/levels/make_levels.py` (edit the tables there, run it again, then "
             "`spelldash-author check`, which ./test runs too). The format is in FORMAT.md.", "",
             "Every level has scenery on both sides, clouds, balloons that rock in the wind and (except the",
             "tutorial) birds circling over the track. The difficulty grows slowly: letter sets from 5 letters",
             "to 7, door words from 3 letters to 7, doors from 3 to 6 a race, and longer races with sharper",
             f"bends and higher hills. Every {BREATHER_EVERY}th level is a breather: one door fewer, shorter words,",
             "a shorter and gentler track. Ten themes come round in turn (level n has theme n mod 10, and its",
             "sky and fog are `EnvironmentData[n mod 10]` of `assets/configuration.json`). No door word comes",
             f"again within {REPEAT_GAP} levels; {pictured} different pictured words are asked for. After the last level",
             "the game goes on with level 1 (the tutorial is played once).", "",
             "## Themes", "",
             "| n mod 10 | theme | ground | sun | props | sky, fog (EnvironmentData) |",
             "|---|---|---|---|---|---|"] + [
                 f"| {i} | {t['name']} ({t['about']}) | `{t['ground']}` | `{t['light']}` | "
                 f"{', '.join(sorted(set(t['props'])))} | {environment[i]['CameraColor'][:3]}, "
                 f"{environment[i]['FogColor'][:3]} |" for i, t in enumerate(THEMES)] + [
             "", "## Difficulty curve", "",
             "| level | name | letters | word lengths | doors | theme | words |",
             "|---|---|---|---|---|---|---|"] + rows
    (LEVELS / "README.md").write_text("\n".join(lines) + "\n")

    configuration = CONFIGURATION.read_text()
    start = configuration.index('"Levels": [')
    end = configuration.index("]", start) + 1
    listed = ",\n".join(f"        \"{n}\"" for n in names)
    CONFIGURATION.write_text(configuration[:start] + '"Levels": [\n' + listed + "\n    ]" + configuration[end:])
    print(f"{len(names)} levels, {pictured} pictured words")


if __name__ == "__main__":
    main()
