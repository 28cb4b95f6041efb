"""The component base and the marker of a component's entry point."""

from typing import Any, Callable, TypeVar

_F = TypeVar("_F", bound=Callable[..., Any])


class Component:
    """Base of every component; it may be combined with abc.ABC."""


def main(func: _F) -> _F:
    """Marks `func` as the component's entry point and returns it unchanged."""
    # An attribute of our own on whatever callable comes in; the type stays _F.
    setattr(func, "__zuvo_main__", True)
    return func
