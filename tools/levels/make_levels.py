#!/usr/bin/env python3
"""Writes assets/Scenes/Level1.json ... Level20.json: the track of each level and what stands on it.

Usage: tools/levels/make_levels.py [ASSETS]   (default: the repository's assets folder)

The walker starts at z = -13.5 and plants a foot every 11 units walked, the right one first at z = 3, then
the left at 14, and so on; items stand on those plant spots, under the path of the foot that lands there,
so a player who walks over them steps on them. Levels grow longer and denser; pitfalls come from level 3.
The spill items stand from level 2; the other kinds come a few at a time (KINDS_FROM), each placed twice in
the level that brings it, and every kind stands in at least three levels.
"""
import json
import random
import sys
from pathlib import Path

TRACK_X = 2.8
TRACK_WIDTH = 10.0
FOOT_X = {"L": 1.5, "R": 4.1}
FIRST_PLANT = 3.0
PLANT_STEP = 11.0
SLOPE_LENGTH = 16.0
TILE = 22.0
SEAM = 0.5
HILL_RISE = 1.5
# Every kind and the height of its fully pressed level (its Offset) above the ground under it. The cup,
# the sushi and the duck measure their depth from the fixed height 3 and take only their entry baseline from
# Offset; the balloon is pressed down to 3. The keyboard and the piano take no Offset.
ITEMS = [
    ("Items/Can", 0.2),
    ("Items/PaintPot", 0.2),
    ("Items/Egg", 0.2),
    ("Items/Honey", 0.2),
    ("Items/HotDog", 0.2),
    ("Items/Milk", 0.2),
    ("Items/Orange", 0.2),
    ("Items/PlantCube", 0.2),
    ("Items/Bread", 0.2),
    ("Items/Cup", 3.0),
    ("Items/Sushi", 3.0),
    ("Items/Basketball", 0.2),
    ("Items/Balloon", 3.0),
    ("Items/Duck", 3.0),
    ("Items/ColorBall", 0.2),
    ("Items/Octopus", 0.2),
    ("Items/Keyboard", None),
    ("Items/Piano", None),
]
OFFSET = dict(ITEMS)
SPILL = [t for t, _ in ITEMS[:8]]
FIXED_HEIGHT = {"Items/Cup", "Items/Sushi", "Items/Duck"}
# The level from which each kind that is not a spill item stands on the track.
KINDS_FROM = {
    "Items/Bread": 2, "Items/Cup": 2,
    "Items/Sushi": 3, "Items/Basketball": 3,
    "Items/Balloon": 4, "Items/Duck": 4,
    "Items/ColorBall": 5,
    "Items/Octopus": 6, "Items/Keyboard": 6,
    "Items/Piano": 7,
}
# The piano reaches from 5 units before its first plant spot over the next one.
PIANO_BACK = 5.0
# Where a piano key rests above the ground, and the deepest it sinks to.
PIANO_KEY_FLOOR = 0.25
# The balloon pushes the walker 10 units back: never into a trapdoor just behind it.
BALLOON_PIT_GAP = 3


# --- Economy: diamonds, and the items that break on contact -------------------------------------------
# Kept apart from the layout above: it only decides what stands on some of the slots the layout gives.
BREAK_ITEMS = ["Items/PiggyBank", "Items/MagicCube", "Items/Lighter", "Items/Candy", "Items/Ice", "Items/Roach"]
SHATTERING = {"Items/Diamond", "Items/Lighter", "Items/Candy", "Items/Ice"}
# These throw the walker 20 units back: never onto a trapdoor behind them.
PUSH_BACK = {"Items/Lighter", "Items/Candy"}


def diamond_count(n):
    """Diamonds of level n: 3 on the first, one more every third level, so that a few levels pay for the
    wardrobe's first unlock steps (200 to 300 diamonds); twice that on the bonus levels."""
    base = 3 + n // 3
    # Every fifth level is a bonus level, twice as rich.
    return base * 2 if n % 5 == 0 else base


def economy(n, item_slots, free_slots, pits=()):
    """Slot -> template for level n. Diamonds go on free slots first, then on item slots; from level 2 two
    kinds of the breaking items take item slots, in turn."""
    rng = random.Random(5000 + n)
    chosen = {}
    count = len(BREAK_ITEMS)
    kinds = [] if n < 2 else [BREAK_ITEMS[n % count], BREAK_ITEMS[(n + count // 2) % count]]
    takeable = [k for k in item_slots]
    rng.shuffle(takeable)
    for kind in kinds:
        # A slot from which a throw of 20 units back lands clear of every trapdoor (each spans 6 units
        # either side of its slot, the shoes reach 2 more).
        fits = [k for k in takeable
                if kind not in PUSH_BACK or all(not (0 <= plant(k) - plant(p) <= 20 + 6 + 4) for p in pits)]
        if fits:
            takeable.remove(fits[-1])
            chosen[fits[-1]] = kind
    wanted = diamond_count(n)
    for k in sorted(free_slots):
        if wanted == 0:
            break
        chosen[k] = "Items/Diamond"
        wanted -= 1
    while wanted > 0 and takeable:
        chosen[takeable.pop()] = "Items/Diamond"
        wanted -= 1
    return chosen


def economy_objects(n, chosen, ground, rng):
    objects = []
    for k in sorted(chosen):
        template = chosen[k]
        objects.append({
            "template": template,
            "name": template.split("/")[1],
            "position": [FOOT_X[foot(k)], ground[k], r(plant(k))],
            "fields": {"Offset": r(ground[k] + 0.2), "IsEmoji": rng.random() < 0.5},
        })
    # Every level shows the key bar, so that a key picked up anywhere is counted and seen.
    objects.append({"template": "UI/KeyCanvas", "name": "KeyCanvas", "position": [0.0, 0.0, 0.0]})
    if any(t in SHATTERING for t in chosen.values()):
        objects.append({"template": "Effects/Fracture", "name": "Fracture", "position": [0.0, 0.0, 0.0]})
    return objects


def plant(k):
    return FIRST_PLANT + PLANT_STEP * k


def foot(k):
    return "R" if k % 2 == 0 else "L"


def r(v):
    return round(v, 3)


def level(n):
    rng = random.Random(1000 + n)
    slots = 8 + 2 * n
    # Slot -> what stands there: "item", "pit", "hill" (plateau, items allowed), "slope" (kept clear).
    ground = {k: 0.0 for k in range(slots)}
    clear = {0, 1}
    hills = []
    hill_count = 0 if n < 2 else (1 if n < 10 else 2)
    for h in range(hill_count):
        a = 4 + h * (slots // 2)
        hills.append(a)
        for k in (a, a + 1, a + 2):
            ground[k] = HILL_RISE
        clear.update({a - 1, a + 3})
    pit_count = 0 if n < 3 else (1 if n < 7 else (2 if n < 14 else 3))
    pits = []
    # A trapdoor spans 6 units either side of its slot and lies on flat ground, clear of the slopes.
    candidates = [k for k in range(3, slots - 1) if ground[k] == 0.0 and k not in clear
                  and all(k <= a - 3 or k >= a + 5 for a in hills)]
    while len(pits) < pit_count and candidates:
        k = rng.choice(candidates)
        # The first trapdoor stands alone on the long flat after the hill of level 3, at z 118 to 130.
        if n == 3:
            k = 11
        pits.append(k)
        candidates = [c for c in candidates if abs(c - k) > 2]
    item_slots = [k for k in range(2, slots) if k not in clear and k not in pits]
    density = min(0.9, 0.55 + 0.02 * n)
    items = sorted(rng.sample(item_slots, max(3, int(len(item_slots) * density))))

    objects = []
    z_last = plant(slots - 1)
    z_auto = z_last + 25.0
    z_end = z_auto + 45.0
    # Ground: flat pieces between hills, each hill an up slope, a plateau and a down slope.
    z = -40.0
    for a in hills:
        up = plant(a) - 5.5 - SLOPE_LENGTH
        objects.extend(tiled("Ground", z, 0.0, up - z))
        objects.append(piece("Track/Slope", "SlopeUp", up, 0.0, SLOPE_LENGTH, HILL_RISE))
        top = plant(a) - 5.5
        top_len = plant(a + 2) + 5.5 - top
        objects.extend(tiled("Plateau", top, HILL_RISE, top_len))
        down = top + top_len
        objects.append(piece("Track/Slope", "SlopeDown", down, HILL_RISE, SLOPE_LENGTH, -HILL_RISE))
        z = down + SLOPE_LENGTH
    objects.extend(tiled("Ground", z, 0.0, z_end + 40.0 - z))

    for i, k in enumerate(pits):
        fields = {"length": 12.0, "width": TRACK_WIDTH, "period": 3.0, "open": 1.2, "phase": r((i * 1.1) % 3.0)}
        # Level 7's first trapdoor caught most first-time players: it stays open for a shorter part of a
        # longer swing, so a steady walker gets across most times.
        if n == 7 and i == 0:
            fields.update({"period": 3.6, "open": 0.9})
        objects.append({
            "template": "Track/Pitfall",
            "name": "Pitfall%d" % (i + 1),
            "position": [TRACK_X, 0.0, r(plant(k) - 6.0)],
            "fields": fields,
        })
    # The first level shows a few of the spill items in a row, the honey early so its footprints follow.
    tutorial = ["Items/Can", "Items/Honey", "Items/Egg", "Items/Milk", "Items/Orange"]
    if n == 1:
        items = list(range(2, 2 + len(tutorial)))
    free = [k for k in range(2, slots) if k not in clear and k not in pits and k not in items]
    chosen = economy(n, items, free, pits)
    mine = [k for k in items if k not in chosen]
    if n == 1:
        kinds = [tutorial[items.index(k)] for k in mine]
    else:
        kinds = choose_kinds(n, mine, pits, ground, rng)
    for k, template in zip(mine, kinds):
        if template not in (None, "taken"):
            objects.append(place(template, k, ground, rng))
    objects.extend(economy_objects(n, chosen, ground, random.Random(6000 + n)))
    objects.append({"template": "Track/AutoWalk", "name": "TAuto", "position": [TRACK_X, 0.0, r(z_auto)]})
    objects.append({"template": "Track/End", "name": "T_end", "position": [TRACK_X, 0.0, r(z_end)]})
    objects.append(scenery(n, z_end))
    settings = {"MaxMoveRate": 1.5}
    theme(n, settings)
    return {"settings": settings, "objects": objects}


# Each block of five levels has its own sky, fog and track; the fifth, the bonus level, is dressed up in gold.
THEMES = [
    {"skyTop": [0.33, 0.6, 0.95], "skyHorizon": [0.8, 0.91, 1.0], "below": [0.49, 0.77, 0.38],
     "band": [0.44, 0.72, 0.35], "track": [0.97, 0.93, 0.85], "second": [0.9, 0.84, 0.74], "texture": "tiles"},
    {"skyTop": [0.98, 0.52, 0.46], "skyHorizon": [1.0, 0.86, 0.62], "below": [0.93, 0.77, 0.55],
     "band": [0.89, 0.71, 0.5], "track": [0.8, 0.94, 0.87], "second": [0.67, 0.87, 0.78], "texture": "lanes"},
    {"skyTop": [0.58, 0.46, 0.95], "skyHorizon": [0.97, 0.82, 0.95], "below": [0.98, 0.77, 0.89],
     "band": [0.96, 0.71, 0.85], "track": [0.99, 0.84, 0.9], "second": [0.95, 0.72, 0.82], "texture": "checker"},
    {"skyTop": [0.1, 0.2, 0.45], "skyHorizon": [0.42, 0.62, 0.82], "below": [0.16, 0.36, 0.55],
     "band": [0.22, 0.44, 0.63], "track": [0.83, 0.92, 0.99], "second": [0.68, 0.81, 0.95], "texture": "tiles"},
]
# The ground (or water) the track's slabs stand on, drawn with the sky; the scenery's props stand on it too.
GROUND_HEIGHT = -1.0
FESTIVE = {"skyHorizon": [1.0, 0.9, 0.62], "track": [1.0, 0.86, 0.38], "second": [1.0, 0.97, 0.86],
           "texture": "lanes"}


# The world around the track in each block (gameplay/scenery.cpp draws it); the bonus levels add balloons.
WORLDS = ["meadow", "desert", "candy", "sea"]


def scenery(n, z_end):
    """Placed where the ground starts, it dresses the whole track and the finish platform past the gate."""
    start = -40.0
    return {"template": "Track/Scenery", "name": "Scenery", "position": [TRACK_X, 0.0, start],
            "fields": {"theme": WORLDS[((n - 1) // 5) % len(WORLDS)], "length": r(z_end + 40.0 - start),
                       "finish": r(z_end - start), "festive": n % 5 == 0}}


def theme(n, settings):
    """The level's look, in its scene settings, where the renderer reads it."""
    t = dict(THEMES[((n - 1) // 5) % len(THEMES)])
    if n % 5 == 0:
        t.update(FESTIVE)
    settings["look"] = {
        "skyTop": t["skyTop"], "skyHorizon": t["skyHorizon"], "fog": t["skyHorizon"], "below": t["below"],
        "fogRange": [70.0, 190.0],
        "ground": {"height": GROUND_HEIGHT, "band": t["band"], "bandLength": 12.0},
        "materials": {"Track": {"color": t["track"], "second": t["second"], "texture": t["texture"]}},
    }


def choose_kinds(n, slots, pits, ground, rng):
    """The kind standing on each slot of `slots` (sorted). The kinds new in level n come twice each, the
    rest are drawn from every kind the level may hold. A piano takes its slot and the next one, which is
    left empty here (None) and dropped by the caller."""
    pool = SPILL + [t for t, first in KINDS_FROM.items() if first <= n]
    new = [t for t, first in KINDS_FROM.items() if first == n]
    wanted = [t for t in new for _ in range(1 if t == "Items/Piano" else 2)]
    wanted += [rng.choice(pool) for _ in range(len(slots) - len(wanted))]
    rng.shuffle(wanted)
    kinds = [None] * len(slots)
    free = list(range(len(slots)))

    def fits(template, i):
        k = slots[i]
        if template == "Items/Balloon":
            return all(not 0 < k - p <= BALLOON_PIT_GAP for p in pits)
        if template == "Items/Piano":
            return (i + 1 < len(slots) and slots[i + 1] == k + 1 and kinds[i + 1] is None
                    and ground[k] == ground[k + 1] and all(abs(p - k) > 1 and p != k + 2 for p in pits))
        return True

    # The pianos first (they need two slots in a row), then the balloons, then the kinds new here, each on a
    # slot drawn from those that suit it; the rest fill the slots left, in order.
    def rank(t):
        return 0 if t == "Items/Piano" else 1 if t == "Items/Balloon" else 2 if t in new else 3
    wanted.sort(key=rank)
    for template in wanted:
        placed_first = rank(template) < 3
        spots = [i for i in free if fits(template, i)]
        if not spots:
            spots = list(free)
            template = rng.choice([t for t in pool if t not in ("Items/Piano", "Items/Balloon")])
        i = rng.choice(spots) if placed_first else spots[0]
        kinds[i] = template
        free.remove(i)
        if template == "Items/Piano":
            kinds[i + 1] = "taken"
            free.remove(i + 1)
        if not free:
            break
    return kinds


def offset_of(template, y):
    """The Offset of an item standing on ground of height y. The items that measure their depth from the
    fixed height 3 take their entry baseline at 3 as well, on a plateau too: a baseline raised with the
    ground would lie above every depth a shoe that came in low could reach, and they would never squash."""
    if template in FIXED_HEIGHT:
        return OFFSET[template]
    return y + OFFSET[template]


def place(template, k, ground, rng):
    y = ground[k]
    if template == "Items/Keyboard":
        return {"template": template, "name": "Keyboard", "position": [TRACK_X, y, r(plant(k))]}
    if template == "Items/Piano":
        return {"template": template, "name": "Piano", "position": [TRACK_X, y, r(plant(k) - PIANO_BACK)],
                "fields": {"minY": r(y + PIANO_KEY_FLOOR)}}
    return {
        "template": template,
        "name": template.split("/")[1],
        "position": [FOOT_X[foot(k)], y, r(plant(k))],
        "fields": {"Offset": r(offset_of(template, y)), "IsEmoji": rng.random() < 0.5},
    }


def piece(template, name, z, y, length, rise=None):
    fields = {"length": r(length), "width": TRACK_WIDTH}
    if rise is not None:
        fields["rise"] = rise
    return {"template": template, "name": name, "position": [TRACK_X, y, r(z)], "fields": fields}


def tiled(name, z, y, length):
    """Flat ground laid in tiles: the physics' ray casts are steadiest against boxes of moderate size. Each
    tile reaches half a unit under its neighbours, so that no ray falls on a seam."""
    tiles = max(1, int(-(-length // TILE)))
    step = length / tiles
    return [piece("Track/Ground", name, z + i * step - SEAM, y, step + 2 * SEAM) for i in range(tiles)]


def main():
    root = Path(sys.argv[1]) if len(sys.argv) > 1 else Path(__file__).resolve().parents[2] / "assets"
    levels = {n: level(n) for n in range(1, 21)}
    # Every kind stands in at least three levels.
    for template in [t for t, _ in ITEMS] + BREAK_ITEMS + ["Items/Diamond"]:
        holding = [n for n, scene in levels.items() if any(o.get("template") == template for o in scene["objects"])]
        if len(holding) < 3:
            sys.exit("%s stands in only %d levels: %s" % (template, len(holding), holding))
    for n, scene in levels.items():
        path = root / "Scenes" / ("Level%d.json" % n)
        path.write_text(json.dumps(scene, indent=2) + "\n")
    print("wrote 20 level scenes to", root / "Scenes")


if __name__ == "__main__":
    main()
