"""The host's inner order: db <- services <- demo <- ui.

src/host is split by what a file is: db/ (the account database and the
procedures written in C++), services/ (what works without a window), demo/
(the demo account) and ui/ (the windows). A layer includes the host's headers
of its own layer and of those below it only:

  db        db
  services  db, services
  demo      db, services, demo
  ui        db, services, demo, ui

The host's files outside the four folders (registration.*, which registers
every layer) may include any of them; a source file in any other folder of
src/host has no layer and is refused.
"""

import os
import re

LAYERS = ("db", "services", "demo", "ui")
ALLOWED = {
    "db": {"db"},
    "services": {"db", "services"},
    "demo": {"db", "services", "demo"},
    "ui": {"db", "services", "demo", "ui"},
}
SOURCE_SUFFIXES = (".h", ".cpp")
INCLUDE = re.compile(r'^\s*#\s*include\s+"host/([^"]+)"', re.M)


def _layer_of(rel):
    """The layer of a path below src/host ("db/bom/x.h" -> "db"); None for the
    files at the top of src/host, "" for a file in a folder of no layer."""
    parts = rel.split("/")
    if len(parts) == 1:
        return None
    return parts[0] if parts[0] in LAYERS else ""


def check(root):
    host = os.path.join(root, "src", "host")
    checked = 0
    violations = []
    for folder, _dirs, files in os.walk(host):
        for name in sorted(files):
            if not name.endswith(SOURCE_SUFFIXES):
                continue
            path = os.path.join(folder, name)
            rel = os.path.relpath(path, host).replace(os.sep, "/")
            shown = "src/host/" + rel
            layer = _layer_of(rel)
            if layer == "":
                violations.append(f"{shown}: a host source outside db/, services/, demo/ and ui/")
                continue
            with open(path, encoding="utf-8") as handle:
                text = handle.read()
            for match in INCLUDE.finditer(text):
                checked += 1
                target = match.group(1)
                line = text.count("\n", 0, match.start()) + 1
                target_layer = _layer_of(target)
                if target_layer == "":
                    violations.append(f"{shown}:{line}: includes host/{target}, which is in no layer")
                elif layer is None:
                    continue
                elif target_layer is None:
                    violations.append(f"{shown}:{line}: {layer} includes host/{target}, the top of the host")
                elif target_layer not in ALLOWED[layer]:
                    violations.append(f"{shown}:{line}: {layer} includes host/{target} ({target_layer})")
    return checked, violations
