#!/usr/bin/env python3
"""levelsolve as a tool: what it writes where, which levels it solves, how it starts the game that checks
a schedule. Every search here is cut to a few dozen flights.

    levelsolve_tool.py LEVELSOLVE ROTORBIT
"""

import json
import os
import pathlib
import subprocess
import sys
import tempfile
import unittest

LEVELSOLVE = ROTORBIT = ""
SMALL = ["--jobs", "2", "--rounds", "1", "--per-round", "24", "--samples", "4"]

PAD = ("<bersaglio><_Tipo>Fisso</_Tipo><_NomeBersaglio>Fisso_Base</_NomeBersaglio><_Posizione>0</_Posizione>"
       "<_Points>0</_Points></bersaglio>")
LOW_POLE = ("<bersaglio><_Tipo>Mobile</_Tipo><_NomeBersaglio>Mobile_AstaBassa</_NomeBersaglio>"
            "<_Posizione>330</_Posizione><_OnlyOn>True</_OnlyOn><_Points>10</_Points></bersaglio>")
FIXED_TREE = ("<bersaglio><_Tipo>Fisso</_Tipo><_NomeBersaglio>Fisso_Albero</_NomeBersaglio>"
              "<_Posizione>300</_Posizione><_Points>10</_Points></bersaglio>")


def level(number, time, targets):
    return (f"<livello><numerolivello>{number}</numerolivello><punteggiominimo>10</punteggiominimo>"
            f"<tempo>{time}</tempo>{PAD}{targets}</livello>\n")


def levels(*bodies):
    return ('<?xml version="1.0" encoding="utf-8"?>\n<livelli xmlns="urn:livelli-schema">\n' + "".join(bodies) +
            "</livelli>\n")


class Levelsolve(unittest.TestCase):
    def setUp(self):
        self.folder = pathlib.Path(tempfile.mkdtemp(prefix="levelsolve-tool."))

    def tearDown(self):
        subprocess.run(["rm", "-rf", str(self.folder)], check=False)

    def run_solver(self, text, *arguments):
        file = self.folder / "levels.xml"
        file.write_text(text)
        return subprocess.run([LEVELSOLVE, str(file), *SMALL, *arguments], cwd=self.folder, capture_output=True,
                              text=True, timeout=120)

    def test_json_lines_alone_on_stdout_and_one_sound_level_solved_beside_a_broken_one(self):
        text = levels(level(1, 60, LOW_POLE), level(2, 0, LOW_POLE))
        one = self.run_solver(text, "--level", "1", "--json", "--no-verify")
        self.assertEqual(one.returncode, 0, one.stderr)
        lines = one.stdout.splitlines()
        self.assertEqual(len(lines), 1, one.stdout)
        answer = json.loads(lines[0])
        self.assertEqual(answer["level"], 1)
        self.assertTrue(answer["landed"])
        self.assertIn("1 error outside level 1 left aside", one.stderr)

        for arguments in (["--level", "2", "--json"], ["--json"]):
            refused = self.run_solver(text, *arguments)
            self.assertEqual(refused.returncode, 1, arguments)
            self.assertEqual(refused.stdout, "", arguments)
            self.assertIn("level 2: error: the time (tempo) is 0", refused.stderr)
        missing = self.run_solver(text, "--level", "3", "--json")
        self.assertEqual(missing.returncode, 1)
        self.assertEqual(missing.stdout, "")
        self.assertIn("level 3: error: there is no level 3", missing.stderr)

    def test_a_farmable_tree_is_warned_of_then_proved(self):
        ran = self.run_solver(levels(level(1, 60, LOW_POLE + FIXED_TREE)), "--json", "--no-verify")
        self.assertEqual(ran.returncode, 1, ran.stderr)
        self.assertIn("Fisso_Albero gives its 10 points at every touch", ran.stderr)
        answer = json.loads(ran.stdout)
        self.assertGreater(answer["points"], answer["maximum"])
        self.assertEqual(len(answer["errors"]), 1, answer["errors"])
        self.assertIn("points can be farmed", answer["errors"][0])

    def test_the_game_is_started_without_a_shell_whatever_its_path_holds(self):
        odd = self.folder / "it's \"a\" x';touch pwned;'y"
        odd.mkdir()
        (odd / "rotorbit").symlink_to(ROTORBIT)
        ran = self.run_solver(levels(level(1, 60, LOW_POLE)), "--json", "--game", str(odd / "rotorbit"))
        self.assertEqual(ran.returncode, 0, ran.stdout + ran.stderr)
        self.assertTrue(json.loads(ran.stdout)["reproduced"], ran.stdout)
        self.assertFalse((self.folder / "pwned").exists())


if __name__ == "__main__":
    LEVELSOLVE, ROTORBIT = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    unittest.main(argv=sys.argv[:1], verbosity=2)
