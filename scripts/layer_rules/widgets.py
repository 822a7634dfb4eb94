"""The widget rule inside a component: only its forms hold windows.

Each component declares in its CMakeLists.txt (wareside_component, read by
_declared.py) where its windows are: its forms folders, or for a component
without inner folders the files at its root that are windows. Every other
file of every component, its demo and schema folders included, includes
neither a QtWidgets header nor a file of any component's forms, however the
include is written; the entry class and the module procedures (`mod_*` at the
root), which open the windows, are the exception (Declaration.window_free
decides, for the state rule too). A window-free rule that a form and a core
both need lives outside the forms.

check(root) -> (files checked, [violations]).
"""
import glob
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from _components import component_files  # noqa: E402
from _declared import Declaration, component_of, declarations  # noqa: E402
from _includes import includes  # noqa: E402

# Used when no Qt headers are found: the widget classes these components use.
_FALLBACK = {
    'QAbstractButton', 'QAbstractItemView', 'QAbstractScrollArea', 'QAction', 'QApplication', 'QBoxLayout',
    'QButtonGroup', 'QCheckBox', 'QComboBox', 'QDialog', 'QDialogButtonBox', 'QFrame', 'QGridLayout',
    'QGroupBox', 'QHBoxLayout', 'QHeaderView', 'QLabel', 'QLayout', 'QLineEdit', 'QListWidget', 'QMainWindow',
    'QMenu', 'QMessageBox', 'QProgressBar', 'QPushButton', 'QRadioButton', 'QScrollArea', 'QScrollBar',
    'QSplitter', 'QStatusBar', 'QTabWidget', 'QTableView', 'QTableWidget', 'QTextEdit', 'QToolBar',
    'QToolButton', 'QTreeView', 'QTreeWidget', 'QVBoxLayout', 'QWidget',
}


def _widget_headers():
    names = set()
    for d in glob.glob('/usr/include/*/qt6/QtWidgets') + glob.glob('/usr/include/qt6/QtWidgets') + \
             glob.glob('/usr/local/Qt*/*/*/include/QtWidgets') + glob.glob('/opt/qt*/include/QtWidgets'):
        names.update(f for f in os.listdir(d) if not f.endswith('.h') and f.startswith('Q'))
    return names or set(_FALLBACK)


def _is_widget_header(written, widgets):
    name = written.split('/', 1)[1] if written.startswith('QtWidgets/') else written
    return written == 'QtWidgets' or written.startswith('QtWidgets/') or name in widgets


def check(root):
    widgets = _widget_headers()
    declared = declarations(root)
    checked, bad = 0, []
    for rel, _path in component_files(root):
        comp, inner = component_of(rel)
        own = declared.get(comp) or Declaration(comp, [])
        if not own.window_free(inner):
            continue
        checked += 1
        for i, _kind, written, reached in includes(root, rel):
            where = f"{rel}:{i}"
            if reached is None:
                if _is_widget_header(written, widgets):
                    bad.append(f"{where} includes <{written}> (a widget header outside the forms)")
                continue
            other, other_inner = component_of(reached)
            if other in declared and declared[other].in_forms(other_inner):
                bad.append(f"{where} includes {written} (a file of the forms outside the forms)")
    return checked, bad


if __name__ == '__main__':
    n, violations = check(sys.argv[1] if len(sys.argv) > 1 else os.getcwd())
    for v in violations:
        print(v)
    print(f"widgets: {n} files checked, {len(violations)} against the rule")
    sys.exit(1 if violations else 0)
