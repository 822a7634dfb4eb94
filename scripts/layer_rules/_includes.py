"""The includes of the program's sources, resolved as the compiler resolves them.

An include written with quotes is looked for first in the folder of the file
that writes it, then in the include directories of the file's target; one
written with angle brackets only in those directories. What is found nowhere
in the tree (Qt, the standard library, a file the build generates) is a system
header: its path is None and no folder rule applies to it. "../" and "./" are
followed, so a path always names the file it reaches, relative to the root.

The include directories of a file are src/ (every library of the program is
made by wareside_library, which adds it; a test's also tests/) and those the CMakeLists.txt of its
folder and of the folders above it add with target_include_directories or
include_directories, where they are written from the source tree
(${PROJECT_SOURCE_DIR}/..., ${CMAKE_CURRENT_SOURCE_DIR}/..., or relative).
"""
import functools
import os
import re

SOURCE_SUFFIXES = ('.h', '.hpp', '.cpp')
TOPS = ('src', 'apps')

_INCLUDE = re.compile(r'\s*#\s*include\s*([<"])([^>"]+)[>"]')
_DIRECTORIES = re.compile(r'\b(?:target_include_directories|include_directories)\s*\(([^)]*)\)', re.I)
_KEYWORDS = {'PUBLIC', 'PRIVATE', 'INTERFACE', 'SYSTEM', 'BEFORE', 'AFTER'}


def cmake_calls(text, command):
    """The argument words of every call of `command` in a CMake text."""
    text = re.sub(r'#[^\n]*', ' ', text)
    return [m.group(1).split() for m in re.finditer(r'\b' + re.escape(command) + r'\s*\(([^)]*)\)', text, re.I)]


@functools.lru_cache(maxsize=None)
def _folder_directories(root, folder):
    """The include directories the CMakeLists.txt of `folder` (relative to
    root) adds, as paths relative to root."""
    path = os.path.join(root, folder, 'CMakeLists.txt')
    if not os.path.isfile(path):
        return ()
    with open(path, encoding='utf-8', errors='replace') as handle:
        text = re.sub(r'#[^\n]*', ' ', handle.read())
    found = []
    for call in _DIRECTORIES.finditer(text):
        words = call.group(1).split()
        if call.group(0).lower().startswith('target_'):
            words = words[1:]
        for word in words:
            if word in _KEYWORDS:
                continue
            word = word.strip('"')
            for name in ('${PROJECT_SOURCE_DIR}', '${CMAKE_SOURCE_DIR}', '${Wareside_SOURCE_DIR}'):
                if word.startswith(name):
                    word = word[len(name):].lstrip('/')
                    break
            else:
                if word.startswith('${CMAKE_CURRENT_SOURCE_DIR}'):
                    word = os.path.join(folder, word[len('${CMAKE_CURRENT_SOURCE_DIR}'):].lstrip('/'))
                elif '$' in word or os.path.isabs(word):
                    continue  # the build tree or a generator expression: nothing of the sources
                else:
                    word = os.path.join(folder, word)
            found.append(os.path.normpath(word).replace(os.sep, '/'))
    return tuple(found)


@functools.lru_cache(maxsize=None)
def include_directories(root, folder):
    """The include directories of the sources of `folder` (relative to root)."""
    # wareside_library adds src/; wareside_test adds src/ and tests/.
    found = ['src', 'tests'] if folder.split('/')[0] in ('tests', 'bench') else ['src']
    parts = folder.split('/')
    for depth in range(len(parts), 0, -1):
        for directory in _folder_directories(root, '/'.join(parts[:depth])):
            if directory not in found:
                found.append(directory)
    for directory in _folder_directories(root, '.'):
        if directory not in found:
            found.append(directory)
    return tuple(found)


@functools.lru_cache(maxsize=None)
def resolve(root, rel, kind, written):
    """The file (relative to root) that `#include <written>` or "written" in
    the file `rel` reaches; None for a system header."""
    folder = os.path.dirname(rel)
    places = ([folder] if kind == '"' else []) + list(include_directories(root, folder))
    for place in places:
        candidate = os.path.normpath(os.path.join(place, written)).replace(os.sep, '/')
        if candidate.startswith('../'):
            continue
        if os.path.isfile(os.path.join(root, candidate)):
            return candidate
    return None


@functools.lru_cache(maxsize=None)
def includes(root, rel):
    """(line number, kind '"' or '<', the text written, the file reached or
    None) for every include of the file `rel`; read once however many rules
    ask."""
    found = []
    with open(os.path.join(root, rel), encoding='utf-8', errors='replace') as handle:
        for number, line in enumerate(handle, 1):
            m = _INCLUDE.match(line)
            if m:
                found.append((number, m.group(1), m.group(2), resolve(root, rel, m.group(1), m.group(2))))
    return tuple(found)


def source_files(root, tops=TOPS):
    """The C++ files under `tops`, relative to root, in a stable order."""
    for top in tops:
        for dp, dirs, fs in os.walk(os.path.join(root, top)):
            dirs.sort()
            for f in sorted(fs):
                if f.endswith(SOURCE_SUFFIXES):
                    yield os.path.relpath(os.path.join(dp, f), root).replace(os.sep, '/')
