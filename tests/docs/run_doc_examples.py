#!/usr/bin/env python3
"""Runs the shell examples of the project's Markdown documents and compares
what the programs print with what the documents show.

An example is a code block (indented by four spaces, or fenced with ```)
right after a marker line:

    <!-- example -->           run on its own (an empty ports folder)
    <!-- example: panel -->    koral-panel-sim serves COM3 (serial 4321)
    <!-- example: program -->  the koral program runs against its own virtual
                               panel on COM3 and serves the live values on a
                               private session bus (gdbus, koral-dde)

In a block, a line "$ COMMAND" is a command (a line ending in "\\" goes on
in the next one); the lines up to the next command are what it prints,
standard output and standard error as a terminal shows them. The command
must end with status 0 (show another status with `; echo "exit $?"`).

In the expected lines:
    …                   a line of its own: any number of lines; in a line: any text
    ^C                  a line of its own: the example is interrupted (SIGINT) as
                        soon as the lines before it have been printed; the lines
                        after it are what the program prints as it stops (all
                        that it printed must match the lines without "^C")
    times and dates     (2026-12-14 09:17:31, 12/14/26 09:18:01, 08:36:16.235,
                        14.12.2026) match any time or date of the same shape
    /dev/pts/N          matches any pseudo-terminal

Commands run in a scratch folder where ./build is the build folder. Every
command has a time limit; every program started is stopped at the end.
"""

import argparse
import os
import re
import select
import shutil
import signal
import subprocess
import sys
import tempfile
import time

MARKER = re.compile(r"^\s*<!--\s*example(?::\s*(\w+))?\s*-->\s*$")
ENVIRONMENTS = ("alone", "panel", "program")
COMMAND_LIMIT_S = 60  # one command, start to end
READY_LIMIT_S = 90  # the program's values on the bus (settle period included)
ELLIPSIS = "…"

# Text that differs from run to run, as (pattern of the document's text,
# pattern it matches in the output).
VARIABLE = [
    (r"\d{4}-\d\d-\d\d \d\d:\d\d:\d\d", r"\d{4}-\d\d-\d\d \d\d:\d\d:\d\d"),
    (r"\d\d/\d\d/\d\d \d\d:\d\d:\d\d", r"\d\d/\d\d/\d\d \d\d:\d\d:\d\d"),
    (r"\d\d\.\d\d\.\d{4}", r"\d\d\.\d\d\.\d{4}"),
    (r"\d\d:\d\d:\d\d\.\d{3}", r"\d\d:\d\d:\d\d\.\d{3}"),
    (r"\d\d:\d\d:\d\d", r"\d\d:\d\d:\d\d"),
    (r"/dev/pts/\d+", r"/dev/pts/\d+"),
]
VARIABLE_TEXT = re.compile("|".join(f"({doc})" for doc, _ in VARIABLE))


class Example:
    def __init__(self, path, line, environment):
        self.path = path
        self.line = line
        self.environment = environment
        self.steps = []  # (command, expected lines)

    def name(self):
        return f"{self.path}:{self.line}"


def line_pattern(expected):
    """The regular expression one expected line stands for."""
    parts = []
    position = 0
    for match in VARIABLE_TEXT.finditer(expected):
        parts.append(literal(expected[position:match.start()]))
        group = next(i for i, text in enumerate(match.groups()) if text is not None)
        parts.append(VARIABLE[group][1])
        position = match.end()
    parts.append(literal(expected[position:]))
    return re.compile("".join(parts) + r"\Z")


def literal(text):
    return ".*".join(re.escape(piece) for piece in text.split(ELLIPSIS))


def matches(expected, actual):
    """True when the actual lines are what the expected lines show."""
    if not expected:
        return not actual
    head = expected[0]
    if head.strip() == ELLIPSIS:
        return any(matches(expected[1:], actual[i:]) for i in range(len(actual) + 1))
    return bool(actual) and line_pattern(head).match(actual[0]) is not None and matches(expected[1:], actual[1:])


def prefix_shown(expected, actual):
    """True when the actual lines begin with all the expected lines (the
    lines before an interruption)."""
    return any(matches(expected, actual[:i]) for i in range(len(actual) + 1))


def read_examples(path, shown_path):
    examples = []
    with open(path, encoding="utf-8") as document:
        lines = document.read().split("\n")
    i = 0
    while i < len(lines):
        marker = MARKER.match(lines[i])
        i += 1
        if not marker:
            continue
        environment = marker.group(1) or "alone"
        if environment not in ENVIRONMENTS:
            raise SystemExit(f"{shown_path}:{i}: unknown example environment '{environment}'")
        example = Example(shown_path, i, environment)
        while i < len(lines) and not lines[i].strip():
            i += 1
        block = []
        if i < len(lines) and lines[i].lstrip().startswith("```"):
            i += 1
            while i < len(lines) and not lines[i].lstrip().startswith("```"):
                block.append(lines[i])
                i += 1
            i += 1
        else:
            while i < len(lines) and (lines[i].startswith("    ") or not lines[i].strip()):
                block.append(lines[i][4:])
                i += 1
        while block and not block[-1].strip():
            block.pop()
        parse_block(example, block)
        if not example.steps:
            raise SystemExit(f"{example.name()}: the marked block holds no command")
        examples.append(example)
    return examples


def parse_block(example, block):
    command = None
    expected = []
    continued = False
    for text in block:
        if continued:
            command += "\n" + text
            continued = text.endswith("\\")
        elif text.startswith("$ "):
            if command is not None:
                example.steps.append((command, expected))
            command, expected = text[2:], []
            continued = text.endswith("\\")
        elif command is not None:
            expected.append(text.rstrip())
    if command is not None:
        example.steps.append((command, expected))


class Background:
    """A program started for the examples, stopped at the end."""

    def __init__(self, args, cwd, env, log):
        self.log = log
        self.process = subprocess.Popen(
            args, cwd=cwd, env=env, stdout=open(log, "wb"), stderr=subprocess.STDOUT, start_new_session=True
        )

    def output(self):
        with open(self.log, encoding="utf-8", errors="replace") as text:
            return text.read()

    def wait_for(self, text, limit_s):
        deadline = time.monotonic() + limit_s
        while time.monotonic() < deadline:
            if text in self.output():
                return True
            if self.process.poll() is not None:
                return False
            time.sleep(0.05)
        return False

    def stop(self):
        if self.process.poll() is None:
            os.killpg(self.process.pid, signal.SIGTERM)
            try:
                self.process.wait(timeout=10)
            except subprocess.TimeoutExpired:
                os.killpg(self.process.pid, signal.SIGKILL)
                self.process.wait()


class Workplace:
    """The scratch folder, and the panels and the program the examples need."""

    def __init__(self, build):
        self.build = os.path.abspath(build)
        self.root = tempfile.mkdtemp(prefix="koral-doc-examples-")
        os.symlink(self.build, os.path.join(self.root, "build"))
        self.started = []
        self.environments = {}
        self.alone_count = 0

    def bin(self, program):
        return os.path.join(self.build, "bin", program)

    def base_env(self, ports):
        env = dict(os.environ)
        env["KORAL_PORTS_DIR"] = ports
        env.pop("KORAL_TRACE", None)
        env["LC_ALL"] = "C.UTF-8"
        env["QT_QPA_PLATFORM"] = "offscreen"
        return env

    def env_for(self, environment):
        if environment == "alone":
            self.alone_count += 1
            ports = os.path.join(self.root, f"alone-{self.alone_count}", "ports")
            os.makedirs(ports)
            return self.base_env(ports)
        if environment not in self.environments:
            self.environments[environment] = self.start(environment)
        return self.environments[environment]

    def start_panel(self, folder):
        ports = os.path.join(folder, "ports")
        os.makedirs(ports)
        env = self.base_env(ports)
        panel = Background(
            [self.bin("koral-panel-sim"), "--ports-dir", ports, "--com", "3", "--instant"],
            folder,
            env,
            os.path.join(folder, "panel.log"),
        )
        self.started.append(panel)
        if not panel.wait_for("Stop with", 10):
            raise RuntimeError("the virtual panel did not start:\n" + panel.output())
        return env

    def start(self, environment):
        folder = os.path.join(self.root, environment)
        os.makedirs(folder)
        env = self.start_panel(folder)
        if environment == "program":
            if not env.get("DBUS_SESSION_BUS_ADDRESS"):
                raise RuntimeError("no session bus (run the examples under dbus-run-session)")
            # A copy of the program in a folder of its own, so that its
            # settings file is this run's.
            program = os.path.join(folder, "program")
            os.makedirs(program)
            for name in ("koral", "koral_en.qm"):
                if os.path.exists(self.bin(name)):
                    shutil.copy2(self.bin(name), program)
            with open(os.path.join(program, "koralcfg.ini"), "w", encoding="utf-8") as config:
                config.write("[GENERAL]\r\nLANGUAGE=pl\r\nPORT_TYPE=0\r\nPORT_NR=3\r\nSHOW_ADV=0\r\n")
            program_env = dict(env)
            program_env["KORAL_EXIT_AFTER_MS"] = str(1000 * 600)  # never left running
            koral = Background(
                [os.path.join(program, "koral")], program, program_env, os.path.join(folder, "koral.log")
            )
            self.started.append(koral)
            if not self.wait_for_values(env, koral):
                raise RuntimeError("the program served no values:\n" + koral.output())
        return env

    def wait_for_values(self, env, koral):
        deadline = time.monotonic() + READY_LIMIT_S
        while time.monotonic() < deadline and koral.process.poll() is None:
            result = subprocess.run(
                [self.bin("koral-dde"), "topics"], env=env, capture_output=True, text=True, timeout=COMMAND_LIMIT_S
            )
            if result.returncode == 0 and result.stdout.strip():
                return True
            time.sleep(0.2)
        return False

    def close(self):
        for program in reversed(self.started):
            program.stop()
        shutil.rmtree(self.root, ignore_errors=True)


def run_step(command, expected, env, cwd):
    """Runs one command; returns a list of problems (empty when it holds)."""
    lines = [text.strip() for text in expected]
    interrupt = lines.index("^C") if "^C" in lines else None
    process = subprocess.Popen(
        ["bash", "-c", command],
        cwd=cwd,
        env=env,
        stdout=subprocess.PIPE,
        stderr=subprocess.STDOUT,
        stdin=subprocess.DEVNULL,
        start_new_session=True,
    )
    stream = process.stdout.fileno()
    output = b""
    interrupted_at = None
    deadline = time.monotonic() + COMMAND_LIMIT_S
    timed_out = False
    while True:
        # Wakes on output or at the latest at the deadline.
        ready, _, _ = select.select([stream], [], [], max(0.0, deadline - time.monotonic()))
        chunk = os.read(stream, 65536) if ready else b""
        output += chunk
        if ready and not chunk:  # the command and all it started have closed the output
            break
        shown = output.decode("utf-8", "replace").split("\n")
        if interrupt is not None and interrupted_at is None and prefix_shown(expected[:interrupt], shown):
            interrupted_at = len(output)
            os.killpg(process.pid, signal.SIGINT)
        if time.monotonic() >= deadline:
            timed_out = True
            os.killpg(process.pid, signal.SIGKILL)
            break
    try:
        process.wait(timeout=COMMAND_LIMIT_S)
    except subprocess.TimeoutExpired:
        timed_out = True
        os.killpg(process.pid, signal.SIGKILL)
        process.wait()
    process.stdout.close()
    text = output.decode("utf-8", "replace")
    problems = []
    if timed_out:
        problems.append(f"did not end within {COMMAND_LIMIT_S} s")
    if interrupt is None:
        actual = text.rstrip("\n").split("\n") if text else []
        actual = [line.rstrip() for line in actual]
        if not matches(expected, actual):
            problems.append("printed something else")
        if not timed_out and process.returncode != 0:
            problems.append(f"ended with status {process.returncode}")
    else:
        # What came before and after the interruption, as one: output that was
        # on its way when the signal came belongs to the lines before "^C".
        actual = [line.rstrip() for line in text.rstrip("\n").split("\n")] if text else []
        if interrupted_at is None:
            problems.append("never printed the lines before ^C")
        elif not matches(expected[:interrupt] + expected[interrupt + 1 :], actual):
            problems.append("printed something else")
    return problems, text


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--build", required=True, help="the build folder (bin/ holds the programs)")
    parser.add_argument("--source", required=True, help="the source folder the documents are named from")
    parser.add_argument("--list", action="store_true", help="only list the examples found")
    parser.add_argument("documents", nargs="+", help="Markdown files, or folders of them")
    args = parser.parse_args()

    examples = []
    for document in args.documents:
        path = os.path.join(args.source, document)
        names = [document]
        if os.path.isdir(path):
            names = [os.path.join(document, name) for name in sorted(os.listdir(path)) if name.endswith(".md")]
        for name in names:
            examples += read_examples(os.path.join(args.source, name), name)
    if args.list:
        for example in examples:
            print(f"{example.name()} [{example.environment}]: " + "; ".join(c for c, _ in example.steps))
        return 0
    if not examples:
        print("no marked examples found", file=sys.stderr)
        return 1

    failures = 0
    workplace = Workplace(args.build)
    try:
        # The examples that need a panel or the program run after those that
        # do not, each environment started once.
        order = sorted(examples, key=lambda e: ENVIRONMENTS.index(e.environment))
        for example in order:
            try:
                env = workplace.env_for(example.environment)
            except RuntimeError as error:
                print(f"FAIL {example.name()}: {error}")
                failures += 1
                continue
            cwd = workplace.root
            for command, expected in example.steps:
                problems, text = run_step(command, expected, env, cwd)
                if problems:
                    failures += 1
                    print(f"FAIL {example.name()}: $ {command}")
                    print("  " + "; ".join(problems))
                    print("  expected:")
                    for line in expected:
                        print("    " + line)
                    print("  printed:")
                    for line in text.rstrip("\n").split("\n"):
                        print("    " + line)
                    break
            else:
                print(f"ok   {example.name()} [{example.environment}]")
    finally:
        workplace.close()
    print(f"{len(examples) - failures} of {len(examples)} examples hold")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
