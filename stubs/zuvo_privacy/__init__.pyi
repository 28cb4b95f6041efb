from zuvo_privacy import pii_detector as pii_detector
