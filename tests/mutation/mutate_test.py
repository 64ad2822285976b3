#!/usr/bin/env python3
"""The mutation tool's own tests: what it plants in a line (and where it
must plant nothing), and whole runs over a small fixture whose one stage
checks a clamp away from its bounds, so that it plants, restores and
reports what it was given, and its options, each as its usage says.
Usage: mutate_test.py [SCRATCH_FOLDER] (a temporary one, removed after,
unless given)."""

import atexit
import os
import shlex
import shutil
import signal
import subprocess
import sys
import tempfile
import unittest
from pathlib import Path

HERE = Path(__file__).resolve().parent
sys.path.insert(0, str(HERE))
sys.dont_write_bytecode = True  # no __pycache__ left in the source tree
import mutate  # noqa: E402

if len(sys.argv) > 1:
    SCRATCH = Path(sys.argv.pop(1)).resolve()
else:
    SCRATCH = Path(tempfile.mkdtemp())
    atexit.register(shutil.rmtree, SCRATCH, ignore_errors=True)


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

    def test_a_record_covers_each_mutant_it_lists(self):
        listing = SCRATCH / "records.txt"
        SCRATCH.mkdir(parents=True, exist_ok=True)
        listing.write_text(
            "# a comment\n\nsrc/a.cpp: one reason\n- if (a < b) x();\n+ if (a <= b) x();\n+\n"
            "src/b.cpp: another\n- y();\n+\n"
        )
        self.assertEqual(
            [(r.file, r.reason, r.original, r.mutated) for r in mutate.read_equivalents(listing)],
            [
                ("src/a.cpp", "one reason", "if (a < b) x();", "if (a <= b) x();"),
                ("src/a.cpp", "one reason", "if (a < b) x();", ""),
                ("src/b.cpp", "another", "y();", ""),
            ],
        )
        for broken in (
            "src/a.cpp: no lines\n",
            "src/a.cpp: no mutant\n- y();\n",
            "+ x();\n",
            "src/a.cpp: two\n- y();\n- z();\n+\n",
            "src/a.cpp\n- y();\n+\n",
        ):
            with self.subTest(broken=broken):
                listing.write_text(broken)
                with self.assertRaises(SystemExit):
                    mutate.read_equivalents(listing)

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

    def run_tool(self, name, records, *extra, stages=("./check.sh",), others=""):
        """(exit status, report, standard error) of a run over the fixture,
        with the records given as (line, mutated line) pairs: one record for
        each line, with a + line for each of its mutants; then the records
        of other files, as written."""
        grouped = {}
        for before, after in records:
            grouped.setdefault(before, []).append(after)
        listing = SCRATCH / f"{name}.txt"
        listing.write_text(
            "".join(
                f"{self.CLAMP}: a reason\n- {before}\n" + "".join(f"+ {a}\n" for a in after) + "\n"
                for before, after in grouped.items()
            )
            + others
        )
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
                *[word for command in stages for word in ("--command", command)],
                "--jobs",
                "2",
                *extra,
            ],
            capture_output=True,
            text=True,
        )
        report = out / "report.txt"
        return done.returncode, report.read_text() if report.exists() else "", done.stderr

    def test_reports_the_survivors_it_was_not_told_of_and_restores_every_file(self):
        caught = ("if (guess < 1) return 1;", "if (!(guess < 1)) return 1;")
        stale = ("return guess;", "return guess + 1;")
        status, report, _ = self.run_tool("partial", self.EQUIVALENT + [caught, stale])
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

    def test_passes_only_when_every_survivor_and_record_is_explained(self):
        """The exit status counts each failure: a stale record alone fails a
        run over its file, and a run over one file sees no other's."""
        stale = [("return guess;", "return guess + 1;")]
        other = "src/other.cpp: a reason\n- a = b;\n+\n"
        cases = [
            ("whole", [], self.EQUIVALENT + self.UNSEEN, "", 0),
            ("stale", [], self.EQUIVALENT + self.UNSEEN + stale, "", 1),
            ("one-file", ["--file", self.CLAMP], self.EQUIVALENT + self.UNSEEN, other, 0),
            (
                "one-file-stale",
                ["--file", self.CLAMP],
                self.EQUIVALENT + self.UNSEEN + stale,
                other,
                1,
            ),
        ]
        for name, extra, records, others, expected in cases:
            with self.subTest(name):
                status, report, _ = self.run_tool(name, records, *extra, others=others)
                self.assertEqual(status, expected, report)
                self.assertEqual("WRONG" in report, expected == 1, report)
                self.assertNotIn("src/other.cpp", report)

    def test_a_stage_that_fails_on_the_unchanged_tree_stops_the_run(self):
        status, report, errors = self.run_tool(
            "baseline", self.EQUIVALENT + self.UNSEEN, stages=["false"]
        )
        self.assertNotEqual(status, 0)
        self.assertIn("command: the unchanged tree fails", errors)
        self.assertEqual(((SCRATCH / "baseline" / "outcomes.txt").read_text(), report), ("", ""))
        # A second stage, which fails on any change to the clamp, runs its
        # baseline on the unchanged tree too, though a mutant that passed
        # the first is planted when it first runs.
        unchanged = f"cmp -s {self.CLAMP} {shlex.quote(str(SCRATCH / 'clamp.cpp'))}"
        (SCRATCH / "clamp.cpp").write_text(self.original)
        status, report, errors = self.run_tool("second", [], stages=["./check.sh", unchanged])
        self.assertEqual(status, 0, errors)
        self.assertIn("caught by command: 4\n  caught by command1: 6\n", report)

    def test_a_time_out_counts_only_when_it_repeats_and_is_listed_apart(self):
        # The mutant that moves the lower bound to 0 hangs the stage once,
        # then passes it; the one that moves the upper bound to 101 hangs it
        # every time.
        hangs = (
            'if grep -q "guess > 101" src/clamp.cpp; then exec sleep 30; fi; '
            'if grep -q "guess < 0" src/clamp.cpp && ! [ -e "$TMPDIR/hung" ]; then '
            'touch "$TMPDIR/hung"; exec sleep 30; fi; ./check.sh'
        )
        status, report, _ = self.run_tool(
            "timeout", self.EQUIVALENT + self.UNSEEN[:1], "--command-timeout", "3", stages=[hangs]
        )
        self.assertEqual(status, 0, report)
        self.assertIn("equivalent: 5\n", report)
        self.assertIn("timeout by command: 1\n", report)
        self.assertIn(
            f"TIMEOUT {self.CLAMP}:4 bound [both]\n"
            f"  - {self.UNSEEN[1][0]}\n  + {self.UNSEEN[1][1]}\n",
            report,
        )

    def test_a_change_is_only_the_lines_it_touched_and_new_files(self):
        """Whatever the repository's git configuration does to a diff."""
        repo = SCRATCH / "configured"
        shutil.rmtree(repo, ignore_errors=True)
        shutil.copytree(self.repo, repo)
        for name, value in [
            ("diff.noprefix", "true"),
            ("diff.mnemonicPrefix", "true"),
            ("color.ui", "always"),
            ("color.diff", "always"),
            ("diff.external", "false"),
            ("diff.context", "5"),
        ]:
            subprocess.run(["git", "-C", str(repo), "config", name, value], check=True)
        (repo / self.CLAMP).write_text(self.original.replace("guess > 100", "guess > 200"))
        (repo / "src" / "new.cpp").write_text("int Twice(int a) { return a + 1; }\n")
        listed = subprocess.run(
            [
                sys.executable,
                str(HERE / "mutate.py"),
                "--root",
                str(repo),
                "--since",
                "HEAD",
                "--list",
            ],
            capture_output=True,
            text=True,
            check=True,
        ).stdout
        self.assertIn("7 mutants", listed)
        self.assertEqual(
            {line.split()[0] for line in listed.splitlines() if line.startswith("src/")},
            {f"{self.CLAMP}:4", "src/new.cpp:1"},
        )


class Options(unittest.TestCase):
    """Each option held to what the tool's usage says of it, on a copy of the
    fixture's repository that holds a second file of src/."""

    OTHER = "src/other.cpp"

    @classmethod
    def setUpClass(cls):
        cls.repo = SCRATCH / "options"
        shutil.rmtree(cls.repo, ignore_errors=True)
        shutil.copytree(HERE / "fixture", cls.repo)
        (cls.repo / cls.OTHER).write_text("bool Even(int a) { return a % 2 == 0; }\n")
        git = ["git", "-c", "user.name=t", "-c", "user.email=t@t", "-C", str(cls.repo)]
        for command in (["init", "-q"], ["add", "."], ["commit", "-q", "-m", "fixture"]):
            subprocess.run(git + command, check=True)

    def tool(self, *arguments):
        """(exit status, standard output, standard error) of the tool on the
        copy, its folder of work in the scratch folder."""
        done = subprocess.run(
            [sys.executable, str(HERE / "mutate.py"), "--root", str(self.repo), *arguments],
            capture_output=True,
            text=True,
        )
        return done.returncode, done.stdout, done.stderr

    def listed(self, *arguments):
        """The files whose mutants a --list names, and the count it gives."""
        status, out, errors = self.tool("--list", *arguments)
        self.assertEqual(status, 0, errors)
        files = {line.split(":")[0] for line in out.splitlines() if line.startswith("src/")}
        return files, out.splitlines()[-1]

    def test_the_lines_it_plants_in(self):
        """Every file of src/, only those named (again for more), or only the
        lines changed since a commit."""
        clamp = Runs.CLAMP
        cases = [
            ([], {clamp, self.OTHER}, "15 mutants"),
            (["--file", clamp], {clamp}, "10 mutants"),
            (["--file", self.OTHER], {self.OTHER}, "5 mutants"),
            (["--file", clamp, "--file", self.OTHER], {clamp, self.OTHER}, "15 mutants"),
            (["--since", "HEAD"], set(), "0 mutants"),
        ]
        for arguments, files, count in cases:
            with self.subTest(arguments=arguments):
                self.assertEqual(self.listed(*arguments), (files, count))

    def test_list_runs_nothing_and_writes_nothing(self):
        out = SCRATCH / "options-listed"
        stage = f"touch {shlex.quote(str(SCRATCH / 'options-ran'))}"
        status, _, errors = self.tool("--list", "--out", str(out), "--command", stage)
        self.assertEqual(status, 0, errors)
        self.assertFalse(out.exists())
        self.assertFalse((SCRATCH / "options-ran").exists())

    def test_a_list_whose_reader_has_closed_the_pipe_ends_quietly(self):
        """As any filter ends on EPIPE (| head): killed by SIGPIPE, without
        a word on standard error."""
        reading, writing = os.pipe()
        os.close(reading)
        with os.fdopen(writing, "w") as closed:
            done = subprocess.run(
                [sys.executable, str(HERE / "mutate.py"), "--root", str(self.repo), "--list"],
                stdout=closed,
                stderr=subprocess.PIPE,
                text=True,
            )
        self.assertEqual(done.returncode, -signal.SIGPIPE)
        self.assertEqual(done.stderr, "")

    def test_a_wrong_value_stops_it_with_a_message(self):
        cases = [
            (["--file", "src/none.cpp"], "no such source file in src/: src/none.cpp"),
            (["--since", "no-such-commit"], "git diff failed: "),
            (["--jobs", "0"], "argument --jobs: '0' is not a whole number of at least 1"),
            (["--stage-jobs", "two"], "argument --stage-jobs: 'two' is not a whole number"),
        ]
        for arguments, said in cases:
            with self.subTest(arguments=arguments):
                status, out, errors = self.tool("--list", *arguments)
                self.assertNotEqual(status, 0)
                self.assertIn(said, errors)
                self.assertNotIn("Traceback", errors)
                self.assertEqual(out, "")

    def test_the_mutants_tested_at_once_and_the_jobs_of_each_stage(self):
        """--jobs workers, a third of the processors unless given; each
        stage's builds and CTest runs get --stage-jobs jobs, 3 unless given."""
        seen = SCRATCH / "options-jobs"
        stage = f'echo "$CMAKE_BUILD_PARALLEL_LEVEL" >>{shlex.quote(str(seen))}'
        cases = [
            ([], max(1, (os.cpu_count() or 2) // 3), "3"),
            (["--jobs", "2", "--stage-jobs", "7"], 2, "7"),
        ]
        for arguments, workers, jobs in cases:
            with self.subTest(arguments=arguments):
                seen.unlink(missing_ok=True)
                out = SCRATCH / "options-run"
                shutil.rmtree(out, ignore_errors=True)
                self.tool(*arguments, "--file", self.OTHER, "--out", str(out), "--command", stage)
                self.assertEqual(len(list(out.glob("w*"))), workers)
                self.assertEqual(set(seen.read_text().split()), {jobs})


if __name__ == "__main__":
    unittest.main()
