#!/usr/bin/env python3
"""`make clean` on scratch build folders of a small CMake project laid out as
the tree's (programs and the device library in bin/, an empty Data folder
made beside them): what the build made goes, by ninja's own record, also an
output of an earlier build; what the programs and their users keep beside the
programs (the diary's Data, Session.dat, ini files, the team monitor's coach
folders with their sessions, anything else) stays byte for byte and is named.
Usage: make_clean_test.py [cmake]"""
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

TREE = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
CMAKE = sys.argv[1] if len(sys.argv) > 1 else shutil.which("cmake")

# Outputs made by commands rather than a compiler: ninja records them as it
# records the tree's programs, and the scratch builds need no compiler.
PROJECT = """cmake_minimum_required(VERSION 3.25)
project(Scratch NONE)
function(made name)
  add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/${name}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/bin ${CMAKE_BINARY_DIR}/lib
    COMMAND ${CMAKE_COMMAND} -E echo built > ${CMAKE_BINARY_DIR}/${name})
  string(MAKE_C_IDENTIFIER ${name} target)
  add_custom_target(${target} ALL DEPENDS ${CMAKE_BINARY_DIR}/${name})
endfunction()
made(bin/Trevalix)
made(bin/Pulsora)
made(bin/libFenwyr.so)
made(lib/libparts.a)
add_custom_command(TARGET bin_Trevalix POST_BUILD
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/bin/Data)
"""

# What the programs and a user keep beside the programs: path -> bytes.
KEPT = {
    "Data/training.mdb": b"the diary's database",
    "Data/Log7.dat": b"a log",
    "Session.dat": b"the sessions handed over",
    "Trevalix.ini": b"[Settings]\nEdition=coach\n",
    "Pulsora.ini": b"[Monitor]\n",
    "ErrorLog.txt": b"========= Started Trevalix 1.0.0 =========\n",
    "Morning Coach/Coach.vmc": b"the coach file",
    "Morning Coach/Sessions/Morning team run.log": b"a recorded session",
    "Morning Coach/Sessions/Anna.vml": b"an athlete's log",
    "Evening Coach/Coach.vmc": b"another coach file",
    "notes.txt": b"the user's",
}
KEPT_NAMES = ["Data", "Session.dat", "Trevalix.ini", "Pulsora.ini", "ErrorLog.txt", "Morning Coach",
              "Evening Coach", "notes.txt"]


def write(root, path, data):
    full = os.path.join(root, path)
    os.makedirs(os.path.dirname(full), exist_ok=True)
    with open(full, "wb") as f:
        f.write(data)


def read(path):
    with open(path, "rb") as f:
        return f.read()


def run(command, **kwargs):
    result = subprocess.run(command, capture_output=True, text=True, **kwargs)
    if result.returncode != 0:
        raise AssertionError("%s failed:\n%s%s" % (" ".join(command), result.stdout, result.stderr))
    return result.stdout


def make_clean(build):
    return run(["make", "--no-print-directory", "-C", TREE, "clean", "BUILD=" + build])


class MakeCleanTest(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.TemporaryDirectory()
        self.source = os.path.join(self.folder.name, "source")
        self.build = os.path.join(self.folder.name, "build")

    def tearDown(self):
        self.folder.cleanup()

    def configure_and_build(self, project):
        write(self.source, "CMakeLists.txt", project.encode())
        run([CMAKE, "-S", self.source, "-B", self.build, "-G", "Ninja"])
        run([CMAKE, "--build", self.build])

    def bin(self, *path):
        return os.path.join(self.build, "bin", *path)

    def test_what_the_programs_keep_stays_and_is_named(self):
        # An output of an earlier build that this one no longer makes.
        self.configure_and_build(PROJECT + "made(bin/OldTool)\n")
        self.configure_and_build(PROJECT)
        for output in ["Trevalix", "Pulsora", "libFenwyr.so", "OldTool", "Data"]:
            self.assertTrue(os.path.exists(self.bin(output)), output)
        for path, data in KEPT.items():
            write(self.bin(), path, data)
        os.makedirs(self.bin("Evening Coach", "Sessions"))

        said = make_clean(self.build)

        for path, data in KEPT.items():
            self.assertEqual(read(self.bin(path)), data, path)
        self.assertTrue(os.path.isdir(self.bin("Evening Coach", "Sessions")))
        self.assertEqual(sorted(os.listdir(self.bin())), sorted(KEPT_NAMES))
        self.assertEqual(os.listdir(self.build), ["bin"])
        for name in KEPT_NAMES:
            self.assertIn("  " + name + "\n", said)

    def test_a_build_alone_goes_whole(self):
        self.configure_and_build(PROJECT)
        self.assertTrue(os.path.isdir(self.bin("Data")))
        self.assertEqual(make_clean(self.build), "")
        self.assertFalse(os.path.exists(self.build))

    def test_without_the_builds_record_nothing_in_bin_goes(self):
        self.configure_and_build(PROJECT)
        write(self.bin(), "Session.dat", KEPT["Session.dat"])
        os.remove(os.path.join(self.build, "build.ninja"))

        said = make_clean(self.build)

        self.assertEqual(sorted(os.listdir(self.bin())),
                         ["Data", "Pulsora", "Session.dat", "Trevalix", "libFenwyr.so"])
        self.assertEqual(os.listdir(self.build), ["bin"])
        self.assertIn("nothing in", said)


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1])
