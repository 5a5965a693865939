#!/usr/bin/env python3
"""Every path a page of the repository names exists.

A path is a link's target, from the page's folder, or a word in backticks, from the repository's root,
that starts with a folder or file there or that has a folder and ends in a source file's extension. A path with * must match something; one with a <placeholder>,
one under a build folder (build/, build-web/...) and a link to a web address are not checked.

    docpaths.py --root DIR PAGE...   # prints each missing path, exit status 1 if there is one
"""

import argparse
import pathlib
import re
import sys

CODE = re.compile(r"`([^`\n]+)`")
LINK = re.compile(r"\]\(([^)\s]+)\)")
EXTENSIONS = (".h", ".cpp", ".py", ".cmake", ".js", ".mjs", ".md", ".xml", ".txt", ".sh")


def named_paths(text, root_names):
    for number, line in enumerate(text.splitlines(), 1):
        for word in CODE.findall(line):
            word = word.strip()
            if " " in word or not word:
                continue
            first = word.split("/")[0]
            if first in root_names or (word.endswith(EXTENSIONS) and "/" in word):
                yield number, word, False
        for target in LINK.findall(line):
            if "://" not in target and not target.startswith(("#", "mailto:")):
                yield number, target.split("#")[0], True


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--root", required=True, type=pathlib.Path)
    parser.add_argument("pages", nargs="+")
    args = parser.parse_args()
    root_names = {p.name for p in args.root.iterdir() if not p.name.startswith(("build", "."))}
    missing, checked = [], 0
    for page in args.pages:
        page_path = args.root / page
        for number, path, linked in named_paths(page_path.read_text(), root_names):
            if "<" in path or path.split("/")[0].startswith("build"):
                continue
            checked += 1
            base = page_path.parent if linked else args.root
            found = list(base.glob(path.rstrip("/"))) if "*" in path else [base / path]
            if not any(p.exists() for p in found):
                missing.append(f"{page}:{number}: `{path}` does not exist")
    for line in missing:
        print(line)
    print(f"docpaths: {checked} paths, {len(missing)} missing")
    return 1 if missing or checked == 0 else 0


if __name__ == "__main__":
    sys.exit(main())
