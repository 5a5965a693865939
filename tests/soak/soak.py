#!/usr/bin/env python3
"""Random play of the headless program: every shipped level flown with random holds, seeds, languages,
advertisement and sign-in outcomes and saves, and random walks through the menus by taps on their widgets.

Each run is drawn from the master seed and its own number alone, so one run is replayed by its number
(--only N) or by the command line a failure prints. A run fails when the program dies of a signal, a
sanitizer reports, it exits with an error other than a tap that found nothing to press, a level run has no
end line, or it outlasts its time limit. Runs go side by side on every core; when the time budget is spent
no more are started, and the summary says how many were.

    tests/soak/soak.py --program build-sanitize/rotorbit --levels resources/levels.xml --seed 1 --runs 300
"""

import argparse
import concurrent.futures
import json
import os
import random
import re
import shlex
import shutil
import subprocess
import sys
import tempfile
import time
import zlib
from collections import Counter

# The widgets a finger can press, by their paths from the scene's roots.
MENU_TAPS = [
    "Canvas/pnl_Menu/btn_play", "Canvas/pnl_Menu/btn_help", "Canvas/pnl_Menu/btn_news",
    "Canvas/pnl_Menu/btn_score", "Canvas/pnl_livelli/btn_left", "Canvas/pnl_livelli/btn_right",
    "Canvas/pnl_livelli/btn_back", "Canvas/pnl_livelli/Grid/btn_level", "Canvas/pnl_Comingsoon/pnl_box/btn_close",
    "Canvas/btn_back", "DemoLeaderboard/CloseButton", "DemoAdvertisement/CloseButton",
]
GAME_TAPS = [
    "Canvas/Pnl_Game/pnl_info/btn_pause", "Canvas/Pnl_Game/pnl_info/btn_audioSettings",
    "Canvas/Pnl_Game/pnl_info/btn_run", "Canvas/Pnl_Game/pnl_info/pnl_Camera/btn_cam_main",
    "Canvas/Pnl_Game/pnl_info/pnl_Camera/btn_cam_secondary", "Canvas/Pnl_Settings/btn_close",
    "Canvas/pnl_popup/pnl_window/pnl_buttons/btn_poup_goToHome",
    "Canvas/pnl_popup/pnl_window/pnl_buttons/btn_popup_cancel",
    "Canvas/pnl_popup/pnl_window/pnl_buttons/btn_popup_retray",
    "Canvas/pnl_popup/pnl_window/pnl_buttons/btn_popup_setAudio",
    "Canvas/pnl_popup/pnl_window/pnl_reward/btn_popup_reward", "DemoAdvertisement/CloseButton",
]
# Quitting ends a walk at once, so it is pressed rarely.
QUIT_TAP = "Canvas/pnl_Menu/btn_quit"

SANITIZER_REPORT = re.compile(r"AddressSanitizer|LeakSanitizer|UndefinedBehaviorSanitizer|runtime error:")
SOUND_DAMAGE = re.compile(r"\.ogg: .*; the sound (stays|is) silent")
TAP_MISSED = re.compile(r"^rotorbit: --tap ")


def preferences_file(entries):
    """A preference file as the game writes it: quoted keys, typed values, a count and a CRC-32."""
    body = "rotorbit-preferences 1\n" + "".join(f'"{key}" int {value}\n' for key, value in sorted(entries.items()))
    return body + "end %d %08x\n" % (len(entries), zlib.crc32(body.encode()))


def hold_schedule(rng, seconds):
    """Presses of the run button as a player gives them: short taps, long climbs, or none at all."""
    style = rng.random()
    if style < 0.05:
        return None
    if style < 0.12:
        start = rng.uniform(0.5, 3)
        return [(start, rng.uniform(start + 1, seconds))]
    holds, t = [], rng.uniform(0.5, 2.5)
    while t < seconds:
        length = rng.uniform(0.1, 1.6)
        holds.append((t, t + length))
        t += length + rng.uniform(0.1, 1.4)
    return holds


# Where a press is expected to lead, screen by screen, and how long the next screen takes to come. A walk
# mostly follows these, and now and then presses any widget at all, which also finds screens the map
# does not know.
WALK_MAP = {
    "menu": [("Canvas/pnl_Menu/btn_play", "levels"), ("Canvas/pnl_Menu/btn_help", "guide"),
             ("Canvas/pnl_Menu/btn_news", "news"), ("Canvas/pnl_Menu/btn_score", "board")],
    "levels": [("Canvas/pnl_livelli/btn_right", "levels"), ("Canvas/pnl_livelli/btn_left", "levels"),
               ("Canvas/pnl_livelli/btn_back", "menu"), ("Canvas/pnl_livelli/Grid/btn_level", "loading"),
               ("Canvas/pnl_livelli/Grid/btn_level", "loading")],
    # The interstitial over the loading panel, when the network filled, keeps it until it is closed.
    "loading": [("DemoAdvertisement/CloseButton", "game")],
    "guide": [("Canvas/btn_back", "menu")],
    "news": [("Canvas/pnl_Comingsoon/pnl_box/btn_close", "menu")],
    "board": [("DemoLeaderboard/CloseButton", "menu")],
    "game": [(path, "game") for path in GAME_TAPS] + [
        ("Canvas/pnl_popup/pnl_window/pnl_buttons/btn_poup_goToHome", "levels")],
}
SETTLE = {"loading": (5.2, 8), "game": (2, 9)}


def walk(rng, seconds):
    screen, t, pressed = "menu", rng.uniform(4.2, 5.5), []
    while t < seconds:
        if rng.random() < 0.15:
            path, screen = rng.choice(MENU_TAPS + GAME_TAPS + [QUIT_TAP]), screen
        else:
            path, screen = rng.choice(WALK_MAP[screen])
        pressed.append((path, t))
        t += rng.uniform(*SETTLE.get(screen, (0.3, 1.5)))
    return pressed


def taps(rng, pool, seconds, every):
    times, t = [], rng.uniform(0.5, every)
    while t < seconds:
        times.append(t)
        t += rng.uniform(0.3, every)
    return [(rng.choice(pool), t) for t in times]


def draw_run(master, number, levels):
    """The command line of run `number`, from the master seed and the number alone."""
    rng = random.Random(f"{master}/{number}")
    # Every sound played is decoded too, as a sound device would, for damage only decoding finds.
    args = ["--headless", "--decode-sounds", "--trace", "--seed", str(rng.randrange(2**32)),
            "--ads", rng.choice(["fill", "fill", "nofill", "slow"]),
            "--reward", rng.choice(["watch", "close"]),
            "--games", rng.choice(["ok", "ok", "cancel", "error"]),
            "--lang", rng.choice(["EN", "IT", "ES", "FR"])]
    save = rng.random()
    if save < 0.4:
        prefs = preferences_file({"MaxUnlockLevel": rng.randint(1, len(levels) + 1),
                                  "stars1": rng.randint(0, 3), "points1": rng.randint(0, 99)})
    elif save < 0.5:
        prefs = bytes(rng.randrange(256) for _ in range(rng.randint(0, 200)))  # a damaged save
    else:
        prefs = None
    walking = number % 4 == 3
    if walking:
        kind, seconds = "walk", rng.uniform(8, 40)
        tapped = walk(rng, seconds)
    else:
        level = levels[(number - (number + 1) // 4) % len(levels)]  # the level runs take the levels in turn
        # A third of the runs last until the level's clock has run out, and its time-out popup with them.
        kind, seconds = f"level {level}", rng.uniform(10, 40) if rng.random() < 0.67 else rng.uniform(70, 110)
        args += ["--level", str(level)]
        tapped = taps(rng, GAME_TAPS, seconds, 12) if rng.random() < 0.5 else []
    args += ["--seconds", "%.2f" % seconds]
    holds = hold_schedule(rng, seconds)
    if holds:
        args += ["--hold", ",".join("%.2f-%.2f" % hold for hold in holds)]
    for path, at in tapped:
        args += ["--tap", "%s@%.2f" % (path, at)]
    return kind, args, prefs


def run_one(program, master, number, levels, limit, folder):
    kind, args, prefs = draw_run(master, number, levels)
    prefs_path = os.path.join(folder, f"run{number}.prefs")
    if prefs is not None:
        with open(prefs_path, "wb") as out:
            out.write(prefs.encode() if isinstance(prefs, str) else prefs)
    command = [program] + args + ["--prefs", prefs_path]
    try:
        done = subprocess.run(command, capture_output=True, text=True, errors="replace", timeout=limit)
        status, out, err = done.returncode, done.stdout, done.stderr
    except subprocess.TimeoutExpired as expired:
        status, out, err = None, expired.stdout or "", expired.stderr or ""
        out = out.decode(errors="replace") if isinstance(out, bytes) else out
        err = err.decode(errors="replace") if isinstance(err, bytes) else err
    for leftover in (prefs_path, prefs_path + ".corrupt", prefs_path + ".tmp"):
        if os.path.exists(leftover):
            os.remove(leftover)

    problem = None
    if status is None:
        problem = f"still running after {limit} s"
    elif status < 0:
        problem = f"killed by signal {-status}"
    elif SANITIZER_REPORT.search(err):
        problem = "a sanitizer report"
    elif SOUND_DAMAGE.search(err):
        problem = "a shipped sound reported damaged"
    elif status not in (0, 1):
        problem = f"exit status {status}"
    elif status == 1 and not any(TAP_MISSED.match(line) for line in err.splitlines()):
        problem = "exit status 1"
    elif kind.startswith("level") and '"event":"end"' not in out:
        problem = "no end line"
    events = Counter()
    for line in out.splitlines():
        try:
            event = json.loads(line)
        except ValueError:
            continue
        name = event.get("event")
        if name in ("scene", "panel"):
            events[f"{name} {event.get('name')}"] += 1
        elif name == "popup":
            events[f"popup {event.get('kind')}"] += 1
        elif name == "end":
            events[f"end {event.get('state')}"] += 1
        elif name:
            events[name] += 1
    return number, kind, command, prefs, problem, err, events


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--program", required=True, help="the rotorbit program")
    parser.add_argument("--levels", required=True, help="the shipped level file, for the numbers of its levels")
    parser.add_argument("--seed", type=int, default=1, help="master seed of the runs")
    parser.add_argument("--runs", type=int, default=300)
    parser.add_argument("--only", type=int, action="append", help="just this run (repeatable)")
    parser.add_argument("--budget", type=float, default=150, help="seconds after which no run is started")
    parser.add_argument("--limit", type=float, default=120, help="seconds one run may take")
    parser.add_argument("--jobs", type=int, default=os.cpu_count() or 2)
    options = parser.parse_args()

    with open(options.levels, encoding="utf-8") as levels_file:
        levels = sorted({int(n) for n in re.findall(r"<numerolivello>\s*(\d+)\s*<", levels_file.read())})
    if not levels:
        sys.exit(f"soak: no levels in {options.levels}")
    os.environ.update({"SDL_VIDEODRIVER": "offscreen", "SDL_AUDIODRIVER": "dummy"})
    program = os.path.abspath(options.program)
    numbers = options.only or list(range(options.runs))

    started, failures, kinds, events = time.monotonic(), [], Counter(), Counter()
    folder = tempfile.mkdtemp(prefix="rotorbit-soak-")
    try:
        with concurrent.futures.ThreadPoolExecutor(options.jobs) as pool:
            pending, queue = set(), iter(numbers)
            while True:
                while len(pending) < options.jobs and time.monotonic() - started < options.budget:
                    number = next(queue, None)
                    if number is None:
                        break
                    pending.add(pool.submit(run_one, program, options.seed, number, levels, options.limit, folder))
                if not pending:
                    break
                finished, pending = concurrent.futures.wait(pending, return_when=concurrent.futures.FIRST_COMPLETED)
                for future in finished:
                    number, kind, command, prefs, problem, err, seen = future.result()
                    kinds[kind.split()[0]] += 1
                    events.update(seen)
                    if problem:
                        failures.append(number)
                        print(f"soak: run {number} ({kind}) failed: {problem}", flush=True)
                        if prefs is not None:
                            print(f"  its save file: {prefs!r}")
                        print("  " + " ".join(shlex.quote(part) for part in command))
                        print("  replay: " + " ".join(shlex.quote(part) for part in [
                            sys.argv[0], "--program", options.program, "--levels", options.levels,
                            "--seed", str(options.seed), "--only", str(number)]))
                        for line in err.splitlines()[-40:]:
                            print("  | " + line)
    finally:
        shutil.rmtree(folder, ignore_errors=True)

    done = sum(kinds.values())
    print(f"soak: master seed {options.seed}: {done} of {len(numbers)} runs in {time.monotonic() - started:.0f} s "
          f"({kinds['level']} level runs over levels {levels[0]}-{levels[-1]}, {kinds['walk']} menu walks), "
          f"{len(failures)} failed")
    print("soak: reached " + ", ".join(f"{name} {count}" for name, count in sorted(events.items())))
    sys.exit(1 if failures else 0)


if __name__ == "__main__":
    main()
