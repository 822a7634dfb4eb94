"""The inner order of a component: its folders depend one way.

A component with inner folders declares them in its CMakeLists.txt from the
bottom up (wareside_component(... ORDER . < run < source < workbench), read by
_declared.py; "." is the root: the session, the procedures, the seams). A
file of a folder of the order includes files of its own folder and of the
folders before it only, however the include is written. The entry class and
the registration sit above every folder: they may include any, and nothing
of the order includes them. Folders the order does not name (demo/, schema/)
are not ordered against the others. The files a component lists as
UNORDERED are moves still owed: their includes against the order are shown
as awaited, not refused, and a file listed that no longer includes against
the order is refused, so that the list only shrinks.

check(root) -> (includes checked, [violations]).
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from _components import component_files  # noqa: E402
from _declared import component_of, declarations  # noqa: E402
from _includes import includes  # noqa: E402


def check(root):
    declared = declarations(root)
    checked, bad, awaited = 0, [], []
    against = set()
    for rel, _path in component_files(root):
        comp, inner = component_of(rel)
        own = declared.get(comp)
        if own is None or not own.order or own.is_entry(inner):
            continue
        folder = own.folder_of(inner)
        if folder is None:
            continue
        rank = own.order.index(folder)
        found = awaited if inner in own.unordered else bad
        for i, _kind, written, reached in includes(root, rel):
            other, target = component_of(reached) if reached else (None, None)
            if other != comp:
                continue
            checked += 1
            if own.is_entry(target):
                against.add(rel)
                found.append(f"{rel}:{i} includes {written}: {folder} includes the entry of {comp}, "
                           f"which sits above its inner folders")
                continue
            reached_folder = own.folder_of(target)
            if reached_folder is not None and own.order.index(reached_folder) > rank:
                against.add(rel)
                found.append(f"{rel}:{i} includes {written}: {folder} comes before {reached_folder} in "
                           f"{comp}'s order ({' < '.join(own.order)})")
    for comp, own in sorted(declared.items()):
        for inner in sorted(own.unordered):
            if f"src/{comp}/{inner}" not in against:
                bad.append(f"src/{comp}/{inner} is listed as UNORDERED in src/{comp}/CMakeLists.txt but "
                           f"includes nothing against the order: take it off the list")
    for line in awaited:
        print("awaited: " + line)
    return checked, bad
