#!/usr/bin/env python3
"""Two rules that keep a flight the same on every build (docs/determinism.md), read from the sources of the
folders whose code a flight runs.

- No function of the C library or of GLM whose last bit differs between builds (std::sin, sinf, pow,
  glm::slerp, glm::angleAxis...): platform/math's deterministic ones instead (rb::Sin, rb::Slerp...).
  The functions that IEEE 754 rounds exactly (sqrt, fmod, floor, nearbyint, frexp...) are fine.
- No unordered container: the order of a loop over one differs between C++ libraries. A lookup alone would
  be harmless, but the next change may loop over it; std::map or a sorted vector costs little here.
- No std::sort, std::partial_sort or std::nth_element: the order they leave equal elements in differs
  between C++ libraries; std::stable_sort keeps them as they came.

Rendering code (platform/render, platform/ui, platform/audio) keeps the C library's functions.

    determinism.py [--root DIR]      # prints every finding, exit status 1 if there is one
"""

import argparse
import pathlib
import re
import sys

# The folders whose code a flight runs; app's own files, not its platforms' runners.
SIMULATION_FOLDERS = ["platform/core", "platform/math", "platform/physics", "platform/device", "Script",
                      "scenes", "editor", "levels", "solver", "tools/levelcheck", "tools/levelsolve", "app"]
NOT_SIMULATION = ("app/native/", "app/web/")

INEXACT = ("sin|cos|tan|asin|acos|atan|atan2|sinh|cosh|tanh|asinh|acosh|atanh|exp|exp2|expm1|log|log2|log10|"
           "log1p|pow|cbrt|hypot|erf|erfc|tgamma|lgamma")
# std::sin, ::sinf, or a bare sin( / sinf( that is no member and no name of ours (ours are capitalised).
LIBRARY_CALL = re.compile(rf"(?:\bstd::|(?<![\w.>:])::|(?<![\w.>:]))(?:{INEXACT})[fl]?\s*\(")
# What may stand before a bare call; after a type (`InputLog& log()`) the name is declared, not called.
CALL_CONTEXT = re.compile(r"(?:^|[=(,+\-/<>?:!|\[{;%^~]|\s[*&]|\breturn|\bco_return)\s*$")
# GLM's functions that call those, or are them.
GLM_CALL = re.compile(rf"\bglm::(?:{INEXACT}|angleAxis|slerp|mix|eulerAngles|pitch|yaw|roll|angle|axis|rotate|"
                      r"orientedAngle|perspective\w*|squad|intermediate)\s*\(")
UNORDERED = re.compile(r"\b(?:std::)?unordered_(?:map|set|multimap|multiset)\b")
UNSTABLE_SORT = re.compile(r"\b(?:std::|std::ranges::)(?:sort|partial_sort|nth_element)\s*\(")

COMMENT_OR_STRING = re.compile(r'//[^\n]*|/\*.*?\*/|"(?:\\.|[^"\\\n])*"|\'(?:\\.|[^\'\\\n])*\'', re.S)


def code_only(text):
    """The text with comments and literals blanked out, lines kept where they were."""
    return COMMENT_OR_STRING.sub(lambda m: re.sub(r"[^\n]", " ", m.group(0)), text)


def findings(text):
    for number, line in enumerate(code_only(text).splitlines(), 1):
        for match in LIBRARY_CALL.finditer(line):
            qualified = match.group(0).startswith(("std::", "::"))
            if not qualified and not CALL_CONTEXT.search(line[: match.start()]):
                continue
            yield number, f"calls {match.group(0).rstrip('( ')}: use platform/math's deterministic function"
        for match in GLM_CALL.finditer(line):
            yield number, f"calls {match.group(0).rstrip('( ')}, whose last bit differs between builds"
        for match in UNORDERED.finditer(line):
            yield number, f"uses {match.group(0)}, whose order differs between C++ libraries"
        for match in UNSTABLE_SORT.finditer(line):
            yield number, (f"calls {match.group(0).rstrip('( ')}, which leaves equal elements in an order that "
                           "differs between C++ libraries: std::stable_sort")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--root", default=pathlib.Path(__file__).resolve().parents[2], type=pathlib.Path)
    args = parser.parse_args()
    found, files = [], 0
    for folder in SIMULATION_FOLDERS:
        for path in sorted((args.root / folder).rglob("*")):
            source = path.relative_to(args.root).as_posix()
            if path.suffix not in (".h", ".cpp") or not path.is_file() or source.startswith(NOT_SIMULATION):
                continue
            files += 1
            for number, reason in findings(path.read_text(errors="replace")):
                found.append(f"{source}:{number}: {reason}")
    if files == 0:
        print(f"determinism: no sources found under {args.root}", file=sys.stderr)
        return 1
    for line in found:
        print(line)
    print(f"determinism: {files} files, {len(found)} findings")
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main())
