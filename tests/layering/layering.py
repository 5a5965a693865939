#!/usr/bin/env python3
"""The layering rule, read from the sources' #include lines.

Dependencies point down only: app, server -> solver -> scenes -> editor -> levels -> Script -> platform.
app and server stand side by side and include nothing of each other.
tools/ holds programs, which may include any layer and which nothing includes; bench/ and tests/ may
include any layer. The game's own layers (Script, levels, editor, scenes, solver) see the engine's
headers only: no system library, no backend folder (native/, web/) and not SDL's loader (platform/sdl). A module's internal headers are in its detail/ folder, and only
the module includes them.

    layering.py [--root DIR]      # prints every broken rule, exit status 1 if there is one
"""

import argparse
import pathlib
import re
import sys

LAYERS = {"platform": 0, "Script": 1, "levels": 2, "editor": 3, "scenes": 4, "solver": 5, "app": 6, "server": 6}
GAME_LAYERS = ("Script", "levels", "editor", "scenes", "solver")
PROGRAMS = "tools"
SOURCE_FOLDERS = list(LAYERS) + [PROGRAMS, "bench", "tests"]

# Headers of the libraries below the engine, which only platform and app may include.
SYSTEM_HEADER = re.compile(r"^(SDL|GL|GLES\d*|EGL|KHR|libxml|stb|vorbis|ogg|png|zlib|AL|emscripten)\b", re.I)

# The widgets' renderer in ui/draw draws with the renderer's GL helpers: one GL layer, two modules.
SHARED_DETAIL = {("platform/ui/draw", "platform/render")}

INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')


def module_of(path):
    """platform/<module> (platform/ui/draw is its own), or the top folder."""
    parts = pathlib.PurePosixPath(path).parts
    if parts[0] == "platform" and len(parts) > 2:
        if parts[1] == "ui" and len(parts) > 3 and parts[2] == "draw":
            return "platform/ui/draw"
        return "platform/" + parts[1]
    return parts[0]


def check_include(source, quoted, header):
    top = pathlib.PurePosixPath(source).parts[0]
    if not quoted:
        if top in GAME_LAYERS and SYSTEM_HEADER.match(header):
            yield f"{top}/ includes the system header <{header}>: it sees the engine's headers only"
        return
    parts = pathlib.PurePosixPath(header).parts
    if parts and parts[0] == PROGRAMS and top != PROGRAMS:
        yield f"{top}/ includes {header}: {PROGRAMS}/ holds programs, which nothing includes"
        return
    if not parts or parts[0] not in LAYERS:
        return
    if top in LAYERS and LAYERS[parts[0]] > LAYERS[top]:
        yield f"{top}/ includes the higher layer's {header}"
    elif top in LAYERS and top != parts[0] and LAYERS[parts[0]] == LAYERS[top]:
        yield f"{top}/ includes {header}: layers of one rank stand side by side and include nothing of each other"
    own, theirs = module_of(source), module_of(header)
    if "detail" in parts:
        tested = top == "tests" and len(source.split("/")) > 2 and theirs == "platform/" + source.split("/")[1]
        if own != theirs and (own, theirs) not in SHARED_DETAIL and not tested:
            yield f"{header} is internal to {theirs}"
    if top in GAME_LAYERS and ({"native", "sdl", "web"} & set(parts)):
        yield f"{top}/ includes the backend header {header}"


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--root", default=pathlib.Path(__file__).resolve().parents[2], type=pathlib.Path)
    args = parser.parse_args()
    broken, files, includes = [], 0, 0
    for folder in SOURCE_FOLDERS:
        for path in sorted((args.root / folder).rglob("*")):
            if path.suffix not in (".h", ".hpp", ".cpp", ".cc") or not path.is_file():
                continue
            source = path.relative_to(args.root).as_posix()
            if source.startswith("tests/layering/"):
                continue  # the broken tree this check's own test reads
            files += 1
            for number, line in enumerate(path.read_text(errors="replace").splitlines(), 1):
                match = INCLUDE.match(line)
                if not match:
                    continue
                includes += 1
                for reason in check_include(source, match.group(1) == '"', match.group(2)):
                    broken.append(f"{source}:{number}: {reason}")
    if files == 0 or includes == 0:
        print(f"layering: no sources found under {args.root}", file=sys.stderr)
        return 1
    for line in broken:
        print(line)
    print(f"layering: {files} files, {includes} includes, {len(broken)} broken")
    return 1 if broken else 0


if __name__ == "__main__":
    sys.exit(main())
