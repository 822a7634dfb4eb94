"""A file includes each header once: a second include of the same file,
however it is written, only hides which of the two a reader should keep.
Read over the program, its tests and its benchmarks.

check(root) -> (files checked, [violations]).
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from _includes import includes, source_files  # noqa: E402


def check(root):
    checked, bad = 0, []
    for rel in source_files(root, ('src', 'apps', 'tests', 'bench')):
        checked += 1
        first = {}
        for i, kind, written, reached in includes(root, rel):
            key = reached or kind + written
            if key in first:
                bad.append(f"{rel}:{i} includes {written} again (first at line {first[key]})")
            else:
                first[key] = i
    return checked, bad
