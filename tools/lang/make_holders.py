#!/usr/bin/env python3
"""Writes assets/templates/LanguageImageHolder_<language>.json: one picture-set template per language,
with a texture field per wording key pointing at the rendered pictures. Usage: make_holders.py TABLE OUT"""
import json
import sys

table = json.load(open(sys.argv[1], encoding="utf-8"))
for lang in table["languages"]:
    folder = lang["folder"]
    comp = {"type": "LanguageImageHolder"}
    for key in table["keys"]:
        comp[key] = f"images/lang/{folder}/{key}.png"
    tpl = {"comment": f"The {lang['name']} picture set, written by tools/make-language-images.",
           "root": {"name": f"LanguageImageHolder_{folder}", "components": [comp]}}
    with open(f"{sys.argv[2]}/LanguageImageHolder_{folder}.json", "w", encoding="utf-8") as f:
        f.write(json.dumps(tpl, indent=1) + "\n")
