#!/usr/bin/env python3
"""Makes assets/Fonts/Fallback.ttf: WenQuanYi Micro Hei cut down to the characters the game's labels
use, for the text the system font (DejaVu Sans) cannot draw (the Chinese words).

The characters come from every Text of the templates (their "text" and "localisedText" forms), the
rival-name lists, and the word lists in the code (shell/words.h, ads/sdk/sdk_words.h), plus the
printable ASCII (a label with any Chinese in it is drawn with this font alone). Run it after changing
any of those and commit the font; tests/fonts_test.cpp fails while a word has a character no shipped
font has.

Needs Debian's fonts-wqy-microhei and python3-fonttools (the library behind pyftsubset):
    python3 tools/fonts/fallback_font.py [--source FILE.ttc] [--check]
--check only says whether the committed font is what this would make.
"""
import argparse
import ast
import io
import json
import pathlib
import re
import sys

from fontTools import subset
from fontTools.ttLib import TTFont

ROOT = pathlib.Path(__file__).resolve().parents[2]
ASSETS = ROOT / "assets"
OUT = ASSETS / "Fonts" / "Fallback.ttf"
SOURCE = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc"
WORD_FILES = [ROOT / "shell" / "words.h", ROOT / "ads" / "sdk" / "sdk_words.h"]


def template_words(node, out):
    for c in node.get("components", []):
        if c.get("type") == "Text":
            out.append(c.get("text", ""))
            out.extend(c.get("localisedText", {}).values())
    for child in node.get("children", []):
        template_words(child, out)


def words():
    out = []
    for f in sorted((ASSETS / "Prefabs").rglob("*.json")):
        tree = json.loads(f.read_text(encoding="utf-8"))
        if isinstance(tree, dict):
            template_words(tree, out)
    for f in sorted((ASSETS / "Names").glob("*.txt")):
        out.extend(f.read_text(encoding="utf-8-sig").splitlines())
    literal = re.compile(r'"(?:[^"\\\n]|\\.)*"')
    for f in WORD_FILES:
        for line in f.read_text(encoding="utf-8").splitlines():
            code = line.split("//", 1)[0]
            if code.lstrip().startswith("#include"):
                continue
            out.extend(ast.literal_eval(m.group(0)) for m in literal.finditer(code))
    return out


def make(source):
    wanted = {chr(c) for c in range(0x20, 0x7F)}
    for w in words():
        wanted.update(ch for ch in w if ch >= " ")
    font = TTFont(source, fontNumber=0, recalcTimestamp=False)
    cmap = font.getBestCmap()
    lacking = sorted(ch for ch in wanted if ord(ch) not in cmap)
    options = subset.Options()
    options.name_IDs = ["*"]  # the copyright, licence and naming records stay with the glyphs
    options.notdef_outline = True
    sub = subset.Subsetter(options)
    sub.populate(unicodes=sorted(ord(ch) for ch in wanted if ord(ch) in cmap))
    sub.subset(font)
    data = io.BytesIO()
    font.save(data)
    return data.getvalue(), len(wanted) - len(lacking), lacking


def main():
    p = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    p.add_argument("--source", default=SOURCE)
    p.add_argument("--check", action="store_true")
    a = p.parse_args()
    if not pathlib.Path(a.source).is_file():
        sys.exit(f"{a.source}: not found (install fonts-wqy-microhei)")
    data, kept, lacking = make(a.source)
    if lacking:
        print("not in the source font (the system font must draw these):", " ".join(lacking))
    if a.check:
        same = OUT.is_file() and OUT.read_bytes() == data
        print(f"{OUT.relative_to(ROOT)}: {'up to date' if same else 'out of date'}")
        sys.exit(0 if same else 1)
    OUT.parent.mkdir(parents=True, exist_ok=True)
    OUT.write_bytes(data)
    print(f"{OUT.relative_to(ROOT)}: {kept} characters, {len(data)} bytes")


if __name__ == "__main__":
    main()
