#!/usr/bin/env python3
"""The mutation tool's own tests: what it plants in a line (and where it
must plant nothing), and whole runs over a small fixture whose one stage
checks a clamp away from its bounds, so that it plants, restores and
reports what it was given. Usage: mutate_test.py SCRATCH_FOLDER."""

import shutil
import subprocess
import sys
import unittest
from pathlib import Path

HERE = Path(__file__).resolve().parent
sys.path.insert(0, str(HERE))
sys.dont_write_bytecode = True  # no __pycache__ left in the source tree
import mutate  # noqa: E402

SCRATCH = Path(sys.argv.pop(1) if len(sys.argv) > 1 else HERE / "scratch").resolve()


class Planting(unittest.TestCase):
    def mutated(self, code):
        return sorted((op, line.strip()) for op, line in mutate.line_mutants(code, True))

    def test_each_operator_and_where_none_belongs(self):
        cases = [
            (
                "  if (a < b) x();",
                [
                    ("drop", ""),
                    ("negate", "if (!(a < b)) x();"),
                    ("relational", "if (a <= b) x();"),
                ],
            ),
            (
                "  ok = a == 0 && b;",
                [
                    ("bound", "ok = a == -1 && b;"),
                    ("bound", "ok = a == 1 && b;"),
                    ("drop", ""),
                    ("equality", "ok = a != 0 && b;"),
                    ("logical", "ok = a == 0 || b;"),
                ],
            ),
            ("  write(1, p, n);", [("drop", ""), ("stream", "write(2, p, n);")]),
            ("  x = STDIN_FILENO;", [("drop", ""), ("stream", "x = STDOUT_FILENO;")]),
            (
                "  return size - 1U;",
                [("bound", "return size - 0U;"), ("bound", "return size - 2U;")],
            ),
            ("  return true;", [("boolean", "return false;")]),
            # Template brackets, arrows, shifts, strings, comments and
            # preprocessor lines hold no operator to turn.
            ("  std::array<char, 256> line{};", []),
            ('  p->q << "a < b && c"; // x == y', [("drop", "")]),
            ("#include <vector>", []),
            ("  const int wrote = Write(1);", []),
            ("  if (const auto next = Next()) return *next;", [("drop", "")]),
            ("  Console() = default;", []),
        ]
        for code, expected in cases:
            with self.subTest(code=code):
                self.assertEqual(self.mutated(code), sorted(expected))

    def test_a_statement_that_began_above_is_not_dropped(self):
        self.assertNotIn("drop", [op for op, _ in mutate.line_mutants("      b);", False)])

    def test_regions_follow_the_windows_conditionals(self):
        lines = [
            "a",
            "#ifdef _WIN32",
            "w",
            "#else",
            "p",
            "#endif",
            "#ifndef _WIN32",
            "q",
            "#endif",
            "b",
        ]
        regions = dict(zip(lines, mutate.regions(lines)))
        self.assertEqual(
            [regions[k] for k in "awpqb"], ["both", "windows", "posix", "posix", "both"]
        )


class Runs(unittest.TestCase):
    """Whole runs over a git repository made from the fixture."""

    CLAMP = "src/clamp.cpp"
    # The mutants that the fixture's stage cannot see: those that move a
    # bound onto a value it never tries, and the untested boundary values.
    EQUIVALENT = [
        ("if (guess < 1) return 1;", "if (guess <= 1) return 1;"),
        ("if (guess < 1) return 1;", "if (guess < 2) return 1;"),
        ("if (guess > 100) return 100;", "if (guess >= 100) return 100;"),
        ("if (guess > 100) return 100;", "if (guess > 99) return 100;"),
    ]
    UNSEEN = [
        ("if (guess < 1) return 1;", "if (guess < 0) return 1;"),
        ("if (guess > 100) return 100;", "if (guess > 101) return 100;"),
    ]

    @classmethod
    def setUpClass(cls):
        cls.repo = SCRATCH / "repo"
        shutil.rmtree(SCRATCH, ignore_errors=True)
        shutil.copytree(HERE / "fixture", cls.repo)
        git = ["git", "-c", "user.name=t", "-c", "user.email=t@t", "-C", str(cls.repo)]
        for command in (["init", "-q"], ["add", "."], ["commit", "-q", "-m", "fixture"]):
            subprocess.run(git + command, check=True)
        cls.git = git
        cls.original = (cls.repo / cls.CLAMP).read_text()

    def run_tool(self, name, records, *extra):
        listing = SCRATCH / f"{name}.txt"
        listing.write_text("".join(f"{self.CLAMP}: a reason\n- {a}\n+ {b}\n\n" for a, b in records))
        out = SCRATCH / name
        done = subprocess.run(
            [
                sys.executable,
                str(HERE / "mutate.py"),
                "--root",
                str(self.repo),
                "--out",
                str(out),
                "--equivalent",
                str(listing),
                "--command",
                "./check.sh",
                "--jobs",
                "2",
                *extra,
            ],
            capture_output=True,
            text=True,
        )
        return (
            done.returncode,
            (out / "report.txt").read_text() if (out / "report.txt").exists() else "",
        )

    def test_reports_the_survivors_it_was_not_told_of_and_restores_every_file(self):
        caught = ("if (guess < 1) return 1;", "if (!(guess < 1)) return 1;")
        stale = ("return guess;", "return guess + 1;")
        status, report = self.run_tool("partial", self.EQUIVALENT + [caught, stale])
        self.assertEqual(status, 1)
        self.assertIn("10 mutants", report)
        self.assertIn("caught by command: 4\n", report)
        self.assertIn("equivalent: 4\n", report)
        self.assertIn("survived: 2\n", report)
        for line, (before, after) in zip((3, 4), self.UNSEEN):
            self.assertIn(
                f"SURVIVED {self.CLAMP}:{line} bound [both]\n  - {before}\n  + {after}\n", report
            )
        self.assertIn(f"WRONG {self.CLAMP}:3: listed as equivalent, but caught by command", report)
        self.assertIn(f'WRONG {self.CLAMP}: no mutant is "{stale[0]}" -> "{stale[1]}"', report)
        # Every worker's copy holds the clamp as it was, and the tree itself
        # was never touched.
        for copy in (SCRATCH / "partial").glob("w*/tree"):
            self.assertEqual((copy / self.CLAMP).read_text(), self.original)
        status = subprocess.run(
            self.git + ["status", "--porcelain"], capture_output=True, text=True
        )
        self.assertEqual(status.stdout, "")

    def test_passes_when_every_survivor_is_explained(self):
        status, report = self.run_tool("whole", self.EQUIVALENT + self.UNSEEN)
        self.assertEqual(
            (status, "SURVIVED" in report, "WRONG" in report), (0, False, False), report
        )

    def test_a_change_is_only_the_lines_it_touched(self):
        changed = self.original.replace("guess > 100", "guess > 200")
        (self.repo / self.CLAMP).write_text(changed)
        try:
            listed = subprocess.run(
                [
                    sys.executable,
                    str(HERE / "mutate.py"),
                    "--root",
                    str(self.repo),
                    "--since",
                    "HEAD",
                    "--list",
                ],
                capture_output=True,
                text=True,
                check=True,
            ).stdout
        finally:
            (self.repo / self.CLAMP).write_text(self.original)
        self.assertIn("5 mutants", listed)
        self.assertEqual(
            {line.split()[0] for line in listed.splitlines() if line.startswith("src/")},
            {f"{self.CLAMP}:4"},
        )


if __name__ == "__main__":
    unittest.main()
