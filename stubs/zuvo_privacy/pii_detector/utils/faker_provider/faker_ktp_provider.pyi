from faker.providers import BaseProvider


class KTPProvider(BaseProvider):
    def ktp(self, gender: str = 'male') -> str: ...
