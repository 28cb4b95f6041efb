"""Older home of the logger factory."""

from zuvo_core.logging import LoggerManager

__all__ = ["LoggerManager"]
