"""Makes an interpreter behave as one without some libraries installed: a meta-path finder
placed first refuses them and their submodules. Fresh interpreters of the export tests and of
the import-time benchmark load it with `block(names)` before anything else is imported."""

import importlib.abc
import sys


class Blocker(importlib.abc.MetaPathFinder):
    """Refuses every module whose top-level package is one of `blocked`."""

    def __init__(self, blocked):
        self.blocked = frozenset(blocked)

    def find_spec(self, name, path, target=None):
        if name.partition(".")[0] in self.blocked:
            raise ModuleNotFoundError(f"No module named {name!r}", name=name)
        return None


def block(names):
    """Makes `names` (top-level packages) fail to import from now on."""
    sys.meta_path.insert(0, Blocker(names))


# The libraries of the model recognizers and what they pull in: a fresh interpreter that does
# not test those recognizers runs without them, which is quicker and shows that it needs none.
MODEL_LIBRARIES = ("torch", "transformers", "optimum", "onnxruntime", "openvino", "flair",
                   "sklearn")


def prelude(names=MODEL_LIBRARIES):
    """Source code that makes a fresh interpreter (one started with -I too) refuse `names`."""
    with open(__file__, encoding="utf-8") as source:
        return f"{source.read()}\nblock({list(names)!r})\n"
