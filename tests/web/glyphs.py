#!/usr/bin/env python3
"""glyphs.py FONT SOURCE: whether the page's font (FONT, cut down by scripts/web-font) holds every character
the game can show: each text of both language files, each term of the localization table, each string of
the content's data and scenes, and each string literal of the code under the source tree SOURCE. Lists the
characters it lacks with where each is used, and exits 1 when there is one."""
import json
import pathlib
import re
import sys

from fontTools.ttLib import TTFont

font_path, source = sys.argv[1], pathlib.Path(sys.argv[2])
cmap = TTFont(font_path, fontNumber=0).getBestCmap()

# character -> the first place it is used
used = {}


def take(text, where):
    for c in text:
        if c.isprintable() and c not in used:
            used[c] = where


assets = source / "assets"
# The language files, read as the game reads them: ID=text, the text up to a second "=".
for path in sorted((assets / "Language").glob("*.txt")):
    for number, line in enumerate(path.read_text(encoding="utf-8").split("\n"), 1):
        if "=" in line:
            take(line.split("=", 2)[1], f"{path.relative_to(source)}:{number}")


def strings(value):
    if isinstance(value, str):
        yield value
    elif isinstance(value, list):
        for v in value:
            yield from strings(v)
    elif isinstance(value, dict):
        for k, v in value.items():
            yield k
            yield from strings(v)


for path in sorted(assets.rglob("*.json")):
    for s in strings(json.loads(path.read_text(encoding="utf-8"))):
        take(s, str(path.relative_to(source)))

literal = re.compile(r'"((?:\\.|[^"\\\n])*)"')
for layer in ("engine", "core", "gameplay", "services", "ui", "wardrobe", "game", "app"):
    for path in sorted((source / layer).rglob("*")):
        if path.suffix not in (".cpp", ".h"):
            continue
        for number, line in enumerate(path.read_text(encoding="utf-8").split("\n"), 1):
            if line.lstrip().startswith("//"):
                continue
            for m in literal.finditer(line):
                take(m.group(1), f"{path.relative_to(source)}:{number}")

missing = sorted(c for c in used if ord(c) not in cmap)
for c in missing:
    print(f"glyphs: the font has no {c} (U+{ord(c):04X}), used in {used[c]}")
print(f"glyphs: {len(used)} characters used, {len(cmap)} in {font_path}, {len(missing)} missing")
sys.exit(1 if missing else 0)
