from abc import ABC, abstractmethod
from typing import Any

from zuvo_core.schema.component import Component

from zuvo_privacy.pii_detector.custom_lemma_context_aware_enhancer import RecognizerResult as RecognizerResult


class BaseTextAnalyzer(Component, ABC):
    @abstractmethod
    def analyze(self, text: str, language: str, entities: list[str] | None = None, score_threshold: float | None = None, allow_list: list[str] | None = None, allow_list_match: str = 'exact', regex_flags: int | None = 26, **kwargs: Any) -> list[RecognizerResult]: ...
    async def execute(self, **kwargs: Any) -> Any: ...
