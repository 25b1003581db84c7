#!/usr/bin/env python3
"""Card identity facts are written once, in card_access/card_types.h.

A card type word, the platform word or the index of a feature word of the information record
written in two places drifts: one copy gains a type and the other keeps choosing the old form.
The card types and the feature-word indexes are named in card_access/card_types.h, and a type
family is tested through a named predicate of card_access/command_set.h. Anywhere else in the
source this check refuses:
  - a constant defined with a card-type or platform value (`constexpr ... = 0x9647`),
  - a card-type or platform literal compared (`== 0x8153`, `case 0x9A14:`) or a card's type or
    platform word compared with any literal,
  - a feature-word constant defined (`constexpr int kFeatureWord... = 15`), or an information
    word 11..22 indexed or tested by its number (`m_info[15]`, `card_feature_newer(c, 15)`).
Comments and string literals are not read. This check fails with the places that break the rule.
"""
import pathlib
import re
import sys

sys.dont_write_bytecode = True  # leave no cache beside the sources
from source_files import code_only, source_files  # noqa: E402

IDENTITY_FILE = "card_access/card_types.h"

# The card type words and the platform word the library tests.
TYPE_VALUES = ("8003", "8152", "8153", "9053", "9054", "9647", "9862", "9A14", "9A15", "9A1E", "9B14",
               "9C14", "9D14", "9E14", "9F14", "A014", "C7A1", "80017E51", "7339")
TYPE_LITERAL = r"0x0*(?:%s)[uU]?\b" % "|".join(TYPE_VALUES)
# Type word 0 is the record of a card that is not open, not a type.
NUMBER = r"(?!0[uUlL]*\b)(?:0[xX][0-9A-Fa-f]+|\d+)[uUlL]*\b"
FEATURE_INDEX = r"(?:1[1-9]|2[0-2])\b"

RULES = [
    (re.compile(r"\bconstexpr\b[^=;(]*=\s*%s" % TYPE_LITERAL, re.I), "card type defined"),
    (re.compile(r"(?:[!=]=|[<>]=?)\s*%s" % TYPE_LITERAL, re.I), "card type literal compared"),
    (re.compile(r"%s\s*(?:[!=]=)" % TYPE_LITERAL, re.I), "card type literal compared"),
    (re.compile(r"\bcase\s+%s\s*:" % TYPE_LITERAL, re.I), "card type literal compared"),
    (re.compile(r"\bm_dw(?:CardType|Platform)\s*(?:[!=]=)\s*%s" % NUMBER), "card type literal compared"),
    (re.compile(r"%s\s*(?:[!=]=)\s*[\w.>-]*\bm_dw(?:CardType|Platform)\b" % NUMBER), "card type literal compared"),
    (re.compile(r"\bconstexpr\b[^=;(]*\bk\w*Feature\w*\s*=\s*\d+\s*[;,]"), "feature word defined"),
    (re.compile(r"\bm_info\s*\[\s*%s\s*\]" % FEATURE_INDEX), "feature word indexed by number"),
    (re.compile(r"\b(?:card_)?feature_newer\s*\([^,()]*(?:\([^()]*\))?[^,()]*,\s*%s\s*\)" % FEATURE_INDEX),
     "feature word indexed by number"),
]
# The controller family has card-type-like words of its own; the rule covers the card family.
CARD_LAYERS = ("card_access", "card_commands", "card_models", "card_api", "calc", "calc_api")

def main(src: pathlib.Path) -> int:
    faults = []
    for rel, raw in source_files(src):
        if rel == IDENTITY_FILE or rel.split("/")[0] not in CARD_LAYERS:
            continue
        text = code_only(raw)
        lines = raw.splitlines()
        seen = set()
        for pattern, what in RULES:
            for m in pattern.finditer(text):
                line = text.count("\n", 0, m.start()) + 1
                if (line, what) in seen:
                    continue
                seen.add((line, what))
                faults.append(f"{rel}:{line}: {what}: {lines[line - 1].strip()}")
    for fault in sorted(faults):
        print(fault)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main(pathlib.Path(sys.argv[1])))
