from zuvo_privacy.pii_detector.utils.faker_provider import faker_company_provider as faker_company_provider
from zuvo_privacy.pii_detector.utils.faker_provider import faker_ktp_provider as faker_ktp_provider
from zuvo_privacy.pii_detector.utils.faker_provider.faker_company_provider import CompanyProvider as CompanyProvider
from zuvo_privacy.pii_detector.utils.faker_provider.faker_ktp_provider import KTPProvider as KTPProvider

__all__ = ['CompanyProvider', 'KTPProvider']
