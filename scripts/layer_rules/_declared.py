"""What each component declares of itself: the wareside_component(...) call of
its src/<component>/CMakeLists.txt (cmake/Wareside.cmake says what each word
means), read as written, so that the rules run without a build.

declarations(root) -> {component: Declaration}; a component folder whose
CMakeLists.txt has no such call is left out (missing(root) names them).
"""
import functools
import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from _components import LAYERS, components  # noqa: E402
from _includes import cmake_calls  # noqa: E402

KEYWORDS = ('ENTRY', 'ORDER', 'UNORDERED', 'FORMS', 'USES', 'LIBRARY', 'OFFERS', 'DEMO')


class Declaration:
    def __init__(self, name, words):
        self.name = name
        lists = {k: [] for k in KEYWORDS}
        current = None
        for word in words:
            if word in KEYWORDS:
                current = word
            elif current and word != '<':
                lists[current].append(word.strip('/') or '.')
        # Words written as keywords that are none: cmake reads them as paths
        # of the keyword before, the rules would too.
        self.unknown = [w for w in words if re.fullmatch(r'[A-Z][A-Z_]+', w) and w not in KEYWORDS]
        self.entry = set(lists['ENTRY'])
        self.order = lists['ORDER']
        self.unordered = set(lists['UNORDERED'])
        self.forms = lists['FORMS']
        self.uses = set(lists['USES'])
        # What the program's registration is written from (apps/wareside):
        # the library it links, whether it offers the host's windows
        # something (its menu functions, its forms' toolbar data) and whether
        # it adds demo builders.
        self.library = lists['LIBRARY'][0] if lists['LIBRARY'] else 'ws_' + name
        self.offers = 'OFFERS' in words
        self.demo = 'DEMO' in words

    def folder_of(self, inner):
        """The folder of the order a path inside the component (its folder
        left out) is in: '.' for a file at the root, None for a folder the
        order does not name."""
        parts = inner.split('/')
        folder = parts[0] if len(parts) > 1 else '.'
        return folder if folder in self.order else None

    def is_entry(self, inner):
        """A file of the entry class, or the registration: both sit above every
        inner folder."""
        stem = inner.rsplit('.', 1)[0]
        return stem in self.entry or stem == 'registration'

    def window_free(self, inner):
        """Whether a path inside the component is on its window-free side:
        neither in its forms, nor a file of its entry class, nor a module
        procedure (`mod_*` at its root); those open the windows. Its
        registration, cores, demo and schema folders are window-free."""
        stem = inner.rsplit('.', 1)[0]
        return not (self.in_forms(inner) or stem in self.entry or ('/' not in stem and stem.startswith('mod_')))

    def in_forms(self, inner):
        """Whether a path inside the component is in its forms."""
        stem = inner.rsplit('.', 1)[0]
        for place in self.forms:
            if place == '.':
                if '/' not in inner:
                    return True
            elif place in (inner, stem) or inner.startswith(place + '/'):
                return True
        return False


@functools.lru_cache(maxsize=None)
def _read(root):
    found = {}
    for component in components(root):
        path = os.path.join(root, 'src', component, 'CMakeLists.txt')
        if not os.path.isfile(path):
            continue
        with open(path, encoding='utf-8', errors='replace') as handle:
            calls = cmake_calls(handle.read(), 'wareside_component')
        for words in calls:
            if words and words[0] == component:
                found[component] = Declaration(component, words[1:])
    return found


def declarations(root):
    return _read(os.path.abspath(root))


def missing(root):
    """The components whose CMakeLists.txt declares nothing."""
    known = declarations(root)
    return [c for c in components(root) if c not in known]


def component_of(rel):
    """(component, path inside it) of a path relative to the root; (None, None)
    outside the components."""
    parts = rel.split('/')
    if len(parts) < 3 or parts[0] != 'src' or parts[1] in LAYERS:
        return None, None
    return parts[1], '/'.join(parts[2:])
