#!/usr/bin/env python3
"""Makes card_models internal: writes src/card_models/models.h (the back-ends in mh::models,
one entry per public prototype of a back-end), turns the back-end definitions into definitions
of those functions, writes the one-line export shells under src/card_api/models/ and points
the card_api call sites at models::name. Run once from the repository root."""
import re, pathlib, sys

ROOT = pathlib.Path(__file__).resolve().parent.parent
HDR = ROOT / "include/motionhost/card_models.h"
CM = ROOT / "src/card_models"
API = ROOT / "src/card_api"
SHELLS = API / "models"

def strip_comments(text):
    return re.sub(r"/\*.*?\*/", lambda m: "\n" * m.group(0).count("\n"), text, flags=re.S)

def prototypes():
    text = strip_comments(HDR.read_text())
    out = {}
    order = []
    for m in re.finditer(r"MH_API\s+([^;]*?)\b([A-Za-z_][A-Za-z0-9_]*)\s*\(([^;]*?)\)\s*;", text, re.S):
        ret = " ".join(m.group(1).split())
        name = m.group(2)
        params = " ".join(m.group(3).split())
        out[name] = (ret, params)
        order.append(name)
    return out, order

def split_params(params):
    if params.strip() in ("", "void"):
        return []
    return [p.strip() for p in params.split(",")]

def param_name(p, i):
    m = re.match(r"^(.*?)([A-Za-z_][A-Za-z0-9_]*)$", p)
    base = p.replace("const ", "").replace("*", "").strip()
    if m and m.group(1).strip() and not re.fullmatch(r"(const\s+)?(u?int\d+_t|double|float|char|void)\s*\**", p):
        return p, m.group(2)
    name = f"arg{i}"
    return f"{p} {name}" if not p.endswith("*") else f"{p}{name}", name

def main():
    protos, order = prototypes()
    # back-end definitions in card_models: the name at column 0 after a return type
    defined = {}  # name -> file stem, in definition order per file
    per_file = {}
    for f in sorted(CM.glob("*.cpp")):
        src = f.read_text()
        names = []
        for m in re.finditer(r"^(?:MH_API\s+)?([A-Za-z_][A-Za-z0-9_ ]*?[ *]+)([A-Za-z_][A-Za-z0-9_]*)\(", src, re.M):
            name = m.group(2)
            if name in protos and name not in defined:
                defined[name] = f.stem
                names.append(name)
        if names:
            per_file[f.stem] = names
            new = re.sub(r"^(?:MH_API\s+)?([A-Za-z_][A-Za-z0-9_ ]*?[ *]+)(" + "|".join(map(re.escape, names)) + r")\(",
                         lambda m: f"{m.group(1)}mh::models::{m.group(2)}(", src, flags=re.M)
            new = new.replace('#include "motionhost/card_models.h"\n', '')
            # the internal header beside the other card_models includes
            incs = list(re.finditer(r'^#include "card_models/[^"]+"\n', new, re.M))
            line = '#include "card_models/models.h"\n'
            if incs:
                pos = None
                for m in incs:
                    if m.group(0) > line and pos is None:
                        pos = m.start()
                if pos is None:
                    pos = incs[-1].end()
                new = new[:pos] + line + new[pos:]
            else:
                allinc = list(re.finditer(r'^#include "[^"]+"\n', new, re.M))
                pos = None
                for m in allinc:
                    if m.group(0) > line and pos is None:
                        pos = m.start()
                if pos is None:
                    pos = allinc[-1].end()
                new = new[:pos] + line + new[pos:]
            f.write_text(new)
    # internal header
    lines = ["// The card back-ends as internal functions: one entry per back-end export of",
             "// include/motionhost/card_models.h, each mirroring its public prototype (name, result and",
             "// parameters). card_models defines them; the exports in src/card_api/models/ forward to them,",
             "// and card_api and card_models call them as models::name, never by the exported C name.",
             "#pragma once", "", "#include <cstdint>", "", '#include "motionhost/card_models.h"', "",
             "namespace mh::models {", ""]
    for name in order:
        if name in defined:
            ret, params = protos[name]
            decl = f"{ret} {name}({params});"
            lines.append(decl)
    lines += ["", "}  // namespace mh::models", ""]
    (CM / "models.h").write_text("\n".join(lines))
    # shells
    SHELLS.mkdir(exist_ok=True)
    for stem, names in per_file.items():
        out = [f"// Exports of the card back-ends of card_models/{stem}.cpp: each forwards to its back-end.",
               '#include "card_api/export_prelude.h"', ""]
        for name in names:
            ret, params = protos[name]
            ps = split_params(params)
            full, args = [], []
            for i, p in enumerate(ps):
                fp, n = param_name(p, i + 1)
                full.append(fp)
                args.append(n)
            ret_kw = "return " if ret != "void" else ""
            head = f"MH_API {ret} {name}({', '.join(full) if full else 'void'}) {{"
            body = f"{ret_kw}models::{name}({', '.join(args)}); }}"
            if len(head) + 1 + len(body) <= 120:
                out.append(f"{head} {body}")
            else:
                if len(head) > 120:
                    # wrap the parameter list
                    first = f"MH_API {ret} {name}("
                    cur = first
                    wrapped = []
                    indent = " " * len(first)
                    for j, fp in enumerate(full):
                        piece = fp + (", " if j + 1 < len(full) else ") {")
                        if len(cur) + len(piece.rstrip()) > 120:
                            wrapped.append(cur.rstrip())
                            cur = indent
                        cur += piece
                    wrapped.append(cur)
                    out.extend(wrapped)
                else:
                    out.append(head)
                out.append(f"    {body[:-2]}")
                out.append("}")
        (SHELLS / f"{stem}.cpp").write_text("\n".join(out) + "\n")
    # call sites in card_api
    pat = re.compile(r"(?<![\w:.>])(" + "|".join(sorted(map(re.escape, defined), key=len, reverse=True)) + r")\b(?=\s*\()")
    count = 0
    for f in sorted(list(API.rglob("*.cpp")) + list(API.rglob("*.h"))):
        if SHELLS in f.parents:
            continue
        src = f.read_text()
        out = []
        for ln in src.split("\n"):
            if re.match(r"^\s*(MH_API|//)", ln):
                out.append(ln)
                continue
            new, n = pat.subn(r"models::\1", ln)
            count += n
            out.append(new)
        new = "\n".join(out)
        if new != src:
            f.write_text(new)
    print(f"{len(defined)} back-ends in {len(per_file)} files; {count} call sites", file=sys.stderr)

main()
