"""Settings every test run shares."""

import os

# Nothing is ever fetched from a model hub: tests build their models locally.
os.environ["HF_HUB_OFFLINE"] = "1"
os.environ["TRANSFORMERS_OFFLINE"] = "1"

# The sanitized run checks the extension's own memory use; the model libraries' native code is
# not built for the sanitizers, so the tests that drive those libraries run only in the plain run.
collect_ignore = []
if os.environ.get("ZP_SANITIZED"):
    collect_ignore = [
        "test_transformers_recognizer.py",
        "test_flair_recognizer.py",
        "test_model_recognizer_exports.py",
    ]
