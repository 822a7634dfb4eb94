"""Private headers: a header named *_impl.h is the inside of the folder that
holds it (the state its .cpp files share, a parser's internals). Only files of
that folder include it, however the include is written; the rest of the
program, its tests and its benchmarks use the folder's public headers.

check(root) -> (includes of private headers checked, [violations]).
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from _includes import includes, source_files  # noqa: E402

SUFFIX = '_impl.h'


def check(root):
    checked, bad = 0, []
    for rel in source_files(root, ('src', 'apps', 'tests', 'bench')):
        for i, _kind, written, reached in includes(root, rel):
            if reached is None or not reached.endswith(SUFFIX):
                continue
            checked += 1
            if os.path.dirname(reached) != os.path.dirname(rel):
                bad.append(f"{rel}:{i} includes {written}, private to {os.path.dirname(reached)}/")
    return checked, bad
