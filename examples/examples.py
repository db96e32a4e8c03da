#!/usr/bin/python3
"""The examples table, cartridges.json, for the scripts: SHOT and BULLET, each a dict of the
calculator's cases by name, as the table has them ("fields" by edit, "result", "verdict",
"colour", "warning" or "report"), the texts typed under a comma separator.

    examples.py CALCULATOR CASE      prints the case's field texts, Edit1 first, one a line

so that a shell script can type a case: examples.py shot worked."""
import json
import sys
from pathlib import Path

TABLE = json.loads(Path(__file__).with_name("cartridges.json").read_text(encoding="utf-8"))
SHOT = TABLE["shot"]
BULLET = TABLE["bullet"]


def field_texts(case):
    """The case's field texts in the order of the edits' numbers, Edit1 first."""
    fields = case["fields"]
    return [fields[f"Edit{number}"] for number in range(1, len(fields) + 1)]


if __name__ == "__main__":
    if len(sys.argv) != 3 or sys.argv[1] not in TABLE or sys.argv[2] not in TABLE[sys.argv[1]]:
        sys.exit(f"usage: {sys.argv[0]} shot|bullet CASE (a case of {Path(__file__).with_name('cartridges.json')})")
    print("\n".join(field_texts(TABLE[sys.argv[1]][sys.argv[2]])))
