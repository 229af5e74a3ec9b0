#!/usr/bin/env python3
"""Generates the city maps, the actor templates and the navigation geometry under assets/.

Outputs (all JSON; run from anywhere, paths are relative to the repository):
  assets/scenes/Main.json         the city content merged into the game's scene: "Main Camera",
                                  "Scene" (Map0..3), "Paths", "Works", "ThiefMgr", "PoliceMgr",
                                  "PrisonMgr", "OtherMgr" (tests take these roots for the cities alone)
  assets/templates/*.json         "MovePosition", "Thief", "Police0".."Police8", "Prisoner",
                                  "GoldOrExp", "EasyRope", "FX/Smokecenter"
  assets/Material/incomeGold.json the gold look of the figures
  assets/Refdata/graph{1,2,3}.txt floor plan per city of layout n (walkable rectangles, obstacles)

World axes: x right on screen, y up, z away from the camera (up the screen). The camera looks along
+z pitched 45 degrees down: the first viewpoint shows z -68..72 (streets above, the police station
at the bottom), the second z -172..-31 (the prison). Every city shares the same street topology
(two patrol routes of six points) but has its own street offsets, palette and landmark.

Standard library only. Deterministic: the same inputs always write the same files.
"""

import json
import os
import random

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
ASSETS = os.path.join(ROOT, "assets")

CITY_NAMES = ["USA", "Austria", "Italy", "France"]
GOLD = "#ffc83a"  # the figures' gold look, also the resource "Material/incomeGold"
LAYOUT_STATIONS = [6, 16, 32]
WORK_TAGS = ["AxeWood", "SawWood", "Stone"]

# Station compound and prison, shared by every city (the game's constants pin them).
STATION_POINT = (0.0, -40.0)      # route point0, where officers start and thieves are delivered
PRISON_START = (0.0, -55.5)       # where a prisoner is first placed
PRISON_WORK = (0.0, -64.0)        # the work entrance, just inside the entrance gate
PRISON_FRONT = -58.0              # centre line of the front wall
PRISON_HALF_WIDTH = 22.0          # inner half width of every layout
PRISON_BACK = [-104.0, -134.0, -166.0]  # centre line of the back wall per layout
EXIT_GATE_X = (14.0, 20.0)        # opening of the exit gate in the back wall
WALKWAY_X = (23.5, 29.0)          # outer walkway along the right wall, to the hand-back point
PRISON_END = (26.0, -57.0)


# --- JSON node helpers --------------------------------------------------------------------------

def r3(v):
    return [round(float(c), 3) for c in v]


def node(name, pos=None, rot=None, scale=None, tag=None, active=True, comps=None, children=None):
    n = {"name": name}
    if tag:
        n["tag"] = tag
    if not active:
        n["active"] = False
    if pos is not None and any(abs(c) > 1e-9 for c in pos):
        n["position"] = r3(pos)
    if rot is not None and any(abs(c) > 1e-9 for c in rot):
        n["rotation"] = r3(rot)
    if scale is not None:
        n["scale"] = r3(scale)
    if comps:
        n["components"] = comps
    if children:
        n["children"] = children
    return n


def mesh(shape, size, color, offset=None, rotation=None, order=None):
    f = {"shape": shape, "size": r3(size), "color": color}
    if offset is not None:
        f["offset"] = r3(offset)
    if rotation is not None:
        f["rotation"] = r3(rotation)
    if order is not None:
        f["sortingOrder"] = order
    return {"type": "MeshRenderer", "fields": f}


def box(name, cx, cz, sx, sy, sz, color, y=0.0, order=None, rot=None):
    """A box standing on height y with its footprint centred on (cx, cz)."""
    return node(name, pos=(cx, y, cz), rot=rot,
                comps=[mesh("box", (sx, sy, sz), color, offset=(0, sy / 2, 0), order=order)])


def flat(name, x0, z0, x1, z1, color, y=0.0, order=-10):
    """A flat rectangle (ground, street, floor) from (x0, z0) to (x1, z1)."""
    return node(name, pos=((x0 + x1) / 2, y, (z0 + z1) / 2),
                comps=[mesh("plane", (abs(x1 - x0), 1, abs(z1 - z0)), color, order=order)])


def collider(center, size):
    return {"type": "BoxCollider", "fields": {"center": r3(center), "size": r3(size)}}


def particles(color, count=12, size=0.5, speed=2.0, duration=1.0, loop=False, lifetime=0.6):
    return {"type": "Particles", "fields": {"color": color, "burstCount": count, "size": size,
                                            "speed": speed, "duration": duration, "loop": loop,
                                            "lifetime": lifetime, "playOnAwake": False}}


def text_mesh(text, color, size, anchor="MiddleCenter"):
    return {"type": "TextMesh", "fields": {"text": text, "color": color, "characterSize": size,
                                           "anchor": anchor}}


def animator(layers):
    return {"type": "Animator", "fields": {"layers": layers}}


def anim_layer(name, states, transitions, default=None, weight=1.0):
    layer = {"name": name, "weight": weight, "states": states, "transitions": transitions}
    if default:
        layer["defaultState"] = default
    return layer


def looping(name, length=1.0):
    return {"name": name, "length": length, "loop": True}


def trigger_any(state, trigger=None):
    return {"from": "Any", "to": state, "trigger": trigger or state}


# --- cities -------------------------------------------------------------------------------------

class City:
    def __init__(self, index, name, cross, side, palette, landmark):
        self.index = index
        self.name = name
        self.cross = cross        # z of the four cross streets, bottom to top
        self.side = side          # x of the right side street (the left one mirrors it)
        self.p = palette
        self.landmark = landmark  # function(city) -> node list


PALETTES = [
    # USA: brick and glass downtown, asphalt streets, green lawns.
    {"ground": "#7fa35a", "street": "#4b4f57", "walk": "#a9a9a2", "line": "#e8d35a",
     "walls": ["#b5533c", "#8b3a2e", "#5d7fa6", "#c9c2b2", "#466582", "#d08b52"],
     "roof": "#3b3f46", "accent": "#3a6ea5", "tree": "#3f7d3a", "sky": "#8fb7d9"},
    # Austria: cream and white baroque houses with red roofs, cobbled lanes.
    {"ground": "#8db36a", "street": "#7a7468", "walk": "#c8bfae", "line": "#f1ede2",
     "walls": ["#f2e6c8", "#efd9a7", "#f7f2e8", "#e8cf9a", "#dcc7a0", "#f5e3b5"],
     "roof": "#b23a2a", "accent": "#4d8a5a", "tree": "#2f6b3a", "sky": "#a9c8e6"},
    # Italy: terracotta and ochre, cypress trees, warm stone streets.
    {"ground": "#a7a55f", "street": "#8b7763", "walk": "#d5bf98", "line": "#f4e6c4",
     "walls": ["#d9894a", "#e0a85a", "#c96b3c", "#e9c27a", "#b85c38", "#f0d6a0"],
     "roof": "#a8462c", "accent": "#2f5d3a", "tree": "#2c5a2e", "sky": "#b9d4ea"},
    # France: pale limestone, blue-grey roofs, plane trees, dark grey boulevards.
    {"ground": "#86a866", "street": "#5d6169", "walk": "#cfc8b8", "line": "#ffffff",
     "walls": ["#e9e1cf", "#ded3bb", "#f1ebdc", "#d6cbb1", "#e4dac4", "#cfc3a8"],
     "roof": "#5b6b7a", "accent": "#27408b", "tree": "#4f8a3c", "sky": "#9ec2e4"},
]


def landmark_pos(c):
    """The landmark's block: between the avenue and the left side street, below the top street."""
    x = (-c.side + STREET_HALF - AVENUE_HALF - 1.2) / 2
    z = (c.cross[2] + c.cross[3]) / 2
    return (x, 0, z)


def landmark_usa(c):
    # A copper statue with a raised torch on a star-shaped plinth.
    g = "#5fa58f"
    return [node("Landmark", pos=landmark_pos(c), scale=(1.0, 1.0, 1.0), children=[
        box("Plinth", 0, 0, 9, 3, 9, "#b9ad93"),
        box("Pedestal", 0, 0, 5, 5, 5, "#cdbf9f", y=3),
        node("Statue", pos=(0, 8, 0), comps=[
            mesh("cylinder", (2.6, 7, 2.6), g, offset=(0, 3.5, 0)),
            mesh("sphere", (1.6, 1.8, 1.6), g, offset=(0, 7.9, 0)),
            mesh("box", (0.6, 4, 0.6), g, offset=(1.4, 8.5, 0), rotation=(0, 0, -12)),
            mesh("sphere", (1.0, 1.4, 1.0), "#f4c542", offset=(1.9, 10.8, 0)),
            mesh("prism", (2.0, 0.8, 0.8), g, offset=(0, 8.9, 0))]),
    ])]


def landmark_austria(c):
    # A cathedral with one tall green-roofed spire and a patterned roof.
    return [node("Landmark", pos=landmark_pos(c), scale=(0.62, 0.62, 0.62), children=[
        box("Nave", 0, 0, 10, 7, 16, "#e7dcc3"),
        node("Roof", pos=(0, 7, 0), comps=[mesh("prism", (10, 4, 16), "#3f7f5f",
                                                 offset=(0, 2, 0), rotation=(0, 90, 0))]),
        box("Tower", 0, -9, 5, 14, 5, "#efe6d0"),
        node("Spire", pos=(0, 14, -9), comps=[
            mesh("cylinder", (4.2, 2, 4.2), "#d9cfb6", offset=(0, 1, 0)),
            mesh("cylinder", (3, 6, 3), "#3f7f5f", offset=(0, 5, 0)),
            mesh("cylinder", (1.6, 5, 1.6), "#3f7f5f", offset=(0, 10.5, 0)),
            mesh("sphere", (0.8, 0.8, 0.8), "#e8c547", offset=(0, 13.4, 0))]),
    ])]


def landmark_italy(c):
    # A white round bell tower, leaning, with arcade rings.
    rings = [mesh("cylinder", (5.6, 0.5, 5.6), "#d8d2c2", offset=(0, 2.2 * k, 0)) for k in range(1, 8)]
    return [node("Landmark", pos=landmark_pos(c), scale=(0.8, 0.8, 0.8), children=[
        box("Lawn", 0, 0, 12, 0.2, 12, "#9fbf62"),
        node("Tower", pos=(0, 0, 0), rot=(0, 0, 6), comps=[
            mesh("cylinder", (5, 16, 5), "#f3efe4", offset=(0, 8, 0)),
            mesh("cylinder", (3.6, 2.4, 3.6), "#efe9da", offset=(0, 17.2, 0))] + rings),
    ])]


def landmark_france(c):
    # A tapering iron lattice tower on four legs.
    iron = "#6e5b49"
    legs = [mesh("box", (1.2, 11, 1.2), iron, offset=(sx * 3.2, 5.2, sz * 3.2),
                 rotation=(-sz * 14, 0, sx * 14)) for sx in (-1, 1) for sz in (-1, 1)]
    return [node("Landmark", pos=landmark_pos(c), scale=(0.7, 0.7, 0.7), children=[
        box("Esplanade", 0, 0, 14, 0.2, 14, "#c9c09d"),
        node("Tower", comps=legs + [
            mesh("box", (7.5, 0.8, 7.5), iron, offset=(0, 9.5, 0)),
            mesh("box", (3.2, 10, 3.2), iron, offset=(0, 15, 0)),
            mesh("box", (3.8, 0.6, 3.8), iron, offset=(0, 20, 0)),
            mesh("box", (1.4, 8, 1.4), iron, offset=(0, 24, 0)),
            mesh("cylinder", (0.4, 3, 0.4), iron, offset=(0, 29.5, 0))]),
    ])]


CITIES = [
    City(0, "USA", [-20.0, 10.0, 40.0, 64.0], 18.0, PALETTES[0], landmark_usa),
    City(1, "Austria", [-19.0, 12.0, 42.0, 65.0], 17.0, PALETTES[1], landmark_austria),
    City(2, "Italy", [-21.0, 8.0, 38.0, 63.0], 19.0, PALETTES[2], landmark_italy),
    City(3, "France", [-20.0, 11.0, 41.0, 65.0], 18.0, PALETTES[3], landmark_france),
]

AVENUE_HALF = 4.0      # the avenue x = 0
STREET_HALF = 3.0      # side and cross streets
CROSS_EXTENT = 50.0    # cross streets run to x = +-50 (past the screen edge, to the outside points)
TOP_Z = 72.0


def route_points(c, route):
    """point0..6 of a patrol route as (x, z)."""
    s = -c.side if route == 1 else c.side
    z0, z1, z2, z3 = c.cross
    return [STATION_POINT, (s, z0), (s, z1), (s, z2), (s, z3), (0.0, z3), (0.0, z2)]


def thief_points(c, px, pz, r):
    """Create and Target positions beside a route point: along its cross street, west for r = 0."""
    d = -1.0 if r == 0 else 1.0
    return (px + d * 5.0, pz), (px + d * 13.0, pz)


def outside_points(c, route):
    s = -1.0 if route == 1 else 1.0
    z = c.cross[1]
    return (s * 44.0, z), (s * 47.0, z)  # OutsideCreate, Outside


def walkable_streets(c):
    """Rectangles (x0, z0, x1, z1) of every street and the station yard."""
    rects = []
    z_low = c.cross[0] - STREET_HALF
    rects.append((-AVENUE_HALF, -57.0, AVENUE_HALF, TOP_Z))        # avenue, down to the prison gate
    for s in (-c.side, c.side):
        rects.append((s - STREET_HALF, z_low, s + STREET_HALF, TOP_Z))
    for z in c.cross:
        rects.append((-CROSS_EXTENT, z - STREET_HALF, CROSS_EXTENT, z + STREET_HALF))
    rects.append((-8.0, -57.0, 8.0, -27.0))                          # station yard
    return rects


def prison_floor(layout):
    """Walkable rectangles and obstacles of prison layout 1..3."""
    back = PRISON_BACK[layout - 1]
    w = PRISON_HALF_WIDTH
    rects = [
        (-w, back + 0.5, w, PRISON_FRONT - 0.5),                     # yard inside the walls
        (-3.0, PRISON_FRONT - 1.0, 3.0, -56.0),                       # entrance gate opening
        (EXIT_GATE_X[0], back - 1.0, EXIT_GATE_X[1], back + 1.0),     # exit gate opening
        (EXIT_GATE_X[0] - 1.0, back - 7.0, WALKWAY_X[1], back - 0.5),  # lane behind the back wall
        (WALKWAY_X[0], back - 7.0, WALKWAY_X[1], -55.0),              # walkway to the hand-back point
    ]
    blocks = []
    for _, (x, z), kind in stations(layout):
        blocks.append((x - 1.0, z - 1.0, x + 1.0, z + 1.0, 1.5))
    return rects, blocks


def stations(layout):
    """(number, (x, z) of the work object, tag) of every station of a layout, nearest the gate first."""
    n = LAYOUT_STATIONS[layout - 1]
    if layout == 1:
        cols, rows, z0, dz = [-9.0, 9.0], 3, -76.0, -10.0
    elif layout == 2:
        cols, rows, z0, dz = [-15.0, -5.0, 5.0, 15.0], 4, -74.0, -14.0
    else:
        cols, rows, z0, dz = [-15.0, -5.0, 5.0, 15.0], 8, -72.0, -11.5
    out = []
    k = 1
    for row in range(rows):
        for x in cols:
            out.append((k, (x, z0 + dz * row), WORK_TAGS[(k - 1) % 3]))
            k += 1
    assert len(out) == n
    return out


def station_target_offset(number):
    """Where the prisoner stands relative to the work object: beside it, alternating sides."""
    return (2.4, 0.0) if number % 2 == 1 else (-2.4, 0.0)


# --- city scene content ---------------------------------------------------------------------------

def street_nodes(c):
    p = c.p
    out = [flat("Ground", -70, -70, 70, 80, p["ground"], y=-0.05, order=-30)]
    streets = []
    for i, (x0, z0, x1, z1) in enumerate(walkable_streets(c)):
        streets.append(flat("Street%d" % i, x0, z0, x1, z1, p["street"], order=-20))
    # Sidewalk kerbs along the avenue and centre dashes: the streets read as streets.
    dashes = []
    for z in range(-24, 70, 6):
        if all(abs(z - cz) > 4 for cz in c.cross):
            dashes.append(mesh("plane", (0.35, 1, 2.4), p["line"], offset=(0, 0.02, z + 1.2), order=-15))
    streets.append(node("AvenueLines", comps=dashes))
    for s in (-1, 1):
        streets.append(flat("Kerb%d" % s, s * (AVENUE_HALF + 0.6) - 0.6, -26, s * (AVENUE_HALF + 0.6) + 0.6,
                            TOP_Z, p["walk"], y=0.01, order=-18))
    # Zebra crossings at the foot of the avenue.
    zebra = [mesh("plane", (0.9, 1, 3.6), "#f0f0f0", offset=(-3.2 + 1.6 * k, 0.02, c.cross[0] - 5.5),
                  order=-15) for k in range(5)]
    streets.append(node("Crossing", comps=zebra))
    out.append(node("Streets", children=streets))
    return out


def blocks_between(c):
    """City blocks as (x0, z0, x1, z1) between the streets, above the station."""
    xs = [(-50.0, -c.side - STREET_HALF), (-c.side + STREET_HALF, -AVENUE_HALF - 1.2),
          (AVENUE_HALF + 1.2, c.side - STREET_HALF), (c.side + STREET_HALF, 50.0)]
    zs = []
    for a, b in zip(c.cross, c.cross[1:]):
        zs.append((a + STREET_HALF, b - STREET_HALF))
    zs.append((c.cross[-1] + STREET_HALF, 80.0))
    zs.insert(0, (-27.0, c.cross[0] - STREET_HALF))
    return [(x0, z0, x1, z1) for (x0, x1) in xs for (z0, z1) in zs]


def building_nodes(c, rng):
    p = c.p
    out = []
    k = 0
    for (x0, z0, x1, z1) in blocks_between(c):
        # Leave room for the landmark on its block.
        if x0 > -c.side and x1 < 0 and z0 > c.cross[2] and z1 < c.cross[3]:
            continue
        depth = z1 - z0
        width = x1 - x0
        if depth < 6 or width < 4:
            continue
        # Buildings stand in the front part of the block, low enough not to hide the next street.
        n = max(1, int(width // 9))
        bw = (width - 1.0) / n
        for i in range(n):
            bx0 = x0 + 0.5 + i * bw
            h = rng.uniform(3.5, min(8.0, depth * 0.55))
            d = min(depth - 1.5, rng.uniform(6.0, 11.0))
            color = p["walls"][rng.randrange(len(p["walls"]))]
            cx, cz = bx0 + bw / 2, z0 + 0.8 + d / 2
            comps = [mesh("box", (bw - 0.8, h, d), color, offset=(0, h / 2, 0))]
            if c.index in (1, 2):  # pitched roofs
                comps.append(mesh("prism", (bw - 0.6, 2.0, d + 0.2), p["roof"], offset=(0, h + 1.0, 0)))
            elif c.index == 3:     # mansard roofs
                comps.append(mesh("box", (bw - 1.4, 1.6, d - 0.8), p["roof"], offset=(0, h + 0.8, 0)))
            else:                  # flat roofs with a rooftop box
                comps.append(mesh("box", (bw - 0.4, 0.4, d + 0.2), p["roof"], offset=(0, h + 0.2, 0)))
                if rng.random() < 0.5:
                    comps.append(mesh("box", (2, 1.2, 2), "#8a8f96", offset=(0, h + 1.0, 0)))
            # Windows on the front face (towards the camera, -z).
            for wx in range(int((bw - 1) // 2.4)):
                ox = -bw / 2 + 1.6 + wx * 2.4
                if ox > bw / 2 - 1.0:
                    break
                comps.append(mesh("box", (1.0, 1.1, 0.1), "#2f3b4a",
                                  offset=(ox, h * 0.6, -d / 2 - 0.05)))
            out.append(node("Building%d" % k, pos=(cx, 0, cz), comps=comps))
            k += 1
        # A tree at the back corner of wide blocks.
        if width > 8 and depth > 14:
            tx, tz = x1 - 2.0, z1 - 2.0
            tree = [mesh("cylinder", (0.6, 2.0, 0.6), "#6b4a2e", offset=(0, 1.0, 0))]
            if c.index == 2:
                tree.append(mesh("cylinder", (1.4, 5.0, 1.4), p["tree"], offset=(0, 4.0, 0)))
            else:
                tree.append(mesh("sphere", (3.0, 3.0, 3.0), p["tree"], offset=(0, 3.2, 0)))
            out.append(node("Tree%d" % k, pos=(tx, 0, tz), comps=tree))
    return [node("Buildings", children=out)]


def police_station(c):
    p = c.p
    acc = p["accent"]
    left = node("Office", pos=(-17, 0, -45), comps=[
        mesh("box", (17, 7, 16), "#dfe3e8", offset=(0, 3.5, 0)),
        mesh("box", (17.4, 0.6, 16.4), "#2b3f66", offset=(0, 7.3, 0)),
        mesh("box", (6, 3.2, 0.2), acc, offset=(4.5, 1.6, 8.05)),   # door to the yard side
        mesh("box", (12, 1.4, 0.2), "#1f3e7a", offset=(0, 5.2, -8.05))])
    right = node("Garage", pos=(17, 0, -45), comps=[
        mesh("box", (17, 6, 16), "#d4d9df", offset=(0, 3, 0)),
        mesh("box", (17.4, 0.6, 16.4), "#2b3f66", offset=(0, 6.3, 0)),
        mesh("box", (5, 4, 0.2), "#5c6670", offset=(-4, 2, 8.05)),
        mesh("box", (5, 4, 0.2), "#5c6670", offset=(3, 2, 8.05))])
    lamp = node("Beacon", pos=(-17, 7.6, -45), comps=[
        mesh("cylinder", (1.2, 1.2, 1.2), "#e23b3b", offset=(-2, 0.6, 0)),
        mesh("cylinder", (1.2, 1.2, 1.2), "#3b6ee2", offset=(2, 0.6, 0))])
    sign_police = node("SignPolice", pos=(-10, 0, -33), children=[
        box("Post", 0, 0, 0.5, 5, 0.5, "#555b63"),
        node("Board", pos=(0, 5, 0), comps=[mesh("box", (7, 3, 0.4), "#1f3e7a", offset=(0, 1.5, 0))]),
        node("PrisonerNum", pos=(0, 6.5, -0.3), comps=[text_mesh("0", "#ffffff", 2.2)]),
    ])
    sign_prison = node("SignPolicePrison", pos=(10, 0, -33), children=[
        box("Post", 0, 0, 0.5, 5, 0.5, "#555b63"),
        node("Board", pos=(0, 5, 0), comps=[mesh("box", (7, 3, 0.4), "#e0762b", offset=(0, 1.5, 0))]),
        node("PrisonerNum", pos=(0, 6.5, -0.3), comps=[text_mesh("0", "#ffffff", 2.2)]),
    ])
    yard = flat("Yard", -8, -57, 8, -27, "#9aa0a6", y=0.005, order=-19)
    marks = node("Marks", comps=[mesh("plane", (6, 1, 0.4), "#f2f2f2", offset=(0, 0.03, -40 + 3), order=-15),
                                 mesh("plane", (0.4, 1, 6), "#f2f2f2", offset=(-3, 0.03, -40), order=-15),
                                 mesh("plane", (0.4, 1, 6), "#f2f2f2", offset=(3, 0.03, -40), order=-15)])
    car = node("Car", pos=(6, 0, -50), comps=[
        mesh("box", (2.4, 1.2, 4.4), "#f4f4f4", offset=(0, 0.9, 0)),
        mesh("box", (2.2, 0.9, 2.4), "#1f3e7a", offset=(0, 1.9, -0.2)),
        mesh("box", (1.8, 0.3, 0.5), "#e23b3b", offset=(0, 2.5, -0.2))])
    # The whole station is the tap target of the police speed-up.
    hit = node("SpeedUpArea", pos=(0, 0, -44), tag="PoliceSpeedUp",
               comps=[collider((0, 4, 0), (52, 8, 26))])
    return node("POLICESTATION", children=[yard, marks, left, right, lamp, car, sign_police, sign_prison, hit])


def gate_wing(name, hinge_x, z, width, side):
    """A gate wing hinged at hinge_x, closing towards the middle; 'left' opens inward to -x."""
    states = [
        {"name": "Closed", "length": 1, "loop": True},
        {"name": "Open", "length": 0.5, "loop": False},
        {"name": "Close", "length": 0.5, "loop": False},
    ]
    transitions = [trigger_any("Open"), trigger_any("Close")]
    rot = (0, 0, 0) if side == "left" else (0, 180, 0)
    return node(name, pos=(hinge_x, 0, z), rot=rot, comps=[
        animator([anim_layer("Base", states, transitions, default="Closed")]),
        {"type": "Figure", "fields": {"kind": "gate", "state": "Close", "height": 3.2, "width": width,
                                      "openAngle": 100, "bodyColor": "#50565f", "legColor": "#3a3f47"}},
    ])


def wall(name, x0, z0, x1, z1, h=3.2, color="#8d8f92"):
    return box(name, (x0 + x1) / 2, (z0 + z1) / 2, abs(x1 - x0), h, abs(z1 - z0), color)


def upgrade_nodes(layout):
    back = PRISON_BACK[layout - 1]
    mid = (PRISON_FRONT + back) / 2
    red = "#ff4a3d"
    glow = "#ffd36b"

    def fx(name, color, loop=False):
        return node(name, comps=[particles(color, count=16, speed=2.0, loop=loop)])

    def light_pole(name, x, z):
        return node(name, pos=(x, 0, z), children=[
            node("Pole", comps=[mesh("cylinder", (0.4, 7, 0.4), "#3c4048", offset=(0, 3.5, 0)),
                                mesh("box", (1.6, 0.6, 1.0), "#f6f1c9", offset=(0, 7.2, 0))]),
            fx("RegenerateRed", red), fx("GlowZoneRed", glow, loop=True)])

    def guard(name, x, z):
        return node(name, pos=(x, 0, z), rot=(0, 180, 0), children=[
            node("Guard", comps=[{"type": "Figure", "fields": {"kind": "police", "state": "Idle"}}]),
            fx("RegenerateRed", red), fx("GlowZoneRed", glow, loop=True)])

    station = node("PoliceStation", pos=(-17.5, 0, PRISON_FRONT - 5), active=False, children=[
        node("Office", comps=[mesh("box", (6, 3.5, 5), "#dfe3e8", offset=(0, 1.75, 0)),
                              mesh("box", (6.4, 0.5, 5.4), "#2b3f66", offset=(0, 3.75, 0))]),
        fx("RegenerateRed", red)])
    light = node("Light", active=False, children=[
        light_pole("UpgradeLight", -PRISON_HALF_WIDTH + 1.2, mid),
        light_pole("UpgradeLight (1)", PRISON_HALF_WIDTH - 1.2, mid)])
    police = node("Police", active=False, children=[
        guard("UpgradePolice", -6.0, PRISON_FRONT - 2.5),
        guard("UpgradePolice (1)", 6.0, PRISON_FRONT - 2.5)])
    car = node("PoliceCar", active=False, children=[
        node("UpgradeCop", pos=(-17.5, 0, back + 5), children=[
            node("Car", comps=[mesh("box", (2.6, 1.3, 4.8), "#1f2a44", offset=(0, 0.9, 0)),
                               mesh("box", (2.4, 1.0, 2.6), "#f4f4f4", offset=(0, 2.0, -0.2)),
                               mesh("box", (2.0, 0.35, 0.6), "#e23b3b", offset=(0, 2.7, -0.2))]),
            fx("RegenerateRed", red), fx("GlowZoneRed", glow, loop=True)])])
    return node("UPGRADE", children=[station, light, police, car])


def prison_layout(layout):
    back = PRISON_BACK[layout - 1]
    w = PRISON_HALF_WIDTH
    floor_color = ["#b9b3a5", "#b3ada0", "#aea89b"][layout - 1]
    parts = [flat("Floor", -w, back, w, PRISON_FRONT, floor_color, y=0.005, order=-19)]
    # Floor lines between the rows of stations.
    lines = []
    for k, (x, z), _ in stations(layout):
        lines.append(mesh("plane", (7.0, 1, 7.0), "#9e988b", offset=(x + 0.0, 0.02, z), order=-17))
    parts.append(node("Pads", comps=lines))
    parts.append(flat("Lane", EXIT_GATE_X[0] - 1, back - 7, WALKWAY_X[1], back - 0.5, "#9aa0a6", y=0.004,
                      order=-19))
    parts.append(flat("Walkway", WALKWAY_X[0], back - 7, WALKWAY_X[1], -55, "#9aa0a6", y=0.004, order=-19))
    walls = [
        wall("WallLeft", -w - 1, back - 0.5, -w, PRISON_FRONT + 0.5),
        wall("WallRight", w, back - 0.5, w + 1, PRISON_FRONT + 0.5),
        wall("WallBackLeft", -w - 1, back - 0.5, EXIT_GATE_X[0], back + 0.5),
        wall("WallBackRight", EXIT_GATE_X[1], back - 0.5, w + 1, back + 0.5),
    ]
    for sx in (-1, 1):
        walls.append(node("Tower%d" % sx, pos=(sx * (w + 0.5), 0, back), comps=[
            mesh("box", (3, 7, 3), "#7b7e82", offset=(0, 3.5, 0)),
            mesh("prism", (3.4, 1.6, 3.4), "#4a4d52", offset=(0, 7.8, 0))]))
    parts.append(node("Walls", children=walls))
    gap = EXIT_GATE_X[1] - EXIT_GATE_X[0]
    parts.append(node("Gate", children=[
        gate_wing("left", EXIT_GATE_X[0], back, gap / 2, "left"),
        gate_wing("right", EXIT_GATE_X[1], back, gap / 2, "right")]))
    parts.append(upgrade_nodes(layout))
    # A new game shows layout 1; the prison manager switches layouts as the work level grows.
    return node("Prison_%d" % layout, active=(layout == 1), children=parts)


def prison(c):
    w = PRISON_HALF_WIDTH
    front = [
        wall("FrontLeft", -w - 1, PRISON_FRONT - 0.5, -3, PRISON_FRONT + 0.5, h=3.6, color="#7f8286"),
        wall("FrontRight", 3, PRISON_FRONT - 0.5, w + 1, PRISON_FRONT + 0.5, h=3.6, color="#7f8286"),
        node("Arch", pos=(0, 0, PRISON_FRONT), comps=[
            mesh("box", (1.2, 5.5, 1.6), "#6d7075", offset=(-3.6, 2.75, 0)),
            mesh("box", (1.2, 5.5, 1.6), "#6d7075", offset=(3.6, 2.75, 0)),
            mesh("box", (8.4, 1.2, 1.6), "#6d7075", offset=(0, 6.1, 0))]),
    ]
    gate = node("Gate", children=[gate_wing("left", -3, PRISON_FRONT, 3, "left"),
                                  gate_wing("right", 3, PRISON_FRONT, 3, "right")])
    # The grounds of the biggest layout, fenced: the prison has room to grow into.
    back = PRISON_BACK[2] - 3
    grounds = [flat("Grounds", -w - 3, back, w + 3, PRISON_FRONT, "#c7b98f", y=0.002, order=-25)]
    # Posts along the left side and the back (the walkway runs along the right side).
    posts = [mesh("cylinder", (0.35, 2.2, 0.35), "#6b6f75", offset=(-w - 2.5, 1.1, z))
             for z in range(int(PRISON_FRONT - 4), int(back), -4)]
    posts += [mesh("cylinder", (0.35, 2.2, 0.35), "#6b6f75", offset=(x, 1.1, back))
              for x in range(int(-w - 2.5), int(WALKWAY_X[0]), 4)]
    posts.append(mesh("box", (0.12, 0.12, PRISON_FRONT - 4 - back), "#8a8e94",
                      offset=(-w - 2.5, 1.9, (PRISON_FRONT - 4 + back) / 2)))
    posts.append(mesh("box", (WALKWAY_X[0] + w + 2.5, 0.12, 0.12), "#8a8e94",
                      offset=((WALKWAY_X[0] - w - 2.5) / 2, 1.9, back)))
    grounds.append(node("Fence", comps=posts))
    layouts = [prison_layout(n) for n in (1, 2, 3)]
    # The whole prison is the tap target of the work speed-up.
    hit = node("SpeedUpArea", pos=(0, 0, (PRISON_FRONT + PRISON_BACK[2]) / 2), tag="WorkSpeedUp",
               comps=[collider((0, 1.5, 0), (2 * w + 2, 3, PRISON_FRONT - PRISON_BACK[2]))])
    return node("Prison", children=grounds + [node("Front", children=front), gate] + layouts + [hit])


def city_map(c):
    rng = random.Random(1000 + c.index)
    children = street_nodes(c) + building_nodes(c, rng) + c.landmark(c)
    children.append(police_station(c))
    children.append(prison(c))
    children.append(node("CityName", pos=(0, 0.05, 70), comps=[text_mesh(c.name, "#ffffff", 3.0)]))
    return node("Map%d" % c.index, active=(c.index == 0), children=children)


def paths_map(c):
    routes = []
    for route in (1, 2):
        pts = route_points(c, route)
        walk = [node("point%d" % i, pos=(x, 0, z)) for i, (x, z) in enumerate(pts)]
        create, target = [], []
        for i in range(1, 7):
            px, pz = pts[i]
            for r in (0, 1):
                (cx, cz), (tx, tz) = thief_points(c, px, pz, r)
                create.append(node("point%d%d" % (i, r), pos=(cx, 0, cz)))
                target.append(node("point%d%d" % (i, r), pos=(tx, 0, tz)))
        (ocx, ocz), (ox, oz) = outside_points(c, route)
        routes.append(node("Path%d" % route, children=[
            node("Walk", children=walk), node("Create", children=create), node("Target", children=target),
            node("OutsideCreate", pos=(ocx, 0, ocz)), node("Outside", pos=(ox, 0, oz))]))
    prison_points = [node("start", pos=(PRISON_START[0], 0, PRISON_START[1])),
                     node("work", pos=(PRISON_WORK[0], 0, PRISON_WORK[1]))]
    for n in (1, 2, 3):
        back = PRISON_BACK[n - 1]
        prison_points.append(node("leave%d" % n, pos=((EXIT_GATE_X[0] + EXIT_GATE_X[1]) / 2, 0, back + 2.5)))
    prison_points.append(node("end", pos=(PRISON_END[0], 0, PRISON_END[1])))
    routes.append(node("Prison", children=prison_points))
    return node("Map%d" % c.index, children=[node("Paths", children=routes)])


def station_view(kind, upgraded):
    """The look of a station: the work object and its bench; the upgraded one is sturdier and gilded."""
    wood, dark = ("#9b6a3c", "#6f4a2a")
    trim = "#e8c547" if upgraded else "#7a7f86"
    base = mesh("box", (3.2 if upgraded else 2.6, 0.3, 3.2 if upgraded else 2.6),
                "#5f646b" if upgraded else "#857d70", offset=(0, 0.15, 0))
    comps = [base]
    if kind == "AxeWood":
        comps += [mesh("cylinder", (1.6, 1.0, 1.6), dark, offset=(0, 0.8, 0)),
                  mesh("cylinder", (0.8, 0.9, 0.8), wood, offset=(0, 1.75, 0)),
                  mesh("box", (1.8, 0.5, 0.5), wood, offset=(-1.2, 0.55, 0.9))]
    elif kind == "SawWood":
        comps += [mesh("box", (0.3, 1.2, 2.2), dark, offset=(-0.8, 0.9, 0)),
                  mesh("box", (0.3, 1.2, 2.2), dark, offset=(0.8, 0.9, 0)),
                  mesh("box", (2.4, 0.5, 0.6), wood, offset=(0, 1.6, 0))]
    else:
        comps += [mesh("sphere", (1.8, 1.4, 1.8), "#8e9196", offset=(0, 1.0, 0)),
                  mesh("box", (1.0, 0.7, 1.0), "#a5a8ad", offset=(0.9, 0.6, 0.7))]
    if upgraded:
        comps += [mesh("box", (3.4, 0.25, 0.25), trim, offset=(0, 0.35, 1.6)),
                  mesh("box", (3.4, 0.25, 0.25), trim, offset=(0, 0.35, -1.6)),
                  mesh("cylinder", (0.3, 2.4, 0.3), trim, offset=(1.5, 1.2, 1.5)),
                  mesh("sphere", (0.6, 0.6, 0.6), trim, offset=(1.5, 2.6, 1.5))]
    chips = "#d9b27c" if kind != "Stone" else "#c9cbd0"
    return node("2" if upgraded else "1", active=False, comps=comps, children=[
        node("particle", pos=(0, 1.8, 0), comps=[particles(chips, count=8, speed=1.2, loop=True)])])


def works_map(c):
    layouts = []
    for n in (1, 2, 3):
        men = []
        for k, (x, z), kind in stations(n):
            ox, oz = station_target_offset(k)
            view = node("view", children=[
                station_view(kind, False), station_view(kind, True),
                node("SparkleSmall", pos=(0, 1.5, 0), comps=[particles("#fff2a8", count=18, speed=2.2)]),
                node("bonusExp", pos=(0, 2.5, 0), comps=[particles("#7fd8ff", count=10, speed=1.4, loop=True)]),
            ])
            men.append(node(str(k), pos=(x, 0, z), comps=[{"type": "WorkUpdateProxy"}], children=[
                view,
                node("target", pos=(ox, 0, oz), tag=kind),
                node("Work", pos=(0, 0, 0)),
            ]))
        layouts.append(node("Prison_%d" % n, children=[node("Man", children=men)]))
    return node("Map%d" % c.index, children=[node("Prison", children=layouts)])


def camera_node():
    return node("Main Camera", pos=(0.1699982, 64.87, -62.64), rot=(45, 0, 0), tag="MainCamera", comps=[
        {"type": "Camera", "fields": {"orthographicSize": 50, "nearClipPlane": 0.3, "farClipPlane": 1000,
                                      "backgroundColor": "#6f8f5a"}},
        {"type": "CameraFollowProxy"}])


def world():
    return node("World", children=[
        camera_node(),
        node("Scene", children=[city_map(c) for c in CITIES]),
        node("Paths", children=[paths_map(c) for c in CITIES]),
        node("Works", children=[works_map(c) for c in CITIES]),
        node("ThiefMgr"), node("PoliceMgr"), node("PrisonMgr"), node("OtherMgr"),
    ])


# --- actor templates ------------------------------------------------------------------------------

def person_animator(states, extra_layers=()):
    names = [s["name"] for s in states]
    layers = [anim_layer("Base", states, [trigger_any(n) for n in names], default=names[0])]
    layers += list(extra_layers)
    return animator(layers)


def speed_trail(color):
    return node("Tail", active=False, comps=[{"type": "Trail", "fields": {"color": color, "time": 0.35,
                                                                          "width": 0.8}}])


POLICE_SKINS = [
    # body, legs, hat: the plain officer, then the eight skins.
    ("#3468d0", "#1e2a58", "#18224c"), ("#2e8b57", "#1f4d33", "#173d28"), ("#8b2e2e", "#4d1f1f", "#3d1717"),
    ("#6b3fa0", "#3b2360", "#2c1a48"), ("#d08a1e", "#6b4710", "#4a310a"), ("#1e9bb0", "#125a66", "#0d424b"),
    ("#2b2b2b", "#151515", "#0c0c0c"), ("#c0c4cc", "#6d727a", "#50545b"), ("#e0b400", "#7a6200", "#5c4a00"),
]


def police_template(skin):
    body, legs, hat = POLICE_SKINS[skin]
    states = [looping("Idle"), looping("Walk", 0.8), looping("Running", 0.5), {"name": "LookAround",
                                                                                "length": 0.9, "loop": False}]
    return node("Police%d" % skin, comps=[
        person_animator(states),
        {"type": "Figure", "fields": {"kind": "police", "state": "Idle", "bodyColor": body, "legColor": legs,
                                      "hatColor": hat}},
        {"type": "MaterialSwitch", "fields": {"gold": False, "goldColor": GOLD}},
    ], children=[
        node("man"),
        node("bonusSpeed", comps=[particles("#7fd8ff", count=6, speed=0.8, loop=True)]),
        node("Gold_Shines", comps=[particles("#ffd700", count=8, speed=1.0, loop=True)]),
        speed_trail("#bfe6ff"),
    ])


def thief_template():
    states = [looping("Idle"), looping("Walk", 0.8), looping("Running", 0.5), looping("Praying", 1.0)]
    arrest = [anim_layer("Arrest%d" % k, [looping("Cuffed")], [], default="Cuffed", weight=0.0) for k in (1, 2)]
    return node("Thief", comps=[
        person_animator(states, arrest),
        {"type": "Figure", "fields": {"kind": "thief", "state": "Idle"}},
    ], children=[
        node("man", children=[
            node("bonusSpeed", comps=[particles("#7fd8ff", count=6, speed=0.8, loop=True)]),
            speed_trail("#d6d6d6")]),
    ])


def prisoner_template():
    states = [looping("Walk", 0.8), looping("Idle"), looping("ChopVertical", 0.9), looping("ChopHorizon", 0.9),
              looping("Saw", 0.8)]
    hand = ("mixamorig:Hips/mixamorig:Spine/mixamorig:Spine1/mixamorig:Spine2/mixamorig:RightShoulder/"
            "mixamorig:RightArm/mixamorig:RightForeArm/mixamorig:RightHand").split("/")
    tools = [
        node("HandAxe", active=False, comps=[mesh("box", (0.15, 1.2, 0.15), "#6f4a2a", offset=(0, 0.4, 0)),
                                             mesh("box", (0.5, 0.35, 0.1), "#c0c4cc", offset=(0.2, 0.95, 0))]),
        node("PickAxe", active=False, comps=[mesh("box", (0.15, 1.3, 0.15), "#6f4a2a", offset=(0, 0.45, 0)),
                                             mesh("box", (1.1, 0.15, 0.15), "#8e9196", offset=(0, 1.05, 0))]),
        node("Saw", active=False, comps=[mesh("box", (0.1, 0.35, 1.4), "#c0c4cc", offset=(0, 0, 0.7))]),
    ]
    chain = node(hand[-1], pos=(0.55, 2.2, 0.3), children=tools)
    for name in reversed(hand[:-1]):
        chain = node(name, children=[chain])
    return node("Prisoner", comps=[
        person_animator(states),
        {"type": "Figure", "fields": {"kind": "prisoner", "state": "Walk"}},
        {"type": "MaterialSwitch", "fields": {"gold": False, "goldColor": GOLD}},
    ], children=[
        chain,
        node("man", children=[node("bonusSpeed", comps=[particles("#7fd8ff", count=6, speed=0.8, loop=True)])]),
        node("Gold_Shines", comps=[particles("#ffd700", count=8, speed=1.0, loop=True)]),
        node("FXspeedUp", comps=[particles("#ff9a3d", count=10, speed=1.2, loop=True)]),
    ])


def move_position_template():
    return node("MovePosition", comps=[
        {"type": "NavAgent", "fields": {"maxSpeed": 7.5, "canMove": True, "avoidance": True,
                                        "faceMovement": True}},
    ], children=[node("target", pos=(0, 0, -2.6))])


def gold_text_template():
    return node("GoldOrExp", comps=[text_mesh("+0", "#ffd84a", 2.6)])


def rope_template():
    # "Rope" is the pivot that turns and stretches along its z; "rope" the visible band, one default
    # length long at scale 1; "Target" marks that default length.
    return node("EasyRope", comps=[{"type": "EasyRopeView"}], children=[
        node("Rope", children=[node("rope", active=False, comps=[
            mesh("box", (0.14, 0.14, 2.5), "#c8a46a", offset=(0, 0, 1.25))])]),
        node("Target", pos=(0, 0, 2.5)),
    ])


def smoke_template():
    return node("Smokecenter", comps=[particles("#d9d9d9", count=14, size=0.9, speed=1.8, duration=0.8)])


# --- navigation geometry --------------------------------------------------------------------------

def nav_graph(layout):
    """The floor plan of one prison layout for every city, as lines of text:
         map <city id>
         walk <x0> <z0> <x1> <z1>            walkable floor at y = 0
         block <x0> <z0> <x1> <z1> <height>  an obstacle standing on the floor
    """
    lines = ["# cellblock floor plan, layout %d: streets, station yard, prison floor and gates" % layout]
    for c in CITIES:
        rects, blocks = prison_floor(layout)
        lines.append("map %d" % c.index)
        for r in walkable_streets(c) + rects:
            lines.append("walk " + " ".join("%g" % round(v, 3) for v in r))
        for b in blocks:
            lines.append("block " + " ".join("%g" % round(v, 3) for v in b))
    return "\n".join(lines) + "\n"


def write_text(rel, text):
    path = os.path.join(ASSETS, rel)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8") as f:
        f.write(text)


def write(rel, data, compact=False):
    path = os.path.join(ASSETS, rel)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8") as f:
        if compact:
            json.dump(data, f, separators=(",", ":"), sort_keys=False)
        else:
            json.dump(data, f, indent=1, sort_keys=False)
        f.write("\n")


def top_children_text(text):
    """The top object's name and the source text of each element of its "children" array."""
    decoder = json.JSONDecoder()
    scene = json.loads(text)
    key = text.index('"children"')
    i = text.index("[", key) + 1
    items = []
    while True:
        while text[i] in " \t\r\n,":
            i += 1
        if text[i] == "]":
            break
        value, end = decoder.raw_decode(text, i)
        items.append((value, text[i:end]))
        i = end
    return scene.get("name", "Main"), items


def merge_into_main_scene(content):
    """Puts the city roots into scenes/Main.json: every other root (the "Launch" node and whatever
    else the scene holds) stays in front, byte for byte as written; roots of the same name are
    replaced."""
    path = os.path.join(ASSETS, "scenes", "Main.json")
    name, items = "Main", []
    if os.path.exists(path):
        with open(path, encoding="utf-8") as f:
            name, items = top_children_text(f.read())
    ours = {child["name"] for child in content["children"]}
    kept = [raw for value, raw in items if value.get("name") not in ours]
    kept += [json.dumps(child, separators=(",", ":")) for child in content["children"]]
    with open(path, "w", encoding="utf-8") as f:
        f.write('{\n  "name": %s,\n  "children": [\n    ' % json.dumps(name))
        f.write(",\n    ".join(kept))
        f.write("\n  ]\n}\n")


def main():
    content = world()
    merge_into_main_scene(content)
    write("templates/MovePosition.json", move_position_template())
    write("templates/Thief.json", thief_template())
    for skin in range(9):
        write("templates/Police%d.json" % skin, police_template(skin))
    write("templates/Prisoner.json", prisoner_template())
    write("templates/GoldOrExp.json", gold_text_template())
    write("templates/EasyRope.json", rope_template())
    write("templates/FX/Smokecenter.json", smoke_template())
    write("Material/incomeGold.json", {"name": "incomeGold", "goldColor": GOLD})
    for n in (1, 2, 3):
        write_text("Refdata/graph%d.txt" % n, nav_graph(n))


if __name__ == "__main__":
    main()
