"""Runs the first Python example of a README and checks what it prints: a `print(...)` call
followed by a comment must print exactly the comment's text.
Usage: python readme_example.py README.md"""

import builtins
import re
import sys

EXPECTED = re.compile(r"^\s*print\(.*\)\s+#\s?(.*)$")


def example(readme: str) -> str:
    found = re.search(r"^```python\n(.*?)^```", readme, re.MULTILINE | re.DOTALL)
    if found is None:
        raise SystemExit("readme_example: the README has no Python example")
    return found.group(1)


def main() -> None:
    source = example(open(sys.argv[1], encoding="utf-8").read())
    expected = {n: m.group(1) for n, line in enumerate(source.splitlines(), 1)
                if (m := EXPECTED.match(line))}
    printed: dict[int, str] = {}

    def recording_print(*args: object, **kwargs: object) -> None:
        line = sys._getframe(1).f_lineno
        printed[line] = " ".join(map(str, args))
        builtins.print(*args, **kwargs)

    exec(compile(source, "README example", "exec"), {"print": recording_print})
    failures = [f"line {n}: printed {printed.get(n)!r}, the comment says {text!r}"
                for n, text in expected.items() if printed.get(n) != text]
    if failures:
        raise SystemExit("readme_example: " + "; ".join(failures))
    print(f"readme_example: the example ran; {len(expected)} printed lines as documented")


if __name__ == "__main__":
    main()
