from zuvo_privacy.pii_detector import analyzer as analyzer
from zuvo_privacy.pii_detector import anonymizer as anonymizer
from zuvo_privacy.pii_detector import constants as constants
from zuvo_privacy.pii_detector import custom_lemma_context_aware_enhancer as custom_lemma_context_aware_enhancer
from zuvo_privacy.pii_detector import recognizer as recognizer
from zuvo_privacy.pii_detector import text_analyzer as text_analyzer
from zuvo_privacy.pii_detector import text_anonymizer as text_anonymizer
from zuvo_privacy.pii_detector import utils as utils
from zuvo_privacy.pii_detector.text_analyzer import TextAnalyzer as TextAnalyzer
from zuvo_privacy.pii_detector.text_anonymizer import TextAnonymizer as TextAnonymizer

__all__ = ['TextAnalyzer', 'TextAnonymizer']
