"""The widget rule inside a component: only its forms folders hold windows.

A component with inner folders keeps its windows in its forms folders (any
folder named `forms`, and the folders the table below names). Every other
file of the component includes neither a file of those folders nor a
QtWidgets header; the entry class and the module procedures (`mod_*`), which
open the windows, are the exception. A window-free rule that a form and a
core both need lives outside the forms folders.

check(root) -> (files checked, [violations]).
"""
import glob
import os
import re

# Component -> forms folders besides `forms`, and the files (stems, relative
# to the component folder) allowed to reach the windows.
COMPONENTS = {
    'issuedesk': {'forms': set(), 'open': {'cls_product_facade'}},
    'earmarklot': {'forms': {'workbench'}, 'open': {'cls_stock_reserv_batch'}},
    'kitwatch': {'forms': set(), 'open': {'cls_interface'}},
}

# Used when no Qt headers are found: the widget classes these components use.
_FALLBACK = {
    'QAbstractButton', 'QAbstractItemView', 'QAbstractScrollArea', 'QAction', 'QApplication', 'QBoxLayout',
    'QButtonGroup', 'QCheckBox', 'QComboBox', 'QDialog', 'QDialogButtonBox', 'QFrame', 'QGridLayout',
    'QGroupBox', 'QHBoxLayout', 'QHeaderView', 'QLabel', 'QLayout', 'QLineEdit', 'QListWidget', 'QMainWindow',
    'QMenu', 'QMessageBox', 'QProgressBar', 'QPushButton', 'QRadioButton', 'QScrollArea', 'QScrollBar',
    'QSplitter', 'QStatusBar', 'QTabWidget', 'QTableView', 'QTableWidget', 'QTextEdit', 'QToolBar',
    'QToolButton', 'QTreeView', 'QTreeWidget', 'QVBoxLayout', 'QWidget',
}

_INCLUDE = re.compile(r'\s*#\s*include\s*([<"])([^>"]+)[>"]')


def _widget_headers():
    names = set()
    for d in glob.glob('/usr/include/*/qt6/QtWidgets') + glob.glob('/usr/include/qt6/QtWidgets') + \
             glob.glob('/usr/local/Qt*/*/*/include/QtWidgets') + glob.glob('/opt/qt*/include/QtWidgets'):
        names.update(f for f in os.listdir(d) if not f.endswith('.h') and f.startswith('Q'))
    return names or set(_FALLBACK)


def _in_forms(rel, forms):
    # rel: path inside the component folder.
    parts = rel.split('/')[:-1]
    return 'forms' in parts or (parts and parts[0] in forms)


def check(root):
    widgets = _widget_headers()
    checked, bad = 0, []
    for comp, spec in sorted(COMPONENTS.items()):
        base = os.path.join(root, 'src', comp)
        if not os.path.isdir(base):
            continue
        for dp, _, fs in os.walk(base):
            for f in sorted(fs):
                if not f.endswith(('.h', '.hpp', '.cpp')):
                    continue
                rel = os.path.relpath(os.path.join(dp, f), base).replace(os.sep, '/')
                stem = rel.rsplit('.', 1)[0]
                if _in_forms(rel, spec['forms']) or stem in spec['open'] or \
                        ('/' not in stem and stem.startswith('mod_')):
                    continue
                checked += 1
                with open(os.path.join(dp, f), encoding='utf-8', errors='replace') as src:
                    for i, line in enumerate(src, 1):
                        m = _INCLUDE.match(line)
                        if not m:
                            continue
                        kind, inc = m.groups()
                        where = f"src/{comp}/{rel}:{i}"
                        if kind == '<':
                            name = inc.split('/', 1)[1] if inc.startswith('QtWidgets/') else inc
                            if inc == 'QtWidgets' or inc.startswith('QtWidgets/') or name in widgets:
                                bad.append(f"{where} includes <{inc}> (a widget header outside the forms folders)")
                            continue
                        target = inc if '/' in inc else f"{comp}/{os.path.dirname(rel)}/{inc}".replace('//', '/')
                        if target.startswith(comp + '/') and _in_forms(target[len(comp) + 1:], spec['forms']):
                            bad.append(f"{where} includes {inc} (a forms-folder file outside the forms folders)")
    return checked, bad


if __name__ == '__main__':
    import sys
    n, violations = check(sys.argv[1] if len(sys.argv) > 1 else os.getcwd())
    for v in violations:
        print(v)
    print(f"widgets: {n} files checked, {len(violations)} against the rule")
    sys.exit(1 if violations else 0)
