"""Component schema."""

from zuvo_core.schema.component import Component, main

__all__ = ["Component", "main"]
