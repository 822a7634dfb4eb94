"""A component's state belongs to its entry, not to the process.

Each entry-class instance owns its component's session and hands it, or what
a step needs of it, to the cores. So no window-free file of a component (one
that is neither in its forms, nor an entry file, nor a module procedure
`mod_*` at its root: Declaration.window_free, which the widget rule reads
too) reaches a process-wide session through `session()`, or keeps a mutable
global: a variable at namespace
scope, a static data member or a function's static that is not const. A
second login, a second window or the next test in one process would inherit
what such a variable kept from the first.

Read as written, comments and literals left out; a declaration is what sits
between two semicolons at the scope it is in.

check(root) -> (files checked, [violations]).
"""
import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from _components import component_files  # noqa: E402
from _declared import Declaration, component_of, declarations  # noqa: E402

_SESSION_CALL = re.compile(r'(?<![\w.>:])session\s*\(\s*\)')
_NOT_A_VARIABLE = re.compile(
    r'^(using|typedef|namespace|friend|static_assert|class|struct|union|enum|template|extern|return|public|'
    r'private|protected|Q_OBJECT|Q_DECLARE\w*|Q_ENUM\w*|Q_PROPERTY)\b')
_CONST = re.compile(r'\b(const|constexpr|constinit)\b')


def _strip(text):
    """The text with comments, string and character literals and preprocessor
    lines blanked out, its line breaks kept so that offsets give lines."""
    out, i, n = [], 0, len(text)
    at_line_start = True
    while i < n:
        c = text[i]
        if at_line_start and c == '#':
            # A preprocessor line, with its continuations.
            while i < n and text[i] != '\n':
                if text[i] == '\\' and i + 1 < n and text[i + 1] == '\n':
                    out.append(' \n')
                    i += 2
                    continue
                out.append(' ')
                i += 1
            continue
        if c == '/' and text.startswith('//', i):
            while i < n and text[i] != '\n':
                out.append(' ')
                i += 1
            continue
        if c == '/' and text.startswith('/*', i):
            end = text.find('*/', i + 2)
            end = n if end < 0 else end + 2
            out.append(''.join('\n' if ch == '\n' else ' ' for ch in text[i:end]))
            i = end
            continue
        if c == 'R' and text.startswith('R"', i):
            m = re.match(r'R"([^(\s]*)\(', text[i:])
            if m:
                close = ')' + m.group(1) + '"'
                end = text.find(close, i + m.end())
                end = n if end < 0 else end + len(close)
                out.append('""' + ''.join('\n' for ch in text[i:end] if ch == '\n'))
                i = end
                continue
        if c in '"\'' and not (c == '\'' and i > 0 and text[i - 1].isalnum()):
            j = i + 1
            while j < n and text[j] != c and text[j] != '\n':
                j += 2 if text[j] == '\\' else 1
            out.append(c + c)
            i = j + 1
            continue
        if c not in ' \t':
            at_line_start = c == '\n'
        out.append(c)
        i += 1
    return ''.join(out)


def _top_level(statement):
    """The statement with what is inside (), [], <> and {} left out."""
    depth, out = 0, []
    for ch in statement:
        if ch in '([{<':
            depth += 1
        elif ch in ')]}>' and depth:
            depth -= 1
        elif not depth:
            out.append(ch)
    return ''.join(out)


_ACCESS = re.compile(r'^(((public|private|protected)(\s+(slots|Q_SLOTS))?|signals|Q_SIGNALS)\s*:(?!:)|Q_OBJECT|Q_GADGET)\s*')
_FUNCTION_HEAD = re.compile(
    r'(\)\s*(const|noexcept(\s*\(\s*\w*\s*\))?|override|final|mutable|volatile|&&?|->\s*[\w:<>,\s*&]+)*|\btry)\s*$')


def _without_labels(text):
    """The text with the attributes, access labels and class macros that lead
    it taken off, and the blanks before it."""
    while True:
        rest = _ACCESS.sub('', re.sub(r'^\[\[[^\]]*\]\]\s*', '', text.lstrip()))
        if rest == text:
            return text
        text = rest


def _mutable_variable(statement, scope):
    """Whether a declaration at `scope` ('namespace', 'class' or 'block') is a
    variable that outlives one use and can change."""
    s = _without_labels(' '.join(statement.split()))
    if not s or _NOT_A_VARIABLE.match(s):
        return False
    lasting = re.match(r'^((inline|static|thread_local)\s+)+', s)
    if scope != 'namespace' and not (lasting and re.search(r'\b(static|thread_local)\b', lasting.group(0))):
        return False
    declarator = s.split('=', 1)[0]
    if _CONST.search(declarator):
        return False
    if '=' not in _top_level(s) and '(' in s.split('{', 1)[0]:
        return False  # a function's declaration, or a macro
    if re.search(r'\)[\w\s&]*=\s*(default|delete|0)$', s) or re.search(r'\boperator\b|~', declarator):
        return False
    return len(re.findall(r'[\w:]+', _top_level(declarator))) >= 2


def findings(text):
    """(line, what) for each `session()` call and mutable global in a file."""
    code = _strip(text)
    found = [(code.count('\n', 0, m.start()) + 1, 'calls session()') for m in _SESSION_CALL.finditer(code)]
    scopes, starts = ['namespace'], []
    start = 0  # where the statement at the current scope began
    for i, ch in enumerate(code):
        if ch == '{':
            current, flat = scopes[-1], ' '.join(code[start:i].split())
            if current == 'init':
                kind = 'init'
            elif current == 'block':
                kind = 'init' if re.match(r'^(static|thread_local)\b', flat) else 'block'
            elif re.search(r'(^|\s)(inline\s+)?namespace\b[\w\s:]*$', flat) or re.search(r'\bextern\s*""\s*$', flat):
                kind = 'namespace'
            elif re.search(r'\b(class|struct|union)\b', flat) and not re.search(r'\benum\b', flat) \
                    and '(' not in flat and '=' not in flat:
                kind = 'class'
            elif '=' in _top_level(flat) or re.search(r'\benum\b', flat) or not _FUNCTION_HEAD.search(flat):
                kind = 'init'
            else:
                kind = 'block'
            starts.append(start)
            scopes.append(kind)
            start = i + 1
        elif ch == '}':
            kind = scopes.pop() if len(scopes) > 1 else 'namespace'
            start = starts.pop() if starts else i + 1
            if kind in ('namespace', 'block'):
                start = i + 1
        elif ch == ';' and scopes[-1] != 'init':
            statement = code[start:i]
            if _mutable_variable(statement, scopes[-1]):
                lead = len(statement) - len(_without_labels(statement))
                line = code.count('\n', 0, start + lead) + 1
                found.append((line, f"keeps a mutable global ({' '.join(statement.split())[:70]})"))
            start = i + 1
    return sorted(found)


def check(root):
    declared = declarations(root)
    checked, bad = 0, []
    for rel, path in component_files(root):
        comp, inner = component_of(rel)
        own = declared.get(comp) or Declaration(comp, [])
        if not own.window_free(inner):
            continue
        checked += 1
        with open(path, encoding='utf-8', errors='replace') as handle:
            text = handle.read()
        for line, what in findings(text):
            bad.append(f"{rel}:{line} {what} (a component's state is its entry's)")
    return checked, bad


if __name__ == '__main__':
    root = sys.argv[1] if len(sys.argv) > 1 else os.getcwd()
    if len(sys.argv) > 2:
        for f in sys.argv[2:]:
            with open(f, encoding='utf-8') as h:
                for line, what in findings(h.read()):
                    print(f"{f}:{line} {what}")
        sys.exit(0)
    n, violations = check(root)
    for v in violations:
        print(v)
    print(f"component_state: {n} files checked, {len(violations)} against the rule")
    sys.exit(1 if violations else 0)
