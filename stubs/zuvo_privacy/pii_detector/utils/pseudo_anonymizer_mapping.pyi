from collections.abc import Callable
from typing import Any

# Entity type to a function that makes a fake value of it.
def get_pseudoanonymizer_mapping(seed: int | None = None) -> dict[str, Callable[..., str]]: ...
