#!/usr/bin/env python3
"""scripts/check-layers on a small tree of its own: the tree as written passes,
and each rule refuses a deliberate breach of it, written the ways a breach
hides (angle brackets, "../", an include directory a target adds).

Run from the project root (ctest: Layers.Rules), or with the root as the one
argument.
"""
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

ROOT = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.getcwd())
CHECKER = os.path.join(ROOT, 'scripts', 'check-layers')

# A house of four layers and three components: `lot` with inner folders
# (. < run < source < forms), `order` that uses `lot`, and `flat`, whose one
# window sits at its root.
TREE = {
    'src/platform/values/values.h': '#pragma once\n',
    'src/platform/db/connection.h': '#pragma once\n#include "platform/values/values.h"\n',
    'src/platform/db/connection_impl.h': '#pragma once\n',
    'src/platform/db/connection.cpp': '#include "platform/db/connection_impl.h"\n#include "connection.h"\n',
    'src/hostapi/login.h': '#pragma once\n#include "platform/values/values.h"\n',
    'src/common/module/texts.h': '#pragma once\n#include "hostapi/login.h"\n',
    'src/host/db/store.h': '#pragma once\n',
    'src/host/services/login.h': '#pragma once\n#include "host/db/store.h"\n',
    'src/host/ui/window.h': '#pragma once\n#include "host/services/login.h"\n#include <QWidget>\n',
    'src/host/registration.cpp': '#include "host/ui/window.h"\n',
    'src/lot/CMakeLists.txt': (
        'wareside_component(lot\n'
        '  ENTRY cls_entry\n'
        '  ORDER . < run < source < forms\n'
        '  FORMS forms\n'
        '  OFFERS DEMO)\n'
        'wareside_library(ws_lot SOURCES cls_entry.cpp)\n'),
    'src/lot/session.h': '#pragma once\n#include "common/module/texts.h"\n',
    'src/lot/mod_public.cpp': '#include "lot/session.h"\n#include <QDialog>\nvoid f() { session().open(); }\n',
    'src/lot/cls_entry.h': '#pragma once\n#include "lot/session.h"\n',
    'src/lot/cls_entry.cpp': (
        '#include "lot/cls_entry.h"\n#include "lot/forms/frm_main.h"\n#include <QWidget>\n'
        'void Entry::show() { session().open(); }\n'),
    'src/lot/registration.cpp': '#include "lot/cls_entry.h"\n#include "lot/demo/demo_lot.h"\n',
    'src/lot/run/steps.h': '#pragma once\n#include "../session.h"\n',
    'src/lot/run/steps.cpp': (
        '#include "steps.h"\n'
        'namespace lot {\nconst int kLimit = 3;\nconstexpr char kName[] = "a;b{";\n'
        'int step(Session& s) { static const QString kKey = "k"; int n = 0; for (int i = 0; i < 3; ++i) {} return n; }\n'
        'Step::Step(int x) : x_{x}, y_(x) {}\nStep::~Step() = default;\n}\n'),
    'src/lot/source/data.h': '#pragma once\n#include "lot/run/steps.h"\n',
    'src/lot/forms/frm_main.h': '#pragma once\n#include "../source/data.h"\n#include <QDialog>\n',
    'src/lot/forms/frm_main.cpp': '#include "frm_main.h"\nvoid Main::show() { session().title(); }\n',
    'src/lot/demo/demo_lot.h': '#pragma once\n#include "common/module/texts.h"\n',
    'src/order/CMakeLists.txt': 'wareside_component(order\n  USES lot)\nwareside_library(ws_order SOURCES a.cpp)\n',
    'src/order/order_source.h': '#pragma once\n#include "lot/source/data.h"\n',
    'src/flat/CMakeLists.txt': 'wareside_component(flat\n  FORMS frm_flat)\nwareside_library(ws_flat SOURCES a.cpp)\n',
    'src/flat/rules.h': '#pragma once\n#include <QString>\n',
    'src/flat/frm_flat.cpp': '#include "flat/rules.h"\n#include <QPushButton>\n',
    'apps/main.cpp': '#include "host/ui/window.h"\n#include "lot/cls_entry.h"\n',
}

# (what is refused, files written over the tree, a text the refusal shows).
BREACHES = [
    ('a component reaching the host through angle brackets',
     {'src/lot/run/host_use.cpp': '#include <host/services/login.h>\n'}, 'includes host/services/login.h'),
    ('a neighbour not declared, reached through "../"',
     {'src/flat/use.cpp': '#include "../order/order_source.h"\n'}, 'src/flat/use.cpp:1 includes ../order/order_source.h'),
    ('the way back between neighbours',
     {'src/lot/run/back.cpp': '#include "order/order_source.h"\n'}, 'src/lot/run/back.cpp:1 includes order'),
    ('a component\'s CMakeLists.txt that declares nothing',
     {'src/flat/CMakeLists.txt': 'wareside_library(ws_flat SOURCES a.cpp)\n'}, 'src/flat/CMakeLists.txt declares nothing'),
    ('a lower platform folder including a higher one',
     {'src/platform/values/more.cpp': '#include "../db/connection.h"\n'}, 'platform/values may not include platform/db'),
    ('the host\'s services including its windows',
     {'src/host/services/show.cpp': '#include "../ui/window.h"\n'}, 'services includes ../ui/window.h (ui)'),
    ('a widget header in a window-free inner folder',
     {'src/lot/run/draw.cpp': '#include <QtWidgets/QLabel>\n'}, 'src/lot/run/draw.cpp:1 includes <QtWidgets/QLabel>'),
    ('a widget header in a window-free file of a component without inner folders',
     {'src/flat/rules.cpp': '#include "rules.h"\n#include <QPushButton>\n'}, 'src/flat/rules.cpp:2 includes <QPushButton>'),
    ('a widget header in a component\'s demo folder',
     {'src/lot/demo/demo_lot.cpp': '#include <QWidget>\n'}, 'src/lot/demo/demo_lot.cpp:1 includes <QWidget>'),
    ('a core including a file of the forms through "../"',
     {'src/lot/source/open.cpp': '#include "../forms/frm_main.h"\n'}, 'a file of the forms outside the forms'),
    ('a neighbour\'s core including a file of another component\'s forms',
     {'src/order/open.cpp': '#include "lot/forms/frm_main.h"\n'}, 'src/order/open.cpp:1 includes lot/forms/frm_main.h'),
    ('an inner folder including one after it in the order',
     {'src/lot/run/late.cpp': '#include "../source/data.h"\n'}, 'run comes before source'),
    ('the root including an inner folder',
     {'src/lot/session.cpp': '#include "lot/run/steps.h"\n'}, '. comes before run'),
    ('an inner folder including the entry',
     {'src/lot/source/entry_use.cpp': '#include "lot/cls_entry.h"\n'}, 'source includes the entry of lot'),
    ('an include that a target\'s own include directory resolves',
     {'src/lot/CMakeLists.txt': TREE['src/lot/CMakeLists.txt'] +
      'target_include_directories(ws_lot PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})\n',
      'src/lot/run/own_dir.cpp': '#include "source/data.h"\n'}, 'src/lot/run/own_dir.cpp:1 includes source/data.h'),
    ('a file listed as still unordered that is ordered',
     {'src/lot/CMakeLists.txt': TREE['src/lot/CMakeLists.txt'].replace(
         '  FORMS forms\n', '  UNORDERED run/steps.h\n  FORMS forms\n')}, 'src/lot/run/steps.h is listed as UNORDERED'),
    ('a private header included from another folder',
     {'src/platform/db/more/use.cpp': '#include "platform/db/connection_impl.h"\n'}, 'private to src/platform/db/'),
    ('a test including a private header',
     {'tests/db/use_test.cpp': '#include <platform/db/connection_impl.h>\n'}, 'tests/db/use_test.cpp:1 includes'),
    ('a header included twice, written two ways',
     {'src/host/db/twice.cpp': '#include "store.h"\n#include "host/db/store.h"\n'},
     'src/host/db/twice.cpp:2 includes host/db/store.h again (first at line 1)'),
    ('a message box of a component\'s own',
     {'src/flat/box.cpp': 'void f() { QMessageBox::information(nullptr, "", ""); }\n'}, 'calls the message box directly'),
    ('a core reaching the process\'s session',
     {'src/lot/source/reach.cpp': 'int f() { return session().user; }\n'},
     'src/lot/source/reach.cpp:1 calls session()'),
    ('a mutable global at namespace scope',
     {'src/lot/run/cache.cpp': 'namespace lot {\nnamespace {\nstd::map<QString, int> cache;\n}\n}\n'},
     'src/lot/run/cache.cpp:3 keeps a mutable global'),
    ('a function\'s static that keeps what one use gave it',
     {'src/flat/rules.cpp': 'QString last(const QString& s) {\n  static QString seen;\n  return seen = s;\n}\n'},
     'src/flat/rules.cpp:2 keeps a mutable global'),
    ('a static data member that is not const',
     {'src/lot/run/steps.h': '#pragma once\nclass Steps {\n public:\n  static inline int total = 0;\n};\n'},
     'src/lot/run/steps.h:4 keeps a mutable global'),
    ('a word of a declaration that is no keyword, which would make a file that keeps state one of the forms',
     {'src/lot/CMakeLists.txt': TREE['src/lot/CMakeLists.txt'].replace(
         '  FORMS forms\n', '  FORMS forms\n  STATEFUL run/cache.cpp\n'),
      'src/lot/run/cache.cpp': 'namespace lot {\nstd::map<QString, int> cache;\n}\n'},
     'src/lot/CMakeLists.txt: wareside_component(lot) has no keyword STATEFUL'),
]


def run_checker(tree):
    with tempfile.TemporaryDirectory() as root:
        for rel, text in tree.items():
            path = os.path.join(root, rel)
            os.makedirs(os.path.dirname(path), exist_ok=True)
            with open(path, 'w', encoding='utf-8') as handle:
                handle.write(text)
        done = subprocess.run([sys.executable, CHECKER, root], capture_output=True, text=True, cwd=root)
        return done.returncode, done.stdout + done.stderr


class CheckLayers(unittest.TestCase):
    def test_the_tree_as_written_passes(self):
        code, out = run_checker(TREE)
        self.assertEqual(code, 0, out)
        # Every rule ran and read something of the tree.
        for rule in ('layers', 'host_order', 'widgets', 'inner_order', 'private_headers', 'included_twice',
                     'component_state'):
            self.assertRegex(out, rf'(?m)^{rule}: [1-9]\d*( \w+)? checked, 0 against the rule$')

    def test_each_breach_is_refused(self):
        for what, files, shown in BREACHES:
            with self.subTest(what):
                code, out = run_checker({**TREE, **files})
                self.assertEqual(code, 1, out)
                self.assertIn(shown, out)

    def test_the_widget_and_state_rules_hold_the_same_files_window_free(self):
        # A file that includes a widget header and keeps a mutable global: where
        # it is window-free both rules refuse it, where the windows are opened
        # (forms, entry, a module procedure at the root) both pass over it.
        breach = '#include <QWidget>\nnamespace lot {\nint opened = 0;\n}\n'
        places = [
            ('src/lot/run/open.cpp', True),
            ('src/lot/demo/open.cpp', True),
            ('src/lot/registration.cpp', True),
            ('src/lot/run/mod_open.cpp', True),
            ('src/flat/rules.cpp', True),
            ('src/lot/forms/open.cpp', False),
            ('src/lot/cls_entry.cpp', False),
            ('src/lot/mod_open.cpp', False),
            ('src/flat/frm_flat.cpp', False),
        ]
        for rel, window_free in places:
            with self.subTest(rel):
                code, out = run_checker({**TREE, rel: breach})
                refused = (f'{rel}:1 includes <QWidget>' in out, f'{rel}:3 keeps a mutable global' in out)
                self.assertEqual(refused, (window_free, window_free), out)
                self.assertEqual(code, 1 if window_free else 0, out)

    def test_an_unordered_file_is_shown_not_refused(self):
        tree = dict(TREE)
        tree['src/lot/CMakeLists.txt'] = TREE['src/lot/CMakeLists.txt'].replace(
            '  FORMS forms\n', '  UNORDERED run/late.cpp\n  FORMS forms\n')
        tree['src/lot/run/late.cpp'] = '#include "../source/data.h"\n'
        code, out = run_checker(tree)
        self.assertEqual(code, 0, out)
        self.assertIn('awaited: src/lot/run/late.cpp:1 includes ../source/data.h', out)


if __name__ == '__main__':
    unittest.main(argv=[sys.argv[0]])
