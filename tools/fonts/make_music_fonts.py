#!/usr/bin/env python3
"""Placeholder: replaced by the real font generator."""
import argparse, pathlib
p = argparse.ArgumentParser()
p.add_argument("--sources"); p.add_argument("--out")
a = p.parse_args()
out = pathlib.Path(a.out); out.mkdir(parents=True, exist_ok=True)
for n in ("OrlenzaSymbols.ttf", "OrlenzaJazzSymbols.ttf", "OFL.txt"):
    (out / n).touch()
