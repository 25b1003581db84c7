#!/usr/bin/env python3
"""Command and parameter ids are defined only in the command layers.

A wire fact written in two places drifts: one copy is mended and the other keeps sending the old
number. Command ids (`kCmd...`, a `namespace cmd`) and card parameter ids (`kParam...`) belong to
src/card_commands and src/controller_commands; the interface layers and the back-ends name
commands only through them, and the interface layers never reach the shape senders, which take
a command id: the card's (card_commands/card_senders.h) nor the controller's generic shapes
(controller_commands/generic.h). The controller exports call named functions of the command
layer and spell no command id (`cmd::k...`), not even through an alias of the id namespace, nor
a fact of the controller's identity (controller_commands/identity.h) of their own. No
code outside the command layers names a card command id (`cardcmd::kCmd...`, or any `kCmd...`
name): the back-ends and the card interface call named encoders of src/card_commands, which keep
the id inside. The link keeps the one command it sends on its own (the axis-count probe of a new
connection), since it sits below both command layers.

No id is a plain number where a command is named: the id of a row (MH_CARD_LAYOUT, MH_CARD_SETTER,
MH_CARD_QUERY, MH_CTRL_ROW) is a named constant, and above the command layers no call of a
command-layer function that takes an id (an integer parameter named `id`, `command` or `cmd` in
a header of src/card_commands or src/controller_commands) passes a number literal there: a
number written at the call is a wire fact outside the layer that keeps them. The id-taking forms
a command layer keeps to itself (its headers named `*_by_id.h`, e.g. the 8-byte value commands
of card_commands/values64_by_id.h) are neither included nor called above the command layers,
which call the named forms. This check fails with the places that break the rule.
"""
import pathlib
import re
import sys

sys.dont_write_bytecode = True  # leave no cache beside the sources
from source_files import code_only, source_files  # noqa: E402

COMMAND_LAYERS = ("card_commands", "controller_commands")
EXEMPT = {"link/connect.h": "the link's own connection probe"}
# The shape senders take a command id, so only the command layers and the back-ends below the
# interface may reach them; the back-ends pass named ids.
SENDER_RULE_LAYERS = ("card_api", "controller_api", "calc_api")
CONTROLLER_INTERFACE = ("controller_api",)


class AllBut(tuple):
    """Every top folder except the ones listed."""


# The link names its own probe id (link/connect.h, link/connect.cpp).
OUTSIDE_LINK = AllBut(("link",))
# (pattern, what it finds, the top folders it applies to; None: every folder outside the command
# layers; AllBut(...): every such folder but those)
RULES = [
    (re.compile(r"\bconstexpr\b[^=;(]*\bkCmd[A-Za-z0-9_]*\s*=\s*\d"), "command id", None),
    (re.compile(r"^\s*namespace\s+cmd\s*\{", re.M), "command id namespace", None),
    (re.compile(r"\bconstexpr\b[^=;(]*\bkParam(?!eter)[A-Za-z0-9_]*\s*=\s*\d+\s*[;,]"), "parameter id", None),
    # The opcodes of the continuous-list pack stream (card_commands/conti_pack_ops.h: `kOp...`,
    # `kPack...`) are named only in card_commands; a caller builds a record through its named
    # function (pack_records.h) and the pack buffer of card_models walks the rows.
    (re.compile(r"\bk(?:Op|Pack)[A-Z][A-Za-z0-9_]*"), "pack opcode", None),
    (re.compile(r'#include\s+"card_commands/card_senders\.h"'), "shape senders in an interface layer",
     SENDER_RULE_LAYERS),
    (re.compile(r'#include\s+"controller_commands/generic\.h"'), "generic shapes in an interface layer",
     CONTROLLER_INTERFACE),
    (re.compile(r"\bcmd::k[A-Za-z0-9_]"), "command id in an interface layer", CONTROLLER_INTERFACE),
    (re.compile(r"\bnamespace\s+\w+\s*=\s*[\w:]*\bcmd\s*;|\busing\s+namespace\s+[\w:]*\bcmd\s*;"),
     "command id namespace in an interface layer", CONTROLLER_INTERFACE),
    # The controller's identity facts live in controller_commands/identity.h, asked through its
    # predicates: the type family (mask 0xF00, family 0x900), the package id of a type word, and
    # the firmware version from which the controller counts its network's axes and IO.
    (re.compile(r"\b0[xX]0*[fF9]00[uU]?\b"), "controller type family in an interface layer", CONTROLLER_INTERFACE),
    (re.compile(r"\b0[xX]0*[fF]0000[uU]?\s*\)\s*==\s*0[xX]0*10000"), "controller package id in an interface layer",
     CONTROLLER_INTERFACE),
    (re.compile(r"\b20160811\b"), "controller firmware version in an interface layer", CONTROLLER_INTERFACE),
    (re.compile(r"\bm_nVarVersion\s*(?:[<>]=?|[!=]=)"), "controller firmware version compared in an interface layer",
     CONTROLLER_INTERFACE),
    # A card command id named outside src/card_commands (`cardcmd::kCmd...`, through an alias of
    # cardcmd, a using-declaration, or any other `kCmd...` name): call the named encoder instead.
    (re.compile(r"\bkCmd[A-Za-z0-9_]*"), "command id outside the command layers", OUTSIDE_LINK),
    # The controller exports stand inside mh::ctrlapi and write a command-layer name one way,
    # `ctrlcmd::X`: no using-line imports one, nor a layer name to file scope.
    (re.compile(r"\busing\s+(?:mh::)?ctrlcmd::\w+\s*;"), "command-layer name imported (write ctrlcmd::X)",
     CONTROLLER_INTERFACE),
    (re.compile(r"(?<![\w:])mh::ctrlcmd::"), "command-layer name spelled mh::ctrlcmd:: (write ctrlcmd::X)",
     CONTROLLER_INTERFACE),
    (re.compile(r"^using\s+mh::ctrlapi::\w+\s*;", re.M), "layer name imported to file scope (write the exports "
     "inside namespace mh::ctrlapi)", CONTROLLER_INTERFACE),
    # The profile and encoder selectors a parameter index carries (0x40, 0x70, 0x80, 0xC0) are
    # named in controller_commands/param_ids.h.
    (re.compile(r"\bconstexpr\b[^=;(]*\bk\w*(Selector|Index)\s*=\s*0[xX](40|70|80|[cC]0)\b"),
     "parameter selector", CONTROLLER_INTERFACE),
]


def applies(layers, top: str) -> bool:
    if layers is None:
        return True
    if isinstance(layers, AllBut):
        return top not in layers
    return top in layers


ROW_MACRO = re.compile(r"\b(MH_CARD_(?:LAYOUT|SETTER|QUERY)|MH_CTRL_ROW)\s*\(")
CALL = re.compile(r"\b([A-Za-z_]\w*)\s*\(")
ID_PARAMETER = re.compile(r"^\s*(?:const\s+)?u?int(?:8|16|32)_t\s+(?:id|command|cmd)\s*(?:=.*)?$", re.S)
NUMBER = re.compile(r"^\s*(?:0[xX][0-9a-fA-F]+|\d+)[uUlL]*\s*$")


def arguments(text: str, open_paren: int):
    """The top-level arguments of the parenthesis opening just before `open_paren`, and where
    the closing one stands."""
    args, depth, start, i = [], 1, open_paren, open_paren
    while i < len(text) and depth:
        ch = text[i]
        if ch in "([{":
            depth += 1
        elif ch in ")]}":
            depth -= 1
        elif ch == "," and depth == 1:
            args.append(text[start:i])
            start = i + 1
        i += 1
    args.append(text[start:i - 1])
    return args


def id_parameters(files):
    """{function name: positions of its id parameters} over the command layers' headers."""
    found = {}
    for rel, text in files:
        if rel.split("/")[0] not in COMMAND_LAYERS or not rel.endswith(".h"):
            continue
        code = code_only(text)
        for m in CALL.finditer(code):
            for k, parameter in enumerate(arguments(code, m.end())):
                if ID_PARAMETER.match(parameter):
                    found.setdefault(m.group(1), set()).add(k)
    return found


def private_forms(files):
    """{header path: names of the functions it declares} of the command layers' `*_by_id.h`."""
    found = {}
    for rel, text in files:
        if rel.split("/")[0] in COMMAND_LAYERS and rel.endswith("_by_id.h"):
            code = code_only(text)
            found[rel] = {m.group(1) for m in re.finditer(r"\buint16_t\s+([A-Za-z_]\w*)\s*\(", code)}
    return found


def private_forms_used(files):
    """Includes and calls of the id-taking forms above the command layers."""
    faults = []
    headers = private_forms(files)
    names = set().union(*headers.values()) if headers else set()
    for rel, text in files:
        if rel.split("/")[0] in COMMAND_LAYERS:
            continue
        for header in headers:
            for m in re.finditer(r'#\s*include\s*"' + re.escape(header) + '"', text):
                line = text.count("\n", 0, m.start()) + 1
                faults.append(f"{rel}:{line}: id-taking forms of the command layer included: {header}")
        code = code_only(text)
        for m in CALL.finditer(code):
            if m.group(1) in names:
                line = code.count("\n", 0, m.start()) + 1
                faults.append(f"{rel}:{line}: id-taking form called above the command layers (call its named "
                              f"form): {text.splitlines()[line - 1].strip()}")
    return faults


def numbered_ids(files):
    """Rows and id-taking calls that write their id as a number."""
    faults = []
    takes_id = id_parameters(files)
    for rel, text in files:
        code = code_only(text)
        above = rel.split("/")[0] not in COMMAND_LAYERS
        for m in CALL.finditer(code):
            name = m.group(1)
            if ROW_MACRO.match(code, m.start()):
                positions, what = {1}, "row id written as a number"
            elif above and name in takes_id:
                positions, what = takes_id[name], f"id passed to {name} as a number"
            else:
                continue
            args = arguments(code, m.end())
            if any(k < len(args) and NUMBER.match(args[k]) for k in positions):
                line = code.count("\n", 0, m.start()) + 1
                faults.append(f"{rel}:{line}: {what}: {text.splitlines()[line - 1].strip()}")
    return faults


def main(src: pathlib.Path) -> int:
    files = list(source_files(src))
    faults = numbered_ids(files) + private_forms_used(files)
    for rel, text in files:
        if rel.split("/")[0] in COMMAND_LAYERS or rel in EXEMPT:
            continue
        for pattern, what, layers in RULES:
            if not applies(layers, rel.split("/")[0]):
                continue
            for m in pattern.finditer(text):
                line = text.count("\n", 0, m.start()) + 1
                faults.append(f"{rel}:{line}: {what}: {text.splitlines()[line - 1].strip()}")
    for fault in faults:
        print(fault)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main(pathlib.Path(sys.argv[1])))
