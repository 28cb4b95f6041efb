from faker.providers import BaseProvider


class CompanyProvider(BaseProvider):
    def custom_company(self) -> str: ...
