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
passed. A stage catches a mutant when its tests fail and the failed ones
fail again when rerun (so a flaky test catches nothing), or when a test
runs past its time (the fault hangs the game). A mutant that does not build
is stillborn: no behaviour to test. Survivors listed in
tests/mutation/equivalent.txt with the reason they cannot change what the
game does are reported as equivalent; any other is a failure of the run,
and so is a record of that list that no mutant matched or one that a stage
caught. The report goes to build/mutation/report.txt.
"""

import argparse
import concurrent.futures
import dataclasses
import os
import re
import shutil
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


def changed_lines(root, since):
    """{file: set of line numbers} of src/ that differ from the commit since,
    uncommitted changes and new files included."""
    diff = subprocess.run(
        ["git", "diff", "-U0", since, "--", "src/"],
        cwd=root,
        check=True,
        capture_output=True,
        text=True,
    ).stdout
    changed, current = {}, None
    for line in diff.splitlines():
        if line.startswith("+++ "):
            current = line[6:] if line.startswith("+++ b/") else None
        elif line.startswith("@@") and current:
            start, _, count = re.search(r"\+(\d+)(,(\d+))?", line).groups()
            count = 1 if count is None else int(count)
            changed.setdefault(current, set()).update(range(int(start), int(start) + count))
    untracked = subprocess.run(
        ["git", "ls-files", "--others", "--exclude-standard", "src/"],
        cwd=root,
        check=True,
        capture_output=True,
        text=True,
    ).stdout.split()
    for name in untracked:
        changed[name] = None  # the whole file
    return changed


def all_mutants(root, since=None, files=None):
    sources = sorted(
        str(p.relative_to(root)) for p in (root / "src").iterdir() if p.suffix in (".cpp", ".hpp")
    )
    if files:
        sources = [s for s in sources if s in files]
    if since is None:
        return [m for name in sources for m in file_mutants(root, name)]
    changed = changed_lines(root, since)
    found = []
    for name in sources:
        if name in changed:
            found += file_mutants(root, name, changed[name])
    return found


# --- The list of equivalent mutants -----------------------------------------


@dataclasses.dataclass
class Equivalent:
    file: str
    reason: str
    original: str  # stripped
    mutated: str  # stripped
    matched: int = 0


def read_equivalents(path):
    """The records of the list: "FILE: REASON", then "- LINE" as it is and
    "+ LINE" as the mutant has it (leading spaces left out; "+" alone for a
    dropped line). Blank lines and lines starting with # are passed over."""
    records, lines = [], []
    if path.exists():
        lines = path.read_text().split("\n")
        lines = [line for line in lines if line.strip() and not line.startswith("#")]
    for index in range(0, len(lines) - 2, 3):
        head, minus, plus = lines[index : index + 3]
        name, _, reason = head.partition(": ")
        if not (minus.startswith("-") and plus.startswith("+") and reason):
            raise SystemExit(f"{path}: record {index // 3 + 1} is not FILE: REASON, - LINE, + LINE")
        records.append(Equivalent(name, reason, minus[1:].strip(), plus[1:].strip()))
    if len(lines) % 3:
        raise SystemExit(f"{path}: a record is cut short at its end")
    return records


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
        env = dict(os.environ)
        env["TMPDIR"] = str(self.tree.parent / "tmp")
        return env

    def ctest(self, *arguments, timeout):
        """Runs ctest, then the failed tests again: "failed" only when they
        fail twice, "timeout" where a test ran past timeout seconds."""
        common = ["ctest", *arguments, "--timeout", str(timeout), "-j", str(self.jobs)]
        start = self.log.stat().st_size
        status = self.run(common + ["--stop-on-failure"])
        if status == 0:
            return "passed"
        with open(self.log, errors="replace") as log:
            log.seek(start)
            if status is None or "***Timeout" in log.read():
                return "timeout"
        return "passed" if self.run(common + ["--rerun-failed"]) == 0 else "failed"


class Native(Stage):
    name = "native"

    def sees(self, mutant):
        return mutant.region != "windows"

    def prepare(self):
        return self.run(["cmake", "--preset", "default"]) == 0

    def test(self, mutant):
        if self.run(["cmake", "--build", "--preset", "default", "-j", str(self.jobs)]) != 0:
            return "stillborn"
        # The mutation tool's own tests see nothing of src/.
        return self.ctest("--preset", "default", "-E", "^MutationTool", timeout=20)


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
        # Twice before it counts, as a flaky test catches nothing.
        for _ in range(2):
            status = self.run(["tests/terminal/terminal_test.sh", *programs], timeout=600)
            if status in (0, None):
                return "passed" if status == 0 else "timeout"
        return "failed"


class Command(Stage):
    """One stage of the caller's: a shell command run in the tree (the
    tool's own tests use it)."""

    name = "command"
    command = ""

    def sees(self, mutant):
        return True

    def prepare(self):
        return True

    def test(self, mutant):
        status = self.run(["sh", "-c", self.command], timeout=120)
        return {0: "passed", None: "timeout", 2: "stillborn"}.get(status, "failed")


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
        files = subprocess.run(
            ["git", "ls-files", "--cached", "--others", "--exclude-standard", "-z"],
            cwd=self.root,
            check=True,
            capture_output=True,
            text=True,
        ).stdout.split("\0")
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
        path.write_text("\n".join(lines))
        try:
            for stage in self.stages:
                if not stage.sees(mutant):
                    continue
                if not stage.ready:
                    stage.ready = True
                    if not self.baseline(stage, mutant, path, original):
                        raise SystemExit(f"{stage.name}: the unchanged tree fails; see {self.log}")
                    path.write_text("\n".join(lines))
                result = stage.test(mutant)
                if result == "failed":
                    return "caught", stage.name
                if result in ("timeout", "stillborn"):
                    return result, stage.name
            return "survived", ""
        finally:
            path.write_text(original)

    def baseline(self, stage, mutant, path, original):
        """Prepares the stage and runs it on the unchanged tree, which must pass."""
        path.write_text(original)
        return stage.prepare() and stage.test(mutant) == "passed"


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument(
        "--since", metavar="COMMIT", help="only the lines of src/ changed since COMMIT"
    )
    parser.add_argument("--file", action="append", help="only this file of src/ (again for more)")
    parser.add_argument(
        "--jobs",
        type=int,
        default=max(1, (os.cpu_count() or 2) // 3),
        help="mutants tested at once (default: a third of the processors)",
    )
    parser.add_argument(
        "--stage-jobs", type=int, default=3, help="jobs of each build and ctest run"
    )
    parser.add_argument("--list", action="store_true", help="list the mutants and stop")
    parser.add_argument("--root", type=Path, default=ROOT, help=argparse.SUPPRESS)
    parser.add_argument("--out", type=Path, help=argparse.SUPPRESS)
    parser.add_argument("--equivalent", type=Path, default=EQUIVALENT, help=argparse.SUPPRESS)
    parser.add_argument("--command", help=argparse.SUPPRESS)  # one stage: a shell command
    args = parser.parse_args()
    root = args.root.resolve()
    out = (args.out or root / "build" / "mutation").resolve()

    mutants = all_mutants(root, args.since, args.file)
    if args.list:
        for m in mutants:
            print(f"{m.where()} {m.operator} [{m.region}]")
            print(f"  - {m.original.strip()}\n  + {m.mutated.strip()}")
        print(f"{len(mutants)} mutants")
        return 0
    records = read_equivalents(args.equivalent)
    stage_types = [Native, Windows, Terminal]
    if args.command:
        Command.command = args.command
        stage_types = [Command]
    return run(root, out, mutants, records, stage_types, args)


def run(root, out, mutants, records, stage_types, args):
    start = time.monotonic()
    out.mkdir(parents=True, exist_ok=True)
    (out / "outcomes.txt").write_text("")
    workers = [Worker(n, root, out, stage_types, args.stage_jobs) for n in range(max(1, args.jobs))]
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
                f"[{len(results)}/{len(mutants)}] {outcome} {stage} {mutant.where()} "
                f"{mutant.operator}",
                flush=True,
            )

    with concurrent.futures.ThreadPoolExecutor(len(workers)) as pool:
        for future in [pool.submit(one, m) for m in mutants]:
            future.result()
    if broken:
        raise SystemExit(broken[0])
    order = {m: i for i, m in enumerate(mutants)}
    results.sort(key=lambda r: order[r[0]])
    report = summary(
        results,
        records,
        time.monotonic() - start,
        len(workers),
        args.since is None and not args.file,
    )
    (out / "report.txt").write_text(report)
    print(report, end="")
    return 0 if "\nSURVIVED " not in report and "\nWRONG " not in report else 1


def summary(results, records, seconds, workers, whole):
    """The report: the figures, then each survivor and each wrong record."""
    lines, counts = [], {}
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
            lines.append(
                f"SURVIVED {mutant.where()} {mutant.operator} [{mutant.region}]\n"
                f"  - {mutant.original.strip()}\n  + {mutant.mutated.strip()}"
            )
    if whole:
        for record in records:
            if record.matched == 0:
                lines.append(
                    f'WRONG {record.file}: no mutant is "{record.original}" -> "{record.mutated}"'
                )
    head = [f"{len(results)} mutants in {seconds / 60:.1f} min, {workers} at once"]
    head += [f"  {key}: {counts[key]}" for key in sorted(counts)]
    return "\n".join(head + lines) + "\n"


if __name__ == "__main__":
    sys.exit(main())
