# What the component rules walk: every folder of src that is not one of the
# host's layers is a component (found here, not listed; the build refuses a
# folder that src/CMakeLists.txt does not list), and its C++ files are read
# in a stable order.
import os

LAYERS = ('platform', 'hostapi', 'common', 'host')


def components(root):
    src = os.path.join(root, 'src')
    return sorted(d for d in os.listdir(src) if d not in LAYERS and os.path.isdir(os.path.join(src, d)))


def component_files(root, skip_folders=()):
    """(path relative to root, path) of every C++ file of every component,
    folders named in skip_folders left out at any depth."""
    for component in components(root):
        for dp, dirs, fs in os.walk(os.path.join(root, 'src', component)):
            dirs[:] = sorted(d for d in dirs if d not in skip_folders)
            for f in sorted(fs):
                if f.endswith(('.h', '.cpp', '.hpp')):
                    path = os.path.join(dp, f)
                    yield os.path.relpath(path, root), path
