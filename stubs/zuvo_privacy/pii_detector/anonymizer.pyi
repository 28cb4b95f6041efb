from abc import ABC, abstractmethod
from enum import StrEnum
from typing import Any

from zuvo_core.schema.component import Component


class Operation(StrEnum):
    ANONYMIZE = 'anonymize'
    DEANONYMIZE = 'deanonymize'


class BaseTextAnonymizer(Component, ABC):
    @abstractmethod
    def anonymize(self, text: str, entities: list[str] | None = None, language: str = 'id', conflict_resolution: Any = None, analyzer_score_threshold: float | None = 0.46) -> str: ...
    @abstractmethod
    def deanonymize(self, text: str) -> str: ...
    async def execute(self, **kwargs: Any) -> Any: ...
