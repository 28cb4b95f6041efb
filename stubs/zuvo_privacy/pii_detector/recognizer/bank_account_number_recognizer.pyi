from zuvo_privacy.pii_detector.constants import Entities as Entities
from zuvo_privacy.pii_detector.recognizer.ktp_recognizer import Pattern as Pattern
from zuvo_privacy.pii_detector.recognizer.ktp_recognizer import PatternRecognizer as PatternRecognizer


class BankAccountNumberRecognizer(PatternRecognizer):
    def __init__(self, supported_language: str = 'id') -> None: ...
