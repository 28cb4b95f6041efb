from typing import Any

from zuvo_privacy.pii_detector.recognizer.ktp_recognizer import Pattern, PatternRecognizer


class BaseCreditCardRecognizer(PatternRecognizer):
    def __init__(self, patterns: list[Pattern] | None = None, context: list[str] | None = None, supported_language: str = 'en', supported_entity: str = 'CREDIT_CARD', name: str | None = None) -> None: ...

CREDIT_CARD_BASE_SCORE: float

class CreditCardRecognizer(BaseCreditCardRecognizer):
    DEFAULT_CONTEXT: list[str]
    def __init__(self, supported_language: str = 'id', **kwargs: Any) -> None: ...
