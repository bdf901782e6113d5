#!/usr/bin/env python3
"""Writes the shipped levels, assets/levels/*.json, and their list in assets/levels/README.md.

Every level is described by a few numbers below (shape, length, checkpoints, difficulty, scenery);
this script turns them into level files. It is deterministic: running it again gives the same
files. Letter sets come from tools/pictures/fits.json (each lets the player make the pictured word
and at least three other words). After changing anything, run `spelldash-author check` (./test
does) to prove every level is still solvable.

    python3 tools/levels/make_levels.py
"""
import json
import math
import random
from pathlib import Path

ROOT = Path(__file__).resolve().parents[2]
LEVELS = ROOT / "assets" / "levels"
FITS = ROOT / "tools" / "pictures" / "fits.json"

LANES = 4
LANE_WIDTH = 2.0
# Route i runs this far to the left of the centre line (positive offsets are to the left).
OFFSETS = [(LANES - 1) / 2 * LANE_WIDTH - i * LANE_WIDTH for i in range(LANES)]
LANE_COLOURS = [[0.95, 0.42, 0.40, 1], [0.36, 0.62, 0.95, 1], [0.45, 0.82, 0.45, 1], [0.98, 0.80, 0.32, 1]]

# name, description, ground, scenery mix, shape (amplitude, wavelength, hill height, hill wavelength),
# length, checkpoints, (target lengths, letter-set size)
LEVELS_TABLE = [
    dict(name="tutorial", about="First steps: a straight meadow run with three doors and the swipe hints.",
         ground="Ground", props=["RoundTree", "Bush", "Rock", "BlossomTree"], shape=(0, 60, 0, 80),
         length=150, checkpoints=3, words=None, arches=1, tutorial=True),
    dict(name="meadow", about="A gentle meadow with soft bends and three short words.",
         ground="Ground", props=["RoundTree", "Bush", "BlossomTree", "Rock"], shape=(4, 90, 0, 80),
         length=170, checkpoints=3, words=([3, 4], 5), arches=1),
    dict(name="sunset_dunes", about="Warm dunes with cacti and a long S-bend.",
         ground="SandGround", props=["Cactus", "Rock", "Cactus"], shape=(7, 120, 1.2, 70),
         length=180, checkpoints=3, words=([3, 4], 5), arches=1),
    dict(name="crystal_dusk", about="Lavender dusk among glowing crystals, four doors.",
         ground="Ground", props=["Crystal", "Rock", "PineTree"], shape=(5, 70, 0.8, 60),
         length=190, checkpoints=4, words=([3, 4], 6), arches=2),
    dict(name="snowy_pass", about="A cold pass through pines with a climb in the middle.",
         ground="SnowGround", props=["PineTree", "PineTree", "Rock"], shape=(6, 100, 2.5, 120),
         length=200, checkpoints=4, words=([4], 6), arches=1),
    dict(name="autumn_lane", about="Golden trees along a winding lane, four-letter and five-letter words.",
         ground="Ground", props=["AutumnTree", "AutumnTree", "Bush", "Rock"], shape=(8, 80, 0.6, 50),
         length=210, checkpoints=4, words=([4, 5], 6), arches=2),
    dict(name="rolling_hills", about="Rolling green hills: up, down and up again.",
         ground="Ground", props=["RoundTree", "Bush", "Rock"], shape=(3, 110, 2.0, 60),
         length=220, checkpoints=4, words=([4, 5], 6), arches=1),
    dict(name="pine_forest", about="A deep pine forest with tight bends and five doors.",
         ground="Ground", props=["PineTree", "PineTree", "PineTree", "Bush"], shape=(9, 60, 0.5, 90),
         length=240, checkpoints=5, words=([4, 5], 6), arches=2),
    dict(name="red_canyon", about="A sunset canyon of rocks; long words from seven letters begin.",
         ground="SandGround", props=["Rock", "Rock", "Cactus"], shape=(10, 130, 1.5, 80),
         length=240, checkpoints=4, words=([5], 7), arches=2),
    dict(name="crystal_caves", about="Crystals and stone arches on a twisting track.",
         ground="Ground", props=["Crystal", "Crystal", "Rock"], shape=(7, 55, 1.0, 45),
         length=250, checkpoints=5, words=([5, 6], 7), arches=3, archTemplate="StoneArch"),
    dict(name="glacier_run", about="The long glacier: steep climbs, big bends, six-letter words.",
         ground="SnowGround", props=["PineTree", "Rock", "Crystal"], shape=(11, 140, 3.0, 100),
         length=270, checkpoints=5, words=([5, 6], 7), arches=2),
    dict(name="harvest_hills", about="The grand final: autumn hills, five doors of long words.",
         ground="Ground", props=["AutumnTree", "RoundTree", "Bush", "Rock"], shape=(9, 90, 2.2, 70),
         length=290, checkpoints=5, words=([5, 6], 7), arches=3),
]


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


def pick_words(fits, level, used, rng):
    lengths, size = level["words"]
    candidates = []
    for word, sets in fits["targets"].items():
        if len(word) in lengths and word not in used:
            options = [s for s in sets if s["size"] == size]
            if options:
                candidates.append((word, options))
    rng.shuffle(candidates)
    chosen = candidates[: level["checkpoints"]]
    if len(chosen) < level["checkpoints"]:
        raise SystemExit(f"{level['name']}: not enough pictured words of lengths {lengths} from {size} letters")
    result = []
    for word, options in chosen:
        used.add(word)
        # The set with the most other words leaves the most room for boosts.
        best = max(options, key=lambda s: s["otherWords"])
        result.append((word, best["letters"]))
    return result


def make_level(index, level, fits, used):
    rng = random.Random(1000 + index)
    points = centre_line(level)
    _, _, total = sample(points, 1.0)
    if level.get("tutorial"):
        words = [("nest", "etanos"), ("pen", "cilpen")]
        extra = fits["targets"]["cat"]
        words.append(("cat", max((s for s in extra if s["size"] == 5), key=lambda s: s["otherWords"])["letters"]))
    else:
        words = pick_words(fits, level, used, rng)

    count = len(words)
    # Doors evenly spread between a run-up and the finish stretch.
    first, last = 0.22, 0.86
    positions = [round(total * (first + (last - first) * k / max(1, count - 1)), 1) for k in range(count)]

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
        f = (0.12 + (positions[0] / total - 0.12) / 2) if k == 0 else ((positions[k - 1] + positions[min(k, count - 1)]) / 2 / total)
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


def main():
    fits = json.loads(FITS.read_text())
    used = {"nest", "pen", "cat"}  # the tutorial's
    lines = ["# Shipped levels", "",
             "Every level has scenery on both sides, clouds, balloons that rock in the wind and (except the\ntutorial) birds circling over the track. Made by `tools/levels/make_levels.py` (edit the table there, run it again, then `spelldash-author check`).",
             "The format is in FORMAT.md. In play order:", ""]
    for index, level in enumerate(LEVELS_TABLE):
        data = make_level(index, level, fits, used)
        (LEVELS / f"{level['name']}.json").write_text(json.dumps(data, indent=1) + "\n")
        words = ", ".join(c["Word"] for c in data["Routes"][0]["Checkpoints"])
        lines.append(f"{index}. `{level['name']}`: {level['about']} Words: {words}.")
    (LEVELS / "README.md").write_text("\n".join(lines) + "\n")
    print("Levels:", json.dumps([l["name"] for l in LEVELS_TABLE]))


if __name__ == "__main__":
    main()
