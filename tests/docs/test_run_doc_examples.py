"""The rules of the documents' example runner: how blocks are found and how
expected lines match what a program prints."""

import os
import tempfile
import unittest

import run_doc_examples as runner


class LineMatching(unittest.TestCase):
    def test_cases(self):
        cases = [
            # expected, actual, holds
            (["21.37"], ["21.37"], True),
            (["21.37"], ["21.38"], False),
            (["21.37"], ["21.37", "more"], False),
            (["a", "…"], ["a"], True),
            (["a", "…"], ["a", "b", "c"], True),
            (["…", "c"], ["a", "b", "c"], True),
            (["…", "c"], ["a", "b"], False),
            (['{"serial":4321,…}'], ['{"serial":4321,"values":{}}'], True),
            (['{"serial":4321,…}'], ['{"serial":4322,"values":{}}'], False),
            (["time 2026-12-14 09:17:31"], ["time 2027-01-02 23:00:05"], True),
            (["time 2026-12-14 09:17:31"], ["time 2027-01-02 23:00"], False),
            (["12/14/26 09:18:01,21.37"], ["01/02/27 10:00:00,21.37"], True),
            (["12/14/26 09:18:01,21.37"], ["01/02/27 10:00:00,21.38"], False),
            (["08:36:16.235 port opened"], ["23:59:59.001 port opened"], True),
            (["on /dev/pts/7"], ["on /dev/pts/12"], True),
            (["on /dev/pts/7"], ["on /dev/ttyS0"], False),
            (["a.b"], ["axb"], False),  # the document's text is literal
            (["(['T#1'],)"], ["(['T#1'],)"], True),
            ([], [], True),
            ([], ["unexpected"], False),
        ]
        for expected, actual, holds in cases:
            with self.subTest(expected=expected, actual=actual):
                self.assertEqual(runner.matches(expected, actual), holds)

    def test_prefix_before_an_interruption(self):
        self.assertTrue(runner.prefix_shown(["a", "b"], ["a", "b", "c"]))
        self.assertTrue(runner.prefix_shown(["a", "…"], ["a"]))
        self.assertFalse(runner.prefix_shown(["a", "b"], ["a"]))
        self.assertFalse(runner.prefix_shown(["a", "b"], ["a", "x", "b"]))


class Blocks(unittest.TestCase):
    def read(self, text):
        with tempfile.NamedTemporaryFile("w", suffix=".md", delete=False, encoding="utf-8") as document:
            document.write(text)
        try:
            return runner.read_examples(document.name, "doc.md")
        finally:
            os.unlink(document.name)

    def test_marked_blocks_only_with_commands_outputs_and_continuations(self):
        examples = self.read(
            "Text\n\n"
            "    $ not marked\n    nothing\n\n"
            "<!-- example: panel -->\n\n"
            "    $ first --a \\\n        --b\n    out 1\n\n    out 2\n    $ second\n\n"
            "After.\n\n"
            "<!-- example -->\n"
            "```\n$ third\n^C\nStopped.\n```\n"
        )
        self.assertEqual(len(examples), 2)
        self.assertEqual(examples[0].environment, "panel")
        self.assertEqual(examples[0].line, 6)  # the marker's line
        self.assertEqual(
            examples[0].steps, [("first --a \\\n    --b", ["out 1", "", "out 2"]), ("second", [])]
        )
        self.assertEqual(examples[1].environment, "alone")
        self.assertEqual(examples[1].steps, [("third", ["^C", "Stopped."])])

    def test_a_marker_without_a_command_or_of_an_unknown_kind_is_an_error(self):
        with self.assertRaises(SystemExit):
            self.read("<!-- example -->\n\n    just text\n")
        with self.assertRaises(SystemExit):
            self.read("<!-- example: moon -->\n\n    $ true\n")


class Steps(unittest.TestCase):
    def run_step(self, command, expected):
        with tempfile.TemporaryDirectory() as folder:
            return runner.run_step(command, expected, dict(os.environ), folder)[0]

    def test_cases(self):
        cases = [
            # command, expected, problems
            ("echo one; echo two", ["one", "two"], []),
            ("echo one >&2", ["one"], []),
            ("echo one", ["two"], ["printed something else"]),
            ("echo one; exit 3", ["one"], ["ended with status 3"]),
            ('false; echo "exit $?"', ["exit 1"], []),
            # Runs until interrupted, then says goodbye.
            (
                "trap 'echo Stopped.; exit 0' INT; echo ready; while :; do read -t 1 _ || true; done",
                ["ready", "^C", "Stopped."],
                [],
            ),
            (
                "trap 'echo Stopped.; exit 0' INT; echo ready; while :; do read -t 1 _ || true; done",
                ["ready", "^C", "Gone."],
                ["printed something else"],
            ),
        ]
        for command, expected, problems in cases:
            with self.subTest(command=command):
                self.assertEqual(self.run_step(command, expected), problems)

    def test_a_command_that_never_ends_is_stopped_at_the_limit(self):
        saved = runner.COMMAND_LIMIT_S
        runner.COMMAND_LIMIT_S = 1
        try:
            problems = self.run_step("echo waiting; exec sleep 30", ["waiting"])
        finally:
            runner.COMMAND_LIMIT_S = saved
        self.assertEqual(problems, ["did not end within 1 s"])


if __name__ == "__main__":
    unittest.main()
