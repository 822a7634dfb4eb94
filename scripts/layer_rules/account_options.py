# One reader of the account options: a component reads the options table
# (accinformation) only through src/common/module's account option readers,
# so that a Null value, a missing row, an empty value and the default are
# told apart in one place. Inside src/<component>/ no statement text names
# the table; a comment may, and so may a name that only contains the word.
# A component's demo builders fill the table and are left out (src/*/demo/).
import os, re, sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from _components import component_files  # noqa: E402

TABLE = re.compile(r'\baccinformation\b', re.IGNORECASE)


def _without_comments(text):
    # The text with its // and /* */ comments blanked (line breaks kept, so
    # that line numbers stay); string, character and raw string literals kept.
    out, i, n = [], 0, len(text)
    while i < n:
        c = text[i]
        if text.startswith('//', i):
            j = text.find('\n', i)
            i = n if j < 0 else j
        elif text.startswith('/*', i):
            j = text.find('*/', i + 2)
            j = n if j < 0 else j + 2
            out.append('\n' * text.count('\n', i, j))
            i = j
        elif c == 'R' and text.startswith('"', i + 1) and (i == 0 or not (text[i - 1].isalnum() or text[i - 1] == '_')):
            m = re.match(r'R"([^()\\\s]{0,16})\(', text[i:])
            if not m:
                out.append(c)
                i += 1
                continue
            end = text.find(')' + m.group(1) + '"', i + m.end())
            end = n if end < 0 else end + len(m.group(1)) + 2
            out.append(text[i:end])
            i = end
        elif c in '"\'':
            j = i + 1
            while j < n and text[j] != c and text[j] != '\n':
                j += 2 if text[j] == '\\' else 1
            out.append(text[i:j + 1])
            i = j + 1
        else:
            out.append(c)
            i += 1
    return ''.join(out)


def check(root):
    checked, bad = 0, []
    for rel, path in component_files(root, skip_folders=('demo',)):
        checked += 1
        with open(path, encoding='utf-8', errors='replace') as src:
            code = _without_comments(src.read())
        for i, line in enumerate(code.split('\n'), 1):
            if TABLE.search(line):
                bad.append(f"{rel}:{i} reads the account options table itself (use the account option "
                           f"readers of src/common/module)")
    return checked, bad
