#!/usr/bin/env bash
# The generated data tree: every texture the game loads exists under its exact name (case
# matters on Linux) at the size it is loaded at, and the single texels that bars, lines and
# charts sample are solid. The campaign: every mission that an end condition names, from
# mission 1 on, is there with its files and pictures, and its texts fit their frames.
#
#   bash assetgen_tree.sh HEADLESS_EXE DATA_DIR TESTS_DIR
set -u
data=${2:?usage: assetgen_tree.sh HEADLESS_EXE DATA_DIR TESTS_DIR}

exec python3 - "$data" <<'EOF'
import os, struct, sys, zlib

data = sys.argv[1]

# Every texture file the game loads, with the size it is loaded at.
TEXTURES = [
    ("MapTexture/Sea_Base.png", 512, 512),
    ("MapTexture/Green_Base.PNG", 512, 512),
    ("MapTexture/Sand_Base.png", 512, 512),
    ("MapTexture/City_Base.png", 512, 512),
    ("MapTexture/Rock_Base.png", 512, 512),
    ("picture/shadow.PNG", 64, 64),
    ("picture/LightC.png", 64, 64),
    ("picture/Sky01.jpg", 512, 512),
    ("picture/Smoke.PNG", 64, 64),
    ("picture/Explosion.PNG", 512, 512),
    ("picture/hud1.PNG", 1024, 1024),
    ("picture/Container.PNG", 32, 32),
    ("picture/ContainerNoLock.PNG", 32, 32),
    ("picture/ContainerCircle.PNG", 32, 32),
    ("picture/FellSpotCircle.PNG", 64, 64),
    ("picture/FellSpotLine.PNG", 8, 128),
    ("picture/Weapon00.PNG", 32, 64),
    ("picture/Weapon01.PNG", 32, 64),
    ("picture/Weapon02.PNG", 32, 64),
    ("picture/Cloud.PNG", 256, 256),
    ("picture/Smoke_Explosion.PNG", 512, 512),
    ("picture/ObjectName01.PNG", 512, 256),
    ("picture/Burner.PNG", 64, 64),
    ("picture/Option.PNG", 512, 256),
    ("picture/Accessory01.PNG", 256, 128),
    ("picture/Title1.PNG", 512, 512),
    ("picture/Title_Menu.PNG", 128, 128),
    ("picture/MainMenu.PNG", 512, 512),
    ("picture/SquareLine.PNG", 32, 32),
    ("picture/DegitalScreenLine.PNG", 1, 8),
    ("picture/plane_select01.PNG", 1024, 1024),
    ("picture/plane_select02.PNG", 1024, 1024),
    ("picture/PlaneSelect_Objects.PNG", 1024, 1024),
    ("picture/PlaneSelect_PlaneName001.PNG", 1024, 1024),
    ("picture/PlaneSelect_BodyPos.png", 256, 32),
    ("picture/PlaneSelect_BodyPro.png", 256, 32),
    ("picture/PlaneSelect_PSPPText.png", 128, 64),
    ("picture/PlaneSelect_PSPPPointer.png", 32, 64),
    ("picture/DB_Surfase.PNG", 512, 512),
    ("picture/DB_Show.PNG", 1024, 1024),
    ("picture/Briefing01.PNG", 1024, 1024),
    ("picture/MissionName_NextMission.png", 256, 32),
    ("picture/Shop01.PNG", 512, 512),
    ("picture/ShopPlaneNameFrame.PNG", 256, 64),
    ("picture/OnlineLogo.png", 64, 64),
    ("picture/OnlineLogo2.png", 64, 64),
    ("picture/Login.png", 512, 512),
    ("picture/NW_Team.PNG", 256, 64),
    ("picture/Chat.png", 512, 512),
    ("picture/Chat2.png", 1, 32),
    ("picture/GlayBody.JPG", None, None),  # loaded at the file's own size
]
# Each mission directory holds its map and its name card.
MISSION_TEXTURES = [("BriefingMap001.PNG", 512, 512), ("MissionName.png", 512, 512)]

WHITE = "white"          # opaque, every channel >= 250
LIGHT = "light"          # some channel >= 128, alpha >= 128
MAGENTA = "magenta"      # the magenta colour key, opaque
# Texels that are sampled alone or that must carry drawing: (file, x, y, kind).
TEXELS = [
    ("picture/hud1.PNG", 0, 175, WHITE),       # bars, ticks and backdrops
    ("picture/hud1.PNG", 1, 175, WHITE),
    ("picture/hud1.PNG", 2, 177, WHITE),
    ("picture/hud1.PNG", 1023, 175, WHITE),    # reached through the wrap
    ("picture/PlaneSelect_Objects.PNG", 30, 110, WHITE),  # rating bars
    ("picture/Shop01.PNG", 70, 10, WHITE),     # rating chart
    ("picture/Login.png", 508, 1, WHITE),      # lobby darkening and bars
    ("picture/Login.png", 510, 3, WHITE),
    ("picture/MainMenu.PNG", 0, 0, WHITE),     # connector lines: a corner texel
    ("picture/MainMenu.PNG", 511, 0, WHITE),
    ("picture/MainMenu.PNG", 0, 511, WHITE),
    ("picture/MainMenu.PNG", 511, 511, WHITE),
    ("picture/Title1.PNG", 0, 0, MAGENTA),
    ("picture/Option.PNG", 511, 255, MAGENTA),
]
# Cells that must hold some drawing: (file, x0, y0, x1, y1) half-open.
CELLS = [("picture/hud1.PNG", 10 * d + 1, 469, 10 * d + 10, 480) for d in range(10)] + [
    ("picture/Accessory01.PNG", 5, 5, 167, 30),
    ("picture/hud1.PNG", 5, 936, 464, 1018),
    ("picture/DB_Show.PNG", 10 * 10 + 5, 525, 10 * 10 + 13, 537),
]


def png_size(blob):
    if blob[:8] != b"\x89PNG\r\n\x1a\n" or blob[12:16] != b"IHDR":
        return None
    return struct.unpack(">II", blob[16:24])


def jpg_size(blob):
    if blob[:2] != b"\xff\xd8":
        return None
    i = 2
    while i + 9 < len(blob):
        if blob[i] != 0xFF:
            return None
        marker = blob[i + 1]
        length = struct.unpack(">H", blob[i + 2:i + 4])[0]
        if marker in (0xC0, 0xC1, 0xC2):
            h, w = struct.unpack(">HH", blob[i + 5:i + 9])
            return w, h
        i += 2 + length
    return None


def image_size(path):
    with open(path, "rb") as f:
        blob = f.read()
    return png_size(blob) or jpg_size(blob)


def png_rows(path, last_row):
    """RGBA rows 0..last_row of an 8-bit, non-interlaced PNG (the writer's format)."""
    with open(path, "rb") as f:
        blob = f.read()
    pos, idat = 8, b""
    while pos < len(blob):
        n = struct.unpack(">I", blob[pos:pos + 4])[0]
        kind, body = blob[pos + 4:pos + 8], blob[pos + 8:pos + 8 + n]
        pos += 12 + n
        if kind == b"IHDR":
            w, h, depth, ctype = struct.unpack(">IIBB", body[:10])
            if depth != 8 or ctype not in (2, 6):
                raise ValueError("unsupported PNG format")
        elif kind == b"IDAT":
            idat += body
    bpp = 4 if ctype == 6 else 3
    stride = w * bpp
    raw = zlib.decompressobj().decompress(idat, (stride + 1) * (last_row + 1))
    rows, prev = [], bytearray(stride)
    for y in range(last_row + 1):
        f, line = raw[y * (stride + 1)], bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        if f == 2:
            line = bytearray((p + q) & 255 for p, q in zip(line, prev))
        elif f == 1:
            for x in range(bpp, stride):
                line[x] = (line[x] + line[x - bpp]) & 255
        elif f in (3, 4):
            for x in range(stride):
                a = line[x - bpp] if x >= bpp else 0
                b = prev[x]
                if f == 3:
                    line[x] = (line[x] + ((a + b) >> 1)) & 255
                    continue
                c = prev[x - bpp] if x >= bpp else 0
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[x] = (line[x] + (a if pa <= pb and pa <= pc else (b if pb <= pc else c))) & 255
        rows.append(line if bpp == 4 else bytearray(b for i in range(w) for b in (*line[i * 3:i * 3 + 3], 255)))
        prev = line
    return rows


failures = []

for sub in ("DataFile", "XFile", "picture", "MapTexture", "se"):
    if not os.path.isdir(os.path.join(data, sub)):
        failures.append(f"{sub}/: missing directory")

expected = list(TEXTURES)
missions = os.path.join(data, "DataFile")
if os.path.isdir(missions):
    for d in sorted(os.listdir(missions)):
        if d.startswith("Mission") and os.path.isdir(os.path.join(missions, d)):
            expected += [(f"DataFile/{d}/{name}", w, h) for name, w, h in MISSION_TEXTURES]

for rel, w, h in expected:
    path = os.path.join(data, rel)
    if not os.path.isfile(path):
        failures.append(f"{rel}: missing")
        continue
    size = image_size(path)
    if size is None:
        failures.append(f"{rel}: not a PNG or JPG")
    elif w is not None and size != (w, h):
        failures.append(f"{rel}: {size[0]}x{size[1]}, expected {w}x{h}")

cache = {}


def texel(rel, x, y):
    key = rel
    if key not in cache or len(cache[key]) <= y:
        cache[key] = png_rows(os.path.join(data, rel), max(y, len(cache.get(key, [])) - 1))
    r = cache[key][y]
    return tuple(r[x * 4:x * 4 + 4])


present = {rel for rel, _, _ in TEXTURES if os.path.isfile(os.path.join(data, rel))}
# Read the deepest row of each file once.
for rel in {t[0] for t in TEXELS} | {c[0] for c in CELLS}:
    if rel in present:
        deepest = max([t[2] for t in TEXELS if t[0] == rel] + [c[4] - 1 for c in CELLS if c[0] == rel])
        cache[rel] = png_rows(os.path.join(data, rel), deepest)

for rel, x, y, kind in TEXELS:
    if rel not in present:
        continue
    r, g, b, a = texel(rel, x, y)
    ok = {WHITE: min(r, g, b, a) >= 250,
          LIGHT: max(r, g, b) >= 128 and a >= 128,
          MAGENTA: (r, g, b, a) == (255, 0, 255, 255)}[kind]
    if not ok:
        failures.append(f"{rel}: texel ({x}, {y}) is {(r, g, b, a)}, expected {kind}")

for rel, x0, y0, x1, y1 in CELLS:
    if rel not in present:
        continue
    drawn = any(max(t[:3]) >= 128 and t[3] >= 128
                for y in range(y0, y1) for x in range(x0, x1) for t in [texel(rel, x, y)])
    if not drawn:
        failures.append(f"{rel}: cell ({x0}, {y0})-({x1}, {y1}) is empty")

# The campaign, walked from mission 1 through the next-mission numbers of the end conditions.
MISSION_FILES = ["AreaSetting_MyPosition.txt", "BCMsg001.txt", "BriefingText.txt", "CPUPattern01.txt",
                 "CPUPattern02.txt", "EndJadge.txt", "OnObjectList001.txt", "PlaneList.txt",
                 "Scene_Object.txt", "Scene_SettingAndCamera.txt", "MapAlt.txt", "MapTexNo.txt",
                 "MapTexSetNo.txt"]
# Full-width characters a line shows inside its frame: the briefing's text frame, the battle's
# message window.
BRIEFING_WIDTH, MESSAGE_WIDTH = 18, 22


def mission_text(no, name):
    with open(os.path.join(data, "DataFile", f"Mission{no:03d}", name), "rb") as f:
        return f.read().decode("cp932")


def width(line):
    return sum(1 if ord(c) < 0x80 or 0xFF61 <= ord(c) <= 0xFF9F else 2 for c in line) / 2


campaign, branches, queue = {}, [], [1]
while queue:
    no = queue.pop(0)
    if no in campaign:
        continue
    d = os.path.join(data, "DataFile", f"Mission{no:03d}")
    missing = [f for f in MISSION_FILES if not os.path.isfile(os.path.join(d, f))]
    if missing:
        failures.append(f"DataFile/Mission{no:03d}: missing {', '.join(missing)}")
        campaign[no] = set()
        continue
    rows = [r.split() for r in mission_text(no, "EndJadge.txt").splitlines() if r.split()]
    # Conditions that can fire (kinds 0, 2, 4..10) and end the battle (phase 30000 or more).
    nexts = {int(r[7]) for r in rows[:6] if len(r) == 8 and int(r[2]) in (0, 2, 4, 5, 6, 7, 8, 9, 10)
             and int(r[6]) >= 30000}
    campaign[no] = nexts
    if len(nexts - {no}) >= 2:
        branches.append(no)
    queue += sorted(nexts)
    # A briefing page is two lines and a separator: a page of one line would show the
    # separator as its second line.
    page = []
    for line in mission_text(no, "BriefingText.txt").splitlines():
        if line.startswith("@"):
            if len(page) != 2 or line != "@" * 10:
                failures.append(f"DataFile/Mission{no:03d}/BriefingText.txt: a page of {len(page)} lines before '{line}'")
            page = []
        elif line:
            page.append(line)
    if page:
        failures.append(f"DataFile/Mission{no:03d}/BriefingText.txt: {len(page)} lines after the last separator")
    for name, limit, lines in (("BriefingText.txt", BRIEFING_WIDTH, lambda t: [l for l in t if not l.startswith("@")]),
                               ("BCMsg001.txt", MESSAGE_WIDTH, lambda t: t[1::6] + t[2::6])):
        for line in lines(mission_text(no, name).splitlines()):
            if width(line) > limit:
                failures.append(f"DataFile/Mission{no:03d}/{name}: '{line}' is wider than {limit} characters")
if len([n for n in campaign if campaign[n] or n == 1]) < 7:
    failures.append(f"the campaign reaches only missions {sorted(campaign)}")
if not branches:
    failures.append("no mission of the campaign branches to two next missions")

if failures:
    print("data tree check failed:")
    for f in failures:
        print("  " + f)
    sys.exit(1)
print(f"data tree: {len(expected)} textures at their sizes, {len(TEXELS)} texels, {len(CELLS)} cells checked; "
      f"campaign {' '.join(f'{n:03d}>' + ','.join(f'{m:03d}' for m in sorted(campaign[n])) for n in sorted(campaign))}, "
      f"branching at {', '.join(f'{n:03d}' for n in branches)}")
EOF
