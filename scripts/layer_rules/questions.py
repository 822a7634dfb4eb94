# One rule for questions: a box that asks leave to go on gives it only by its
# Yes (OK in a box of OK and Cancel), and a box that fails is a No. The rule
# lives in src/common/module (askYes, givesLeave); nowhere else in src/ or
# apps/ is a box's answer compared by hand, where "!= ui::No" would let a
# failed box consent.
import os, re

ANSWER = r'ui::(?:Yes|No|Ok|Cancel|NoAnswer)\b'
COMPARED = re.compile(r'[!=]=\s*' + ANSWER + r'|' + ANSWER + r'\s*[!=]=')
HOMES = (os.path.join('src', 'platform', 'ui'), os.path.join('src', 'common', 'module'))


def check(root):
    checked, bad = 0, []
    for top in ('src', 'apps'):
        for dp, dirs, fs in os.walk(os.path.join(root, top)):
            dirs.sort()
            for f in sorted(fs):
                if not f.endswith(('.h', '.cpp', '.hpp')):
                    continue
                path = os.path.join(dp, f)
                rel = os.path.relpath(path, root)
                if rel.startswith(HOMES):
                    continue
                checked += 1
                with open(path, encoding='utf-8', errors='replace') as src:
                    for i, line in enumerate(src, 1):
                        stripped = line.strip()
                        if stripped.startswith('//') or stripped.startswith('*'):
                            continue
                        if COMPARED.search(line):
                            bad.append(f"{rel}:{i} judges a box's answer by hand (use askYes or givesLeave of "
                                       f"src/common/module)")
    return checked, bad
