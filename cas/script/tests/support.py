# Shared helpers for the algebra service tests: sources written the way the
# interface writes them, and a call that goes through the JSON entry point.
import json
import os
import sys

SCRIPT_DIR = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
if SCRIPT_DIR not in sys.path:
    sys.path.insert(0, SCRIPT_DIR)

import algebra_service  # noqa: E402

X = 'Sym("x")'
Y = 'Sym("y")'


def n(value):
    """An integer literal as the interface sends it."""
    return "Integer(%d)" % value


def call(op, *sources, cplx=False):
    """Runs one request through run() and returns the decoded answer record."""
    return json.loads(algebra_service.run(op, json.dumps(list(sources)), cplx))
