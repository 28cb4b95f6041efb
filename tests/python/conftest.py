"""Settings every test run shares."""

import os

# Nothing is ever fetched from a model hub: tests build their models locally.
os.environ["HF_HUB_OFFLINE"] = "1"
os.environ["TRANSFORMERS_OFFLINE"] = "1"
