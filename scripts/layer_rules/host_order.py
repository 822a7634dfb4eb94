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
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from _includes import includes  # noqa: E402

LAYERS = ("db", "services", "demo", "ui")
ALLOWED = {
    "db": {"db"},
    "services": {"db", "services"},
    "demo": {"db", "services", "demo"},
    "ui": {"db", "services", "demo", "ui"},
}
SOURCE_SUFFIXES = (".h", ".hpp", ".cpp")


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
            # Every include that reaches a file of src/host, however it is written.
            for line, _kind, written, reached in includes(root, "src/host/" + rel):
                if reached is None or not reached.startswith("src/host/"):
                    continue
                checked += 1
                target = reached[len("src/host/"):]
                target_layer = _layer_of(target)
                if target_layer == "":
                    violations.append(f"{shown}:{line}: includes {written}, which is in no layer")
                elif layer is None:
                    continue
                elif target_layer is None:
                    violations.append(f"{shown}:{line}: {layer} includes {written}, the top of the host")
                elif target_layer not in ALLOWED[layer]:
                    violations.append(f"{shown}:{line}: {layer} includes {written} ({target_layer})")
    return checked, violations
