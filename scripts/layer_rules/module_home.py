# One module home: a component reaches the clerk's texts, the message box,
# task registration and SQL quoting only through src/common/module (and
# src/platform's values), so that each has one implementation. Inside
# src/<component>/ no line calls the text service or the host helper's
# text, a message box, the login's TaskExec, or doubles quotes by hand.
import os, re, sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from _components import component_files  # noqa: E402

QUOTE = r"""(?:QLatin1Char\s*\(\s*'\\''\s*\)|u'\\''|'\\''|(?:QStringLiteral|QLatin1String|QLatin1StringView|QString::fromLatin1|u)?\s*\(?\s*"'"\s*\)?)"""
FORBIDDEN = [
    ('text service', re.compile(r'\bGetResString(?:WithParams)?\s*\(|[.>]\s*GetString\s*\(|\btextService\s*\(\s*\)\s*\.\s*GetRes')),
    ('message box', re.compile(r'\bmsgBox\s*\(|\bQMessageBox\b')),
    ('TaskExec', re.compile(r'\bTaskExec\s*\(')),
    ('quote doubling', re.compile(r'\breplace\s*\(\s*' + QUOTE + r'\s*,\s*(?:QStringLiteral|QLatin1String|QString::fromLatin1|u)?\s*\(?\s*"\'\'"')),
]


def _code(line):
    # The line without a // comment (a // inside a string is rare enough here
    # that a line starting with one is the only case taken out).
    stripped = line.strip()
    return '' if stripped.startswith('//') or stripped.startswith('*') else line


def check(root):
    checked, bad = 0, []
    for rel, path in component_files(root):
        checked += 1
        with open(path, encoding='utf-8', errors='replace') as src:
            for i, line in enumerate(src, 1):
                code = _code(line)
                for what, pattern in FORBIDDEN:
                    if pattern.search(code):
                        bad.append(f"{rel}:{i} calls the {what} directly (use src/common/module)")
    return checked, bad
