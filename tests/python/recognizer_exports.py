"""What the recognizer package exports in every environment, and its two fixed messages."""

BASE_NAMES = [
    "OrvaneEmployeeIdRecognizer", "KTPRecognizer", "NPWPRecognizer",
    "OrganizationNameRecognizer", "ProjectNameRecognizer", "MoneyRecognizer",
    "FamilyCardNumberRecognizer", "IndonesianPhoneNumberRecognizer", "FacebookAccountRecognizer",
    "LinkedinAccountRecognizer", "BankAccountNumberRecognizer", "BPJSNumberRecognizer",
    "OrvaneNerApiRemoteRecognizer", "OrvaneNerApiRemoteRecognizerAsync", "ProsaRemoteRecognizer",
    "CreditCardRecognizer",
]
TRANSFORMERS_MESSAGE = (
    "Transformers is not installed, make sure to add extra dependencies for 'transformers'")
FLAIR_MESSAGE = "Flair is not installed, make sure to add extra dependencies for 'flair'"
