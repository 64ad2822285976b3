#!/usr/bin/env python3
"""Plants one small fault at a time in src/ and runs the test stages that
can see it: a fault that every stage passes is a survivor, a line of the
game no test holds to what it does.

    tests/mutation/mutate.py                 every line of src/
    tests/mutation/mutate.py --since main    only the lines changed since main
    tests/mutation/mutate.py --list          the mutants, without running them

The faults (operators): a comparison made strict or loose (relational), ==
and != swapped (equality), && and || swapped (logical), a number on a line
compared or added one more or one less (bound), an if's or while's
condition negated (negate), a one-line statement dropped (drop), true and
false swapped (boolean), and the other stream or file descriptor (stream).

Each mutant is built and tested in a copy of the work tree of its own, under
build/mutation/ (the tree itself is never changed), by the stages that can
see the line: the native suite (ctest) for every line built natively; the
Windows checks under wine for every line built for Windows, where the
mutant survived the native suite or is Windows-only; the real-terminal test
(tmux) for the platform and console code the native and Windows suites
passed. Before its first mutant, each stage runs on the unchanged tree,
which must pass, or the run stops. A stage catches a mutant when its tests
fail and the failed ones fail again when rerun (so a flaky test catches
nothing), or when they run past their time twice (the fault hangs the
game); the report lists the mutants caught only so apart, for a test that
fails at once. A mutant that does not build is stillborn: no behaviour to
test. Survivors listed in tests/mutation/equivalent.txt with the reason
they cannot change what the game does are reported as equivalent; any
other is a failure of the run, and so is a record of that list that a
stage caught, or that no mutant matched in a run over its whole file. The
report goes to build/mutation/report.txt; the exit status is 1 where the
run found a failure.
"""

import argparse
import concurrent.futures
import dataclasses
import os
import re
import shutil
import signal
import subprocess
import sys
import threading
import time
from pathlib import Path

ROOT = Path(__file__).resolve().parents[2]
EQUIVALENT = Path(__file__).resolve().parent / "equivalent.txt"

# --- Planting --------------------------------------------------------------

TOKEN = re.compile(
    r"""(?P<comment>//.*|/\*.*?\*/)
      |(?P<string>"(?:\\.|[^"\\])*"|'(?:\\.|[^'\\])*')
      |(?P<number>\b(?:0[xX][0-9a-fA-F]+|\d+)[uUlL]*\b)
      |(?P<word>[A-Za-z_]\w*)
      |(?P<op><<=|>>=|->|::|<<|>>|<=|>=|==|!=|&&|\|\||\+\+|--|[-+*/%<>=!&|^~?:;,.(){}\[\]#])
      |(?P<space>\s+)
      |(?P<other>.)""",
    re.X,
)

SWAPS = {
    "relational": {"<": "<=", "<=": "<", ">": ">=", ">=": ">"},
    "equality": {"==": "!=", "!=": "=="},
    "logical": {"&&": "||", "||": "&&"},
    "boolean": {"true": "false", "false": "true"},
    "stream": {
        "STDOUT_FILENO": "STDERR_FILENO",
        "STDERR_FILENO": "STDOUT_FILENO",
        "STDIN_FILENO": "STDOUT_FILENO",
        "stdout": "stderr",
        "stderr": "stdout",
    },
}
# Calls whose first argument is a file descriptor: 0, 1 and 2 there are the
# standard streams, and each is mutated into another.
FD_CALLS = {"_read", "_write", "read", "write", "isatty", "_isatty", "IsTerminal"}
OTHER_FD = {"0": "1", "1": "2", "2": "1"}
COMPARISONS = ("<", "<=", ">", ">=", "==", "!=")
# A statement that starts with one of these is not dropped: a declaration
# of the language's own or a return, whose loss does not build or falls off
# the function's end.
KEPT = re.compile(
    r"(return|using|namespace|static_assert|case|default|typedef|enum|struct|class|template|"
    r"public|private|protected|friend)\b|[}#]"
)
# A declaration with or without a value ("const int x = f();"), whose loss
# does not build: two names in a row at the start, before any call or
# assignment.
DECLARATION = re.compile(
    r"(?:[\w:]+(?:<[^;()]*>)?[*&]*\s+)+[*&]*\w+\s*(?:\[[^]]*\]\s*)?(?:[=({;]|\Z)"
)
# Nor a member declared as defaulted or deleted, a pointer to a function or
# to a member, nor a check of the game's rules: losing one changes nothing
# a correct game does.
NOT_DROPPED = re.compile(
    r".*= (default|delete);$|.*\(\*\w+\)\(.*\);$|.*::\*\w+;$|HUNCHLINE_CHECK\("
)


@dataclasses.dataclass(frozen=True)
class Mutant:
    file: str  # from the top of the tree
    line: int  # from 1
    operator: str
    original: str  # the whole line
    mutated: str
    region: str  # "both", "posix" or "windows": the builds that compile the line

    def where(self):
        return f"{self.file}:{self.line}"


def tokens(code):
    """The line's tokens as (kind, text, start, end), spaces left out."""
    found = []
    for match in TOKEN.finditer(code):
        if match.lastgroup != "space":
            found.append((match.lastgroup, match.group(), match.start(), match.end()))
    return found


def binary(code, start, end):
    """Whether the operator at code[start:end] stands between spaces, as
    clang-format sets a binary operator (a template's < and > it does not)."""
    return code[start - 1 : start] == " " and code[end : end + 1] == " "


def closing(toks, open_index):
    """The index of the ) matching the ( at open_index, or None on this line."""
    depth = 0
    for index in range(open_index, len(toks)):
        depth += {"(": 1, ")": -1}.get(toks[index][1], 0)
        if depth == 0:
            return index
    return None


def line_mutants(code, starts_statement):
    """(operator, mutated line) for each fault planted in one line of code."""
    toks = [t for t in tokens(code) if t[0] != "comment"]
    if not toks or toks[0][1] == "#" or toks[0][1] == "static_assert":
        return []
    found = []

    def replace(start, end, text):
        return code[:start] + text + code[end:]

    def compares(index):  # whether toks[index] is a binary comparison
        kind, text, start, end = toks[index]
        return kind == "op" and text in COMPARISONS and binary(code, start, end)

    for index, (kind, text, start, end) in enumerate(toks):
        before = toks[index - 1][1] if index > 0 else ""
        if kind == "op" and binary(code, start, end):
            for operator in ("relational", "equality", "logical"):
                if text in SWAPS[operator]:
                    found.append((operator, replace(start, end, SWAPS[operator][text])))
        if kind == "word":
            for operator in ("boolean", "stream"):
                if text in SWAPS[operator]:
                    found.append((operator, replace(start, end, SWAPS[operator][text])))
        if kind == "number" and before == "(" and index > 1 and toks[index - 2][1] in FD_CALLS:
            if text in OTHER_FD:
                found.append(("stream", replace(start, end, OTHER_FD[text])))
        bounds = (index > 0 and compares(index - 1)) or (
            index + 1 < len(toks) and compares(index + 1)
        )
        if kind == "number" and (bounds or before in ("+", "-")):
            digits = text.rstrip("uUlL")
            value = int(digits, 0)
            for other in (value + 1, value - 1):
                if other >= 0 or before not in ("+", "-"):
                    found.append(("bound", replace(start, end, str(other) + text[len(digits) :])))
        if kind == "word" and text in ("if", "while") and index + 1 < len(toks):
            if toks[index + 1][1] == "(":
                last = closing(toks, index + 1)
                # A condition that declares (if (auto x = f())) cannot be negated.
                declares = (
                    re.search(r"(?<![=<>!])=(?!=)", code[toks[index + 1][3] : toks[last][2]])
                    if last
                    else None
                )
                if last is not None and not declares:
                    inside = code[toks[index + 1][3] : toks[last][2]]
                    opened, shut = toks[index + 1][3], toks[last][2]
                    found.append(("negate", code[:opened] + f"!({inside})" + code[shut:]))
    comments = [t[2] for t in tokens(code) if t[1].startswith("//")]
    stripped = code[: comments[-1] if comments else len(code)].strip()
    if (
        starts_statement
        and stripped.endswith(";")
        and not KEPT.match(stripped)
        and not DECLARATION.match(stripped)
        and not NOT_DROPPED.match(stripped)
    ):
        found.append(("drop", ""))
    return found


def regions(lines):
    """For each line, the builds that compile it: "windows" inside an
    #ifdef _WIN32, "posix" in its #else (or an #ifndef _WIN32), else "both"."""
    stack, result = [], []
    for code in lines:
        directive = code.strip()
        if re.match(r"#\s*if", directive):
            if re.match(r"#\s*ifdef\s+_WIN32\b", directive):
                stack.append("windows")
            elif re.match(r"#\s*ifndef\s+_WIN32\b", directive):
                stack.append("posix")
            else:
                stack.append(stack[-1] if stack else "both")
        elif re.match(r"#\s*else", directive) and stack:
            flipped = {"windows": "posix", "posix": "windows"}.get(stack[-1], stack[-1])
            stack[-1] = flipped
        elif re.match(r"#\s*endif", directive) and stack:
            stack.pop()
        result.append(stack[-1] if stack else "both")
    return result


def file_mutants(root, name, only_lines=None):
    """Every mutant of one file (of only_lines, a set of line numbers, where
    given)."""
    lines = (root / name).read_text().split("\n")
    found = []
    previous = ";"  # the last character of the code before this line
    in_block = False
    for number, (code, region) in enumerate(zip(lines, regions(lines)), start=1):
        stripped = code.strip()
        if in_block or stripped.startswith("/*"):
            in_block = "*/" not in stripped
            continue
        code_only = "".join(t[1] for t in tokens(code) if t[0] != "comment")
        if not code_only:
            continue
        if only_lines is None or number in only_lines:
            starts = previous in ";{}:" and not stripped.startswith("#")
            for operator, mutated in line_mutants(code, starts):
                found.append(Mutant(name, number, operator, code, mutated, region))
        if not stripped.startswith("#"):
            previous = code_only[-1]
    return found


# git as the tool runs it: without the maintainer's own configuration, and
# with options that fix what the repository's may change in a diff (its
# prefixes, colour, an external diff or text conversion, renames, wider
# context between hunks).
GIT_ENVIRONMENT = {"GIT_CONFIG_GLOBAL": "/dev/null", "GIT_CONFIG_NOSYSTEM": "1"}
DIFF_OPTIONS = ["--no-color", "--no-ext-diff", "--no-textconv", "--no-renames", "--no-relative"]


def git(root, *arguments):
    """The standard output of a git command run in root; where git fails
    (a commit that does not exist, a checkout it will not read), the run
    stops with git's message."""
    done = subprocess.run(
        ["git", *arguments],
        cwd=root,
        capture_output=True,
        text=True,
        env=dict(os.environ, **GIT_ENVIRONMENT),
    )
    if done.returncode != 0:
        raise SystemExit(f"git {arguments[0]} failed: {done.stderr.strip()}")
    return done.stdout


def changed_lines(root, since):
    """{file: set of line numbers} of src/ that differ from the commit since,
    uncommitted changes and new files included (None: the whole file)."""
    diff = git(
        root,
        "diff",
        *DIFF_OPTIONS,
        "--src-prefix=a/",
        "--dst-prefix=b/",
        "-U0",
        "--inter-hunk-context=0",
        since,
        "--",
        "src/",
    )
    changed, current = {}, None
    for line in diff.splitlines():
        if line.startswith("+++ "):
            current = line[6:] if line.startswith("+++ b/") else None
        elif line.startswith("@@") and current:
            start, _, count = re.search(r"\+(\d+)(,(\d+))?", line).groups()
            count = 1 if count is None else int(count)
            changed.setdefault(current, set()).update(range(int(start), int(start) + count))
    # A file with lines added must have given them: a diff read wrongly
    # would test nothing, and pass.
    for row in git(root, "diff", *DIFF_OPTIONS, "--numstat", since, "--", "src/").splitlines():
        added, _, name = row.split("\t", 2)
        if added not in ("0", "-") and not changed.get(name):
            raise SystemExit(
                f"git diff counts {added} added lines in {name}, but none could be read"
                " from its diff"
            )
    for name in git(root, "ls-files", "--others", "--exclude-standard", "src/").split():
        changed[name] = None
    return changed


def all_mutants(root, since=None, files=None):
    """The mutants to run, and the files they cover whole (None: all of src/)."""
    sources = sorted(
        str(p.relative_to(root)) for p in (root / "src").iterdir() if p.suffix in (".cpp", ".hpp")
    )
    if files:
        unknown = sorted(set(files) - set(sources))
        if unknown:
            raise SystemExit(f"no such source file in src/: {' '.join(unknown)}")
        sources = [s for s in sources if s in files]
    if since is None:
        return [m for name in sources for m in file_mutants(root, name)], set(
            files
        ) if files else None
    changed = changed_lines(root, since)
    found = []
    for name in sources:
        if name in changed:
            found += file_mutants(root, name, changed[name])
    return found, set()


# --- The list of equivalent mutants -----------------------------------------


@dataclasses.dataclass
class Equivalent:
    """One mutant a record of the list covers."""

    file: str
    reason: str
    original: str  # stripped
    mutated: str  # stripped
    matched: int = 0


def read_equivalents(path):
    """The records of the list: "FILE: REASON", then "- LINE" as it is and a
    "+ LINE" for each mutant of it that the reason covers (leading spaces
    left out; "+" alone for a dropped line), so one record for one reason
    stands for as many mutants as it has "+" lines. Blank lines and lines
    starting with # are passed over."""
    lines = []
    if path.exists():
        lines = path.read_text().split("\n")
        lines = [line for line in lines if line.strip() and not line.startswith("#")]
    records = []  # [head, original, [mutated...]]
    for line in lines:
        if not line.startswith(("-", "+")):
            records.append([line, None, []])
        elif records and line.startswith("-") and records[-1][1] is None:
            records[-1][1] = line[1:].strip()
        elif records and line.startswith("+") and records[-1][1] is not None:
            records[-1][2].append(line[1:].strip())
        else:
            raise SystemExit(
                f"{path}: '{line}' is out of place: a record is FILE: REASON, - LINE, + LINE..."
            )
    found = []
    for number, (head, original, mutated) in enumerate(records, start=1):
        name, _, reason = head.partition(": ")
        if not (reason and mutated):
            raise SystemExit(
                f"{path}: record {number} ({head}) is not FILE: REASON, - LINE, + LINE..."
            )
        found += [Equivalent(name, reason, original, line) for line in mutated]
    return found


def equivalent_of(mutant, records):
    for record in records:
        if (record.file, record.original, record.mutated) == (
            mutant.file,
            mutant.original.strip(),
            mutant.mutated.strip(),
        ):
            return record
    return None


# --- Running -----------------------------------------------------------------


class Stage:
    """A way of testing a mutant in a worker's tree: sees(mutant) tells
    whether it can see the line, prepare() makes what it needs once, test()
    builds the mutant and runs the tests, returning "passed", "failed",
    "timeout" or "stillborn"."""

    name = ""

    def __init__(self, tree, jobs, log):
        self.tree, self.jobs, self.log, self.ready = tree, jobs, log, False

    def run(self, command, timeout=900, **where):
        """The command's exit status, its output appended to the log; None
        when it ran past timeout seconds."""
        with open(self.log, "a") as log:
            log.write(f"$ {' '.join(map(str, command))}\n")
            log.flush()
            try:
                return subprocess.run(
                    command,
                    cwd=where.get("cwd", self.tree),
                    stdout=log,
                    stderr=subprocess.STDOUT,
                    stdin=subprocess.DEVNULL,
                    timeout=timeout,
                    env=self.environment(),
                ).returncode
            except subprocess.TimeoutExpired:
                log.write("(ran past its time)\n")
                return None

    def environment(self):
        """The stage's environment: a temporary folder of the worker's, and
        the stage's job count for every build and CTest run inside it."""
        env = dict(os.environ)
        env["TMPDIR"] = str(self.tree.parent / "tmp")
        env["CMAKE_BUILD_PARALLEL_LEVEL"] = str(self.jobs)
        return env

    @staticmethod
    def twice(once):
        """The stage's verdict from once(), called again where the first call
        did not pass: a catch counts only where neither run passed (a flaky
        test catches nothing), and is by time-out where either ran past its
        time."""
        first = once()
        if first in ("passed", "stillborn"):
            return first
        second = once()
        if second == "passed":
            return "passed"
        return "timeout" if "timeout" in (first, second) else "failed"

    def ctest(self, *arguments, timeout):
        """Runs ctest, then the tests that did not pass again."""
        common = ["ctest", *arguments, "--timeout", str(timeout), "-j", str(self.jobs)]
        runs = iter([common + ["--stop-on-failure"], common + ["--rerun-failed"]])

        def once():
            start = self.log.stat().st_size
            status = self.run(next(runs))
            if status == 0:
                return "passed"
            with open(self.log, errors="replace") as log:
                log.seek(start)
                return "timeout" if status is None or "***Timeout" in log.read() else "failed"

        return self.twice(once)


class Native(Stage):
    name = "native"

    def sees(self, mutant):
        return mutant.region != "windows"

    def prepare(self):
        return self.run(["cmake", "--preset", "default"]) == 0

    def test(self, mutant):
        if self.run(["cmake", "--build", "--preset", "default", "-j", str(self.jobs)]) != 0:
            return "stillborn"
        # The mutation tool's own tests and the scripts' see nothing of src/.
        return self.ctest("--preset", "default", "-E", "^(MutationTool|Scripts)\\.", timeout=20)


WINDOWS_PRESETS = ("windows-x64", "windows-x86")


class Windows(Stage):
    name = "windows"

    def sees(self, mutant):
        return mutant.region != "posix" and shutil.which("wine") is not None

    def build(self):
        for preset in WINDOWS_PRESETS:
            if self.run(["cmake", "--build", "--preset", preset, "-j", str(self.jobs)]) != 0:
                return False
        return True

    def prepare(self):
        for preset in WINDOWS_PRESETS:
            if self.run(["cmake", "--preset", preset]) != 0:
                return False
        checks = ["-S", "tests/windows", "-B", "build/windows-tests"]
        return (
            self.build()
            and self.run(["cmake", *checks]) == 0
            and self.run(["cmake", "--build", "build/windows-tests", "-j", str(self.jobs)]) == 0
        )

    def test(self, mutant):
        if not self.build():
            return "stillborn"
        # Making the wine prefix takes a test about 20 seconds, more under load.
        return self.ctest("--test-dir", "build/windows-tests", timeout=240)


class Terminal(Stage):
    """The real-terminal test, for the code that knows it writes to one."""

    name = "terminal"
    FILES = ("src/platform.cpp", "src/console.cpp")

    def sees(self, mutant):
        if mutant.file not in self.FILES or shutil.which("tmux") is None:
            return False
        return mutant.region != "windows" or shutil.which("wine") is not None

    def prepare(self):
        return True

    def test(self, mutant):
        programs = []
        if mutant.region != "windows":
            if self.run(["cmake", "--build", "--preset", "default", "-j", str(self.jobs)]) != 0:
                return "stillborn"
            programs.append("build/default/hunchline")
        if mutant.region != "posix" and shutil.which("wine") is not None:
            if not Windows(self.tree, self.jobs, self.log).build():
                return "stillborn"
            programs += ["build/windows-x64/hunchline64.exe", "build/windows-x86/hunchline32.exe"]
        command = ["tests/terminal/terminal_test.sh", *programs]
        return self.twice(
            lambda: {0: "passed", None: "timeout"}.get(self.run(command, timeout=600), "failed")
        )


class Command(Stage):
    """One stage of the caller's: a shell command run in the tree (the
    tool's own tests use it)."""

    name = "command"
    command = ""
    timeout = 120

    def sees(self, mutant):
        return True

    def prepare(self):
        return True

    def test(self, mutant):
        command = ["sh", "-c", self.command]
        return self.twice(
            lambda: {0: "passed", None: "timeout", 2: "stillborn"}.get(
                self.run(command, timeout=self.timeout), "failed"
            )
        )


class Worker:
    """A copy of the tree of its own, in which one mutant at a time is
    planted, tested by each stage that sees it, and taken out again."""

    def __init__(self, number, root, out, stage_types, jobs):
        self.root, self.home = root, out / f"w{number}"
        self.tree = self.home / "tree"
        self.log = self.home / "log.txt"
        self.stages = [kind(self.tree, jobs, self.log) for kind in stage_types]

    def copy_tree(self):
        shutil.rmtree(self.tree, ignore_errors=True)
        (self.home / "tmp").mkdir(parents=True, exist_ok=True)
        files = git(
            self.root, "ls-files", "--cached", "--others", "--exclude-standard", "-z"
        ).split("\0")
        for name in filter(None, files):
            source = self.root / name
            if source.is_file():
                (self.tree / name).parent.mkdir(parents=True, exist_ok=True)
                shutil.copy2(source, self.tree / name)
        self.log.write_text("")

    def outcome(self, mutant):
        """(outcome, stage): "caught", "timeout", "stillborn" or "survived"."""
        path = self.tree / mutant.file
        original = path.read_text()
        lines = original.split("\n")
        lines[mutant.line - 1] = mutant.mutated
        try:
            for stage in self.stages:
                if not stage.sees(mutant):
                    continue
                if not stage.ready:
                    path.write_text(original)  # an earlier stage's run left the mutant
                    self.baseline(stage, mutant)
                path.write_text("\n".join(lines))
                result = stage.test(mutant)
                if result == "failed":
                    return "caught", stage.name
                if result in ("timeout", "stillborn"):
                    return result, stage.name
            return "survived", ""
        finally:
            path.write_text(original)

    def baseline(self, stage, mutant):
        """Before a stage's first mutant: prepares it and runs it on the
        unchanged tree, which must pass, else the stage would catch every
        mutant; stops the run where it does not."""
        if not (stage.prepare() and stage.test(mutant) == "passed"):
            raise SystemExit(f"{stage.name}: the unchanged tree fails; see {self.log}")
        stage.ready = True


def positive(text):
    """A count of at least one, for the options that take one."""
    try:
        value = int(text)
    except ValueError:
        value = 0
    if value < 1:
        raise argparse.ArgumentTypeError(f"'{text}' is not a whole number of at least 1")
    return value


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument(
        "--since", metavar="COMMIT", help="only the lines of src/ changed since COMMIT"
    )
    parser.add_argument("--file", action="append", help="only this file of src/ (again for more)")
    parser.add_argument(
        "--jobs",
        type=positive,
        default=max(1, (os.cpu_count() or 2) // 3),
        help="mutants tested at once (default: a third of the processors)",
    )
    parser.add_argument(
        "--stage-jobs", type=positive, default=3, help="jobs of each build and ctest run"
    )
    parser.add_argument("--list", action="store_true", help="list the mutants and stop")
    parser.add_argument("--root", type=Path, default=ROOT, help=argparse.SUPPRESS)
    parser.add_argument("--out", type=Path, help=argparse.SUPPRESS)
    parser.add_argument("--equivalent", type=Path, default=EQUIVALENT, help=argparse.SUPPRESS)
    # A stage of shell commands, again for another stage after it.
    parser.add_argument("--command", action="append", help=argparse.SUPPRESS)
    parser.add_argument(
        "--command-timeout", type=positive, default=Command.timeout, help=argparse.SUPPRESS
    )
    args = parser.parse_args()
    root = args.root.resolve()
    out = (args.out or root / "build" / "mutation").resolve()

    mutants, covered = all_mutants(root, args.since, args.file)
    if args.list:
        # Read by a pipe whose reader may stop early (| head): a write to a
        # closed pipe ends the tool by SIGPIPE, as it ends any filter, with
        # no traceback.
        signal.signal(signal.SIGPIPE, signal.SIG_DFL)
        for m in mutants:
            print(mutant_lines(m))
        print(f"{len(mutants)} mutants")
        return 0
    records = read_equivalents(args.equivalent)
    stage_types = [Native, Windows, Terminal]
    if args.command:
        stage_types = [
            type(
                f"Command{n}",
                (Command,),
                {"name": f"command{n or ''}", "command": command, "timeout": args.command_timeout},
            )
            for n, command in enumerate(args.command)
        ]
    return run(root, out, (mutants, covered), records, stage_types, args)


def run(root, out, planned, records, stage_types, args):
    """Tests the planned mutants (and the files they cover whole), writes
    the report, and gives the run's exit status: 1 where it found a
    failure."""
    mutants, covered = planned
    start = time.monotonic()
    out.mkdir(parents=True, exist_ok=True)
    (out / "outcomes.txt").write_text("")
    workers = [Worker(n, root, out, stage_types, args.stage_jobs) for n in range(args.jobs)]
    for worker in workers:
        worker.copy_tree()
    free = list(workers)
    lock = threading.Lock()
    results = []

    broken = []  # why the run stopped: a stage that fails on the unchanged tree

    def one(mutant):
        with lock:
            if broken:
                return
            worker = free.pop()
        try:
            outcome, stage = worker.outcome(mutant)
        except SystemExit as stop:
            broken.append(str(stop))
            return
        finally:
            with lock:
                free.append(worker)
        with lock:
            results.append((mutant, outcome, stage))
            with open(out / "outcomes.txt", "a") as outcomes:  # as they come, for a long run
                what = f"{mutant.where()} {mutant.operator}: {mutant.mutated.strip()}"
                outcomes.write(f"{outcome} {stage} {what}\n")
            print(
                f"[{len(results)}/{len(mutants)}] {outcome} {stage}",
                f"{mutant.where()} {mutant.operator}",
                flush=True,
            )

    with concurrent.futures.ThreadPoolExecutor(len(workers)) as pool:
        for future in [pool.submit(one, m) for m in mutants]:
            future.result()
    if broken:
        raise SystemExit(broken[0])
    order = {m: i for i, m in enumerate(mutants)}
    results.sort(key=lambda r: order[r[0]])
    report, failures = summary(results, records, time.monotonic() - start, len(workers), covered)
    (out / "report.txt").write_text(report)
    print(report, end="")
    return 1 if failures else 0


def mutant_lines(mutant):
    """The mutant as the list and the report show it: where, how, and its
    line before and after."""
    head = f"{mutant.where()} {mutant.operator} [{mutant.region}]"
    return f"{head}\n  - {mutant.original.strip()}\n  + {mutant.mutated.strip()}"


def summary(results, records, seconds, workers, covered):
    """The report, and the number of failures in it: the figures, then each
    survivor, each record a stage caught and each record of a file tested
    whole (of every file, where covered is None) that no mutant matched;
    then, apart, each mutant caught only by running past the time limit."""
    lines, slow, counts = [], [], {}
    for mutant, outcome, stage in results:
        record = equivalent_of(mutant, records)
        if record:
            record.matched += 1
            if outcome == "survived":
                outcome = "equivalent"
            else:
                lines.append(
                    f"WRONG {mutant.where()}: listed as equivalent, but {outcome} by {stage}"
                )
        key = f"{outcome} by {stage}" if stage and outcome in ("caught", "timeout") else outcome
        counts[key] = counts.get(key, 0) + 1
        counts[f"operator {mutant.operator}"] = counts.get(f"operator {mutant.operator}", 0) + 1
        if outcome == "survived":
            lines.append(f"SURVIVED {mutant_lines(mutant)}")
        elif outcome == "timeout" and not record:
            slow.append(f"TIMEOUT {mutant_lines(mutant)}")
    for record in records:
        if record.matched == 0 and (covered is None or record.file in covered):
            lines.append(
                f'WRONG {record.file}: no mutant is "{record.original}" -> "{record.mutated}"'
            )
    head = [f"{len(results)} mutants in {seconds / 60:.1f} min, {workers} at once"]
    head += [f"  {key}: {counts[key]}" for key in sorted(counts)]
    if slow:
        head.append(
            f"{len(slow)} caught only by running past the time limit, twice:"
            " a test that fails at once would catch each sooner and surely"
        )
    return "\n".join(head + lines + slow) + "\n", len(lines)


if __name__ == "__main__":
    sys.exit(main())
