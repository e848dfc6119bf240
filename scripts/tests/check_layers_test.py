#!/usr/bin/env python3
"""The layer check on small trees of its own: a tree whose includes follow
the declared dependencies passes; one include planted upwards fails and is
named with its file, line and text."""
import os
import subprocess
import sys
import tempfile
import unittest

SCRIPT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "check-layers")


def write(root, path, text):
    full = os.path.join(root, path)
    os.makedirs(os.path.dirname(full), exist_ok=True)
    with open(full, "w", encoding="utf-8") as f:
        f.write(text)


def run(root):
    result = subprocess.run([sys.executable, SCRIPT, root], capture_output=True, text=True)
    return result.returncode, result.stdout


class CheckLayersTest(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.TemporaryDirectory()
        root = self.root = self.folder.name
        write(root, "Low/CMakeLists.txt", "trevalix_component(low DEPS Threads::Threads)\n")
        write(root, "Low/Low.h", "#pragma once\n#include <vector>\n")
        write(root, "Low/Low.cpp", '#include "Low/Low.h"\n#include "Low.h"\n')
        write(root, "High/CMakeLists.txt",
              "# a comment naming DEPS other\ntrevalix_component(high\n  DEPS low\n  TEST_DEPS tool)\n")
        write(root, "High/High.h", '#pragma once\n#include "Low/Low.h"\n')
        write(root, "Tool/CMakeLists.txt", "trevalix_component(tool DEPS low NO_TESTS)\n")
        write(root, "Tool/Tool.h", '#pragma once\n#include "Low/Low.h"\n')
        write(root, "High/tests/HighTest.cpp", '#include "High/High.h"\n#include "Tool/Tool.h"\n')
        write(root, "Gen/CMakeLists.txt", "add_library(gen STATIC ${generated})\n")
        write(root, "Gen/Gen.h", "#pragma once\n")
        # A build folder's copies are never looked at.
        write(root, "build/Low/Low.h", '#include "High/High.h"\n')

    def tearDown(self):
        self.folder.cleanup()

    def test_includes_that_follow_the_dependencies_pass(self):
        code, output = run(self.root)
        self.assertEqual((code, output), (0, ""))

    def test_planted_includes_fail_with_file_line_and_text(self):
        cases = [
            # (file, text, what the report names)
            ("Low/Low.cpp", '#include "High/High.h"', "'low' does not list 'high' in its DEPS"),
            ("High/High.cpp", '#include "Tool/Tool.h"', "'high' does not list 'tool' in its DEPS"),
            ("Low/Low.h", '  #  include "Gen/Gen.h"', "'low' does not list 'gen' in its DEPS"),
        ]
        for path, text, reason in cases:
            with self.subTest(path=path, text=text):
                full = os.path.join(self.root, path)
                before = open(full, encoding="utf-8").read() if os.path.exists(full) else None
                write(self.root, path, (before or "") + "// filler\n" + text + "\n")
                line = (before or "").count("\n") + 2
                code, output = run(self.root)
                self.assertEqual(code, 1)
                self.assertIn(f"{path}:{line}: {text.strip()}", output)
                self.assertIn(reason, output)
                if before is None:
                    os.remove(full)
                else:
                    write(self.root, path, before)

    def test_the_tree_itself_passes(self):
        code, output = run(os.path.join(os.path.dirname(SCRIPT), ".."))
        self.assertEqual(code, 0, output)


if __name__ == "__main__":
    unittest.main()
